#pragma once

#include "opengl/photoeditor/tools/photo_editor_tool_common.h"

/// The welcome screen's overlay: it covers the whole canvas with the
/// background colour and shows the first-screen menu. The tool that was
/// current stays attached underneath while it is open. It works on no
/// layer, and the canvas can be neither zoomed, panned nor fitted under it.
///
/// Made by the tool factory for the first screen; main (GL) thread.
class FirstScreenPhotoEditorTool final : public PhotoEditorToolCommon {
public:
    FirstScreenPhotoEditorTool();
    ~FirstScreenPhotoEditorTool() override;

    static const std::string& staticTypeName();
    const std::string& getTypeName() const override { return staticTypeName(); }

    bool canActivate(PhotoEditor*) override { return true; }
    bool attach(PhotoEditor* editor) override;
    /// Leaves the tool underneath as it was; the main menu lays itself out again.
    void detach(bool keepChanges) override;

    // The menu interface: the first screen has no items.
    const std::vector<ToolItemDescription>* getItemDescriptions() override { return nullptr; }
    void onItemsHook() override {}
    void selectItem(int) override {}
    void applyItem() override {}
    void onCanvasDoubleTap() override {}

protected:
    void drawImage(bool) override {}
    void coverOutsideImage() override;
    void showHistogramInfo() override {}
    double onAction(PhotoEditorActionId, double, double) override { return kActionNotTaken; }
    bool showsImageFrame() override { return false; }
    void beginGesture(int) override {}
    void processPinch(int) override {}
    void endGesture(int) override {}
    void onSingleTap() override {}
    void toggleZoomFit() override {}
};
