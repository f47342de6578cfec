#pragma once

#include "opengl/photoeditor/tools/borders/borders_list.h"
#include "opengl/photoeditor/tools/photo_editor_tool_common.h"
#include "opengl/photoeditor/tools/tool_state_records.h"
#include "resources/data_archive.h"

#include <GLES2/gl2.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

/// Puts a decorative frame round the photo. The user picks a group and a
/// frame in it, sets its size, its colours and its shadow, and can move and
/// scale the photo inside the frame. While the tool is open the frame is
/// drawn live over the photo, clipped to the photo's rectangle; Apply renders
/// it into the tiles on a worker and records "Frames".
///
/// Frame pictures come from a small archive in the bundle and a large one
/// that is downloaded on demand; until that has arrived, frames use their
/// smaller sizes. Main thread only, except the apply's render (action 67),
/// which runs on a worker holding `GLLock`.
class BordersPhotoEditorTool final : public TPhotoEditorToolWithState<TBorderState> {
public:
    BordersPhotoEditorTool();
    ~BordersPhotoEditorTool() override;

    static const std::string& staticTypeName();
    const std::string& getTypeName() const override { return staticTypeName(); }
    /// "parent", "state", "np_range", "last_color_type", "content_correction_mode",
    /// "use_default_move_action", "ignore_color_change", "draw_border".
    void serialize(SessionStorage* storage) override;

    bool canActivate(PhotoEditor*) override { return true; }
    bool attach(PhotoEditor* editor) override;
    void detach(bool keepChanges) override;
    bool needsRedraw() override;
    bool hasUnappliedChanges() override { return m_state.has_changed; }
    void updateUndoRedoState() override;
    void prepareUsageEvent() override;

    // What the menu asks of the tool.
    const std::vector<ToolItemDescription>* getItemDescriptions() override { return &getGroups(); }
    void selectItem(int index) override { selectGroup(index); }
    void previewItem(int index) override;
    void setItemValue(const std::string& name) override { setParameter(name); }
    void applyItem() override { applyParameters(); }
    void onCanvasDoubleTap() override { toggleZoomFit(); }

    std::vector<ToolItemDescription>& getGroups() { return m_frames->descriptions.items; }
    void selectGroup(int index);
    /// Reacts to the new value of the current group's parameter `name`.
    void setParameter(const std::string& name);
    void applyParameters() { commitChanges(0, 0); }
    void reservedHook() {}

    /// Puts frame `index` in place (0: no frame). `fromUser`: the user chose
    /// it, so the group's parameters are taken over and the choice is a
    /// step, unless a held finger only shows it.
    void selectFrame(int index, bool fromUser);

    // For the menu, the shell and tests.
    [[nodiscard]] const TBorderState& state() const { return m_state; }
    [[nodiscard]] const BordersList& framesList() const { return *m_frames; }
    [[nodiscard]] int currentFrameIndex() const { return m_currentFrame; }
    [[nodiscard]] int currentGroupIndex() const { return m_currentGroup; }
    [[nodiscard]] Border* currentBorder() const { return m_border; }
    [[nodiscard]] bool contentCorrectionMode() const { return m_contentCorrection; }
    [[nodiscard]] bool largeArchiveOpen() const { return m_largeArchive.isOpen(); }
    [[nodiscard]] const std::string& lastColorParameter() const { return m_lastColorParameter; }
    /// Paths of the large archive below the download folder, and their sizes.
    struct LargeArchiveFile {
        std::string name;
        std::int64_t size = 0;
    };
    [[nodiscard]] static const LargeArchiveFile& largeArchiveIndex();
    [[nodiscard]] static const LargeArchiveFile& largeArchiveData();

protected:
    void drawImage(bool forLoupe) override;
    double onAction(PhotoEditorActionId id, double a, double b) override;
    void toggleZoomFit() override;
    void beginGesture(int touchId) override;
    void processPinch(int touchId) override;
    void endGesture(int touchId) override;
    void onStateChanged() override {}

private:
    void loadFramesList();
    void fitImageWithMargins();
    void openSmallArchive();
    [[nodiscard]] bool largeArchivesPresent() const;
    void requestLargeArchives();
    void openLargeArchive();
    void applyColours();
    void restoreFromState() override;
    void switchShadow(float value);
    void startApply();
    void renderFrameIntoImage();
    /// Bakes a moved or scaled photo into new tiles; false when it could not.
    bool bakeLayerTransform(int tileSide, double& share);
    void finishApply();
    void setApplyButton(bool shown);
    void readVisibleArea();
    [[nodiscard]] ToolParameterDescription* groupParameter(const std::string& name);
    [[nodiscard]] float currentMinimumSize() const;
    [[nodiscard]] int positionInGroup(int frame) const;
    [[nodiscard]] const std::vector<int>* groupFrames() const;
    void setLayerMatrix(const Matrix4& m);
    [[nodiscard]] Matrix4 layerMatrix() const;
    [[nodiscard]] static bool isIdentity(const Matrix4& m);

    int m_currentFrame = -1;
    int m_previousFrame = INT_MIN;
    int m_currentGroup = -1;
    std::unique_ptr<BordersList> m_frames;
    Border* m_border = nullptr;
    float m_visibleMin[2] = {0, 0};
    float m_visibleMax[2] = {0, 0};
    bool m_contentCorrection = false;
    bool m_defaultMoveAction = false;
    bool m_ignoreColorChange = false;
    bool m_drawBorder = true;
    std::pair<float, float> m_npRange{0.01f, 1.0f};
    GLuint m_framebuffer = 0;
    std::map<int, bool> m_sizeInitialised;
    std::string m_lastColorParameter = "Frame Colors";
    DataArchive m_smallArchive;
    DataArchive m_largeArchive;
    std::string m_rootPath;
    /// Set while a finger held on the menu only shows a group.
    bool m_previewing = false;
    /// Set by the apply's render when it could not finish.
    bool m_applyFailed = false;
    float m_pinchStartDistance = 0;
    Point2 m_pinchStartCentre;
    TouchMirror m_mirror;
};

/// Registers the Frames tool (menu type 11).
void registerBordersTool();
