// brelvo-probe filter: a photo opened into the editor's tiles, one filter
// applied at its defaults tile by tile as the Filters tool applies it, and
// the result saved through the save road. brelvo-probe filter-sheet: every
// filter over one or more photos, reduced, on one contact sheet.

#include "menus/tool_description_list.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/photo_editor_layer.h"
#include "opengl/photoeditor/photo_editor_layer_array.h"
#include "opengl/photoeditor/postponed_gl_action.h"
#include "opengl/toolsutil/dynamicshaders/effect_shaders.h"
#include "opengl/toolsutil/effects/effect_creator.h"
#include "opengl/toolsutil/effects/effect_drawer.h"
#include "opengl/toolsutil/effects/effect_id.h"
#include "opengl/toolsutil/effects/effect_inputs.h"
#include "opengl/toolsutil/effects/effect_params.h"
#include "opengl/toolsutil/effects/effects_preprocessed_data.h"
#include "opengl/toolsutil/renderer/apply_renderer.h"
#include "opengl/toolsutil/renderer/renderer.h"
#include "probe.h"
#include "probe_session.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

// The side in pixels of the planet's texture. The viewport, projection, drawn region and read-back
// all use it and have to agree.
constexpr int kPlanetSide = 1024;
// The side in pixels of one square on the contact sheet.
constexpr int kCell = 256;
constexpr int kSheetColumns = 5;

/// Where the Filters tool puts its gradients before the user moves them: a
/// horizontal band through the centre as wide as Tilt Shift's band.
void useDefaultGeometry(EffectsPreprocessedData& data, ToolDescriptionList& list)
{
    // Read from the list, so the list must already hold its defaults. A band of 0.2 gives a first
    // width of 0.2 and a second of 0.3.
    const float band = TiltShiftParamsGS(&list).bandWidth();
    data.linearGeometry.firstWidth = band;
    data.linearGeometry.secondWidth = band * 1.5f;
}

/// The effect's result in the document, or for Tiny Planet a square of
/// the planet: true when done. `planet` receives the planet's pixels.
bool applyFilter(probe::ProbeSession& session, int id, ToolDescriptionList& list, QImage* planet)
{
    // Apart from Tiny Planet, the result is drawn back into the tiles of layer 0, so a second call
    // on the same document would filter the filtered picture.
    PhotoEditorImpl& editor = session.editor();
    ImageSplit* split = editor.getLayerArray()->getLayer(0)->getImageSplit();
    // Held to the end of the function, because the clean-up makes GL calls too.
    const GLLock::Scope gl;
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    const std::unique_ptr<GLActionScheduler> scheduler = GLActionSchedulerImmediate::create();
    bool done = false;
    {
        // The inner block ends the life of this data before the framebuffer and the shared shaders
        // are destroyed. It is declared ahead of the drawer, which keeps a pointer to it.
        EffectsPreprocessedData data;
        data.maskSeparate = true;
        useDefaultGeometry(data, list);
        data.sourceTiles = split;
        // Filter inputs come first, then the program chosen for them, then the drawer that uses
        // both.
        prepareEffectInputsNow(data, *split, framebuffer, *scheduler);
        selectEffectProgram(id, &list, data);
        auto drawer = std::make_unique<EffectDrawer>(id, &list, nullptr, &data);
        drawer->rebuild();
        if (id == KTinyPlanetEffect) {
            // The planet gets a texture of its own, so the document's tiles stay as they were.
            GLuint target = MyGL::texImage2D(GL_RGBA, GL_UNSIGNED_BYTE, nullptr, kPlanetSide, kPlanetSide, 4, 0);
            MyGL::bindFramebuffer(framebuffer);
            MyGL::framebufferTexture2D(GL_TEXTURE_2D, target, 0);
            // When the framebuffer is incomplete, done stays false and the code runs on to the
            // clean-up instead of returning early.
            if (MyGL::isFramebufferComplete()) {
                glViewport(0, 0, kPlanetSide, kPlanetSide);
                MyGL::pushMatrix();
                MyGL::loadIdentity(MyGL::KProjection);
                // The bounds are 16.16 fixed point: 1024 << 16 stands for 1024.0, so one unit is
                // one pixel of the square.
                MyGL::orthox(0, kPlanetSide << 16, 0, kPlanetSide << 16, -200 << 16, 200 << 16);
                MyGL::loadIdentity(MyGL::KModelView);
                SquareSingleTextureRenderer renderer(std::move(drawer));
                renderer.setTexture(data.tinyPlanetSource.texture(), data.tinyPlanetSource.textureWidth(),
                                    data.tinyPlanetSource.textureHeight(), data.tinyPlanetSource.contentWidth(),
                                    data.tinyPlanetSource.contentHeight());
                renderer.setRegion(0, 0, kPlanetSide, kPlanetSide, 0, 0);
                renderer.render();
                MyGL::popMatrix();
                QImage image(kPlanetSide, kPlanetSide, QImage::Format_RGBA8888);
                // GL delivers the bottom row first, while a QImage starts at the top, hence the
                // mirroring below. Rows of 1024 × 4 bytes have no padding in either.
                glReadPixels(0, 0, kPlanetSide, kPlanetSide, GL_RGBA, GL_UNSIGNED_BYTE, image.bits());
                *planet = image.mirrored();
                done = true;
            }
            // The texture goes on both outcomes, and the editor gets its own framebuffer binding
            // back.
            MyGL::deleteTextures(1, &target);
            editor.restoreFramebuffer();
        } else {
            ApplyRenderer apply(std::move(drawer), split);
            apply.setFramebuffer(framebuffer);
            apply.render();
            done = true;
        }
        // The renderer that owned the drawer has gone out of scope in either branch, so nothing
        // draws from these textures any more. The pyramid may be null.
        if (data.blurPyramid)
            data.blurPyramid->releaseTextures();
        releaseEffectMaskImages(data);
        data.previewSource.releaseTexture();
        data.tinyPlanetSource.releaseTexture();
        // The colour tables and HDR levels go with the data, which needs them
        // to put its levels back.
    }
    glDeleteFramebuffers(1, &framebuffer);
    EffectShaders::destroyInstance();
    return done;
}

ToolDescriptionList filterList(probe::ProbeSession& session)
{
    ToolDescriptionList list = loadToolDescriptionList(session.host(), "FiltersList.txt");
    // Each parameter is put back to its default whatever value the list came with, so the result
    // depends only on the photo and the filter.
    for (auto& item : list.items)
        for (auto& [key, parameter] : item.parameters)
            parameter.value = parameter.defaultValue;
    return list;
}

/// The document's one layer, read from its tiles.
QImage documentPixels(PhotoEditorImpl& editor)
{
    // A row is exactly width × 4 bytes in this format, so the whole region can be read into the
    // image's memory at once.
    QImage image(editor.getImageWidth(), editor.getImageHeight(), QImage::Format_RGBA8888);
    editor.readImageRegion(image.bits(), 0, 0, image.width(), image.height(), -1, -1, 0, 0);
    return image;
}

/// The document reduced to fit a cell.
QImage reducedDocument(PhotoEditorImpl& editor)
{
    // The longer side becomes 256: 4000 × 3000 gives 256 × 192. Smaller documents are enlarged in
    // the same way.
    return documentPixels(editor).scaled(kCell, kCell, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

int filter(std::span<char*> args)
{
    if (args.size() != 3)
        return probe::refuse("usage: filter IN ID OUT");
    char* end = nullptr;
    const long id = std::strtol(args[1], &end, 10);
    // Refuses text left over after the number, such as "7x", and numbers that are no filter.
    if (!end || *end != '\0' || !isEffectId(static_cast<int>(id)))
        return probe::refuse("ID is a filter number from 0 to 24");
    probe::ProbeSession session;
    if (!session.ok())
        return probe::refuse(session.why());
    ImageProvider* source = session.open(args[0]);
    if (!source)
        return probe::refuse(session.why());
    ToolDescriptionList list = filterList(session);
    // Checked before drawing, so that a short list ends in a message and not in a lookup past its
    // end.
    if (list.items.size() < static_cast<size_t>(kEffectCount))
        return probe::refuse("the bundle's FiltersList.txt is missing or short");
    // Stays null except for Tiny Planet, whose result never reaches the document; other results
    // are read from the tiles.
    QImage planet;
    if (!applyFilter(session, static_cast<int>(id), list, &planet))
        return probe::refuse("the filter could not be drawn");
    // The document's tiles as they now are, written in OUT's format.
    const QImage result = id == KTinyPlanetEffect ? planet : documentPixels(session.editor());
    return result.save(QString::fromLocal8Bit(args[2])) ? 0 : probe::refuse(std::string("cannot write ") + args[2]);
}

int filterSheet(std::span<char*> args)
{
    if (args.size() < 2)
        return probe::refuse("usage: filter-sheet OUT PHOTO...");
    // The captions need the text machinery of a (display-less) application.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // QGuiApplication keeps references to argc and argv, so they are locals that outlive it. The
    // platform variable has to be set before it is constructed, and one the user has set is left
    // alone.
    int argc = 1;
    char name[] = "brelvo-probe";
    char* argv[] = {name, nullptr};
    const QGuiApplication application(argc, argv);
    probe::ProbeSession session;
    if (!session.ok())
        return probe::refuse(session.why());
    // Rounded up: 25 filters in 5 columns take (25 + 4) / 5 = 5 rows, so each photo gets a block
    // of 1280 × 1280 pixels.
    const int rows = (kEffectCount + kSheetColumns - 1) / kSheetColumns;
    const int photos = static_cast<int>(args.size()) - 1;
    QImage sheet(kSheetColumns * kCell, rows * kCell * photos, QImage::Format_RGBA8888);
    sheet.fill(QColor(22, 31, 62));
    // Declared after the sheet, so on an early return the painter is destroyed first, while its
    // image still exists.
    QPainter painter(&sheet);
    for (int p = 0; p < photos; ++p) {
        for (int id = 0; id < kEffectCount; ++id) {
            // The photo is opened afresh for each filter, because applyFilter changes the
            // document's tiles and the filters would otherwise pile up.
            ImageProvider* source = session.open(args[static_cast<size_t>(p) + 1]);
            if (!source)
                return probe::refuse(session.why());
            ToolDescriptionList list = filterList(session);
            if (list.items.size() < static_cast<size_t>(kEffectCount))
                return probe::refuse("the bundle's FiltersList.txt is missing or short");
            QImage planet;
            QImage cell;
            // The unfiltered photo needs no drawing and is only reduced.
            if (id == KOriginalImageEffect)
                cell = reducedDocument(session.editor());
            else if (!applyFilter(session, id, list, &planet))
                return probe::refuse("a filter could not be drawn");
            else
                cell = id == KTinyPlanetEffect ? planet.scaled(kCell, kCell, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                               : reducedDocument(session.editor());
            // Centres the picture in its cell. Filter 7 is in column 2, row 1, so a 256 × 192
            // picture of the first photo goes to x 512, y 256 + 32 = 288; for the second photo y
            // is 6 × 256 + 32 = 1568.
            const int x = (id % kSheetColumns) * kCell + (kCell - cell.width()) / 2;
            const int y = (p * rows + id / kSheetColumns) * kCell + (kCell - cell.height()) / 2;
            painter.drawImage(x, y, cell);
            painter.setPen(QColor(192, 222, 255));
            // Drawn after the picture so that the name lies on top of it. The list is indexed by
            // filter number, which the size check above allows.
            painter.drawText(QRect((id % kSheetColumns) * kCell + 4, (p * rows + id / kSheetColumns) * kCell + 2,
                                   kCell - 8, 16),
                             Qt::AlignLeft, QString::fromStdString(list.items[static_cast<size_t>(id)].name));
        }
    }
    // Ends painting before the sheet is saved, so that everything drawn is in the image.
    painter.end();
    return sheet.save(QString::fromLocal8Bit(args[0])) ? 0 : probe::refuse("cannot write the sheet");
}

}  // namespace

BRELVO_PROBE_COMMAND("filter", "IN ID OUT", filter);
BRELVO_PROBE_COMMAND("filter-sheet", "OUT PHOTO...", filterSheet);
