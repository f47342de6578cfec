/*
 * Runs the Textures tool: choosing a texture, adjusting and placing it, masking it, and blending
 * it into the photo. The live values are spread over the texture list's parameters, the touch
 * manager and the masks; `captureState` gathers them into `m_state` and reports a difference, upon
 * which the callers commit, and `applyState` spreads them out again. `selectItem` is the common
 * refresh that most changes end in, also when the item stays the same. Applying starts in
 * `onAction`, which has `apply` run on a background thread and then reports the outcome through
 * `m_applyFailed`.
 */
#include "opengl/photoeditor/tools/textures/textures_photo_editor_tool.h"

#include "opengl/photoeditor/photo_editor_error.h"

#include "base/log.h"
#include "menus/gl_menu_factory.h"
#include "menus/textures_photo_editor_gl_menu.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/photoeditor/image_split.h"
#include "opengl/photoeditor/photo_editor.h"
#include "opengl/photoeditor/photo_editor_layer.h"
#include "opengl/photoeditor/photo_editor_layer_array.h"
#include "opengl/photoeditor/session/session_storage.h"
#include "opengl/photoeditor/tools/textures/textures_data_mask_manager.h"
#include "opengl/photoeditor/tools/textures/textures_icons_manager.h"
#include "opengl/photoeditor/tools/tool_factory.h"
#include "opengl/photoeditor/tools/tool_state_object.h"
#include "opengl/toolsutil/masks/screen_proxy_texture.h"
#include "opengl/toolsutil/renderer/apply_renderer.h"
#include "opengl/toolsutil/renderer/renderer.h"
#include "resources/archive_names.h"
#include "opengl/photoeditor/session/serialize_factory.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <random>

using enum PhotoEditorActionId;

namespace {

const char* const kTexturesList = "TexturesList.txt";
const char* const kColorMask = "tex_blend_color_mask.png";
/// The history point of an applied texture.
const char* const kHistoryCaption = "Textures";
constexpr double kHistoryFrom = 0.5;
constexpr double kHistoryTo = 1.0;

// The generator is seeded once and shared, so successive draws continue one sequence instead of
// starting over.
std::mt19937& randomGenerator()
{
    static std::mt19937 generator(std::random_device{}());
    return generator;
}

}  // namespace

const std::string& TexturesPhotoEditorTool::staticTypeName()
{
    static const std::string name = "TexturesPhotoEditorTool";
    return name;
}

TexturesPhotoEditorTool::TexturesPhotoEditorTool()
{
    m_activeTool = 16;
    if (m_userInterface) {
        loadTexturesDownloadList();
        // The folder is appended only to a root that is not empty; otherwise the result would be a
        // path starting at the file system's root.
        m_download_root = m_userInterface->rootPath();
        if (!m_download_root.empty())
            m_download_root += "/" + std::string(resources::kTextureArchiveFolder);
        m_texture_list = loadToolDescriptionList(*m_userInterface, kTexturesList);
    }
    // The menu is told its tool before it is built, and is kept once built. When the factory gives
    // none, `m_glMenu` stays null, which is why its uses elsewhere are guarded.
    if (auto menu = GLMenuFactory().createMenu(static_cast<int>(PhotoEditorMenuType::KTextures))) {
        menu->setToolInterface(this);
        menu->build();
        m_glMenu = std::move(menu);
    }
    onGLContextCreated();

    // The lock is held to the end of the constructor, since the framebuffer, the colour mask and
    // the vignette below are made with GL. The framebuffer comes first because the vignette is
    // drawn with it.
    const GLLock::Scope gl;
    MYGL_CHECK(glGenFramebuffers(1, &m_framebuffer));
    m_source_data = std::make_unique<TexturesBlendSourceData>();
    if (m_userInterface) {
        int width = 0;
        int height = 0;
        m_source_data->colorMaskTexture = m_userInterface->loadTexture(kColorMask, width, height, 0, true);
    }
    m_source_data->vignetteTexture =
        m_source_data->vignette.texture(m_framebuffer, TexturesBlendSourceData::kVignetteSide);
    // The masks receive the touch manager, the options and this tool, so the first two must exist
    // by now. Methods such as `updateUndoRedoState` test `m_masks` for null because it is created
    // this late.
    m_masks = std::make_unique<PartialApplyMasks>(m_touch_manager, *m_pa_options, *this);
    m_masks->setUsageParameters(&m_usageParameters);

    TexturesDataMaskManager::instance().loadList();
    TexturesDataMaskManager::instance().onLoaded();
    m_icons_prefix = chooseIconsPrefix(m_userInterface ? m_userInterface->getDeviceClass() : -1);
    m_mask_type = 0;
    m_source_data->maskDisabled = true;
    m_tab = 1;
    m_pa_option_index = kSolidOption;
    if (m_editor) {
        m_viewport_size[0] = m_editor->getViewportWidth();
        m_viewport_size[1] = m_editor->getViewportHeight();
    }
}

TexturesPhotoEditorTool::~TexturesPhotoEditorTool()
{
    if (m_userInterface)
        m_userInterface->performUIAction(KRemoveTextureList, 0, 0);
    // GL objects are released from here on, so the lock comes first. `m_preview_drawer` points
    // into the preview renderer and is cleared before that goes; the renderer goes before
    // `m_source_data`, whose address its drawer was given.
    const GLLock::Scope gl;
    m_glMenu.reset();
    TexturesDataMaskManager::destroyInstance();
    if (m_framebuffer)
        glDeleteFramebuffers(1, &m_framebuffer);
    m_preview_drawer = nullptr;
    m_preview_renderer.reset();
    m_source_data.reset();
    ScreenProxyTexture::destroy();
    m_main_archive.close();
    closeCategoryArchives();
}

bool TexturesPhotoEditorTool::attach(PhotoEditor* editor)
{
    // A refusal returns before anything in the tool has changed.
    if (!canActivate(editor))
        return false;
    const bool attached = PhotoEditorToolCommon::attach(editor);
    m_activeTool = 16;
    prepareForEditing();
    if (m_glMenu) {
        m_glMenu->resetToDefaults();
        m_glMenu->rebuildPartialApply();
    }
    // The snapshot is taken after the tool and menu have been set up and before the undo queue
    // starts, so the queue starts from the prepared state rather than from a leftover one.
    captureState(m_current_item);
    m_undoQueue.start(this);
    updateUndoRedoState();
    return attached;
}

// Shared by `attach` and by the loading of a session. The order matters: the geometry is read
// before the touch manager and the masks are given it, and the masks are set up before the preview
// is rebuilt, because that rebuild ends in `selectItem`, which asks them for their state.
void TexturesPhotoEditorTool::prepareForEditing()
{
    GLLock::instance().enableDrawingTryLock();
    openMainArchive();
    removeStaleArchives();
    TexturesBlendSourceData& source = *m_source_data;
    takeGeometry();
    m_touch_manager.setTarget({&source.linearGeometry, &source.ellipseGeometry});
    // The touch manager gets the addresses of these fields, not their values, so the same
    // `m_source_data` object has to stay in place while it is in use.
    m_touch_manager.setTextureTarget({&source.imageWidth, &source.imageHeight, &source.textureWidth,
                                      &source.textureHeight, source.shift, &source.scale});
    m_touch_manager.attach(&m_texture_list.items, m_pa_options.get(), static_cast<float>(source.imageWidth),
                           static_cast<float>(source.imageHeight));
    m_masks->setUp(m_imageSplit, m_framebuffer, &source.linearGeometry, &source.ellipseGeometry);
    rebuildPreviewRenderer();
    // Comes after the rebuild because the offset is scaled by the texture's size, and `selectItem`
    // has called `loadTextureImage` by then.
    drawRandomOffset();
    refreshViewScale();
    if (m_glMenu)
        m_glMenu->refreshPanels();
}

// Copies the photo's size and its division into tiles. Without a split the former values stay.
// Tiles are square, so both tile sides take the same number.
void TexturesPhotoEditorTool::takeGeometry()
{
    if (!m_imageSplit)
        return;
    TexturesBlendSourceData& source = *m_source_data;
    source.imageWidth = m_imageSplit->m_image_width;
    source.imageHeight = m_imageSplit->m_image_height;
    source.tilesAcross = m_imageSplit->m_num_w;
    source.tilesDown = m_imageSplit->m_num_h;
    source.tileSide = source.tileSideY = m_imageSplit->m_tex_size;
}

void TexturesPhotoEditorTool::onCurrentLayerChanged()
{
    // The base class may replace `m_imageSplit`, so the old pointer is kept to tell whether there
    // is a new picture to follow.
    const ImageSplit* before = m_imageSplit;
    PhotoEditorToolCommon::onCurrentLayerChanged();
    // The preview and the masks draw the picture themselves: they follow a
    // new one (an undo through the history, a session).
    if (!m_preview_renderer || !m_imageSplit || m_imageSplit == before)
        return;
    takeGeometry();
    TexturesBlendSourceData& source = *m_source_data;
    m_masks->setUp(m_imageSplit, m_framebuffer, &source.linearGeometry, &source.ellipseGeometry);
    rebuildPreviewRenderer();
}

void TexturesPhotoEditorTool::detach(bool keepChanges)
{
    // Reverting the photo rebuilds the preview, which would read the texture
    // and open its archives again after they were closed.
    m_leaving = true;
    closeCategoryArchives();
    m_main_archive.close();
    PhotoEditorToolCommon::detach(keepChanges);
    m_leaving = false;
}

// Picks a whole-pixel start inside the texture: a draw of 0.25 with a width of 1024 gives 256. A
// texture size of 0 gives offset 0.
void TexturesPhotoEditorTool::drawRandomOffset()
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    m_source_data->randomOffsetX = static_cast<int>(unit(randomGenerator()) * m_source_data->textureWidth);
    m_source_data->randomOffsetY = static_cast<int>(unit(randomGenerator()) * m_source_data->textureHeight);
}

void TexturesPhotoEditorTool::refreshViewScale()
{
    // The editor's scale is a fixed-point number in which 65536 means 1. A scale of 131072
    // therefore gives an inverse of 0.5; a missing editor or a scale of 0 or less gives 1.
    const int scale = m_editor ? m_editor->getImageScale() : 65536;
    m_source_data->inverseViewScale = scale > 0 ? 65536.0f / static_cast<float>(scale) : 1.0f;
}

void TexturesPhotoEditorTool::rebuildPreviewRenderer()
{
    auto drawer = std::make_unique<TexturesBlendEffectDrawer>(m_current_item, &m_texture_list, m_source_data.get());
    // The renderer takes ownership of the drawer on the next line, so the plain pointer is taken
    // first and stays valid as long as that renderer lives.
    m_preview_drawer = drawer.get();
    m_preview_renderer = std::make_unique<ImsplitRenderer>(std::move(drawer), m_imageSplit);
    m_preview_drawer->rebuild();
    selectItem(m_current_item);
}

// Makes `item` current and brings texture, placement, mask and preview in line with it. Called
// with the item already current it is a plain refresh, with no new random offset and no commit. An
// index outside the list is ignored.
void TexturesPhotoEditorTool::selectItem(int item)
{
    if (item < 0 || item >= static_cast<int>(m_texture_list.items.size()))
        return;
    const GLLock::Scope gl;
    // Item 0 is the no-texture item, so there is nothing to apply whatever the masks say.
    setApplyButton(item != 0 && m_masks->canApply());
    loadTextureImage(item);
    const TexturesBlendEffectParamsGS params(&m_texture_list);
    if (item == 0)
        m_touch_manager.selectTexture(0, -1);
    else
        m_touch_manager.selectTexture(item, params.textureNumber(item));
    // `m_current_item` still holds the previous item here, which is how a real change is told from
    // a refresh. The capture comes after `selectTexture`, so it records the placement of the new
    // texture and not that of the old one.
    if (item != m_current_item) {
        drawRandomOffset();
        if (captureState(item))
            commitChoice();
        m_effect_changed = true;
        setNeedsRedraw();
    }
    m_current_item = item;
    if (m_preview_drawer) {
        m_preview_drawer->setIndex(item);
        m_preview_drawer->rebuild();
    }
    if (takesMaskStrengths(m_mask_type)) {
        const int option = maskTypeToPartialApplyIndex(m_mask_type);
        const GradientMaskParamsGetter params(m_pa_options.get());
        m_masks->proxy().setMaskStrengths(params.inverseFactor(option), params.inverse(option));
    }
    refreshViewScale();
    m_touch_manager.applyGeometry(m_mask_type, false);
    m_masks->effectChanged();
    m_effect_changed = true;
    m_proxy_stale = true;
    setNeedsRedraw();
    updateResetButton();
    updateTextureMove();
}

// Dragging moves the texture only when one is chosen, it is movable, tab 1 is showing and the
// panel is open. Changes to any of these must lead here, directly or through `selectItem`, or the
// touch manager keeps the old setting.
void TexturesPhotoEditorTool::updateTextureMove()
{
    const TexturesBlendEffectParamsGS params(&m_texture_list);
    m_texture_move = m_current_item != 0 && params.isMovable(m_current_item) && m_tab == 1 && !m_panel_closed;
    if (m_texture_move)
        m_touch_manager.enableTextureMove();
    else
        m_touch_manager.disableTextureMove();
}

bool TexturesPhotoEditorTool::movingTexture() const { return m_texture_move && m_tab == 1 && !m_panel_closed; }

void TexturesPhotoEditorTool::commitIfChanged()
{
    // An id of −1 means there is no second touch; while there is one, the proxy is not marked
    // stale here.
    if (m_secondTouch.id == -1)
        m_proxy_stale = true;
    if (captureState(m_current_item)) {
        commitChoice();
        // Captured again so that whatever `commitChoice` alters in the live values does not count
        // as a new change at the next comparison.
        captureState(m_current_item);
    }
    updateResetButton();
}

// Collects the live values into a copy of `m_state` and answers whether they differ from it.
// `m_state` is replaced only on a difference, and committing is left to the caller. `item` is a
// parameter because `selectItem` captures before it updates `m_current_item`.
bool TexturesPhotoEditorTool::captureState(int item)
{
    // The masks commit from inside a mode change, before the tool's own
    // copies of their mode are brought up to date.
    syncMaskMode();
    // Starting from the old state keeps fields that are not gathered below as they were.
    TTexturesToolState state = m_state;
    state.tex_id = item;
    state.current_filter_params.clear();
    if (item >= 0 && item < static_cast<int>(m_texture_list.items.size()))
        for (const auto& [name, parameter] : m_texture_list.items[static_cast<size_t>(item)].parameters)
            state.current_filter_params.push_back(parameter.value[0]);
    const PartialApplyMasks::State masks = m_masks->state();
    state.gradients_params = masks.settings;
    // For other kinds of mask the strength is stored as 0, so a leftover brush strength cannot
    // make two states differ.
    state.color_aware_brush_strength = isBrushMask(m_mask_type) ? m_masks->colourAwareStrength(0.0f) : 0.0f;
    state.partial_apply_type = m_pa_option_index;
    state.gradient_mask_type = m_mask_type;
    state.brush_state_id = masks.brushHistory;
    state.brush_first_object_id = masks.brushClearIndex;
    state.histogram_version = static_cast<std::uint64_t>(masks.histogramVersion);
    state.prev_gradient_mask_type = m_touch_manager.previousMaskType();
    const TextureTouchManager::Placement placement = m_touch_manager.currentPlacement();
    state.tex_categ = placement.key.category;
    state.tex_pos = placement.key.index;
    state.tex_shift_x = placement.shiftX;
    state.tex_shift_y = placement.shiftY;
    state.tex_scale = placement.scale;
    state.geometrics_inf_angle = m_touch_manager.angle;
    state.geometrics_inf_shift_x = m_touch_manager.centerX;
    state.geometrics_inf_shift_y = m_touch_manager.centerY;
    state.geometrics_inf_length = m_touch_manager.width;
    state.geometrics_inf_dxdy_x = m_touch_manager.radiusX;
    state.geometrics_inf_dxdy_y = m_touch_manager.radiusY;
    std::copy(std::begin(m_touch_manager.transform.matr), std::end(m_touch_manager.transform.matr),
              std::begin(state.geometrics_inf_tranform_matrix));
    if (state == m_state)
        return false;
    m_state = state;
    return true;
}

// The reverse of `captureState`: hands the values of `m_state` back to the list, the touch manager
// and the masks, then refreshes menu and preview.
void TexturesPhotoEditorTool::applyState()
{
    const int item = m_state.tex_id;
    if (item >= 0 && item < static_cast<int>(m_texture_list.items.size())) {
        auto& parameters = m_texture_list.items[static_cast<size_t>(item)].parameters;
        // The saved values and the item's parameters may differ in number. With three saved and
        // four in the list, the first three are set and the fourth keeps its value.
        const size_t n = std::min(parameters.size(), m_state.current_filter_params.size());
        for (size_t i = 0; i < n; ++i)
            parameters[i].second.value[0] = m_state.current_filter_params[i];
    }
    m_pa_option_index = m_state.partial_apply_type;
    m_touch_manager.setPlacement({{m_state.tex_categ, m_state.tex_pos}, m_state.tex_shift_x, m_state.tex_shift_y,
                                  m_state.tex_scale});
    // The settings come first: the masks derive the mask type from them.
    // Their change of mode makes the state's kind of gradient the one in
    // hand (the one in hand until now is kept for its kind); only then does
    // the state's geometry take its place. The mode change may capture the
    // tool's state on the way: the geometry is read from a copy.
    const TTexturesToolState restored = m_state;
    m_masks->restoreState(PartialApplyMasks::stateOf(restored, restored.gradients_params));
    syncMaskMode();
    m_touch_manager.angle = restored.geometrics_inf_angle;
    m_touch_manager.centerX = restored.geometrics_inf_shift_x;
    m_touch_manager.centerY = restored.geometrics_inf_shift_y;
    m_touch_manager.width = restored.geometrics_inf_length;
    m_touch_manager.radiusX = restored.geometrics_inf_dxdy_x;
    m_touch_manager.radiusY = restored.geometrics_inf_dxdy_y;
    std::copy(std::begin(restored.geometrics_inf_tranform_matrix), std::end(restored.geometrics_inf_tranform_matrix),
              std::begin(m_touch_manager.transform.matr));
    m_touch_manager.setPreviousMaskType(restored.prev_gradient_mask_type);
    m_touch_manager.setActiveMaskType(m_mask_type);
    m_touch_manager.applyGeometry(m_mask_type, false);
    // Set before `selectItem` below, which then sees no change of item; otherwise it would draw a
    // new random offset and could commit the restored state as a fresh choice.
    m_current_item = item;
    if (m_glMenu)
        m_glMenu->refreshPanels();
    // The ring shows the restored texture with its settings and mask tab.
    if (auto* menu = dynamic_cast<TexturesPhotoEditorGLMenu*>(m_glMenu.get()))
        menu->selectCategoryItem(item, true, true);
    selectItem(item);
    updateResetButton();
    m_effect_changed = true;
    setNeedsRedraw();
}

void TexturesPhotoEditorTool::restoreFromState()
{
    // Bringing a state back is no change of its own.
    m_restoring = true;
    applyState();
    setPartialApplyMode(m_pa_option_index);
    onPartialApplyControlPressed({});
    m_restoring = false;
    m_proxy_stale = true;
    if (m_glMenu)
        m_glMenu->refreshPanels();
}

// Saves or loads in one order for both directions: parent, state, masks, then the touch manager's
// states. When loading, the tool is prepared between state and masks, since the masks must be set
// up for the photo before their own data is read.
void TexturesPhotoEditorTool::serialize(SessionStorage* storage)
{
    m_loading_session = storage->isLoading();
    SerializeSelector<PhotoEditorToolCommon> parent(this);
    storage->serializeObject3("parent", &parent, true);
    ToolStateObject<TTexturesToolState> record(m_state);
    storage->serializeObject3("state", &record, true);
    if (storage->isLoading()) {
        // Set first so that the preview built by `prepareForEditing` starts from the restored
        // item.
        m_current_item = m_state.tex_id;
        prepareForEditing();
    }
    m_masks->serialize(storage);
    if (storage->isLoading()) {
        m_touch_manager.setStatesLoaded(true);
        prepareUsageEvent();
        restoreFromState();
        m_mask_type = m_state.gradient_mask_type;
        // The photo is still loading: the guides' time starts once it shows.
        m_fade_when_shown = true;
    }
    m_touch_manager.serializeStates(storage);
    m_loading_session = false;
}

void TexturesPhotoEditorTool::setApplyButton(bool visible)
{
    if (!m_editor)
        return;
    if (PhotoEditorGLMenu* mainMenu = m_editor->getMainMenu())
        mainMenu->performAction(static_cast<int>(KSetApplyButtonVisibility), visible ? 1.0 : 0.0, 1.0);
}

void TexturesPhotoEditorTool::updateUndoRedoState()
{
    PhotoEditorToolCommon::updateUndoRedoState();
    // Before the masks exist, the chosen item alone decides.
    setApplyButton(m_current_item != 0 && (!m_masks || m_masks->canApply()));
    updateResetButton();
}

// Shows the reset button when the visible tab has something to reset. On tab 1 that is a parameter
// off its default or a moved or scaled texture, so a scale of 1.25 is enough; on tab 0 it is a
// modified mask. Item 0 and a closed panel hide it.
void TexturesPhotoEditorTool::updateResetButton()
{
    bool visible = false;
    if (!m_panel_closed && m_current_item != 0 && m_tab == 1) {
        const TexturesBlendEffectParamsGS params(&m_texture_list);
        const TextureTouchManager::Placement placement = m_touch_manager.currentPlacement();
        visible = params.differsFromDefaults(m_current_item) || placement.shiftX != 0.0f ||
                  placement.shiftY != 0.0f || placement.scale != 1.0f;
    } else if (!m_panel_closed && m_current_item != 0 && m_tab == 0) {
        visible = m_masks->isModified();
        // With a brush, the mask's changes also decide whether there is something to apply, so the
        // apply button follows here too.
        if (m_masks->isBrushType())
            setApplyButton(m_masks->canApply());
    }
    if (m_editor)
        m_editor->performAction(KSetResetButtonVisibility, visible ? 1.0 : 0.0, 1.0);
}

void TexturesPhotoEditorTool::prepareUsageEvent()
{
    m_usageParametersReady = true;
    m_usageEventName = "Textures";
    m_masks->resetUsage();
}

double TexturesPhotoEditorTool::onAction(PhotoEditorActionId id, double a, double b)
{
    switch (id) {
    case KApplyChanges:
        // The space is checked before the panel is locked, so this early return leaves nothing to
        // unlock.
        if (!checkFreeSpaceForImage()) {
            // The user was told about the disk; what waited for the apply goes.
            m_userInterface->applyChangesFailed({});
            return 0;
        }
        m_userInterface->performUIAction(KLockTexturePanel, 0, 0);
        m_userInterface->performUIAction(KShowWaitingMessage, 1.0, 0);
        // The two ids come back to this method: `KRunApply` does the work and `KApplyCompleted`
        // reports how it ended.
        m_userInterface->createBackgroundThreadWithGLContext(KRunApply, KApplyCompleted, 0, 0, 0, 0);
        return 0;
    case KResetParameters:
        reset();
        return 0;
    case KGetBrushSize:
        return static_cast<double>(m_masks->brush().getBrushSize());
    case KPositioningDone:
        m_proxy_stale = true;
        setNeedsRedraw();
        return 0;
    case KRunApply: {
        m_applyFailed = false;
        // A failure is turned into `m_applyFailed` here instead of leaving the action, so the
        // unlock below is reached after a caught error as well.
        try {
            const GLLock::Scope gl;
            apply();
        } catch (const std::exception& error) {
            // A full disk or a tile that cannot be read: the completion says
            // so, and the panel is freed with the texture still to apply.
            BRELVO_ERROR("the texture could not be applied: %s", error.what());
            m_applyFailed = true;
        }
        m_userInterface->performUIAction(KUnlockTexturePanel, 0, 0);
        return 0;
    }
    case KApplyCompleted:
        if (m_applyFailed)
            m_userInterface->applyChangesFailed(PhotoEditorUserInterface::kChangesNotApplied);
        else
            m_userInterface->applyChangesFinished();
        return 0;
    case KExpansionFileDownloaded:
        if (openCategoryArchives(m_current_item, false) && m_current_item != 0) {
            // A texture that could not be read before its archive came is read now.
            const GLLock::Scope gl;
            if (loadTextureImage(m_current_item)) {
                m_proxy_stale = true;
                setNeedsRedraw();
            }
        }
        return 0;
    case KHasTextureArchives:
        return checkCategoryArchives(m_current_item, false) ? 1.0 : 0.0;
    case KCanvasTapped:
        onSingleTap();
        return 0;
    case KShowHideHistory:
        // With 1 or 3 in `a`, `b` tells the panel's state: 0 closes it, another value opens it.
        // Other values of `a` leave the state alone and just refresh the button and the texture's
        // movability.
        if (static_cast<int>(a) == 1 || static_cast<int>(a) == 3)
            m_panel_closed = b == 0;
        updateResetButton();
        updateTextureMove();
        return 0;
    case KShowSwitchTabHint:
    case KLeftTabChanged:
        m_tab = static_cast<int>(a);
        updateResetButton();
        // The refresh ends in `updateTextureMove`, which is what switches dragging between the
        // texture and the rest when the tab changes.
        selectItem(m_current_item);
        return 0;
    default:
        return 0;
    }
}

// Blends the chosen texture into the photo, adds the history step and returns the tool to item 0.
// Without a picture it does nothing. The caller holds the GL lock and catches what is thrown.
void TexturesPhotoEditorTool::apply()
{
    m_applyFailed = false;
    if (!m_imageSplit)
        return;
    std::map<std::string, std::string> parameters{
        {"Apply_Texture", m_current_item >= 0 && m_current_item < static_cast<int>(m_texture_list.items.size())
                              ? m_texture_list.items[static_cast<size_t>(m_current_item)].name
                              : std::string()}};
    m_userInterface->logUsageEvent(UsageEventKind::KPlain, "Textures_Apply", &parameters);
    auto drawer = std::make_unique<TexturesBlendEffectDrawer>(m_current_item, &m_texture_list, m_source_data.get());
    drawer->rebuild();
    // The effect draws unmasked; the mask is the apply renderer's.
    m_source_data->maskDisabled = true;
    std::unique_ptr<ApplyRenderer> renderer;
    // A solid mask covers the whole photo, so a plain renderer with the tool's framebuffer will
    // do; for other kinds the masks supply a renderer of their own.
    if (m_mask_type != KSolidMask) {
        renderer = m_masks->applyRenderer(std::move(drawer), m_imageSplit, m_preview_renderer.get());
    } else {
        renderer = std::make_unique<ApplyRenderer>(std::move(drawer), m_imageSplit);
        renderer->setFramebuffer(m_framebuffer);
    }
    const bool applied = renderer->apply();
    renderer.reset();
    // Waits until GL has finished the drawing, so the outcome is complete before the history step
    // is added.
    glFinish();
    if (!applied) {
        // GL refused the work: the photo is as it was, the texture and its
        // mask stay to be applied, and the history gets no step.
        m_applyFailed = true;
        m_proxy_stale = true;
        setNeedsRedraw();
        return;
    }
    // The step comes before the mask starts over: when its undo data cannot
    // be written, the photo is put back and the texture, mask and all, stays
    // to be applied again.
    m_editor->addHistoryPoint(kHistoryCaption, kHistoryFrom, kHistoryTo);
    m_masks->resetAfterApply();
    syncMaskMode();
    captureState(m_current_item);
    // The queued choices belong to the photo before the apply, so they are dropped, and the queue
    // starts again after the new state is captured.
    m_undoQueue.clear(0);
    updateUndoRedoState();
    m_undoQueue.start(this);
    if (m_glMenu) {
        m_glMenu->resetToDefaults();
        m_glMenu->rebuildPartialApply();
        m_glMenu->refreshPanels();
    }
    // Set beforehand so that `selectItem` takes the return to item 0 as a refresh and not as a
    // choice to commit.
    m_current_item = 0;
    selectItem(0);
    m_pa_option_index = kSolidOption;
    captureState(0);
    updateUndoRedoState();
    // Comes last, so what is saved is the tool after its reset.
    saveActiveState();
}

// Resets what the visible tab shows: the mask on tab 0, the texture's parameters and placements on
// tab 1. The refresh and the capture at the end are shared, and a commit follows only if something
// really changed.
void TexturesPhotoEditorTool::reset()
{
    if (m_tab == 0) {
        m_masks->resetMask();
    } else if (m_tab == 1 && m_current_item != 0) {
        TexturesBlendEffectParamsGS(&m_texture_list).resetToDefaults(m_current_item);
        m_touch_manager.resetCategoryPlacements(m_current_item);
        if (m_glMenu)
            m_glMenu->resetToDefaults();
        m_masks->invalidate();
    }
    m_effect_changed = true;
    m_proxy_stale = true;
    updateResetButton();
    // The mask takes the kind its reset switches name, and stays the chosen mode.
    m_masks->parameterChanged({});
    syncMaskMode();
    GradientMaskParamsSetter(m_pa_options.get()).setUndoSelectionId(m_pa_option_index);
    if (m_glMenu)
        m_glMenu->refreshPanels();
    selectItem(m_current_item);
    if (captureState(m_current_item))
        commitChoice();
}

// Partial application.

void TexturesPhotoEditorTool::setPartialApplyMode(int option)
{
    // The masks may report a change from inside `setMode`; the flag makes `commitMaskChange`
    // ignore it, so the switch is committed once, at the end, with the tool's copies up to date.
    // It is cleared on an exception too, or later mask changes would go uncommitted.
    m_choosingMode = true;
    try {
        m_masks->setMode(option);
    } catch (...) {
        m_choosingMode = false;
        throw;
    }
    m_choosingMode = false;
    syncMaskMode();
    m_touch_manager.setActiveMaskType(m_mask_type);
    m_touch_manager.applyGeometry(m_mask_type, false);
    selectItem(m_current_item);
    m_effect_changed = true;
    setNeedsRedraw();
    commitPartialApplyChange();
}

// Refreshes the preview while a control is held, without committing. The commit waits for
// `onPartialApplyControlReleased`, so one drag of a control ends in one commit there.
void TexturesPhotoEditorTool::onPartialApplyControlPressed(const std::string& name)
{
    m_masks->parameterChanged(name);
    syncMaskMode();
    selectItem(m_current_item);
    m_effect_changed = true;
    setNeedsRedraw();
}

void TexturesPhotoEditorTool::onPartialApplyControlReleased()
{
    m_masks->parameterCommitted();
    commitPartialApplyChange();
}

// The masks own the mode; the tool and the blend data hold copies. Call this after anything that
// may change the mode, before the copies are read.
void TexturesPhotoEditorTool::syncMaskMode()
{
    m_mask_type = m_masks->maskType();
    m_pa_option_index = m_masks->optionIndex();
    m_source_data->maskType = m_mask_type;
}

void TexturesPhotoEditorTool::commitPartialApplyChange()
{
    if (m_restoring)
        return;
    // The capture stands first in the condition on purpose: during the loading of a session
    // `m_state` is still brought up to date, but nothing is committed.
    if (captureState(m_current_item) && !m_loading_session) {
        const GLLock::Scope gl;
        commitChoice();
        captureState(m_current_item);
    }
    updateResetButton();
}

void TexturesPhotoEditorTool::rebuildMaskedPreview() { selectItem(m_current_item); }

void TexturesPhotoEditorTool::commitMaskChange()
{
    if (!m_choosingMode)
        commitPartialApplyChange();
}

void TexturesPhotoEditorTool::requestMaskRedraw()
{
    m_effect_changed = true;
    setNeedsRedraw();
}

void TexturesPhotoEditorTool::setMaskCenterColor(const float rgba[4])
{
    if (m_source_data)
        std::copy(rgba, rgba + 4, m_source_data->centerColor);
}

void TexturesPhotoEditorTool::setMaskHistogram(GLuint texture, int width, int /*height*/)
{
    if (!m_source_data)
        return;
    // Only the texture's name is stored, not its pixels, so the texture must outlive its use by
    // the blend. The width serves as the histogram's size.
    m_source_data->histogramTexture = texture;
    m_source_data->histogramSize = width;
}

// Registers the tool with the tool factory, and creators for the tool and its state with the
// session factory. The once flag makes repeated calls do nothing after the first success, so no
// creator is registered twice.
void registerTexturesTool()
{
    static std::once_flag once;
    std::call_once(once, [] {
        BrelvoToolFactory::instance().registerTool(PhotoEditorMenuType::KTextures,
                                                   [] { return std::make_unique<TexturesPhotoEditorTool>(); });
        SerializeFactory* factory = SerializeFactoryImpl::instance();
        factory->registerFactory(std::make_unique<PhotoEditorToolCreator<TexturesPhotoEditorTool>>());
        factory->registerFactory(std::make_unique<PhotoEditorToolStateCreator<TTexturesToolState>>());
    });
}
