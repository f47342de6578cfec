#pragma once

#include "menus/tool_description_list.h"
#include "opengl/photoeditor/tools/photo_editor_tool_common.h"
#include "opengl/photoeditor/tools/textures/textures_blend_effect.h"
#include "opengl/photoeditor/tools/textures/textures_tool_state.h"
#include "opengl/toolsutil/masks/partial_apply_masks.h"
#include "opengl/toolsutil/masks/partial_apply_options.h"
#include "opengl/toolsutil/masks/tool_touch_managers.h"
#include "opengl/toolsutil/renderutil/render_framebuffer_proxy.h"
#include "resources/data_archive.h"
#include "resources/resource_group_list.h"

#include <GLES2/gl2.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ImsplitRenderer;

/// The texture categories by item index of "TexturesList.txt"; item 0 is
/// no texture. The names are the groups of the download list.
inline constexpr std::array<const char*, 11> kTextureCategoryNames = {
    "none", "wood", "water", "st_and_wall", "paper", "leafs", "grunge", "frost_and_ice", "clouds", "clothes",
    "abstract"};

/// The Textures tool: lays a grey texture over the photo and blends it in
/// with the item's strength, flips, quarter turns, colour, vignette and
/// lightness, placed by touch where the item allows it. Until Apply the photo
/// is untouched and the blend only previewed (rendered once into a screen
/// texture while nothing changes); Apply renders it into every tile on the
/// shell's worker and records one global history point "Textures". Every
/// choice before that is one step of the tool's own history.
///
/// The first texture of each category is in the bundle's main archive; the
/// others and the category's icons are in archives below the download root,
/// which the tool asks the shell to fetch when they are missing.
///
/// Main thread under `GLLock`, except Apply (action 67) on the shell's worker
/// holding the context.
class TexturesPhotoEditorTool final : public TPhotoEditorToolWithState<TTexturesToolState>,
                                      public PartialApplyMasksHost {
public:
    /// The partial-apply option of the whole photo.
    static constexpr int kSolidOption = 7;

    TexturesPhotoEditorTool();
    ~TexturesPhotoEditorTool() override;

    static const std::string& staticTypeName();
    const std::string& getTypeName() const override { return staticTypeName(); }
    /// "parent" and "state".
    void serialize(SessionStorage* storage) override;

    bool canActivate(PhotoEditor* editor) override { return hasImageToEdit(editor); }
    bool attach(PhotoEditor* editor) override;
    void detach(bool keepChanges) override;
    void onCurrentLayerChanged() override;
    bool hasUnappliedChanges() override { return m_current_item != 0; }
    void updateUndoRedoState() override;
    void prepareUsageEvent() override;

    // What the menu asks of the tool.
    const std::vector<ToolItemDescription>* getItemDescriptions() override { return &m_texture_list.items; }
    void selectItem(int item) override;
    void applyItem() override { commitIfChanged(); }
    /// The menu shows the photo without the texture while a category is held.
    void selectCategory(bool showTexture) override { setPreviewEnabled(showTexture); }
    void onCanvasDoubleTap() override { toggleZoomFit(); }
    const std::vector<ToolItemDescription>* getPartialApplyOptions() override { return &m_pa_options->items; }
    void setPartialApplyMode(int option) override;
    void onPartialApplyControlPressed(const std::string& name) override;
    void onPartialApplyControlReleased() override;

    // What the masks ask of the tool.
    void rebuildMaskedPreview() override;
    void commitMaskChange() override;
    void requestMaskRedraw() override;
    void setMaskCenterColor(const float rgba[4]) override;
    void setMaskHistogram(GLuint texture, int width, int height) override;

    ToolDescriptionList& getTextureList() { return m_texture_list; }
    void commitIfChanged();
    void setPreviewEnabled(bool enabled) { m_preview_enabled = enabled; }

    // What tests and the shell read.
    [[nodiscard]] int currentItem() const { return m_current_item; }
    [[nodiscard]] int maskType() const { return m_mask_type; }
    [[nodiscard]] const TexturesBlendSourceData& sourceData() const { return *m_source_data; }
    [[nodiscard]] const std::string& loadedTextureName() const { return m_texture_name; }
    [[nodiscard]] const std::string& downloadRoot() const { return m_download_root; }
    [[nodiscard]] const std::string& iconsPrefix() const { return m_icons_prefix; }
    [[nodiscard]] TextureTouchManager& touchManager() { return m_touch_manager; }
    [[nodiscard]] PartialApplyMasks& masks() { return *m_masks; }
    [[nodiscard]] PartialApplyOptions& partialApplyOptions() { return *m_pa_options; }
    [[nodiscard]] int partialApplyOption() const { return m_pa_option_index; }
    [[nodiscard]] bool isTextureMoveEnabled() const { return m_texture_move; }

    // Archives (textures_archives.cpp).
    /// The local paths of a category's texture index and data, icon index and data.
    void getArchivePaths(int category, std::string* index, std::string* data, std::string* iconIndex,
                         std::string* iconData) const;
    /// Whether all four files of the category are present (index and data at
    /// their listed sizes), queueing the missing ones when asked.
    bool checkCategoryArchives(int category, bool queueMissing);
    /// Opens the category's texture and icon archives; false, with the shell
    /// told, when files are missing or do not open.
    bool openCategoryArchives(int category, bool queueMissing);
    void closeCategoryArchives();
    void removeStaleArchives();
    /// The mode of a picture name: fitted unless "_tile." and not "_scale.".
    static int textureTileMode(const std::string& name);
    static std::string chooseIconsPrefix(int deviceClass);

protected:
    void drawImage(bool forLoupe) override;
    double onAction(PhotoEditorActionId id, double a, double b) override;
    void onSingleTap() override;
    void toggleZoomFit() override;
    void beginGesture(int touchId) override;
    void processPinch(int touchId) override;
    void endGesture(int touchId) override;
    bool isLoupeVisible() override;
    void showHistogramInfo() override;

private:
    void loadTexturesDownloadList();
    void openMainArchive();
    bool loadTextureImage(int item);
    bool uploadGreyTexture(const std::vector<std::uint8_t>& grey, int width, int height);

    void prepareForEditing();
    /// The picture's size and tiles into the blend's source data.
    void takeGeometry();
    void rebuildPreviewRenderer();
    void drawRandomOffset();
    void refreshViewScale();
    bool captureState(int item);
    void applyState();
    void restoreFromState() override;
    void apply();
    void reset();
    void setApplyButton(bool visible);
    void updateResetButton();
    void updateTextureMove();
    /// Whether a touch now moves the texture instead of the view.
    [[nodiscard]] bool movingTexture() const;
    void drawTexturedImage(bool forLoupe);
    void commitPartialApplyChange();
    /// The tool's copies of the masks' mode and option, and the effect's.
    void syncMaskMode();

    ToolDescriptionList m_texture_list;
    int m_pa_option_index = kSolidOption;
    int m_viewport_size[2] = {0, 0};
    int m_current_item = 0;
    /// The last apply ended without its change (set on the apply thread).
    std::atomic<bool> m_applyFailed{false};
    int m_mask_type = 0;
    std::unique_ptr<TexturesBlendSourceData> m_source_data;
    std::unique_ptr<ImsplitRenderer> m_preview_renderer;
    TexturesBlendEffectDrawer* m_preview_drawer = nullptr;
    GLuint m_framebuffer = 0;
    std::unique_ptr<PartialApplyOptions> m_pa_options = createPartialApplyOptions();
    TextureTouchManager m_touch_manager;
    std::unique_ptr<PartialApplyMasks> m_masks;
    bool m_texture_move = false;
    bool m_panel_closed = true;
    bool m_preview_enabled = true;
    RenderFramebufferProxy m_proxy;
    bool m_proxy_stale = true;
    bool m_effect_changed = false;
    bool m_controls_visible = false;
    bool m_interactive = false;
    bool m_loading_session = false;
    /// A session brought the tool back: the guides' fade starts again with
    /// the first frame that shows the photo.
    bool m_fade_when_shown = false;
    /// Set while a state comes back after undo, redo or a session: no commits.
    bool m_restoring = false;
    /// While a mode is chosen: the masks' own commit waits for the one step
    /// the choice makes once the touches follow it.
    bool m_choosingMode = false;
    // Set while the tool leaves: the photo it reverts needs no texture.
    bool m_leaving = false;
    int m_tab = 1;
    ImageShiftTracker m_shift_tracker;
    int m_last_touch_phase = 0;
    bool m_moved_texture = false;
    TouchMirror m_texture_mirror;
    std::string m_texture_name;
    std::vector<std::uint8_t> m_grayscale_data;
    std::vector<std::uint8_t> m_archive_buffer;
    ResourceGroupList m_download_groups;
    std::array<DataArchive, 11> m_category_archives;
    std::array<std::string, 11> m_category_data_paths;
    /// Per category, the copy of its archives that did not open, if any.
    std::array<std::string, 11> m_failed_archives;
    int m_open_category = 0;
    DataArchive m_main_archive;
    std::string m_download_root;
    std::string m_icons_prefix;
};

/// Registers the Textures tool (menu type 10) and its session classes.
void registerTexturesTool();
