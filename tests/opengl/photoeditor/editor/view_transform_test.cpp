/*
 * Checks the mapping between screen and picture and the bookkeeping of the layer list. Scale is
 * 16.16 fixed point, 0x10000 for full size, and a screen coordinate is the picture coordinate
 * times the scale plus the shift. The view tests set up insets and a document before they fit,
 * zoom or settle, since the results depend on these, and then read scale and shifts back. The
 * layer tests follow order, current index, matrices and clones through changes.
 */
#include "opengl/photoeditor/editor/editor_fixture.h"
#include "opengl/photoeditor/photo_editor_layer.h"
#include "opengl/photoeditor/photo_editor_layer_array.h"

#include <gtest/gtest.h>

namespace editortest {
namespace {

class ViewTransform : public EditorTest {
protected:
    /// A document of width × height with no pixels, in a drawing rectangle
    /// of the display minus insets.
    void document(int width, int height)
    {
        const GLLock::Scope gl;
        // The old layers go first, so the new one at index 0 is the only one; the array takes over
        // the raw pointer.
        m_editor->getLayerArray()->clear();
        m_editor->getLayerArray()->insertLayer(new ImageSplitLayer(-1), 0);
        m_editor->getLayerArray()->setCanvasSize(width, height);
    }
};

TEST_F(ViewTransform, FittingCentresTheCanvasWithATenthOfMargin)
{
    m_display = std::make_unique<TestDisplay>(1100, 800);
    m_editor->m_display = m_display.get();
    m_editor->setViewportInsets(0, 0, 0, 0);
    document(1000, 500);
    m_editor->fitImage(nullptr);
    // The width decides: 1000 plus a tenth is 1100, which fills the display at full size, while
    // 550 rows fit into 800 with room to spare. The space left is halved: (1100 - 1000) / 2 = 50
    // and (800 - 500) / 2 = 150.
    EXPECT_EQ(m_editor->getImageScale(), 65536);
    EXPECT_EQ(m_editor->getImageShiftX(), 50);
    EXPECT_EQ(m_editor->getImageShiftY(), 150);
}

TEST_F(ViewTransform, ALayerIsFittedByTheBoxOfItsCorners)
{
    m_editor->setViewportInsets(0, 0, 0, 0);
    document(4000, 3000);
    ImageSplitLayer layer(-1);
    m_editor->fitImage(&layer);  // a layer without pixels: a 20 × 20 box
    EXPECT_EQ(m_editor->getImageScale(), 0x80000) << "at most eight times";
    // The box grows equally on both sides: its left edge is at −10.
    EXPECT_NEAR(m_editor->imageToScreen(0, 0).x, 640, 1);
    EXPECT_NEAR(m_editor->imageToScreen(-10, 0).x, 640 - 10 * 8, 1);
}

TEST_F(ViewTransform, ZoomStopsAtEightTimesAndAtThreeTenthsOfTheFit)
{
    m_display = std::make_unique<TestDisplay>(1000, 700);
    m_editor->m_display = m_display.get();
    m_editor->setViewportInsets(0, 0, 0, 0);
    document(4000, 3000);
    m_editor->setImageScale(0x10000);
    for (int i = 0; i < 40; ++i)
        m_editor->zoomAndPan(0, 0, 500, 350, 1.5f);
    EXPECT_EQ(m_editor->getImageScale(), 0x80000);
    for (int i = 0; i < 80; ++i)
        m_editor->zoomAndPan(0, 0, 500, 350, 0.5f);
    // The smaller ratio counts: min(16384, 15291) = 15291, and 0.3 of it is cut to 4587.
    const int fit = std::min(1000 * 65536 / 4000, 700 * 65536 / 3000);
    EXPECT_EQ(m_editor->getImageScale(), static_cast<int>(0.3 * fit));
    const int scaleChanges = m_host->scaleChanges;
    m_editor->zoomAndPan(7, -3, 500, 350, 1.0f);
    EXPECT_EQ(m_host->scaleChanges, scaleChanges) << "a factor of 1 only pans";

    document(100, 100);
    m_editor->setImageScale(0x10000);
    // A 100 × 100 picture would fit at 7 times, and three tenths of that would be above full size.
    // The limit is 0.3 of full size instead: 0.3 × 65536, cut to 19660.
    m_editor->zoomAndPan(0, 0, 0, 0, 0.01f);
    EXPECT_EQ(m_editor->getImageScale(), 19660) << "a small picture stops at 0.3";

    document(1, 500);
    const int before = m_editor->getImageShiftX();
    m_editor->zoomAndPan(50, 50, 0, 0, 2.0f);
    EXPECT_EQ(m_editor->getImageShiftX(), before) << "a one-pixel-wide canvas does not move";
}

TEST_F(ViewTransform, AZoomOrPanAsksForAFrameAndAStillViewDoesNot)
{
    m_editor->setViewportInsets(0, 0, 0, 0);
    document(4000, 3000);
    m_editor->fitImage(nullptr);
    // Drawing settles the pending request. It is repeated between the steps below so that each
    // needsRedraw answers for one call alone.
    m_editor->draw();
    ASSERT_FALSE(m_editor->needsRedraw());
    // The wheel zooms and pans without a touch: only the view tells.
    m_editor->zoomAndPan(0, 0, 640, 400, 1.25f);
    EXPECT_TRUE(m_editor->needsRedraw()) << "zoomed";
    m_editor->draw();
    m_editor->zoomAndPan(12, -5, 0, 0, 1.0f);
    EXPECT_TRUE(m_editor->needsRedraw()) << "panned";
    m_editor->draw();
    m_editor->zoomAndPan(0, 0, 0, 0, 1.0f);
    EXPECT_FALSE(m_editor->needsRedraw()) << "nothing moved";
}

TEST_F(ViewTransform, SettlingMovesTheImageBackInShrinkingSteps)
{
    m_display = std::make_unique<TestDisplay>(1000, 700);
    m_editor->m_display = m_display.get();
    m_editor->setViewportInsets(0, 0, 0, 0);
    document(2000, 2000);
    m_editor->setImageScale(0x10000);
    // At full size the picture covers y from -500 to 1500, more than the 700 rows of the display,
    // so only x has to settle.
    m_editor->setImageShiftY(-500);
    m_editor->setImageShiftX(90);  // 90 pixels inside the left edge
    // True means that the image moved, here by 90 / 3 = 30. From 20 the step is half, and a gap of
    // 2 is left as it is and gives false.
    EXPECT_TRUE(m_editor->settleImagePosition(0));
    EXPECT_EQ(m_editor->getImageShiftX(), 60) << "a third of 90";
    m_editor->setImageShiftX(20);
    EXPECT_TRUE(m_editor->settleImagePosition(0));
    EXPECT_EQ(m_editor->getImageShiftX(), 10) << "half of 20";
    m_editor->setImageShiftX(2);
    EXPECT_FALSE(m_editor->settleImagePosition(0)) << "two pixels are in place";
}

TEST_F(ViewTransform, ScreenAndImagePointsMapBothWays)
{
    m_editor->setImageScale(0x20000);
    m_editor->setImageShiftX(100);
    m_editor->setImageShiftY(-40);
    const ViewPoint s = m_editor->imageToScreenInt(10, 20);
    EXPECT_FLOAT_EQ(s.x, 120);
    EXPECT_FLOAT_EQ(s.y, 0);
    // (121 - 100) / 2 = 10.5 and (1 + 40) / 2 = 20.5 are cut to whole pixels.
    const ViewPoint p = m_editor->screenToImageInt(121, 1);
    EXPECT_FLOAT_EQ(p.x, 10);
    EXPECT_FLOAT_EQ(p.y, 20);
    ImageSplitLayer layer(-1);
    layer.transformBy(0, 0, 5, 6, 0, 1);
    // Goes by way of the picture: screen (120, 0) is picture (10, 20), and taking off the layer's
    // move of (5, 6) gives (5, 14).
    const ViewPoint l = m_editor->screenToLayer(&layer, 120, 0);
    EXPECT_FLOAT_EQ(l.x, 5);
    EXPECT_FLOAT_EQ(l.y, 14);
}

class LayerArray : public EditorTest {};

TEST_F(LayerArray, TheCurrentLayerFollowsInsertionsMovesAndRemovals)
{
    PhotoEditorLayerArrayImpl layers;
    auto* a = new ImageSplitLayer(1);
    auto* b = new ImageSplitLayer(2);
    auto* c = new ImageSplitLayer(3);
    layers.insertLayer(a, 0);
    EXPECT_EQ(layers.getCurrentLayerIndex(), 0);
    layers.insertLayer(b, 0);
    EXPECT_EQ(layers.getCurrentLayerIndex(), 1) << "inserting in front moves the current layer";
    layers.insertLayer(c, 2);
    layers.setCurrentLayerIndex(0);
    // The order goes from b, a, c to a, b, c: the target 2 counts positions before b is taken out,
    // so b ends at 1 and stays current.
    layers.moveLayer(0, 2);
    EXPECT_EQ(layers.getLayer(1), b);
    EXPECT_EQ(layers.getCurrentLayerIndex(), 1);
    EXPECT_EQ(layers.findLayerById(3), 2);
    EXPECT_EQ(layers.findLayerById(9), -1);
    // removeLayer hands the ownership back to the caller, hence the unique_ptr.
    std::unique_ptr<PhotoEditorLayer> removed(layers.removeLayer(0));
    EXPECT_EQ(removed.get(), a);
    EXPECT_EQ(layers.getCurrentLayerIndex(), 0);
    EXPECT_EQ(layers.getCurrentLayer(), b);
}

TEST_F(LayerArray, ExtendingTheCanvasMovesTheLayers)
{
    PhotoEditorLayerArrayImpl layers;
    layers.insertLayer(new ImageSplitLayer(1), 0);
    layers.setCanvasSize(300, 200);
    EXPECT_FLOAT_EQ(layers.getLayer(0)->layerToImage(0, 0).x, 0) << "growing on the right moves nothing";
    // Adds 10 columns on each side and 20 rows above and below: 300 + 20 = 320 and 200 + 40 = 240.
    // Only the left and top parts move the layers.
    layers.extendCanvas(10, 20, 10, 20);
    EXPECT_EQ(layers.getCanvasWidth(), 320);
    EXPECT_EQ(layers.getCanvasHeight(), 240);
    const ViewPoint moved = layers.getLayer(0)->layerToImage(0, 0);
    EXPECT_FLOAT_EQ(moved.x, 10);
    EXPECT_FLOAT_EQ(moved.y, 20);
    EXPECT_FLOAT_EQ(layers.getLayer(0)->imageToLayer(10, 20).x, 0);
}

TEST_F(LayerArray, LayerTransformsTurnAboutACentreAndRefuseSingularMatrices)
{
    ImageSplitLayer layer(1);
    layer.transformBy(50, 50, 0, 0, 90, 1);
    const ViewPoint p = layer.layerToImage(100, 50);
    // (100, 50) lies 50 right of the centre, so a quarter turn puts it at x = 50 and y = 0 or 100;
    // either direction passes.
    EXPECT_NEAR(p.x, 50, 1e-4);
    EXPECT_NEAR(std::abs(p.y - 50), 50, 1e-4);
    const Matrix4 before = *layer.getMatrix();
    Matrix4 zero{};
    // A zero matrix has no inverse, so points could not be mapped back to the layer; it is ignored
    // and the old matrix stays.
    layer.setMatrix(zero);
    EXPECT_TRUE(matrixEquals(*layer.getMatrix(), before));
    // The move is applied in picture space after the turn, so the point shifts by exactly (3, 4).
    layer.transformBy(7, 9, 3, 4, 0, 1);
    const ViewPoint q = layer.layerToImage(100, 50);
    EXPECT_NEAR(q.x, p.x + 3, 1e-4);
    EXPECT_NEAR(q.y, p.y + 4, 1e-4);
}

TEST_F(LayerArray, AClonedDocumentSharesFilesAndKeepsItsStateWhileTheOriginalChanges)
{
    const std::vector<std::uint8_t> picture = noise(700, 400, 43);
    ImageSplit* split = loadPicture(picture, 700, 400);
    const GLLock::Scope gl;
    std::unique_ptr<PhotoEditorLayerArray> snapshot(m_editor->getLayerArray()->clone());
    ImageSplit* copy = snapshot->getLayer(0)->getImageSplit();
    EXPECT_EQ(copy->m_texture_presave_index[0], split->m_texture_presave_index[0]);
    EXPECT_EQ(copy->m_texture_arr[0], 0u) << "clones share no textures";
    std::vector<std::uint8_t> dots = noise(50, 50, 1);
    // Changes the original after the clone was taken; the clone must still load the old pixels
    // through the file index it shared at that time.
    split->writeRect(dots.data(), 0, 0, 50, 50, 0, false, nullptr, false);
    copy->loadMissingTextures(0, 0);
    std::vector<std::uint8_t> back(picture.size());
    copy->readRect(back.data(), 0, 0, 700, 400, 0, false);
    EXPECT_TRUE(back == picture);
    EXPECT_FALSE(snapshot->getLayer(0)->differsInShape(m_editor->getLayerArray()->getLayer(0)));
}

}  // namespace
}  // namespace editortest
