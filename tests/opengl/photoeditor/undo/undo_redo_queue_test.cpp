#include "opengl/glutils/gl_lock.h"
#include "opengl/photoeditor/editor/editor_fixture.h"
#include "opengl/photoeditor/photo_editor_error.h"
#include "opengl/photoeditor/photo_editor_layer.h"
#include "opengl/photoeditor/photo_editor_layer_array.h"
#include "opengl/photoeditor/photo_editor_tool.h"
#include "opengl/photoeditor/session/session_document.h"
#include "opengl/photoeditor/session/session_storage_impl.h"
#include "opengl/photoeditor/tools/photo_editor_tool_state.h"
#include "opengl/photoeditor/undo/undo_redo_queue.h"

#include "support/idle_tool.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <unistd.h>

namespace editortest {
namespace {

struct TestState {
    int value = 0;
    static const char* typeName() { return "TUndoTestState"; }
    void serialize(SessionStorage* storage) { serializeValue(storage, "value", value); }
    bool operator==(const TestState&) const = default;
};

using TestToolState = TPhotoEditorToolState<TestState>;

/// A tool that is nothing but a state for the queue to record.
class StateTool final : public testsupport::IdleTool {
public:
    StateTool() : IdleTool("StateTool") {}

    PhotoEditorToolState* createToolState() override { return new TestToolState(state); }
    void setToolState(const PhotoEditorToolState* s) override
    {
        if (s)
            state = static_cast<const TestToolState*>(s)->state();
    }
    bool isToolStateEqual(const PhotoEditorToolState* s) override
    {
        return s && TestToolState(state).equals(s);
    }

    TestState state;
};

/// Counts the undo files written.
class CountingHost final : public TestHost {
public:
    using TestHost::TestHost;
    int saveUndoData(std::span<const std::uint8_t> data) override
    {
        ++saves;
        return TestHost::saveUndoData(data);
    }
    int saves = 0;
};

void registerCreators()
{
    registerDocumentCreators();
    registerUndoCreators();
    if (!SerializeFactoryImpl::instance()->isRegistered(TestToolState::staticTypeName()))
        SerializeFactoryImpl::instance()->registerFactory(std::make_unique<PhotoEditorToolStateCreator<TestState>>());
}

// A picture of 4 × 2 tiles.
constexpr int kWidth = 1800;
constexpr int kHeight = 900;

class UndoQueue : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        if (IsSkipped())
            return;
        registerCreators();
        auto host = std::make_unique<CountingHost>(*m_store);
        m_counting = host.get();
        m_host = std::move(host);
        m_editor->setUserInterface(m_host.get());
        m_split = loadPicture(noise(kWidth, kHeight, 7), kWidth, kHeight);
        m_gl.emplace();
        m_queue = std::make_unique<UndoRedoQueue>();
        m_queue->start(&m_tool);
    }

    void TearDown() override
    {
        m_queue.reset();
        m_gl.reset();
        EditorTest::TearDown();
    }

    /// The whole tile grid of layer 0 as its textures hold it.
    std::vector<std::uint8_t> picture() const
    {
        const ImageSplit* split = m_editor->getLayer(0)->getImageSplit();
        std::vector<std::uint8_t> pixels(static_cast<size_t>(split->m_reserved_width) * split->m_reserved_height * 4);
        split->readRect(pixels.data(), 0, 0, split->m_reserved_width, split->m_reserved_height, 0, false);
        return pixels;
    }

    /// Paints a square of seeded noise well inside tile `index`.
    void paintTile(int index, unsigned seed)
    {
        ImageSplit* split = m_editor->getLayer(0)->getImageSplit();
        const int x = (index % split->m_num_w) * 511 + 100;
        const int y = (index / split->m_num_w) * 511 + 100;
        std::vector<std::uint8_t> patch = noise(64, 64, seed);
        split->writeRect(patch.data(), x, y, 64, 64, 0, false, nullptr, false);
    }

    StateTool m_tool;
    CountingHost* m_counting = nullptr;
    ImageSplit* m_split = nullptr;
    std::optional<GLLock::Scope> m_gl;
    std::unique_ptr<UndoRedoQueue> m_queue;
};

TEST_F(UndoQueue, TwoChangedTilesGiveOneStepOfTwoTextureRecordsAndTwoUndoFiles)
{
    const int savesBefore = m_counting->saves;
    paintTile(3, 1);
    paintTile(7, 2);
    m_queue->commit(0, 0);

    EXPECT_EQ(m_counting->saves - savesBefore, 2);
    ASSERT_EQ(m_queue->getRecordCount(), 2);
    EXPECT_EQ(m_queue->getPosition(), 2);
    const int tiles[] = {3, 7};
    for (int r = 0; r < 2; ++r) {
        const auto* undo = dynamic_cast<const PhotoActionTextureChange*>(m_queue->getRecord(r)->undoAction());
        const auto* redo = dynamic_cast<const PhotoActionTextureChange*>(m_queue->getRecord(r)->redoAction());
        ASSERT_TRUE(undo && redo);
        EXPECT_EQ(undo->textureIndex(), tiles[r]);
        EXPECT_EQ(redo->undoFileIndex(), m_editor->getLayer(0)->getImageSplit()->m_texture_presave_index[tiles[r]]);
        EXPECT_NE(undo->undoFileIndex(), redo->undoFileIndex());
        EXPECT_EQ(m_queue->getRecord(r)->isCheckPoint(), r == 0);
    }
    EXPECT_EQ(m_queue->getUndoDataSize(), 2 * 1048576);

    // Nothing changed since: no record, no file.
    const int savesAfter = m_counting->saves;
    m_queue->commit(0, 0);
    EXPECT_EQ(m_queue->getRecordCount(), 2);
    EXPECT_EQ(m_counting->saves, savesAfter);
}

TEST_F(UndoQueue, UndoRedoAndHistoryJumpsAreBitExact)
{
    const auto original = picture();
    const int start = m_queue->addHistoryState("start", false);
    paintTile(0, 11);
    paintTile(5, 12);
    m_queue->commit(0, 0);
    const auto first = picture();
    const int one = m_queue->addHistoryState("one", false);
    paintTile(5, 13);
    m_queue->commit(0, 0);
    const auto second = picture();
    ASSERT_NE(first, original);
    ASSERT_NE(second, first);

    m_queue->undo();
    EXPECT_EQ(picture(), first);
    EXPECT_EQ(m_queue->getCurrentHistoryId(), one);
    m_queue->undo();
    EXPECT_EQ(picture(), original);
    EXPECT_EQ(m_queue->getPosition(), 0);
    m_queue->undo();  // at the start: nothing
    EXPECT_EQ(m_queue->getPosition(), 0);
    m_queue->redo();
    m_queue->redo();
    EXPECT_EQ(picture(), second);
    m_queue->redo();  // at the end: nothing
    EXPECT_EQ(m_queue->getPosition(), 3);

    m_queue->goToHistoryState(one);
    EXPECT_EQ(picture(), first);
    EXPECT_EQ(m_queue->getPosition(), 2);
    EXPECT_EQ(m_queue->getCurrentHistoryId(), one);
    m_queue->redo();
    EXPECT_EQ(picture(), second);

    // Made while there were no records: kept, but tied to no position.
    m_queue->goToHistoryState(start);
    EXPECT_EQ(picture(), original);
    EXPECT_EQ(m_queue->getCurrentHistoryId(), -1);
}

TEST_F(UndoQueue, ToolStateStepsAreCheckPointsAndRunFirstOnRedoLastOnUndo)
{
    m_tool.state.value = 5;
    m_queue->commit(0, 0);
    ASSERT_EQ(m_queue->getRecordCount(), 1);
    EXPECT_TRUE(m_queue->getRecord(0)->isCheckPoint());
    EXPECT_NE(dynamic_cast<const PhotoActionToolState*>(m_queue->getRecord(0)->redoAction()), nullptr);

    m_tool.state.value = 6;
    paintTile(2, 3);
    m_queue->commit(0, 0);
    ASSERT_EQ(m_queue->getRecordCount(), 3);
    EXPECT_TRUE(m_queue->getRecord(1)->isCheckPoint());
    EXPECT_FALSE(m_queue->getRecord(2)->isCheckPoint());

    m_queue->undo();
    EXPECT_EQ(m_tool.state.value, 5);
    EXPECT_EQ(m_queue->getPosition(), 1);
    m_queue->undo();
    EXPECT_EQ(m_tool.state.value, 0);
    m_queue->redo();
    m_queue->redo();
    EXPECT_EQ(m_tool.state.value, 6);
}

TEST_F(UndoQueue, ACommitAfterUndosDropsTheUndoneStepsAndTheirHistory)
{
    int ids[3];
    for (int i = 0; i < 3; ++i) {
        paintTile(i, 20 + i);
        m_queue->commit(0, 0);
        ids[i] = m_queue->addHistoryState("step", false);
    }
    ASSERT_EQ(m_queue->getHistoryCount(), 3);
    m_queue->undo();
    m_queue->undo();
    EXPECT_EQ(m_queue->getCurrentHistoryId(), ids[0]);

    const int deletionsBefore = m_host->deletions;
    paintTile(6, 30);
    m_queue->commit(0, 0);
    EXPECT_EQ(m_queue->getRecordCount(), 2);
    EXPECT_FALSE(m_queue->canRedo());
    // The item taken at the new step's position goes with the undone steps.
    EXPECT_EQ(m_queue->getHistoryCount(), 0);
    EXPECT_EQ(m_queue->getHistoryIndex(ids[1]), -1);
    // The files of tiles 1 and 2 were named by nothing else.
    EXPECT_EQ(m_host->deletions - deletionsBefore, 2);
}

TEST_F(UndoQueue, HistoryIdsAreAddressedInAscendingOrder)
{
    std::vector<int> ids;
    for (int i = 0; i < 3; ++i) {
        paintTile(i, 40 + i);
        m_queue->commit(0, 0);
        m_editor->generateHistoryId();  // ids need not be consecutive
        ids.push_back(m_queue->addHistoryState("s" + std::to_string(i), false));
    }
    EXPECT_EQ(m_queue->addHistoryState("again", false), ids[2]);
    std::string caption;
    std::vector<std::uint8_t> pixels;
    int w = -1, h = -1;
    m_queue->getHistoryItem(ids[2], caption, pixels, &w, &h);
    EXPECT_EQ(caption, "s2");
    EXPECT_EQ(w, 0);
    EXPECT_EQ(m_queue->getHistoryIdAt(1), ids[1]);
    EXPECT_EQ(m_queue->getHistoryIdAt(3), -1);
    EXPECT_EQ(m_queue->getHistoryIdAt(-1), -1);
    EXPECT_EQ(m_queue->getHistoryIndex(ids[2]), 2);
    EXPECT_EQ(m_queue->getHistoryIndex(999), -1);
}

TEST_F(UndoQueue, AddingALayerIsOneReshapeStepThatUndoesBack)
{
    const int layerId = m_editor->getLayer(0)->getLayerId();
    m_editor->getLayerArray()->insertLayer(ImageSplitLayer::create(*m_editor->getLayer(0)->getImageSplit()), 1);
    m_tool.state.value = 1;
    m_queue->commit(0, 0);
    ASSERT_EQ(m_queue->getRecordCount(), 2);
    EXPECT_NE(dynamic_cast<const PhotoActionToolState*>(m_queue->getRecord(0)->redoAction()), nullptr);
    EXPECT_NE(dynamic_cast<const PhotoActionReshape*>(m_queue->getRecord(1)->redoAction()), nullptr);

    m_queue->undo();
    EXPECT_EQ(m_editor->getLayerArray()->getCount(), 1);
    EXPECT_EQ(m_editor->getLayer(0)->getLayerId(), layerId);
    m_queue->redo();
    EXPECT_EQ(m_editor->getLayerArray()->getCount(), 2);
}

TEST_F(UndoQueue, RevertingRestoresTheInitialSnapshotAndForgetsEveryRecord)
{
    const auto original = picture();
    paintTile(1, 50);
    m_tool.state.value = 9;
    m_queue->commit(0, 0);
    paintTile(4, 51);
    m_queue->commit(0, 0);
    m_queue->revertToInitialState();
    EXPECT_EQ(m_queue->getRecordCount(), 0);
    EXPECT_EQ(m_queue->getPosition(), 0);
    EXPECT_EQ(m_tool.state.value, 0);
    EXPECT_EQ(picture(), original);
}

TEST_F(UndoQueue, AThumbnailIsTheDocumentAtTheLongerSideOf128)
{
    paintTile(0, 60);
    m_queue->commit(0, 0);
    const int id = m_queue->addHistoryState("thumb", true);
    std::string caption;
    std::vector<std::uint8_t> pixels;
    int w = 0, h = 0;
    m_queue->getHistoryItem(id, caption, pixels, &w, &h);
    EXPECT_EQ(w, 128);
    EXPECT_EQ(h, kHeight * 128 / kWidth);
    EXPECT_EQ(pixels.size(), static_cast<size_t>(w) * h * 4);
    std::set<std::uint8_t> values(pixels.begin(), pixels.end());
    EXPECT_GT(values.size(), 16u) << "the thumbnail shows the noise picture";
}

TEST_F(UndoQueue, AShortThumbnailFileIsReportedAsNoThumbnail)
{
    paintTile(0, 61);
    m_queue->commit(0, 0);
    const int id = m_queue->addHistoryState("thumb", true);
    m_store->flushCache();
    m_store->setChacheEnabled(false);
    // The thumbnail is the newest undo data file of the session.
    const auto directory = m_store->getSessionDirectory();
    ASSERT_TRUE(directory);
    const std::filesystem::path newest = *directory / ("unodata" + std::to_string(m_store->getLastFileNumber()));
    ASSERT_TRUE(std::filesystem::exists(newest));
    ASSERT_EQ(truncate(newest.c_str(), 100), 0);

    gltest::LogCapture log;
    std::string caption;
    std::vector<std::uint8_t> pixels;
    int w = 7, h = 7;
    m_queue->getHistoryItem(id, caption, pixels, &w, &h);
    EXPECT_EQ(caption, "thumb");
    EXPECT_TRUE(pixels.empty());
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    EXPECT_TRUE(log.contains("Failed to load thumbnail file!"));
}

std::string savedText(SessionObject& object)
{
    session::SessionRegistry registry;
    auto main = session::SessionDocument::createEmpty();
    auto active = session::SessionDocument::createEmpty();
    MainSessionStorage mainRoot(main, registry);
    ActiveSessionStorage activeRoot(active, registry);
    mainRoot.serializeObject("queue", &object, false);
    return main->print();
}

void load(const std::string& text, SessionObject& object)
{
    session::SessionRegistry registry;
    auto main = session::SessionDocument::parse(text);
    auto active = session::SessionDocument::parse(std::string(session::SessionDocument::kEmptySession));
    MainSessionStorage mainRoot(main, registry);
    ActiveSessionStorage activeRoot(active, registry);
    mainRoot.setLoading(true);
    mainRoot.serializeObject("queue", &object, false);
    registry.clearAll();
}

TEST_F(UndoQueue, ASavedQueueReadsBackAndStillUndoesOnceTheOriginalIsGone)
{
    const auto original = picture();
    paintTile(2, 70);
    m_tool.state.value = 3;
    m_queue->commit(0, 0);
    const int item = m_queue->addHistoryState("first", false);
    const auto first = picture();
    paintTile(6, 71);
    m_queue->commit(0, 0);
    m_queue->undo();

    const std::string text = savedText(*m_queue);
    auto loaded = std::make_unique<UndoRedoQueue>();
    loaded->start(&m_tool);
    load(text, *loaded);

    EXPECT_EQ(loaded->getRecordCount(), m_queue->getRecordCount());
    EXPECT_EQ(loaded->getPosition(), m_queue->getPosition());
    EXPECT_EQ(loaded->undoToId(), m_queue->undoToId());
    EXPECT_EQ(loaded->getCurrentHistoryId(), item);
    for (int r = 0; r < loaded->getRecordCount(); ++r) {
        EXPECT_EQ(loaded->getRecord(r)->isCheckPoint(), m_queue->getRecord(r)->isCheckPoint());
        EXPECT_EQ(loaded->getRecord(r)->redoAction()->getTypeName(), m_queue->getRecord(r)->redoAction()->getTypeName());
    }
    // Every snapshot came back with the layer it was taken of.
    // The last snapshot matches the document: nothing to record.
    const int records = loaded->getRecordCount();
    loaded->commit(0, 0);
    EXPECT_EQ(loaded->getRecordCount(), records);
    EXPECT_EQ(loaded->getPosition(), 2);
    for (int id : {0, item}) {
        std::unique_ptr<PhotoEditorLayerArray> snapshot(loaded->cloneHistoryLayerArray(id));
        EXPECT_EQ(snapshot->getLayer(0)->getLayerId(), m_editor->getLayer(0)->getLayerId()) << id;
    }

    // The loaded actions hold their own references: the files outlive the original queue.
    const int deletions = m_host->deletions;
    m_queue.reset();
    EXPECT_EQ(m_host->deletions, deletions) << "every file is still named by the loaded queue";
    loaded->redo();
    loaded->undo();
    EXPECT_EQ(picture(), first);
    loaded->undo();
    EXPECT_EQ(picture(), original);
    EXPECT_EQ(m_tool.state.value, 0);
    loaded->goToHistoryState(item);
    EXPECT_EQ(picture(), first);
    EXPECT_EQ(m_tool.state.value, 3);
}

// A queue whose owner keeps no state (or none yet) writes its items and
// snapshots without one, and reads them back without missing anything; read
// for an owner that keeps one, it takes the owner's state as its snapshot.
TEST_F(UndoQueue, AQueueWithoutStatesIsWrittenAndReadWithoutAWarning)
{
    UndoRedoQueue stateless;
    stateless.start(nullptr);
    paintTile(1, 72);
    stateless.commit(0, 0);
    stateless.addHistoryState("painted", false);
    gltest::LogCapture log;
    const std::string text = savedText(stateless);
    UndoRedoQueue again;
    again.start(nullptr);
    load(text, again);
    EXPECT_EQ(again.getHistoryCount(), 1);
    UndoRedoQueue owned;
    owned.start(&m_tool);
    m_tool.state.value = 5;
    load(text, owned);
    const std::string rewritten = savedText(owned);
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    EXPECT_NE(rewritten.find("name=\"old_state\""), std::string::npos) << "the owner's state is its snapshot now";
}

TEST_F(UndoQueue, ManyCommitsKeepTheTextureCountFlat)
{
    paintTile(0, 1);
    m_queue->commit(0, 0);
    const int textures = m_editor->getTextureCount();
    for (int i = 0; i < 500; ++i) {
        paintTile(i % 8, 100 + i);
        m_queue->commit(0, 0);
        if (i % 50 == 49) {
            m_queue->undo();
            m_queue->undo();
        }
        ASSERT_LE(m_editor->getTextureCount(), textures) << "commit " << i;
    }
    // Each pair of undos was followed by a commit that dropped the two steps, but the last.
    EXPECT_EQ(m_queue->getRecordCount(), 501 - 18);
}

// A queue read back from a session holds records whose layers and tiles
// only the document can prove: one made on a picture of 4 × 2 tiles, read
// over another photo of 2 × 1, passes its own check but names a layer and
// tiles the photo does not have. Undo and Redo refuse the walk as a damaged session, with the photo, the position and the state as they
// were, where the first action out of range used to stop the program. So
// does dropping the changes when a file of the start has gone, which takes
// the steps back one by one instead of reading the start.
TEST_F(UndoQueue, AWalkThatDoesNotFitThePhotoIsRefusedAndChangesNothing)
{
    struct Walk {
        const char* name;
        bool undone;  // the step is undone before the session is written
        bool startFileGone;
        std::function<void(UndoRedoQueue&)> take;
    };
    const Walk walks[] = {
        {"Undo", false, false, [](UndoRedoQueue& queue) { queue.undo(); }},
        {"Redo", true, false, [](UndoRedoQueue& queue) { queue.redo(); }},
        {"DropTheChangesAStartFileGone", false, true,
         [](UndoRedoQueue& queue) {
             queue.requireInitialStateFiles();
             queue.revertToInitialState();
         }},
    };
    for (const Walk& walk : walks) {
        SCOPED_TRACE(walk.name);
        m_split = loadPicture(noise(kWidth, kHeight, 7), kWidth, kHeight);
        m_queue = std::make_unique<UndoRedoQueue>();
        m_queue->start(&m_tool);
        paintTile(6, 41);
        m_tool.state.value = 4;
        m_queue->commit(0, 0);
        if (walk.undone)
            m_queue->undo();
        // The first queue stays, holding its files: only the layers can
        // refuse the walk.
        const std::string text = savedText(*m_queue);
        // A tile the step left alone: its file is the start's only.
        const int startFile = m_editor->getLayer(0)->getImageSplit()->m_texture_presave_index[0];

        loadPicture(noise(kWidth / 2, kHeight / 2, 9), kWidth / 2, kHeight / 2);
        if (walk.startFileGone)
            m_store->deleteDataFileWithIndex(startFile);
        m_tool.state.value = walk.undone ? 0 : 4;
        UndoRedoQueue loaded;
        loaded.start(&m_tool);
        load(text, loaded);
        ASSERT_EQ(loaded.findDamage(), "") << "the records fit the layers the queue itself holds";
        const std::vector<std::uint8_t> before = picture();
        const int position = loaded.getPosition();
        try {
            walk.take(loaded);
            ADD_FAILURE() << "the walk was taken";
        } catch (const PEDamagedSessionError& error) {
            EXPECT_NE(std::string(error.what()).find("a step names"), std::string::npos) << error.what();
        }
        EXPECT_EQ(picture(), before) << "the photo is as it was";
        EXPECT_EQ(loaded.getPosition(), position);
        EXPECT_EQ(m_tool.state.value, walk.undone ? 0 : 4) << "the tool's state is as it was";
    }
}

TEST_F(UndoQueue, AnActionOnALayerThatChangedItsIdStops)
{
    gltest::useThreadsafeDeathTests();
    PhotoActionTransformChange action(0, m_editor->getLayer(0)->getLayerId() + 5, matrixIdentity());
    EXPECT_DEATH(action.perform(&m_tool, 0, 0), "layer with index 0 changes it's id from");
}

TEST_F(UndoQueue, ATransformActionReportsItsEndOfProgressOnlyForARange)
{
    const int id = m_editor->getLayer(0)->getLayerId();
    Matrix4 moved = matrixTranslation(10, 20, 0);
    PhotoActionTransformChange action(0, id, moved);
    m_host->uiActions.clear();
    action.perform(&m_tool, 0.2, 0.6);
    EXPECT_EQ(m_editor->getLayer(0)->getMatrix()->matr[12], 10.0f);
    ASSERT_EQ(m_host->uiActions.size(), 1u);
    EXPECT_EQ(m_host->uiActions[0], std::make_pair(PhotoEditorActionId::KReportProgress, 0.6));
    action.perform(&m_tool, 0, 0);
    EXPECT_EQ(m_host->uiActions.size(), 1u);
}


// The global history puts a step made after a jump behind all the others,
// made from the row jumped to. Whatever the order of edits, reshapes and
// jumps, the queue it writes passes its own check, read back too, and each
// row still shows the layers it was taken of.
class GlobalHistory : public UndoQueue, public ::testing::WithParamInterface<unsigned> {
protected:
    /// Paints seeded noise into tile `index` of layer `layer`.
    void paint(int layer, int index, unsigned seed)
    {
        ImageSplit* split = m_editor->getLayer(layer)->getImageSplit();
        const int x = (index % split->m_num_w) * 511 + 100;
        const int y = (index / split->m_num_w) * 511 + 100;
        std::vector<std::uint8_t> patch = noise(64, 64, seed);
        split->writeRect(patch.data(), x, y, 64, 64, 0, false, nullptr, false);
    }

    /// The desktop's Apply: a new step and row behind all the others.
    int apply(const std::string& caption)
    {
        m_queue->moveToEnd();
        m_queue->commit(0, 0);
        return m_queue->addHistoryState(caption, false);
    }

    /// The layer count and, layer by layer, the tile grid.
    static std::vector<int> shapeOf(const PhotoEditorLayerArray& array)
    {
        std::vector<int> shape{array.getCount()};
        for (int i = 0; i < array.getCount(); ++i) {
            const ImageSplit* split = array.getLayer(i)->getImageSplit();
            shape.push_back(split ? split->m_num_w * 1000 + split->m_num_h : 0);
        }
        return shape;
    }
};

TEST_P(GlobalHistory, EditsReshapesAndJumpsInAnyOrderPassTheSessionCheck)
{
    std::mt19937 random(GetParam());
    std::map<int, std::vector<int>> rows;
    rows[apply("Original")] = shapeOf(*m_editor->getLayerArray());
    std::string done;
    for (int step = 0; step < 14; ++step) {
        PhotoEditorLayerArray& layers = *m_editor->getLayerArray();
        const int count = layers.getCount();
        switch (random() % 5) {
        case 0:
        case 1: {
            const int layer = static_cast<int>(random() % count);
            const int tiles = layers.getLayer(layer)->getImageSplit()->tileCount();
            paint(layer, static_cast<int>(random() % tiles), random());
            done += " paint";
            break;
        }
        case 2:
            if (count < 3) {
                layers.insertLayer(ImageSplitLayer::create(*layers.getLayer(0)->getImageSplit()), count);
                done += " +layer";
            } else {
                delete layers.removeLayer(count - 1);
                done += " -layer";
            }
            break;
        case 3:
            if (layers.getLayer(0)->getImageSplit()->m_num_w < 7) {
                ASSERT_TRUE(layers.getLayer(0)->getImageSplit()->extendGrid(1, 0, 0, 0));
                done += " grow";
            }
            break;
        case 4: {
            const int id = m_queue->getHistoryIdAt(static_cast<int>(random() % m_queue->getHistoryCount()));
            m_queue->goToHistoryState(id);
            done += " jump" + std::to_string(m_queue->getHistoryIndex(id));
            ASSERT_EQ(m_queue->findDamage(), "") << done;
            continue;
        }
        }
        const int id = apply("step " + std::to_string(step));
        rows[id] = shapeOf(*m_editor->getLayerArray());
        ASSERT_EQ(m_queue->findDamage(), "") << done;
    }

    auto loaded = std::make_unique<UndoRedoQueue>();
    loaded->start(&m_tool);
    load(savedText(*m_queue), *loaded);
    EXPECT_EQ(loaded->findDamage(), "") << done;
    m_queue.reset();
    for (const auto& [id, shape] : rows) {
        loaded->goToHistoryState(id);
        EXPECT_EQ(shapeOf(*m_editor->getLayerArray()), shape) << "row " << id << " of" << done;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, GlobalHistory, ::testing::Range(1u, 13u));

using Geometry = std::vector<std::pair<std::string, int>>;

/// The tiled geometry of `split`, by the names the session gives it.
Geometry geometryOf(const ImageSplit& split)
{
    return {
        {"reserved_width", split.m_reserved_width}, {"reserved_height", split.m_reserved_height},
        {"image_startx", split.m_image_startx},     {"image_starty", split.m_image_starty},
        {"image_width", split.m_image_width},       {"image_height", split.m_image_height},
        {"num_w", split.m_num_w},                   {"num_h", split.m_num_h},
    };
}

/// Gives the tiled image that follows the `nth` (from 0) element `marker`
/// of a session text the geometry `values`; answers whether there was one.
bool giveGeometryAfter(std::string& text, const std::string& marker, int nth, const Geometry& values)
{
    size_t at = text.find(marker);
    for (int i = 0; i < nth && at != std::string::npos; ++i)
        at = text.find(marker, at + 1);
    if (at == std::string::npos)
        return false;
    for (const auto& [key, value] : values) {
        const size_t element = text.find("<" + key + " ", at);
        if (element == std::string::npos)
            return false;
        const size_t start = text.find("value=\"", element) + 7;
        text.replace(start, text.find('"', start) - start, std::to_string(value));
    }
    return true;
}

// A step is checked against the row it was made from, not against any
// shape the history reached. Here the photo grows a column (row 2), the
// history jumps back to the original and a layer is added (row 3), made
// from the original. A session whose layer step names the grown grid as
// the layers it left (a shape row 2 has, but not the original) names a
// picture no row had, and is refused; the session as written passes.
TEST_F(GlobalHistory, AStepThatLeftAnotherRowsShapeThanItsOwnIsRefused)
{
    const int original = apply("Original");
    ASSERT_TRUE(m_editor->getLayer(0)->getImageSplit()->extendGrid(1, 0, 0, 0));
    apply("grown");
    const Geometry grown = geometryOf(*m_editor->getLayer(0)->getImageSplit());
    m_queue->goToHistoryState(original);
    PhotoEditorLayerArray& layers = *m_editor->getLayerArray();
    layers.insertLayer(ImageSplitLayer::create(*layers.getLayer(0)->getImageSplit()), 1);
    apply("layer");
    ASSERT_EQ(m_queue->findDamage(), "");

    const std::string text = savedText(*m_queue);
    {
        UndoRedoQueue sound;
        sound.start(&m_tool);
        load(text, sound);
        EXPECT_EQ(sound.findDamage(), "") << "the program's own session";
    }
    std::string damaged = text;
    // The second reshape's undo names the layers it left: the original's.
    ASSERT_TRUE(giveGeometryAfter(damaged, "name=\"undo_action\" type=\"ReshapeAction\"", 1, grown));
    UndoRedoQueue loaded;
    loaded.start(&m_tool);
    load(damaged, loaded);
    EXPECT_EQ(loaded.findDamage(), "a step takes the layers back to a picture no row before it had");
}



}  // namespace
}  // namespace editortest
