#pragma once

#include "menus/filters_photo_editor_gl_menu.h"

/// The on-canvas menu of the Brushes tool: the Filters menu with the brushes
/// as its items. Its parameter controls pass every change of a value to the
/// tool at once (the brush is chosen again with the new values) and apply
/// the brush when the finger that changed it lifts; clicks and double clicks
/// on them change nothing. The brush that was chosen stays chosen, and
/// paints, when its preferences ring closes and after an apply. Main (GL)
/// thread.
class BrushesPhotoEditorGLMenu final : public FiltersPhotoEditorGLMenu {
public:
    BrushesPhotoEditorGLMenu();
    ~BrushesPhotoEditorGLMenu() override;

    double performAction(int actionId, double a, double b) override;

protected:
    void createListeners() override;

private:
    class BrushesEventListener;
    class BrushesPreferencesListener;
};
