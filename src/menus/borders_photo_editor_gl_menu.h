#pragma once

#include "menus/filters_photo_editor_gl_menu.h"

#include <string>

class GLSimpleElement;

/// The on-canvas menu of the Frames tool: the Filters menu with the frame
/// groups as its items and the frame's parameters (style, colours, shadow,
/// moving and scaling) in its fan, without the partial-apply tab.
///
/// Holding a finger on the group already chosen shows the photo without a
/// frame until the finger lifts. Every control change is written into the
/// group's parameter and handed to the tool at once; a release applies it.
/// Main (GL) thread.
class BordersPhotoEditorGLMenu final : public FiltersPhotoEditorGLMenu {
public:
    BordersPhotoEditorGLMenu();
    ~BordersPhotoEditorGLMenu() override;

    void showItem(const std::string& itemName, bool ignored, bool openModePanel) override;
    /// Writes the control's value into its parameter of the current group: a
    /// colour chooser its colour into value[1..4], anything else value[0].
    void storeControlValue(GLSimpleElement* control);

protected:
    void createListeners() override;

private:
    class CategoryListener;
    class PreferencesListener;
    class ParameterListener;
};
