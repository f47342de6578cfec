#pragma once

#include "opengl/photoeditor/photo_editor_action_id.h"

#include <span>
#include <string>
#include <vector>

/// One item of a tool list file (defined with the tool menus).
struct ToolItemDescription;

/// What a tool's on-canvas menu may ask of the tool: the items it shows,
/// the partial-apply modes, and the commands its listeners make of element
/// events. Every operation has a default that does nothing, so a tool
/// overrides only what its menu uses. Called on the main thread.
class PhotoEditorToolGLMenuInterface {
public:
    virtual ~PhotoEditorToolGLMenuInterface() = default;

    /// Owned by the tool and valid as long as it; null without a list.
    virtual const std::vector<ToolItemDescription>* getItemDescriptions() { return nullptr; }
    /// Null without partial application.
    virtual const std::vector<ToolItemDescription>* getPartialApplyOptions() { return nullptr; }
    /// A hook no menu calls; tools that keep their own items override it.
    virtual void onItemsHook() {}
    virtual void selectItem(int /*index*/) {}
    /// Shows item `index` only while a finger is held on the menu; lifting
    /// it shows the chosen item again. A tool that records each choice as a
    /// step records none for this. By default the same as `selectItem`.
    virtual void previewItem(int index) { selectItem(index); }
    virtual void setItemValue(const std::string& /*name*/) {}
    /// Writes the values of parameter `parameter` of item `item`; tools whose
    /// items a menu edits directly override it.
    virtual void setItemParameterValue(int /*item*/, const std::string& /*parameter*/,
                                       std::span<const float> /*values*/)
    {
    }
    /// Previews or applies the selected item with the current parameter values.
    virtual void applyItem() {}
    virtual void selectCategory(bool /*next*/) {}
    /// A hook no menu calls; tools with their own sub-modes override it.
    virtual void onModeHook(int /*value*/) {}
    virtual void setPartialApplyMode(int /*index*/) {}
    /// A partial-apply control such as "PA_Brush", "PA_Smart_Brush" or "PA_Eraser" was pressed.
    virtual void onPartialApplyControlPressed(const std::string& /*controlName*/) {}
    virtual void onPartialApplyControlReleased() {}
    virtual void setCropOption(bool /*free*/, bool /*original*/, int /*width*/, int /*height*/) {}
    /// Leaves the outputs as they are unless the tool crops.
    virtual void getCropProportion(bool* /*free*/, bool* /*original*/, int* /*width*/, int* /*height*/) {}
    /// `kActionNotTaken` unless the tool crops.
    virtual double performCropCommand(int /*command*/) { return kActionNotTaken; }
    /// A double tap the menu hands to the tool instead of zooming.
    virtual void onCanvasDoubleTap() {}
};
