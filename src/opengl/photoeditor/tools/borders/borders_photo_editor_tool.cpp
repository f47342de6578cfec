/*
 * Puts a decorative frame around the photo and keeps its size, colours and placement in step with
 * the menu, Undo and saved sessions. A menu choice arrives through selectGroup or setParameter,
 * which update m_state and the current border and record a step with commitChoice. Restoring runs
 * the other way: restoreFromState takes m_state as given and writes it back into the border and
 * the menu's parameters. Borders belong to m_frames, m_border only points at one of them, and
 * frame 0 stands for no frame. The archives must be set up before a frame is selected, because
 * selectFrame hands them to the border.
 */
#include "opengl/photoeditor/tools/borders/borders_photo_editor_tool.h"

#include "base/log.h"
#include "menus/filters_photo_editor_gl_menu.h"
#include "menus/gl_menu_factory.h"
#include "menus/parameter_icon_map.h"
#include "opengl/glmenucontrols/gl_color_functions.h"
#include "opengl/glmenucontrols/gl_elements_delegate.h"
#include "opengl/photoeditor/gl_display.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/photoeditor/image_split.h"
#include "opengl/photoeditor/photo_editor_layer.h"
#include "opengl/photoeditor/photo_editor_layer_array.h"
#include "opengl/photoeditor/session/serialize_factory.h"
#include "opengl/photoeditor/session/session_storage.h"
#include "opengl/photoeditor/textures_renderer.h"
#include "opengl/photoeditor/tools/tool_factory.h"
#include "opengl/photoeditor/tools/tool_state_object.h"
#include "resources/archive_names.h"
#include "resources/crypto_stream.h"
#include "resources/resource_group_list.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <mutex>
#include <utility>

using enum PhotoEditorActionId;

namespace {

constexpr const char* kFramesList = "BordersList.txt";
constexpr const char* kDownloadList = "border_download_files_name.txt";
// This name and kFgColor are also the values m_lastColorParameter takes, and serialize stores that
// text in the session. Changing either string would make stored sessions fail the comparisons in
// applyColours.
constexpr const char* kFrameColors = "Frame Colors";
constexpr const char* kFgColor = "fg_color";
constexpr const char* kBgColor = "bg_color";
/// The frame is given room of 1.3 × 3 device metrics on every side.
constexpr double kMarginMetrics = 1.3 * 3;
// The scale is fixed point with 65536 as 1:1, so this limit is an eightfold enlargement.
constexpr int kMaxFitScale = 0x80000;
/// Hue definitions used when a group has no hue parameter.
constexpr std::array<float, 4> kDefaultHueDefs{0, 1, 1, 0.55f};

// The state keeps its colours as raw bytes, 16 of them for four floats. Copying with memcpy avoids
// the alignment and aliasing trouble that a pointer cast would bring.
std::array<float, 4> floatsOf(const std::array<std::uint8_t, 16>& bytes)
{
    std::array<float, 4> values{};
    std::memcpy(values.data(), bytes.data(), sizeof values);
    return values;
}

void storeFloats(std::array<std::uint8_t, 16>& bytes, const std::array<float, 4>& values)
{
    std::memcpy(bytes.data(), values.data(), sizeof values);
}

/// The large archive's files and sizes from the bundle's download list, whose
/// names are relative to the frames' download folder.
struct LargeArchiveSizes {
    // -1 means the download list gives no size for the file. largeArchivesPresent takes that as
    // absent, while a listed size of 0 is still compared.
    std::int64_t index = -1;
    std::int64_t data = -1;
};

// Both sizes stay -1 when the list cannot be loaded, so the large archive then counts as not
// present.
LargeArchiveSizes readLargeArchiveSizes(PhotoEditorUserInterface& host)
{
    LargeArchiveSizes sizes;
    const auto file = host.loadBundleFile(kDownloadList);
    if (!file)
        return sizes;
    // The list names the files of one folder without a category line of its own.
    const std::string text = "category: borders, " + std::string(resources::kFrameArchiveFolder) + "\n"
        + std::string(file->begin(), file->end());
    const ResourceGroup group = ResourceGroupList::parse(text).getGroup("borders");
    for (const ResourceFile& f : group.files) {
        // The constants hold the full relative path, so the folder has to be put back in front of
        // the listed name before comparing.
        const std::string path = group.folder + f.name;
        if (path == resources::kLargeFramesIndex)
            sizes.index = f.size;
        else if (path == resources::kLargeFramesData)
            sizes.data = f.size;
    }
    return sizes;
}

// loadFramesList fills in the states of parameters with this type, but leaves those that already
// have some.
constexpr int kColourChooserType = 17;

/// The colours of a chooser list ("picture<label>,..."), as "r;g;b;a" texts,
/// each taken from the middle of its swatch picture.
std::vector<std::string> swatchColours(PhotoEditorUserInterface& host, const std::string& list)
{
    std::vector<std::string> colours;
    std::size_t start = 0;
    while (start < list.size()) {
        // For the last entry find returns npos, which min turns into the list's length. With
        // "a<x>,b<y>" the comma is at 4, the next start is 5, the end is then 9, and start becomes
        // 10, which ends the loop.
        const std::size_t comma = std::min(list.find(',', start), list.size());
        const std::string entry = list.substr(start, comma - start);
        start = comma + 1;
        // An entry without a label has no '<'; substr then takes the whole entry as the picture's
        // name.
        const auto bitmap = host.readResourceBitmap(entry.substr(0, entry.find('<')));
        // The pixel read below assumes four bytes per pixel and rows without padding, so a picture
        // of another shape is passed over. It adds no colour, and the result can therefore be
        // shorter than the list.
        if (!bitmap || bitmap->pixelSize != 4 || bitmap->width <= 0 || bitmap->height <= 0
            || bitmap->pixels.size() < std::size_t(bitmap->width) * bitmap->height * 4)
            continue;
        // In a 5 × 3 picture this is row 1, column 2, at byte (1 * 5 + 2) * 4 = 28. The fourth
        // byte is not used; the text ends in a fixed 255.
        const std::uint8_t* p
            = &bitmap->pixels[(std::size_t(bitmap->height / 2) * bitmap->width + bitmap->width / 2) * 4];
        colours.push_back(std::to_string(p[0]) + ";" + std::to_string(p[1]) + ";" + std::to_string(p[2]) + ";255");
    }
    return colours;
}

} // namespace

const std::string& BordersPhotoEditorTool::staticTypeName()
{
    static const std::string name = "BordersPhotoEditorTool";
    return name;
}

BordersPhotoEditorTool::BordersPhotoEditorTool()
{
    m_state = TBorderState{};
    // Negative values mean "not set". applyColours then uses a white background, and a negative
    // frame saturation gives no tint for fg_color but full strength for the colour in fr_color.
    m_state.bg_hue = m_state.bg_saturation = m_state.fr_hue = m_state.fr_saturation = -1;
    m_activeTool = 16;
    MyGL::genFramebuffers(1, &m_framebuffer);
    // The list is loaded before the menu is built, so the groups and the icon map entries are
    // there when build runs with this tool as its interface.
    loadFramesList();
    if (auto menu = GLMenuFactory().createMenu(static_cast<int>(PhotoEditorMenuType::KFrames))) {
        menu->setToolInterface(this);
        menu->build();
        m_glMenu = std::move(menu);
    }
    onGLContextCreated();
}

BordersPhotoEditorTool::~BordersPhotoEditorTool()
{
    // m_border points into m_frames, so its variant must be released before the list is destroyed.
    // Borders also hold the addresses of the two archives, which is why the list goes before the
    // archives are closed.
    if (m_border)
        m_border->releaseCurrentVariant();
    if (m_framebuffer)
        MyGL::deleteFramebuffers(1, &m_framebuffer);
    m_frames.reset();
    m_smallArchive.close();
    m_largeArchive.close();
}

void BordersPhotoEditorTool::loadFramesList()
{
    const auto file = m_userInterface->loadBundleFile(kFramesList);
    // The process's icon map takes the frame chooser and colour lists.
    auto& icons = const_cast<ParameterIconMap&>(GLElementsDelegate::loadParameterIcons());
    if (!file || file->empty()) {
        BRELVO_WARN("The frames list cannot be read; the Frames tool offers no frames");
        // An empty list is built instead of leaving m_frames null, because groupFrames and
        // selectFrame use it without a null check.
        m_frames = std::make_unique<BordersList>(nullptr, 0, &icons);
        return;
    }
    // The list takes its length as an int, so a larger file size is capped at INT_MAX before the
    // conversion.
    m_frames = std::make_unique<BordersList>(reinterpret_cast<const char*>(file->data()),
                                             static_cast<int>(std::min<std::size_t>(file->size(), INT_MAX)), &icons);
    // Colour choosers offer the colours of their swatch pictures.
    for (ToolItemDescription& group : m_frames->descriptions.items)
        for (auto& [key, parameter] : group.parameters)
            if (parameter.type == kColourChooserType && parameter.states.empty())
                parameter.states = swatchColours(*m_userInterface, icons.iconFor(parameter.caption));
}

// Archives.

void BordersPhotoEditorTool::openSmallArchive()
{
    // Both attach and a session load come through here, so an archive opened earlier is closed
    // first. If either file has no path, the archive stays closed.
    m_smallArchive.close();
    const auto index = m_userInterface->getResourcePath(std::string(resources::kSmallFramesIndex));
    const auto data = m_userInterface->getResourcePath(std::string(resources::kSmallFramesData));
    if (!index || !data) {
        BRELVO_ERROR("Error: %s or %s no exist ", std::string(resources::kSmallFramesIndex).c_str(),
                     std::string(resources::kSmallFramesData).c_str());
        return;
    }
    m_smallArchive.setFiles(*index, *data);
    if (!m_smallArchive.open(ObbCryptoStreamFactory()))
        BRELVO_ERROR("The small frames archive cannot be opened");
}

// Reads the download list again on each call and compares both files with the sizes it gives. The
// index and the data must both match, since one is of no use without the other.
bool BordersPhotoEditorTool::largeArchivesPresent() const
{
    // The path is filled in by attach or by a session load; until then no file can be looked up.
    if (m_rootPath.empty())
        return false;
    const LargeArchiveSizes sizes = readLargeArchiveSizes(*m_userInterface);
    return sizes.index >= 0 && sizes.data >= 0
        && fileExistsWithSize(m_rootPath + "/" + std::string(resources::kLargeFramesIndex), sizes.index)
        && fileExistsWithSize(m_rootPath + "/" + std::string(resources::kLargeFramesData), sizes.data);
}

void BordersPhotoEditorTool::requestLargeArchives()
{
    if (largeArchivesPresent())
        return;
    // The index and the data are one pair. An index kept from an earlier
    // download while the data is fetched again (a newer build's frames, of
    // another size) may be of the same size yet describe other data, whose
    // parts would then not decode, so the pair is always fetched whole.
    m_userInterface->queueFile(std::string(resources::kLargeFramesIndex));
    m_userInterface->queueFile(std::string(resources::kLargeFramesData));
}

void BordersPhotoEditorTool::openLargeArchive()
{
    const std::string index = m_rootPath + "/" + std::string(resources::kLargeFramesIndex);
    const std::string data = m_rootPath + "/" + std::string(resources::kLargeFramesData);
    // This test comes before close, so an archive that is already open is left alone when the
    // files on disk do not match the list.
    if (!largeArchivesPresent()) {
        BRELVO_ERROR("Error: %s or %s no exist ", index.c_str(), data.c_str());
        return;
    }
    m_largeArchive.close();
    m_largeArchive.setFiles(index, data);
    // An archive that does not open counts as missing.
    if (!m_largeArchive.open(ObbCryptoStreamFactory()))
        BRELVO_ERROR("The large frames archive cannot be opened");
}

// Lifecycle.

bool BordersPhotoEditorTool::attach(PhotoEditor* editor)
{
    // Nothing of this tool is set up if the base class refuses the editor.
    if (!PhotoEditorToolCommon::attach(editor))
        return false;
    GLLock::instance().enableDrawingTryLock();
    fitImageWithMargins();
    // The root path must be known before the large archives are requested. With an empty path
    // largeArchivesPresent answers false, and files already on disk would be queued again.
    m_rootPath = m_userInterface->rootPath();
    openSmallArchive();
    requestLargeArchives();
    if (largeArchivesPresent())
        openLargeArchive();
    return true;
}

void BordersPhotoEditorTool::detach(bool keepChanges)
{
    // The frame's placement lives in the layer's matrix, so it is taken off the layer before the
    // base class detaches.
    if (m_currentLayer)
        m_currentLayer->setMatrix(matrixIdentity());
    m_smallArchive.close();
    m_largeArchive.close();
    PhotoEditorToolCommon::detach(keepChanges);
}

bool BordersPhotoEditorTool::needsRedraw()
{
    const bool base = PhotoEditorToolCommon::needsRedraw();
    // A border that has become dirty is enough to ask for a redraw, even when the base class has
    // nothing new to show.
    return base || (m_border && m_border->isDirty());
}

void BordersPhotoEditorTool::updateUndoRedoState()
{
    PhotoEditorToolCommon::updateUndoRedoState();
    m_editor->performAction(KSetResetButtonVisibility, 0, 1);
    // With frame 0 there is nothing to apply, so the button is hidden. Undo and Redo can move to
    // or from frame 0, hence the update here as well as in selectFrame.
    setApplyButton(m_currentFrame != 0);
}

void BordersPhotoEditorTool::prepareUsageEvent() { m_usageEventName = "Frames"; }

void BordersPhotoEditorTool::setApplyButton(bool shown)
{
    // Does nothing without an editor or a main menu.
    if (PhotoEditorGLMenu* mainMenu = m_editor ? m_editor->getMainMenu() : nullptr)
        mainMenu->performAction(static_cast<int>(KSetApplyButtonVisibility), shown ? 1 : 0, 1);
}

// Session.

void BordersPhotoEditorTool::serialize(SessionStorage* storage)
{
    SerializeSelector<PhotoEditorToolCommon> parent(this);
    storage->serializeObject3("parent", &parent, true);
    // The matrix is put aside when loading because restoreFromState may call selectFrame, which
    // replaces the layer's matrix with the one held by the border. It is set again once the frame
    // is restored.
    Matrix4 remembered = matrixIdentity();
    // The archives are opened before restoreFromState runs, because selecting the stored frame
    // hands them to the border and selects a variant.
    if (storage->isLoading()) {
        m_rootPath = m_userInterface->rootPath();
        openSmallArchive();
        requestLargeArchives();
        if (largeArchivesPresent())
            openLargeArchive();
        remembered = layerMatrix();
    }
    ToolStateObject<TBorderState> record(m_state);
    storage->serializeObject3("state", &record, true);
    serializeValue(storage, "np_range", m_npRange);
    // Cleared before reading, so that the running tool's value cannot remain if the read leaves
    // the field as it is.
    if (storage->isLoading())
        m_lastColorParameter.clear();
    serializeValue(storage, "last_color_type", m_lastColorParameter);
    if (storage->isLoading())
        m_contentCorrection = m_defaultMoveAction = m_ignoreColorChange = false;
    serializeValue(storage, "content_correction_mode", m_contentCorrection);
    serializeValue(storage, "use_default_move_action", m_defaultMoveAction);
    serializeValue(storage, "ignore_color_change", m_ignoreColorChange);
    if (storage->isLoading()) {
        restoreFromState();
        setLayerMatrix(remembered);
        m_drawBorder = true;
    }
    // Read after restoreFromState, since selectFrame sets m_drawBorder itself and would overwrite
    // a value read earlier.
    serializeValue(storage, "draw_border", m_drawBorder);
}

// The layer's placement.

Matrix4 BordersPhotoEditorTool::layerMatrix() const
{
    return m_currentLayer ? *m_currentLayer->getMatrix() : matrixIdentity();
}

void BordersPhotoEditorTool::setLayerMatrix(const Matrix4& m)
{
    if (m_currentLayer)
        m_currentLayer->setMatrix(m);
}

bool BordersPhotoEditorTool::isIdentity(const Matrix4& m) { return matrixEquals(m, matrixIdentity()); }

// The view.

void BordersPhotoEditorTool::fitImageWithMargins()
{
    // Centres the layer's bounding box in the viewport at a scale that leaves room for the frame.
    // The view is left as it was when there is no layer, no editor or no room between the margins.
    if (!m_currentLayer || !m_editor)
        return;
    const double m1 = m_userInterface->performUIAction(KGetDeviceMetric, 1, 0);
    const double m2 = m_userInterface->performUIAction(KGetDeviceMetric, 2, 0);
    const float w = static_cast<float>(m_currentLayer->getWidth()), h = static_cast<float>(m_currentLayer->getHeight());
    // All four corners are mapped, because under a rotated layer matrix any of them can be the
    // outermost one.
    float minX = FLT_MAX, minY = FLT_MAX, maxX = -FLT_MAX, maxY = -FLT_MAX;
    for (const auto& [x, y] : {std::pair{0.0f, 0.0f}, {w, 0.0f}, {0.0f, h}, {w, h}}) {
        const ViewPoint p = m_currentLayer->layerToImage(x, y);
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    float bw = maxX - minX, bh = maxY - minY;
    // A very thin layer is treated as 20 wide, widened evenly about its centre: a width of 10
    // moves minX by -5. This also keeps a zero width out of the divisions below.
    if (bw < 20) {
        minX -= (20 - bw) / 2;
        bw = 20;
    }
    if (bh < 20) {
        minY -= (20 - bh) / 2;
        bh = 20;
    }
    const int vw = m_editor->getViewportWidth(), vh = m_editor->getViewportHeight();
    // DBL_MAX stands for a metric that is not available; the margin is then 0 instead of a huge
    // number.
    const double metric1 = m1 == DBL_MAX ? 0 : m1, metric2 = m2 == DBL_MAX ? 0 : m2;
    const int availW = static_cast<int>(vw - 2 * kMarginMetrics * metric1);
    const int availH = static_cast<int>(vh - 2 * kMarginMetrics * metric2);
    if (availW <= 0 || availH <= 0)
        return;
    int scale = 0;
    // In a tall viewport a layer that is limited by its width gets a tenth more room in place of
    // the metric margins. With a 1080 × 1920 viewport and a 2000 × 1000 layer, sw is 2200 and the
    // scale 1080 * 65536 / 2200 = 32172, which shows the layer about 982 wide.
    if (availW < availH && bw / bh > static_cast<float>(availW) / static_cast<float>(availH)) {
        const int sw = std::max(1, static_cast<int>(bw * 11 / 10));
        const int sh = std::max(1, static_cast<int>(bh * 11 / 10));
        // The products are formed in 64 bits, as a viewport side of 32768 or more times 65536
        // would overflow an int.
        scale = static_cast<int>(std::min(static_cast<std::int64_t>(vw) * 65536 / sw,
                                          static_cast<std::int64_t>(vh) * 65536 / sh));
    } else {
        scale = static_cast<int>(std::min(availW * 65536.0 / bw, availH * 65536.0 / bh));
    }
    scale = std::min(scale, kMaxFitScale);
    m_editor->setImageScale(scale);
    // Places the middle of the box on the middle of the viewport. For a 2000 wide box starting at
    // 0, a scale of 32172 and a 1080 wide viewport, the shift is 540 - 490.9, cut to 49, plus the
    // viewport's left edge.
    m_editor->setImageShiftX(m_editor->getViewportLeft()
                             + static_cast<int>(vw / 2 - (minX + bw / 2) * static_cast<float>(scale) / 65536));
    m_editor->setImageShiftY(m_editor->getViewportTop()
                             + static_cast<int>(vh / 2 - (minY + bh / 2) * static_cast<float>(scale) / 65536));
}

void BordersPhotoEditorTool::toggleZoomFit()
{
    // At exactly 1:1 the view goes back to the fitted size. From any other scale the factor leads
    // to 1:1 about the first touch, for example 2 when the scale is 32768.
    if (m_editor->getImageScale() == 0x10000) {
        fitImageWithMargins();
    } else {
        const float factor = 65536.0f / static_cast<float>(m_editor->getImageScale());
        m_editor->zoomAndPan(0, 0, m_firstTouch.screen.x, m_firstTouch.screen.y, factor);
    }
    m_userInterface->zoomIn();
    setNeedsRedraw();
}

// Groups, frames and parameters.

const std::vector<int>* BordersPhotoEditorTool::groupFrames() const
{
    if (m_currentGroup < 0 || m_currentGroup >= static_cast<int>(m_frames->groups.size()))
        return nullptr;
    return &m_frames->groups[static_cast<std::size_t>(m_currentGroup)].frameIds;
}

// Returns -1 both when no valid group is open and when the group does not hold the frame.
int BordersPhotoEditorTool::positionInGroup(int frame) const
{
    const std::vector<int>* frames = groupFrames();
    if (!frames)
        return -1;
    const auto it = std::find(frames->begin(), frames->end(), frame);
    return it == frames->end() ? -1 : static_cast<int>(it - frames->begin());
}

// The pointer leads into the group's own parameter, so values written through it are what later
// reads of that parameter find. Null means the open group does not have the parameter, and callers
// use that to choose their defaults.
ToolParameterDescription* BordersPhotoEditorTool::groupParameter(const std::string& name)
{
    if (m_currentGroup < 0 || m_currentGroup >= static_cast<int>(getGroups().size()))
        return nullptr;
    for (auto& [key, parameter] : getGroups()[static_cast<std::size_t>(m_currentGroup)].parameters)
        if (key == name)
            return &parameter;
    return nullptr;
}

float BordersPhotoEditorTool::currentMinimumSize() const
{
    if (!m_border)
        return 0;
    // The minimum belongs to the variant, so it can change with the photo's proportions as well as
    // with the frame.
    const BorderVariant* variant = m_border->getVariant(m_border->getCurrentVariantId());
    return variant ? variant->minimumSize : 0;
}

void BordersPhotoEditorTool::readVisibleArea()
{
    if (m_border)
        m_border->getVisibleArea(m_visibleMin, m_visibleMax);
}

void BordersPhotoEditorTool::selectGroup(int index)
{
    if (index == m_currentGroup)
        return;
    // The group is stored before its frames are looked up, because groupFrames and groupParameter
    // both work on m_currentGroup.
    m_currentGroup = m_state.border_category = index;
    const std::vector<int>* frames = groupFrames();
    if (!frames || frames->empty())
        return;
    int position = 0;
    const ToolParameterDescription* chooser = groupParameter("frames");
    // The chooser holds a position within the group, not a frame id. It is clamped to the list:
    // with three frames a value of 5 selects position 2. Without a chooser, or with a single
    // frame, the first one is taken.
    if (frames->size() >= 2 && chooser)
        position = std::clamp(static_cast<int>(chooser->value[0]), 0, static_cast<int>(frames->size()) - 1);
    selectFrame((*frames)[static_cast<std::size_t>(position)], true);
}

void BordersPhotoEditorTool::previewItem(int index)
{
    // The old flag is put back instead of cleared, so a preview started within another does not
    // end the outer one. While it is set, selectFrame does not record taking the frame off or
    // putting it back.
    const bool previewing = std::exchange(m_previewing, true);
    selectGroup(index);
    m_previewing = previewing;
}

// Has three ways through: frame 0 hides the border, choosing the hidden frame again shows it as it
// was, and any other index sets up a new border. fromUser also fills m_state from the group's
// parameters and records a step; callers that restore or keep the state pass false.
void BordersPhotoEditorTool::selectFrame(int index, bool fromUser)
{
    if (index == m_currentFrame)
        return;
    if (index < 0 || index >= static_cast<int>(m_frames->borders.size()))
        return; // no frame has that index
    // Taking the frame off, or putting the hidden one back, is a step of its
    // own: otherwise Undo would take back the choice before it, which the
    // user no longer sees, and Redo could never bring this one back. A held
    // finger only shows the photo without its frame and records nothing.
    const bool recorded = fromUser && !m_previewing;
    if (index == 0) {
        // Worked out before m_currentFrame changes. A negative current frame means none was chosen
        // yet, so nothing is taken off and no step is recorded.
        const bool takenOff = m_currentFrame > 0;
        // The placement is kept in the border, and m_border and its variant stay as they are. That
        // lets the branch below bring the same frame back without setting it up again.
        if (m_border)
            m_border->setContentTransform(layerMatrix());
        m_drawBorder = false;
        m_previousFrame = m_currentFrame;
        m_currentFrame = m_state.border_index = 0;
        m_state.has_changed = false;
        setLayerMatrix(matrixIdentity());
        if (recorded && takenOff)
            commitChoice();
        setApplyButton(false);
        setNeedsRedraw();
        return;
    }
    if (m_currentFrame == 0 && index == m_previousFrame && m_border) {
        m_drawBorder = true;
        m_currentFrame = m_state.border_index = index;
        m_state.has_changed = true;
        setLayerMatrix(m_border->getContentTransform());
        if (recorded)
            commitChoice();
        setApplyButton(true);
        setNeedsRedraw();
        return;
    }
    if (m_currentFrame >= 0 && m_border) {
        // The frame being left gives up its variant but keeps its placement, which is applied
        // again when it is next selected.
        m_border->releaseCurrentVariant();
        m_border->setContentTransform(layerMatrix());
    }
    const int w = m_imageSplit ? m_imageSplit->m_image_width : m_editor->getImageWidth();
    const int h = m_imageSplit ? m_imageSplit->m_image_height : m_editor->getImageHeight();
    m_drawBorder = true;
    m_currentFrame = m_state.border_index = index;
    m_border = m_frames->borders[static_cast<std::size_t>(index)].get();
    // The border receives the addresses of members, so reopening an archive later needs no change
    // here. Both are set before a variant is selected.
    m_border->setSmallArchive(&m_smallArchive);
    m_border->setLargeArchive(&m_largeArchive);
    m_border->countSelection();
    const int variant = m_border->chooseVariant(w, h);
    m_border->selectVariant(variant, w, h);

    if (fromUser) {
        bool& initialised = m_sizeInitialised[index];
        // The frame's initial size is applied on its first choice by the user. Later choices keep
        // the size the border already has.
        if (!initialised) {
            m_border->applyInitialSize();
            initialised = true;
        }
        m_state.ratio = m_border->getSize();
        // Follows which colour parameter the new group offers. Frame Colors is tested last and so
        // wins over fg_color when a group has both; a name the group lacks is cleared from the
        // candidate.
        std::string candidate = m_lastColorParameter;
        if (ToolParameterDescription* size = groupParameter("frame_size")) {
            const float min = currentMinimumSize();
            // Turns the size back into a slider value, the reverse of the step in setParameter.
            // With a minimum of 0.2 and a size of 0.6 the slider stands at 0.5. A minimum of 1
            // leaves no range, and dividing by 1 - min would fail, so the slider is 0.
            size->value[0] = size->defaultValue[0] = min < 1 ? (m_state.ratio - min) / (1 - min) : 0;
        }
        if (ToolParameterDescription* bg = groupParameter(kBgColor)) {
            // value[0] is the hue position; the four values after it are the definitions
            // applyColours passes to hsvToRgbLerp.
            storeFloats(m_state.bg_color_defs, {bg->value[1], bg->value[2], bg->value[3], bg->value[4]});
            m_state.bg_hue = bg->value[0];
        } else {
            storeFloats(m_state.bg_color_defs, kDefaultHueDefs);
            m_state.bg_hue = 0;
        }
        const ToolParameterDescription* bgSaturation = groupParameter("bg_saturation");
        m_state.bg_saturation = bgSaturation ? bgSaturation->value[0] : 0;
        if (ToolParameterDescription* fg = groupParameter(kFgColor)) {
            storeFloats(m_state.fr_color_defs, {fg->value[1], fg->value[2], fg->value[3], fg->value[4]});
            m_state.fr_hue = fg->value[0];
            candidate = kFgColor;
        } else {
            storeFloats(m_state.fr_color_defs, kDefaultHueDefs);
            m_state.fr_hue = 0;
            if (candidate == kFgColor)
                candidate.clear();
        }
        if (ToolParameterDescription* colours = groupParameter(kFrameColors)) {
            // The alpha is halved, so 255 becomes 127.5, the same strength setParameter uses when
            // a colour is picked.
            storeFloats(m_state.fr_color, {colours->value[1], colours->value[2], colours->value[3],
                                           colours->value[4] * 0.5f});
            m_state.fr_hue = 1;
            colours->value[0] = -1;
            candidate = kFrameColors;
        } else {
            storeFloats(m_state.fr_color, {255, 255, 255, 0});
            m_state.fr_hue = 0;
            if (candidate == kFrameColors)
                candidate.clear();
        }
        const ToolParameterDescription* frSaturation = groupParameter("fr_saturation");
        m_state.fr_saturation = frSaturation ? frSaturation->value[0] : -1;
        if (!candidate.empty())
            m_lastColorParameter = candidate;
        m_border->setSize(m_state.ratio);
        applyColours();
        if (m_ignoreColorChange && m_glMenu)
            m_glMenu->refreshPanels();
        // The flag holds back the automatic saturation changes in setParameter; a choice by the
        // user ends that.
        m_ignoreColorChange = false;
    }
    // Read after the size has been set above, so that the area belongs to the size now in use.
    readVisibleArea();
    m_contentCorrection = false;
    setLayerMatrix(m_border->getContentTransform());
    // m_state must be complete before commitChoice, so that the recorded step holds the new frame
    // with its colours and size.
    m_state.has_changed = true;
    if (fromUser)
        commitChoice();
    setApplyButton(true);
    setNeedsRedraw();
}

// Takes just the name: the new value is expected to be in the group's parameter already and is
// read from there. A name the group does not have counts as 0.
void BordersPhotoEditorTool::setParameter(const std::string& name)
{
    if (m_currentFrame < 0)
        return;
    // Touching any parameter ends content correction; the last branch turns it on again for its
    // own name.
    m_contentCorrection = false;
    ToolParameterDescription* parameter = groupParameter(name);
    const float value = parameter ? parameter->value[0] : 0;
    if (name == "frame_size") {
        if (m_border) {
            const float min = currentMinimumSize();
            // The slider runs from the variant's minimum to 1: with a minimum of 0.4, a value of
            // 0.5 gives 0.7.
            m_state.ratio = min + value * (1 - min);
            m_border->setSize(m_state.ratio);
            readVisibleArea();
            // A new size drops the user's placement of the photo. The border's copy is reset too,
            // or selecting the frame again would bring the old placement back.
            if (!isIdentity(layerMatrix())) {
                setLayerMatrix(matrixIdentity());
                m_border->setContentTransform(matrixIdentity());
            }
        }
    } else if (name == kBgColor) {
        m_state.bg_hue = value;
        ToolParameterDescription* saturation = groupParameter("bg_saturation");
        // At saturation 0 the background is plain white whatever the hue, so moving the hue would
        // show nothing. The saturation is raised to 0.25 and the panels are refreshed to show it.
        if (!m_ignoreColorChange && saturation && saturation->value[0] == 0) {
            saturation->value[0] = m_state.bg_saturation = 0.25f;
            if (m_glMenu)
                m_glMenu->refreshPanels();
            commitChoice();
        }
        applyColours();
    } else if (name == "bg_saturation") {
        m_state.bg_saturation = value;
        applyColours();
    } else if (name == kFgColor) {
        m_lastColorParameter = kFgColor;
        m_state.fr_hue = value;
        ToolParameterDescription* saturation = groupParameter("fr_saturation");
        // Both ends of the range are moved inward, from 0 to 0.25 and from 1 to 0.75. At 0 the
        // frame colour is fully transparent and a new hue could not be seen.
        if (!m_ignoreColorChange && saturation && (saturation->value[0] == 0 || saturation->value[0] == 1)) {
            saturation->value[0] = m_state.fr_saturation = saturation->value[0] == 0 ? 0.25f : 0.75f;
            if (m_glMenu)
                m_glMenu->refreshPanels();
            commitChoice();
        }
        applyColours();
    } else if (name == "fr_saturation") {
        m_state.fr_saturation = value;
        applyColours();
    } else if (name == kFrameColors) {
        if (m_border && parameter) {
            m_lastColorParameter = kFrameColors;
            // The old values are kept for comparison, so that picking the same colour again does
            // not add an Undo step.
            const std::array<float, 4> before = floatsOf(m_state.fr_color);
            const float bgBefore = m_state.bg_saturation;
            storeFloats(m_state.fr_color, {parameter->value[1], parameter->value[2], parameter->value[3], 127.5f});
            // For such a border applyColours puts the chosen colour on the background, so the
            // separate background saturation is marked as not set.
            if (m_border->containsBackground())
                m_state.bg_saturation = -1;
            if (before != floatsOf(m_state.fr_color) || bgBefore != m_state.bg_saturation)
                commitChoice();
            applyColours();
        }
    } else if (name == "frame_shadow") {
        switchShadow(value);
    } else if (name == "frames") {
        const std::vector<int>* frames = groupFrames();
        const int position = static_cast<int>(value);
        // The value is a position in the open group and is checked before use; one outside the
        // list selects nothing.
        if (frames && position >= 0 && position < static_cast<int>(frames->size())) {
            selectFrame((*frames)[static_cast<std::size_t>(position)], true);
            ToolParameterDescription* colours = groupParameter(kFrameColors);
            if (m_border && m_border->getSelectionCount() >= 2 && colours) {
                const auto c = m_border->getFrameColor();
                colours->value = {-1, c[0], c[1], c[2], 255};
                if (m_glMenu)
                    m_glMenu->refreshPanels();
            }
        }
    } else if (name == "content_correction") {
        m_contentCorrection = true;
    }
    setNeedsRedraw();
}

// Frames of a group that offers a shadow stand in pairs: the plain one at an even position, the
// one with a shadow right after it. From position 4 a value of 1 leads to 5, and from 5 a value of
// 0 leads back to 4.
void BordersPhotoEditorTool::switchShadow(float value)
{
    const std::vector<int>* frames = groupFrames();
    const int p = positionInGroup(m_currentFrame);
    if (!frames || p < 0) {
        BRELVO_ERROR("Current frame index not found in frames group (%d)", m_currentGroup);
        return;
    }
    int wanted = -1;
    if (value >= 0.5f && p % 2 == 0)
        wanted = p + 1;
    else if (value < 0.5f && p % 2 == 1)
        wanted = p - 1;
    if (wanted < 0 || wanted >= static_cast<int>(frames->size())) {
        BRELVO_ERROR("Shadow frame index is out of range in group (%d)", m_currentGroup);
        return;
    }
    // selectFrame applies the new frame's own placement. The two frames of a pair should look
    // alike apart from the shadow, so the current matrix is put back afterwards.
    const Matrix4 remembered = layerMatrix();
    // Passing false keeps the size and colours in m_state from being replaced by the group's
    // values. They are given to the new border below, and the single commitChoice at the end
    // records the switch.
    selectFrame((*frames)[static_cast<std::size_t>(wanted)], false);
    if (m_border) {
        m_border->setSize(m_state.ratio);
        applyColours();
        readVisibleArea();
        setLayerMatrix(remembered);
        m_state.border_index = m_currentFrame;
    }
    commitChoice();
}

// Turns the colours in m_state into the border's background and frame colours.
// m_lastColorParameter decides whether the frame colour comes from the fg_color hue or from the
// picked colour in fr_color.
void BordersPhotoEditorTool::applyColours()
{
    if (!m_border)
        return;
    std::array<float, 4> background{255, 255, 255, 255};
    if (m_state.bg_hue >= 0 && m_state.bg_saturation >= 0) {
        const auto defs = floatsOf(m_state.bg_color_defs);
        const Float3 c = hsvToRgbLerp(defs[0], defs[1], defs[2], defs[3], m_state.bg_hue);
        const float s = m_state.bg_saturation;
        // Mixes the hue's colour with white: at a saturation of 0.25 a component of 0 becomes
        // 191.25 and a component of 1 stays 255.
        background = {s * 255 * c[0] + (1 - s) * 255, s * 255 * c[1] + (1 - s) * 255, s * 255 * c[2] + (1 - s) * 255,
                      255};
    }
    m_border->setBackgroundColor(background[0], background[1], background[2], background[3]);
    if (m_lastColorParameter == kFgColor) {
        if (m_state.fr_hue < 0 || m_state.fr_saturation < 0) {
            m_border->setFrameColor(255, 255, 255, 0);
        } else {
            const auto defs = floatsOf(m_state.fr_color_defs);
            const Float3 c = hsvToRgbLerp(defs[0], defs[1], defs[2], defs[3], m_state.fr_hue);
            // Here the saturation acts as the tint's alpha, so 0.25 gives 63.75, while the colour
            // itself stays at full strength.
            m_border->setFrameColor(255 * c[0], 255 * c[1], 255 * c[2], 255 * m_state.fr_saturation);
        }
        return;
    }
    const auto colour = floatsOf(m_state.fr_color);
    // A border with its own background takes the picked colour there, replacing the background set
    // above, and its frame tint is switched off.
    if (m_border->containsBackground()) {
        m_border->setBackgroundColor(colour[0], colour[1], colour[2], colour[3]);
        m_border->setFrameColor(0, 0, 0, 0);
    } else {
        const float strength = m_state.fr_saturation < 0 ? 1 : m_state.fr_saturation;
        m_border->setFrameColor(colour[0], colour[1], colour[2], strength * colour[3]);
    }
}

// Brings the border and the menu in line with a restored m_state. The group comes first, since the
// parameter lookups below depend on it.
void BordersPhotoEditorTool::restoreFromState()
{
    const bool groupChanged = m_state.border_category != m_currentGroup;
    if (groupChanged) {
        // Set before the menu is told, so a selectGroup call for the same index returns at once
        // and does not choose a frame of its own.
        m_currentGroup = m_state.border_category;
        if (auto* menu = dynamic_cast<FiltersPhotoEditorGLMenu*>(m_glMenu.get()))
            menu->selectItemByIndex(m_currentGroup, true, true);
        if (m_glMenu)
            m_glMenu->refreshPanels();
    }
    // With false, selectFrame neither overwrites the restored colours and size nor records a new
    // step.
    if (m_currentFrame != m_state.border_index || groupChanged)
        selectFrame(m_state.border_index, false);
    // Without a frame there is no border to size or colour.
    if (m_currentFrame < 1 || !m_border)
        return;
    m_border->setSize(m_state.ratio);
    readVisibleArea();
    std::string candidate = m_lastColorParameter;
    if (ToolParameterDescription* size = groupParameter("frame_size")) {
        const float min = currentMinimumSize();
        // Same conversion as in selectFrame, but the default value is left alone: this is a stored
        // setting, not the frame's starting size.
        size->value[0] = min < 1 ? (m_state.ratio - min) / (1 - min) : 0;
    }
    if (ToolParameterDescription* p = groupParameter(kBgColor))
        p->value[0] = m_state.bg_hue;
    if (ToolParameterDescription* p = groupParameter("bg_saturation"))
        p->value[0] = m_state.bg_saturation;
    if (ToolParameterDescription* p = groupParameter(kFgColor)) {
        p->value[0] = m_state.fr_hue;
        candidate = kFgColor;
    } else if (candidate == kFgColor) {
        candidate.clear();
    }
    if (ToolParameterDescription* p = groupParameter("fr_saturation"))
        p->value[0] = m_state.fr_saturation;
    if (ToolParameterDescription* p = groupParameter(kFrameColors)) {
        const auto c = floatsOf(m_state.fr_color);
        p->value = {-1, c[0], c[1], c[2], 255};
        candidate = kFrameColors;
    } else if (candidate == kFrameColors) {
        candidate.clear();
    }
    // An empty candidate leaves the previous name in place. The name must be settled before
    // applyColours, which branches on it.
    if (!candidate.empty())
        m_lastColorParameter = candidate;
    applyColours();
    const int p = positionInGroup(m_currentFrame);
    if (p >= 0) {
        if (m_currentGroup != 0)
            if (ToolParameterDescription* chooser = groupParameter("frames"))
                chooser->value[0] = static_cast<float>(p);
        // The shadow switch follows from the position within the pair: position 5 gives 1 and
        // position 4 gives 0.
        if (ToolParameterDescription* shadow = groupParameter("frame_shadow"))
            shadow->value[0] = static_cast<float>(p % 2);
    }
    if (m_glMenu)
        m_glMenu->refreshPanels();
    setNeedsRedraw();
}

// Registration.

void registerBordersTool()
{
    static std::once_flag once;
    // May be called repeatedly and from several threads; both registrations still happen once. The
    // first lets the Frames menu type create the tool, the second adds its creator to the factory
    // used for serialized objects.
    std::call_once(once, [] {
        BrelvoToolFactory::instance().registerTool(PhotoEditorMenuType::KFrames,
                                                   [] { return std::make_unique<BordersPhotoEditorTool>(); });
        SerializeFactoryImpl::instance()->registerFactory(
            std::make_unique<PhotoEditorToolCreator<BordersPhotoEditorTool>>());
    });
}
