#include "app/textures_list.h"

#include "app/main_view_controller.h"
#include "app/shown_controls.h"
#include "menus/main_photo_editor_gl_menu.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/photoeditor/photo_editor.h"
#include "opengl/photoeditor/tools/textures/textures_data_mask_manager.h"
#include "platform/ui/animation.h"
#include "settings/bundle_images.h"
#include "settings/sys_info.h"

#include <algorithm>
#include <cfloat>

namespace app {

namespace {

constexpr double kTabletHeight = 330;
constexpr double kPhonePortraitHeight = 253;
constexpr double kPhoneLandscapeExtra = 20;
constexpr double kRotatedPortraitHeight = 256;
constexpr double kRotatedLandscapeExtra = 50;
constexpr double kWidthExtra = 10;
/// What the list keeps between itself and the main button above it and
/// the Apply row below it.
constexpr double kClearance = 6;
constexpr double kCreateFade = 0.3;
constexpr double kShowFade = 0.4;
constexpr double kHideFade = 0.3;

}  // namespace

TexturesList::~TexturesList()
{
    if (m_view) {
        m_view->setDelegate(nullptr);
        m_view->removeFromSuperview();
    }
}

std::vector<std::string> TexturesList::itemsOf(int category)
{
    const TexturesDataMaskManager& catalogue = TexturesDataMaskManager::instance();
    std::vector<std::string> items;
    for (int i = 0; i < catalogue.textureCount(category); ++i)
        items.push_back(catalogue.iconName(category, i));
    return items;
}

void TexturesList::createTextureListForCategory(int category, bool visible)
{
    if (m_locked)
        return;
    if (m_view) {
        if (visible)
            showTextureListForCategory(category);
        refreshArchivesFlag();
        return;
    }
    const std::vector<std::string> items = itemsOf(category);
    const ui::Size icon = items.empty() ? ui::Size{} : settings::imageNamed(items[0]).size();
    PhotoEditor* editor = m_controller.editor();
    const double answer = editor ? editor->performAction(PhotoEditorActionId::KGetTextureListCentre, 0, 0) : DBL_MAX;
    double centre = answer == DBL_MAX ? 0.0 : answer;
    const SysInfo& info = SysInfo::sharedInfo();
    if (info.getIsRetinaDisplay())
        centre /= 2;
    const bool portrait = m_controller.getInterfaceOrientation() <= 1;
    const double height = info.getIsiPadDevice()
                              ? kTabletHeight
                              : (portrait ? kPhonePortraitHeight : 3 * icon.height + kPhoneLandscapeExtra);
    const double width = icon.width + kWidthExtra;
    const ui::Rect frame = fitted({centre - width / 2, 0, width, height});
    m_view = std::make_shared<TextureMenuView>(frame, items, icon, info.getIsiPadDevice());
    m_view->setIsVertical(true);
    m_view->setImgSize(static_cast<int>(icon.width));
    m_view->setCategoryIndex(category);
    m_view->setAutoresizingMask(ui::KFlexibleLeftMargin | ui::KFlexibleTopMargin |
                                ui::KFlexibleBottomMargin);
    m_view->setDelegate(this);
    m_controller.view().addSubview(m_view);
    m_view->setAlpha(0);
    if (visible)
        ui::animate(kCreateFade, [view = m_view] { view->setAlpha(1); });
    refreshArchivesFlag();
}

void TexturesList::showTextureListForCategory(int category)
{
    if (m_locked || !m_view)
        return;
    const std::vector<std::string> items = itemsOf(category);
    m_view->recreateWithItems(&items, category);
    m_view->setIsVertical(true);
    if (SysInfo::sharedInfo().getIsiPadDevice()) {
        // The window may have changed since the list was made.
        const ui::Rect f = m_view->frame();
        const ui::Rect now = fitted({f.x, 0, f.width, kTabletHeight});
        if (now != f)
            m_view->changeFrame(now);
    }
    ++*m_shows;
    m_view->setHidden(false);
    m_view->setAlpha(0);
    ui::animate(kShowFade, [view = m_view] { view->setAlpha(1); });
    refreshArchivesFlag();
}

void TexturesList::hideTexturesList()
{
    if (m_locked || !m_view)
        return;
    m_view->setAlpha(1);
    // A show that comes before the fade has ended keeps the list.
    ui::animate(kHideFade, [view = m_view] { view->setAlpha(0); },
                [view = m_view, counter = std::weak_ptr<unsigned>(m_shows), shows = *m_shows](bool) {
                    const std::shared_ptr<unsigned> now = counter.lock();
                    if (now && *now == shows)
                        view->setHidden(true);
                });
}

void TexturesList::removeTexturesList()
{
    if (!m_view)
        return;
    m_view->setDelegate(nullptr);
    m_view->removeFromSuperview();
    m_view.reset();
}

void TexturesList::setSelectedRow(int row)
{
    if (m_locked || !m_view)
        return;
    m_view->setSelectedIndex(row);
}

void TexturesList::rotateToPortrait(bool portrait)
{
    if (m_locked || !m_view)
        return;
    const ui::Rect f = m_view->frame();
    m_view->changeFrame({f.x, f.y, f.width,
                         portrait ? kRotatedPortraitHeight : 3.0 * m_view->imgSize() + kRotatedLandscapeExtra});
}

std::optional<std::pair<double, double>> TexturesList::freeBand() const
{
    PhotoEditor* editor = m_controller.editor();
    const OpenGLRetouchView* canvas = m_controller.retouchView();
    if (!editor || !canvas)
        return std::nullopt;
    const GLLock::Scope gl;
    const auto* menu = dynamic_cast<const MainPhotoEditorGLMenu*>(editor->getMainMenu());
    if (!menu || !menu->getMainButton() || !menu->getApplyButton())
        return std::nullopt;
    const auto rectOf = [&](const GLSimpleElement& e) {
        const GLVec2 p = e.getScreenPosition();
        const GLVec2 s = e.getScaledSize();
        return canvasRectIn(*canvas, m_controller.view(), p.x, p.y, s.x, s.y);
    };
    double foot = rectOf(*menu->getApplyButton()).y;
    if (const GLSimpleElement* reset = menu->getResetButton())
        foot = std::min(foot, rectOf(*reset).y);
    return std::pair{rectOf(*menu->getMainButton()).bottom() + kClearance, foot - kClearance};
}

ui::Rect TexturesList::fitted(ui::Rect frame) const
{
    // Centred on the window, as long as that leaves the main button above
    // it and the Apply row below it clear; on a short window it takes the
    // band between them, and its icons scroll.
    const double windowHeight = m_controller.view().bounds().height;
    frame.y = windowHeight / 2 - frame.height / 2;
    if (const std::optional<std::pair<double, double>> band = freeBand(); band && band->second > band->first) {
        const auto [top, bottom] = *band;
        frame.height = std::min(frame.height, bottom - top);
        frame.y = std::clamp(frame.y, top, bottom - frame.height);
    }
    return frame;
}

void TexturesList::setExpansionFilesExist(bool exist)
{
    if (m_view)
        m_view->setIsExpansionFilesExist(exist);
}

void TexturesList::refreshArchivesFlag()
{
    PhotoEditor* editor = m_controller.editor();
    if (!m_view || !editor)
        return;
    const double answer = editor->performAction(PhotoEditorActionId::KHasTextureArchives, 0, 0);
    m_view->setIsExpansionFilesExist(answer != 0 && answer != DBL_MAX);
}

void TexturesList::didSelectRowWithMenu(TextureMenuView& menu)
{
    if (m_locked)
        return;
    if (PhotoEditor* editor = m_controller.editor())
        editor->performAction(PhotoEditorActionId::KSelectTexture, menu.selectedIndex(), 0);
}

}  // namespace app
