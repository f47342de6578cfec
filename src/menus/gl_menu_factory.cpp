/*
 * Turns a menu type number into a new menu object by looking it up in a constant table that pairs
 * each type with a function making the matching class. The factory only constructs: the menu is
 * handed over unbuilt, and the caller owns it.
 */
#include "menus/gl_menu_factory.h"

#include "menus/borders_photo_editor_gl_menu.h"
#include "menus/adjust_photo_editor_gl_menu.h"
#include "menus/brushes_photo_editor_gl_menu.h"
#include "menus/clonestamp_photo_editor_gl_menu.h"
#include "menus/filters_photo_editor_gl_menu.h"
#include "menus/first_screen_photo_editor_gl_menu.h"
#include "menus/magic_crop_photo_editor_gl_menu.h"
#include "menus/main_photo_editor_gl_menu.h"
#include "menus/moveme_photo_editor_gl_menu.h"
#include "menus/retouch_photo_editor_gl_menu.h"
#include "menus/textures_photo_editor_gl_menu.h"

#include <algorithm>
#include <iterator>

namespace {

// Every instantiation has the same signature whatever TMenu is, which lets one table hold them all
// as plain function pointers. TMenu must derive from PhotoEditorGLMenu and have a default
// constructor.
template <class TMenu>
std::unique_ptr<PhotoEditorGLMenu> make()
{
    return std::make_unique<TMenu>();
}

struct MenuMaker {
    PhotoEditorMenuType type;
    std::unique_ptr<PhotoEditorGLMenu> (*make)();
};

// One row per menu type that has a menu class; a type without a row has no
// menu. A menu joins by adding its row.
constexpr MenuMaker kMenuMakers[] = {
    {PhotoEditorMenuType::KDesktop, &make<MainPhotoEditorGLMenu>},
    {PhotoEditorMenuType::KFirstScreen, &make<FirstScreenPhotoEditorGLMenu>},
    {PhotoEditorMenuType::KRetouch, &make<RetouchPhotoEditorGLMenu>},
    {PhotoEditorMenuType::KClonestamp, &make<ClonestampPhotoEditorGLMenu>},
    {PhotoEditorMenuType::KMoveMe, &make<MoveMePhotoEditorGLMenu>},
    {PhotoEditorMenuType::KTextures, &make<TexturesPhotoEditorGLMenu>},
    {PhotoEditorMenuType::KFilters, &make<FiltersPhotoEditorGLMenu>},
    {PhotoEditorMenuType::KFrames, &make<BordersPhotoEditorGLMenu>},
    {PhotoEditorMenuType::KToneAndColor, &make<AdjustPhotoEditorGLMenu>},
    {PhotoEditorMenuType::KBrushes, &make<BrushesPhotoEditorGLMenu>},
    {PhotoEditorMenuType::KMagicCrop, &make<MagicCropPhotoEditorGLMenu>},
};

}  // namespace

std::unique_ptr<PhotoEditorGLMenu> GLMenuFactory::createMenu(int menuType)
{
    // The row's type is cast to int, not menuType to the enum, so any number may be passed in. The
    // search stops at the first match, so a second row for the same type would never be reached.
    const auto* found = std::find_if(std::begin(kMenuMakers), std::end(kMenuMakers),
                                     [menuType](const MenuMaker& row) { return static_cast<int>(row.type) == menuType; });
    return found == std::end(kMenuMakers) ? nullptr : found->make();
}

std::unique_ptr<IMenuFactory> createGLMenuFactory() { return std::make_unique<GLMenuFactory>(); }
