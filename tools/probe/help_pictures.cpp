// brelvo-probe help-pictures: the pictures of the illustrated help, made by
// running the program itself with no display on a drawn landscape: the
// photo, the tools' menus and panels as the program shows them, and the
// photo as the tools leave it.

#include "app/canvas_controls.h"
#include "app/history_menu_view_controller.h"
#include "app/main_view_controller.h"
#include "app/image_opening.h"
#include "app/open_gl_retouch_view.h"
#include "app/retouch_app_delegate.h"
#include "app/texture_menu_view.h"
#include "app/textures_list.h"
#include "opengl/glmenucontrols/gl_tabbed_radial_sub_menu.h"
#include "platform/ui/table_view.h"
#include "menus/clonestamp_photo_editor_gl_menu.h"
#include "menus/filters_photo_editor_gl_menu.h"
#include "menus/main_photo_editor_gl_menu.h"
#include "menus/moveme_photo_editor_gl_menu.h"
#include "menus/retouch_photo_editor_gl_menu.h"
#include "menus/textures_photo_editor_gl_menu.h"
#include "opengl/glmenucontrols/gl_aditional_panel.h"
#include "opengl/glmenucontrols/gl_brush_panel.h"
#include "opengl/glmenucontrols/gl_simple_menu.h"
#include "menus/gl_textures_panel.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/toolsutil/effects/effect_id.h"
#include "opengl/photoeditor/photo_editor_layer.h"
#include "opengl/photoeditor/photo_editor_tool.h"
#include "opengl/photoeditor/tools/photo_editor_tool_gl_menu_interface.h"
#include "opengl/glmenucontrols/gl_radial_chain_menu.h"
#include "opengl/photoeditor/photo_editor.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "platform/defaults.h"
#include "platform/harness.h"
#include "platform/ui/alert_view.h"
#include "platform/launch_options.h"
#include "platform/ui/window.h"
#include "help_picture_cuts.h"
#include "help_picture_driver.h"
#include "help_sample.h"
#include "probe.h"
#include "resources/asset_manifest.h"
#include "settings/settings.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <set>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <utility>
#include <vector>
#include <string>
#include <tuple>

namespace {

namespace fs = std::filesystem;
using probe::corner;
using probe::joinedToBottomLeft;
using probe::keyed;
using probe::keyOutUnchanged;
using probe::kPhotoTolerance;
using probe::photoAround;
using probe::scaledToWidth;
using probe::screenshot;
using probe::visibleBounds;
using probe::withHand;
using probe::Driver;
using probe::PictureSet;
using probe::runUntil;


}  // namespace

namespace {

constexpr double kTabletPhotoWidth = 560;
constexpr double kPhoneWidthShare = 0.8;
/// The largest share of the phone's page that a menu's picture takes.
constexpr double kPhoneMenuShare = 0.6;
constexpr double kPhoneMenuHeightShare = 0.35;
/// The phone's texture panel, made smaller so that it leaves the photo's
/// balloons in view.
constexpr double kPhonePanelScale = 0.6;
/// How far below the menu panel its lines hang, in icon heights: the
/// captions at their ends stop short of the main page's photo.
constexpr double kHangingLines = 2.2;
/// The texture and the frame that the pages show.
constexpr int kSampleTexture = 2;
constexpr int kSampleFrame = 1;
/// How far the crop frame is dragged in from the photo's corners.
constexpr double kCropMargin = 0.07;
/// Wheel notches that take the Magic Crop photo clear of the tool's menu.
constexpr double kCropZoomOut = 5;
/// The Textures mode whose gradient the pages show.
constexpr const char* kLinearGradient = "Single linear gradient";
/// The Frames control that turns gestures on the photo to moving and
/// scaling it inside its frame.
constexpr const char* kMovingAndScaling = "Moving/Scaling2";
/// The swatches of the texture panel the pages show.
constexpr int kPanelSwatches = 4;
/// The box marked round the sample's boat, in shares of the photo.
constexpr double kBoatLeft = 0.32;
constexpr double kBoatTop = 0.53;
constexpr double kBoatRight = 0.52;
constexpr double kBoatBottom = 0.75;
/// How far a lifted object's handles reach out from its frame, in points.
constexpr double kHandleReach = 36;
/// The lifted object's picture, in shares of the page's photo width.
constexpr double kObjectShare = 0.36;

QRgb canvasColour(const QImage& shot) { return shot.pixel(2, shot.height() / 2); }

/// Runs the program on the sample photo and writes every help picture.
class HelpPictureMaker {
public:
    HelpPictureMaker(platform::Harness& harness, app::MainViewController& controller, const PictureSet& set,
                     const fs::path& bundle)
        : m_harness(harness), m_controller(controller), m_driver(harness, controller), m_set(set), m_bundle(bundle)
    {
        const QImage shot = screenshot(harness);
        m_width = shot.width();
        m_height = shot.height();
        m_photoWidth = set.tablet() ? kTabletPhotoWidth : std::floor(m_width * kPhoneWidthShare);
    }

    void makeResults(const QImage& landscape);
    void makeMenus();
    /// Why a picture could not be made; empty while all went well.
    [[nodiscard]] const std::string& failure() const { return m_failure; }

private:
    void chooseTool(PhotoEditorMenuType tool);

    /// The photo as the canvas shows it now, at the pages' photo size.
    [[nodiscard]] QImage canvasPhoto(double margin = 0) const
    {
        // Without the controls over it, the history strip included.
        ui::View* strip = m_controller.canvasControls().historyPanel()
                              ? &m_controller.canvasControls().historyPanel()->view() : nullptr;
        if (strip)
            strip->setHidden(true);
        const QImage shot = shotWithoutControls();
        if (strip)
            strip->setHidden(false);
        if (const char* shots = std::getenv("BRELVO_HELP_SHOTS"))
            shot.save(QString::fromStdString((fs::path(shots) / ("shot" + std::to_string(++m_shots) + ".png")).string()));
        const QRectF r = m_driver.photoRect();
        const QRectF grown = r.adjusted(-margin * r.width(), -margin * r.width(), margin * r.width(), margin * r.width())
                                 .intersected(QRectF(0, 0, shot.width(), shot.height()));
        return scaledToWidth(shot.copy(grown.toAlignedRect()), margin < 0 ? m_photoWidth : m_photoWidth * grown.width() / r.width());
    }
    /// The picture without the window's colour round it: a filter whose
    /// result is not the photo's shape (Tiny Planet's square).
    [[nodiscard]] QImage trimmed(const QImage& picture) const
    {
        const QRect b = visibleBounds(keyed(picture, m_canvas), picture.rect());
        return b.isEmpty() ? picture : picture.copy(b);
    }
    /// What the window shows with the on-canvas controls hidden; the
    /// controls come back after.
    [[nodiscard]] QImage shotWithoutControls() const
    {
        m_controller.performPhotoEditorAction(PhotoEditorActionId::KHideControls);
        m_harness.advance(1.0);
        m_harness.settle(5, 0.5);
        const QImage shot = screenshot(m_harness);
        m_controller.performPhotoEditorAction(PhotoEditorActionId::KShowControls);
        m_harness.advance(1.0);
        m_harness.settle(5, 0.5);
        return shot;
    }
    /// The on-canvas controls alone: what changes when they are hidden.
    [[nodiscard]] QImage keyedShot() const
    {
        if (m_keyedVersion == m_version)
            return m_keyed;
        const QImage with = screenshot(m_harness);
        if (const char* shots = std::getenv("BRELVO_HELP_SHOTS"))
            with.save(QString::fromStdString((fs::path(shots) / ("menu" + std::to_string(++m_shots) + ".png")).string()));
        const QImage without = shotWithoutControls();
        m_keyed = keyed(with, m_canvas);
        // Over the photo, what stays when the controls go is the photo.
        keyOutUnchanged(m_keyed, with, without, m_photo.toAlignedRect().adjusted(-4, -4, 4, 4));
        m_keyedVersion = m_version;
        return m_keyed;
    }
    /// What stands in the bottom-left corner: a tool's ring, in its quarter
    /// of the window; with the buttons of the bottom-right corner named (a
    /// list menu's), all up to them and Apply.
    /// A filter's ring, which on the phone reaches up to the photo: what
    /// the filter's mask changes on the photo is cut away first, and what
    /// no longer joins the ring's corner goes with it.
    [[nodiscard]] QImage filterRing(std::initializer_list<const GLSimpleElement*> rightOfIt) const
    {
        if (m_set.tablet())
            return bottomLeft(rightOfIt);
        QImage shot = keyedShot();
        const QRect photo = m_driver.photoRect().toAlignedRect().adjusted(-4, -4, 4, 4).intersected(shot.rect());
        for (int y = photo.top(); y <= photo.bottom(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(shot.scanLine(y));
            for (int x = photo.left(); x <= photo.right(); ++x)
                row[x] = qRgba(0, 0, 0, 0);
        }
        return joinedToBottomLeft(bottomLeft(rightOfIt, &shot));
    }
    [[nodiscard]] QImage bottomLeft(std::initializer_list<const GLSimpleElement*> rightOfIt = {},
                                    const QImage* from = nullptr) const
    {
        const QImage& shot = from ? *from : keyedShot();
        int right = m_width * 3 / 4;
        std::vector<const GLSimpleElement*> buttons(rightOfIt);
        if (MainPhotoEditorGLMenu* main = m_driver.mainMenu())
            buttons.push_back(main->getApplyButton());
        for (const GLSimpleElement* e : buttons)
            if (shows(e))
                right = std::min(right, static_cast<int>(std::floor(m_driver.rectOf(e).left())) - 1);
        // On the phone a ring is wider than its quarter of the window.
        if (rightOfIt.size() == 0 && m_set.tablet())
            return fitted(corner(shot, QRect(0, m_height / 2, m_width / 2, m_height / 2), true, false));
        if (rightOfIt.size() == 0)
            return fitted(corner(shot, QRect(0, m_height / 2, right, m_height / 2), true, false));
        return fitted(corner(shot, QRect(0, m_height / 3, right, m_height - m_height / 3), true, false));
    }
    /// What stands in the bottom-right corner; with buttons named, from
    /// their right edge (the folded menu of the other corner), else from a
    /// quarter of the width.
    [[nodiscard]] QImage bottomRight(std::initializer_list<const GLSimpleElement*> leftOfIt = {}) const
    {
        int left = leftOfIt.size() == 0 ? m_width / 4 : 0;
        for (const GLSimpleElement* e : leftOfIt)
            if (shows(e))
                left = std::max(left, static_cast<int>(std::ceil(m_driver.rectOf(e).right())) + 1);
        return fitted(corner(keyedShot(), QRect(left, m_height / 3, m_width - left, m_height - m_height / 3), false, false));
    }
    [[nodiscard]] static bool shows(const GLSimpleElement* e) { return e && e->isVisible() && e->getScaledSize().x > 0; }
    /// On the phone a menu takes most of the screen's width, and its picture
    /// would cover the page: it is made smaller, to a share of the page.
    [[nodiscard]] QImage fitted(const QImage& picture) const
    {
        if (m_set.tablet() || picture.width() <= 1)
            return picture;
        const double scale = std::min({1.0, kPhoneMenuShare * m_width / picture.width(),
                                       kPhoneMenuHeightShare * m_height / picture.height()});
        return scale >= 1.0 ? picture
                            : picture.scaled(static_cast<int>(std::lround(picture.width() * scale)),
                                             static_cast<int>(std::lround(picture.height() * scale)),
                                             Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    /// The rectangles of a panel's controls, top to bottom, in window points.
    [[nodiscard]] std::vector<QRectF> controls(const GLAditionalPanel* panel) const
    {
        std::vector<QRectF> rects;
        const GLMenu* menu = panel ? panel->getMenu() : nullptr;
        for (int i = 0; menu && i < menu->getElementCount(); ++i)
            if (const GLSimpleElement* e = menu->getElement(i); e && e->isVisible())
                rects.push_back(m_driver.rectOf(e));
        std::sort(rects.begin(), rects.end(), [](const QRectF& a, const QRectF& b) { return a.top() < b.top(); });
        return rects;
    }
    /// A panel as shown: its controls and the plate round them.
    [[nodiscard]] QRect panelBounds(const std::vector<QRectF>& rects, const QImage& shot) const
    {
        QRectF all;
        for (const QRectF& r : rects)
            all |= r;
        return visibleBounds(shot, all.adjusted(-14, -14, 14, 14).toAlignedRect());
    }
    [[nodiscard]] QImage piece(const GLAditionalPanel* panel) const
    {
        const QImage shot = keyedShot();
        const QRect b = panelBounds(controls(panel), shot);
        return b.isEmpty() ? QImage(1, 1, QImage::Format_ARGB32) : shot.copy(b);
    }
    [[nodiscard]] QImage piece(const GLSimpleElement* element) const
    {
        return element ? keyedShot().copy(m_driver.rectOf(element).toAlignedRect()) : QImage(1, 1, QImage::Format_ARGB32);
    }
    /// A round button by itself: its rectangle holds, round the button,
    /// whatever is drawn behind it (a ring's disc), which is cut away.
    [[nodiscard]] QImage buttonAlone(const GLSimpleElement* element) const
    {
        QImage alone = piece(element).convertToFormat(QImage::Format_ARGB32);
        const double cx = alone.width() / 2.0;
        const double cy = alone.height() / 2.0;
        const double radius = std::min(cx, cy);
        for (int y = 0; y < alone.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(alone.scanLine(y));
            for (int x = 0; x < alone.width(); ++x) {
                // Pixels the circle's edge crosses keep the share inside it.
                const double outside = std::hypot(x + 0.5 - cx, y + 0.5 - cy) - (radius - 0.5);
                if (outside >= 1)
                    row[x] = qRgba(0, 0, 0, 0);
                else if (outside > 0)
                    row[x] = qRgba(qRed(row[x]), qGreen(row[x]), qBlue(row[x]),
                                   static_cast<int>(qAlpha(row[x]) * (1 - outside)));
            }
        }
        return alone;
    }
    /// The panel cut between its controls, one picture a control.
    void saveSlices(const GLAditionalPanel* panel, const std::vector<const char*>& names) const
    {
        const QImage shot = keyedShot();
        const std::vector<QRectF> rects = controls(panel);
        const QRect b = panelBounds(rects, shot);
        const std::size_t n = names.size();
        for (std::size_t i = 0; i < n; ++i) {
            int top = b.top() + b.height() * static_cast<int>(i) / static_cast<int>(n);
            int bottomEdge = b.top() + b.height() * static_cast<int>(i + 1) / static_cast<int>(n);
            if (rects.size() == n) {
                if (i > 0)
                    top = static_cast<int>(std::lround((rects[i - 1].bottom() + rects[i].top()) / 2));
                if (i + 1 < n)
                    bottomEdge = static_cast<int>(std::lround((rects[i].bottom() + rects[i + 1].top()) / 2));
                else
                    bottomEdge = b.bottom() + 1;
            }
            if (names[i])
                m_set.save(names[i], shot.copy(b.left(), top, b.width(), std::max(1, bottomEdge - top)));
        }
    }
    [[nodiscard]] QImage bundlePicture(const std::string& name) const
    {
        const std::size_t dot = name.rfind('.');
        const fs::path own = m_bundle / (name.substr(0, dot) + (m_set.tablet() ? "~ipad" : "") + name.substr(dot));
        return QImage(QString::fromStdString((fs::exists(own) ? own : m_bundle / name).string()));
    }
    /// Item `index` of the tool's list chosen and shown on the photo.
    void selectToolItem(int index)
    {
        ++m_version;
        {
            const GLLock::Scope gl;
            auto* tool = dynamic_cast<PhotoEditorToolGLMenuInterface*>(PhotoEditorImpl::sharedInstance()->getCurrentTool());
            if (tool) {
                tool->selectItem(index);
                tool->applyItem();
            }
        }
        m_harness.advance(1.0);
        waitForTasks();
    }
    void selectFilter(const char* name)
    {
        if (auto* filters = m_driver.menu<FiltersPhotoEditorGLMenu>())
            selectListItem(filters->itemIndexByName(name));
    }
    /// Item `index` of the list menu (Filters, Frames, Textures) chosen as a
    /// tap on it chooses it, so that the menu of the other corner follows.
    void selectListItem(int index)
    {
        ++m_version;
        {
            // The menu loads its icons into the GL context, which a worker
            // may be using meanwhile.
            const GLLock::Scope gl;
            if (auto* textures = m_driver.menu<TexturesPhotoEditorGLMenu>())
                textures->selectCategoryItem(index, true, false);
            else if (auto* filters = m_driver.menu<FiltersPhotoEditorGLMenu>())
                filters->selectItemByIndex(index, true, false);
        }
        m_harness.advance(1.0);
        waitForTasks();
        selectToolItem(index);
    }
    /// A control clicked as a tap on it does, also when its ring holds it
    /// out of sight.
    void click(GLSimpleElement* element)
    {
        if (!element)
            return;
        ++m_version;
        {
            const GLLock::Scope gl;
            element->notify(GLElementEvent::KClick, 0, 0);
        }
        m_harness.advance(1.0);
        waitForTasks();
    }
    /// A tap on a list menu's button, which folds or unfolds its list.
    void toggle(GLSimpleElement* button)
    {
        ++m_version;
        m_driver.tap(button);
        m_harness.advance(0.5);
        m_harness.settle(5, 0.5);
    }
    /// The Textures preferences on their tab of partial-apply modes, with the
    /// linear gradient chosen: the texture fades across the photo.
    void chooseTextureGradient(TexturesPhotoEditorGLMenu& textures)
    {
        ++m_version;
        {
            const GLLock::Scope gl;
            textures.getPreferences()->selectTab(TexturesPhotoEditorGLMenu::kModesTab, false);
        }
        m_harness.advance(1.0);
        m_harness.settle(5, 0.5);
        if (GLMenuTab* modes = textures.modeTab())
            m_driver.tap(modes->findElement(kLinearGradient));
        waitForTasks();
    }
    void saveTexturePanel();
    void saveMagicCropPhoto();
    void openPanel(GLAditionalPanel* panel)
    {
        if (!panel)
            return;
        ++m_version;
        {
            const GLLock::Scope gl;
            panel->open();
        }
        m_harness.advance(1.0);
        m_harness.settle(5, 0.5);
    }
    void waitForTasks()
    {
        ++m_version;
        // Work asked for a moment ago starts after a short delay: let it start first.
        m_harness.advance(0.1);
        runUntil(m_harness, [&] { return m_controller.backgroundTasks().busyCount() == 0; }, 120);
        m_harness.settle(5, 0.5);
    }
    /// The marked object moved to a layer of its own, once the tool's work
    /// is done and the menu has turned to the layer ring and come to rest:
    /// the selection ring fades out and the layer ring opens only after the
    /// layer is made, which may be after the work first looks finished. On a
    /// busy machine the mark's own work may still run when the button is
    /// first tapped, and the tap is lost: it is tried again. False when the
    /// object was not lifted, whose pictures would show the marked photo.
    [[nodiscard]] bool liftToNewLayer()
    {
        auto* moveMe = m_driver.menu<MoveMePhotoEditorGLMenu>();
        if (!moveMe || !moveMe->getSelectionPanel() || !moveMe->getSelectionPanel()->getMenu())
            return false;
        const auto atRest = [](const GLSimpleElement* e) { return !e || !e->isAnimating(); };
        const auto lifted = [&] {
            const GLRadialSubMenu* ring = moveMe->getMoveRing();
            if (!shows(moveMe->getMoveButton()) || shows(moveMe->getSelectionButton()) || !ring || !ring->isOpened() ||
                !atRest(moveMe->getMoveButton()) || !atRest(moveMe->getSelectionButton()))
                return false;
            for (int i = 0; i < ring->getElementCount(); ++i)
                if (!atRest(ring->getElement(i)))
                    return false;
            return m_controller.backgroundTasks().busyCount() == 0;
        };
        constexpr int kAttempts = 3;
        for (int attempt = 0; attempt < kAttempts && !lifted(); ++attempt) {
            waitForTasks();
            const GLSimpleElement* button = moveMe->getSelectionPanel()->getMenu()->findElement("Move to New Layer");
            runUntil(m_harness, [&] { return shows(button) && atRest(button); }, 30);
            ++m_version;
            m_driver.tap(button);
            runUntil(m_harness, lifted, 120);
        }
        waitForTasks();
        return lifted();
    }

    void markBoat()
    {
        ++m_version;
        m_driver.lasso({{kBoatLeft, kBoatTop},
                        {kBoatRight, kBoatTop},
                        {kBoatRight, kBoatBottom},
                        {kBoatLeft, kBoatBottom},
                        {kBoatLeft, kBoatTop}});
    }

    platform::Harness& m_harness;
    app::MainViewController& m_controller;
    Driver m_driver;
    const PictureSet& m_set;
    fs::path m_bundle;
    int m_width = 0;
    int m_height = 0;
    double m_photoWidth = 0;
    QRgb m_canvas = 0;
    mutable int m_shots = 0;
    /// The photo on the screen since the tool was chosen.
    QRectF m_photo;
    /// Counts the changes of what the window shows, for the cached shot.
    int m_version = 0;
    mutable int m_keyedVersion = -1;
    mutable QImage m_keyed;
    std::string m_failure;
};

void HelpPictureMaker::makeResults(const QImage& landscape)
{
    m_canvas = canvasColour(screenshot(m_harness));
    m_set.save("main_image.jpg", scaledToWidth(landscape, m_photoWidth));

    m_driver.chooseTool(PhotoEditorMenuType::KRetouch);
    markBoat();
    m_set.save("main_image_area.jpg", canvasPhoto());

    saveMagicCropPhoto();

    m_driver.chooseTool(PhotoEditorMenuType::KFilters);
    waitForTasks();
    for (const auto& [filter, name] : {std::pair{"Tiny Planet", "tiny_planet_main_img.jpg"},
                                       {"Tilt Shift", "tilt_shift_main_img.jpg"},
                                       {"Vignette", "vignette_main_img.jpg"}}) {
        selectFilter(filter);
        m_set.save(name, trimmed(canvasPhoto()));
    }

    m_driver.chooseTool(PhotoEditorMenuType::KTextures);
    selectListItem(kSampleTexture);
    m_set.save("texture_main_img.jpg", canvasPhoto());
    if (auto* textures = m_driver.menu<TexturesPhotoEditorGLMenu>()) {
        m_driver.tap(textures->getPreferencesButton());
        chooseTextureGradient(*textures);
    }
    m_set.save("texture_tilt_shift_main_img.jpg", canvasPhoto());

    m_driver.chooseTool(PhotoEditorMenuType::KFrames);
    selectListItem(kSampleFrame);
    m_set.save("frames_main_image.jpg", canvasPhoto());
    // The photo inside its frame: the moving control turns gestures on the
    // photo to it, two fingers (Ctrl and a drag) scale it up, within the
    // tool's limit of twice its size, and one drags it aside.
    if (auto* frames = m_driver.menu<FiltersPhotoEditorGLMenu>()) {
        m_driver.tap(frames->preferencesButton());
        m_harness.advance(1.0);
        const GLTabbedRadialSubMenu* controls = frames->preferencesMenu();
        for (int tab = 0; controls && tab < controls->getTabCount(); ++tab)
            if (const GLMenuTab* t = controls->getTab(tab))
                if (const GLSimpleElement* moving = t->findElement(kMovingAndScaling); moving && shows(moving))
                    m_driver.tap(moving);
        m_harness.advance(1.0);
    }
    const QRectF framed = m_driver.photoRect();
    const QPointF centre = framed.center();
    m_harness.drag({centre.x() + 0.15 * framed.width(), centre.y()}, {centre.x() + 0.25 * framed.width(), centre.y()}, 0.5,
                   ui::KControlModifier);
    m_harness.advance(0.5);
    m_harness.drag({centre.x(), centre.y()}, {centre.x() + 0.1 * framed.width(), centre.y() + 0.06 * framed.height()}, 0.5);
    waitForTasks();
    m_set.save("frames_main_zoom_image.jpg", canvasPhoto());

    m_driver.chooseTool(PhotoEditorMenuType::KMoveMe);
    markBoat();
    const QRectF photo = m_driver.photoRect();
    if (!liftToNewLayer()) {
        m_failure = "the marked object could not be lifted to a layer";
        return;
    }
    // The lifted object in its frame, the handles round the frame whole and
    // clear of the cut's edges.
    const QRectF frame(photo.x() + kBoatLeft * photo.width(), photo.y() + kBoatTop * photo.height(),
                       (kBoatRight - kBoatLeft) * photo.width(), (kBoatBottom - kBoatTop) * photo.height());
    const QRectF cut = frame.adjusted(-kHandleReach, -kHandleReach, kHandleReach, kHandleReach);
    m_set.save("selected_object.png", scaledToWidth(screenshot(m_harness).copy(cut.toAlignedRect()),
                                                    kObjectShare * m_photoWidth));
}

void HelpPictureMaker::saveMagicCropPhoto()
{
    m_driver.chooseTool(PhotoEditorMenuType::KMagicCrop);
    // The frame dragged in from two corners, so that it stands inside the
    // photo: the picture is the photo alone, with the frame drawn on it.
    // The tool shows the photo through a canvas of its own, so the photo is
    // found on the screen: what stays when the controls go.
    // It is made a little smaller first, clear of the tool's menu.
    m_harness.wheel({m_width / 2.0, m_height / 2.0}, -kCropZoomOut);
    m_harness.advance(0.5);
    m_harness.settle();
    ui::View& strip = m_controller.canvasControls().historyPanel()->view();
    strip.setHidden(true);
    const QImage bare = shotWithoutControls();
    const QRect photo = photoAround(bare, m_canvas, QPoint(m_width / 2, m_height / 2));
    const auto drag = [&](QPointF from, QPointF by) {
        m_harness.press({from.x(), from.y()});
        for (int s = 1; s <= 12; ++s) {
            m_harness.move({from.x() + by.x() * s / 12, from.y() + by.y() * s / 12});
            m_harness.advance(1.0 / 60);
        }
        m_harness.release({from.x() + by.x(), from.y() + by.y()});
        m_harness.advance(1.0);
        m_harness.settle(5, 0.5);
    };
    const QPoint in(static_cast<int>(kCropMargin * photo.width()), static_cast<int>(kCropMargin * photo.height()));
    drag(photo.topLeft(), in);
    drag(photo.bottomRight() + QPoint(1, 1), -in);
    waitForTasks();
    const QImage framed = screenshot(m_harness);
    strip.setHidden(false);
    if (const char* shots = std::getenv("BRELVO_HELP_SHOTS")) {
        bare.save(QString::fromStdString((fs::path(shots) / "crop-bare.png").string()));
        framed.save(QString::fromStdString((fs::path(shots) / "crop-framed.png").string()));
    }
    const double scale = m_photoWidth / std::max(1, photo.width());
    m_set.save("magic_crop_main_image.jpg", scaledToWidth(framed.copy(photo), m_photoWidth));
    // Two clear pictures measure where the frame stands in it.
    QImage measure(std::max(1, static_cast<int>(std::lround(in.x() * scale))),
                   std::max(1, static_cast<int>(std::lround(in.y() * scale))), QImage::Format_ARGB32);
    measure.fill(Qt::transparent);
    m_set.save("magic_crop_main_image_border_top.png", measure);
    m_set.save("magic_crop_main_image_border_bottom.png", measure);
    m_controller.performPhotoEditorAction(PhotoEditorActionId::KResetParameters);
    waitForTasks();
}

void HelpPictureMaker::saveTexturePanel()
{
    // The panel lists the category's textures in the shell's own view, over
    // the plates of its caps and body: opened from its control, made tall
    // enough for the swatches the pages show, and cut into those pieces.
    auto* textures = m_driver.menu<TexturesPhotoEditorGLMenu>();
    GLMenuTab* controls = textures ? textures->getPreferences()->getTab(TexturesPhotoEditorGLMenu::kControlsTab) : nullptr;
    GLSimpleElement* control = controls ? controls->findElement("Textures") : nullptr;
    click(control);
    m_harness.advance(0.5);
    m_harness.settle(5, 0.5);
    app::TextureMenuView* list = m_controller.texturesList().view();
    if (!list || list->isHidden() || list->subviews().size() < 4) {
        std::fprintf(stderr, "help pictures: the texture panel did not show\n");
        return;
    }
    // Its pieces: the top cap, the bottom cap, the body and the list.
    const std::vector<std::shared_ptr<ui::View>> parts = list->subviews();
    ui::TableView& table = list->tableView();
    const ui::Rect before = list->frame();
    const double row = table.rectForRow({0, 0}).height;
    const double caps = parts[0]->frame().height + parts[1]->frame().height;
    list->setSelectedIndex(0);
    list->changeFrame({before.x, before.y, before.width, caps + (kPanelSwatches + 0.25) * row});
    m_harness.advance(0.5);
    m_harness.settle(5, 0.5);
    const QImage with = keyed(screenshot(m_harness), m_canvas);
    parts[3]->setHidden(true);
    m_harness.advance(0.1);
    const QImage plate = keyed(screenshot(m_harness), m_canvas);
    parts[3]->setHidden(false);
    const auto inWindow = [](const ui::View& v) {
        const ui::Rect r = v.convert(v.bounds(), nullptr);
        return QRectF(r.x, r.y, r.width, r.height).toAlignedRect();
    };
    const double scale = m_set.tablet() ? 1.0 : kPhonePanelScale;
    const auto smaller = [scale](const QImage& picture) {
        if (scale == 1.0 || picture.isNull())
            return picture;
        return picture.scaled(std::max(1, static_cast<int>(std::lround(picture.width() * scale))),
                              std::max(1, static_cast<int>(std::lround(picture.height() * scale))), Qt::IgnoreAspectRatio,
                              Qt::SmoothTransformation);
    };
    m_set.save("tex_panel_top.png", smaller(plate.copy(inWindow(*parts[0]))));
    m_set.save("tex_panel_body.png", smaller(plate.copy(inWindow(*parts[2]))));
    m_set.save("tex_panel_bottom.png", smaller(plate.copy(inWindow(*parts[1]))));
    // The swatches as the panel shows them, under names of their own: the
    // Textures tool's icons have the plain names.
    const char* names[kPanelSwatches] = {"help_tex_cloth.png", "help_tex_cloth_1.png", "help_tex_cloth_2.png",
                                         "help_tex_cloth_3.png"};
    for (int i = 0; i < kPanelSwatches; ++i) {
        const ui::TableViewCell* cell = table.cellForRow({0, i});
        if (!cell) {
            m_set.save(names[i], QImage());
            continue;
        }
        // The swatch alone: what differs from the bare plate.
        const QRect r = inWindow(*cell);
        QImage swatch = with.copy(r);
        const QImage under = plate.copy(r);
        for (int y = 0; y < swatch.height(); ++y) {
            auto* out = reinterpret_cast<QRgb*>(swatch.scanLine(y));
            const auto* bare = reinterpret_cast<const QRgb*>(under.constScanLine(y));
            for (int x = 0; x < swatch.width(); ++x)
                if (out[x] == bare[x])
                    out[x] = qRgba(0, 0, 0, 0);
        }
        const QRect b = visibleBounds(swatch, swatch.rect());
        m_set.save(names[i], b.isEmpty() ? QImage() : smaller(swatch.copy(b)));
    }
    list->changeFrame(before);
    click(control);
}

void HelpPictureMaker::chooseTool(PhotoEditorMenuType tool)
{
    ++m_version;
    m_driver.chooseTool(tool);
    // The photo made small in the middle, so that the menus at the edges
    // stand on the plain canvas.
    m_harness.wheel({m_width / 2.0, m_height / 2.0}, -12);
    m_harness.advance(0.5);
    m_harness.settle();
    // Where the photo stands for the tool's shots: a layer lifted off it
    // later is not the photo.
    m_photo = m_driver.photoRect();
}

void HelpPictureMaker::makeMenus()
{
    chooseTool(PhotoEditorMenuType::KDesktop);
    m_canvas = screenshot(m_harness).pixel(m_width / 2, 2);

    const QImage desktop = keyedShot();
    const QImage strip = keyed(screenshot(m_harness), m_canvas);
    const QImage panel = corner(strip, QRect(0, 0, m_width * 4 / 5, m_height / 6), true, true);
    m_set.save("main_left_menu.png", panel);
    const QImage icon = bundlePicture("history.png");
    m_set.save("main_left_menu_with_line.png",
               probe::withHangingLines(panel, icon.width(), 1.0, panel.height() + static_cast<int>(kHangingLines * icon.height())));
    // From the main button's own left edge: on the phone the button is wider
    // than the last sixth of the window.
    int buttonLeft = m_width * 5 / 6;
    if (MainPhotoEditorGLMenu* main = m_driver.mainMenu(); main && shows(main->getMainButton()))
        buttonLeft = std::min(buttonLeft, static_cast<int>(std::floor(m_driver.rectOf(main->getMainButton()).left())) - 2);
    buttonLeft = std::max(buttonLeft, 0);
    const QImage button = corner(strip, QRect(buttonLeft, 0, m_width - buttonLeft, m_height / 6), false, true);
    const QImage hand = withHand(button, bundlePicture("single_tap.png"));
    m_set.save("main_hand_help.png", hand);
    m_set.save("main_hand_simple_help.png", hand);

    chooseTool(PhotoEditorMenuType::KRetouch);
    m_set.save("retouch_menu.png", bottomLeft());
    if (auto* retouch = m_driver.menu<RetouchPhotoEditorGLMenu>()) {
        ++m_version;
        m_driver.tap(retouch->getRing()->findElement("Brush"));
        const GLBrushPanel* brushes = retouch->getBrushPanel();
        saveSlices(brushes, {"top_brush.png", "bott_radius.png"});
        const QRectF r = panelBounds(controls(brushes), keyedShot());
        QImage axis(std::max(1, static_cast<int>(m_width - r.center().x())), 1, QImage::Format_ARGB32);
        axis.fill(Qt::transparent);
        m_set.save("main_hand_simple_help_center.png", axis);
    }

    chooseTool(PhotoEditorMenuType::KClonestamp);
    m_set.save("clone_stamp_menu.png", bottomLeft());
    if (auto* clone = m_driver.menu<ClonestampPhotoEditorGLMenu>()) {
        openPanel(clone->brushPanel());
        saveSlices(clone->brushPanel(), {nullptr, "center_radius.png", "bott_smoothness.png"});
    }

    chooseTool(PhotoEditorMenuType::KMagicCrop);
    // The tool draws the photo through a canvas of its own, which hiding the
    // controls changes too: the photo is moved out of the menu's corner.
    ++m_version;
    m_harness.middleDrag({m_width / 2.0, m_height / 2.0}, {m_width * 0.85, m_height * 0.15});
    m_harness.advance(0.5);
    m_harness.settle();
    // The crop frame's corner, left in the ring's quarter, is not the ring's.
    m_set.save("magic_crop_manu.png", joinedToBottomLeft(bottomLeft()));

    chooseTool(PhotoEditorMenuType::KToneAndColor);
    m_set.save("adjust_menu.png", bottomLeft());

    chooseTool(PhotoEditorMenuType::KFilters);
    // The strip's buttons show the photo through each filter once the
    // workers have made them.
    waitForTasks();
    if (auto* filters = m_driver.menu<FiltersPhotoEditorGLMenu>()) {
        selectFilter("Tiny Planet");
        m_set.save("tiny_planet_effect_menu_img.png", bottomRight({filters->preferencesButton()}));
        // The strip folded: only its button stays in the corner, and the
        // filter's menu, folded too, in the other.
        toggle(filters->categoryButton());
        m_set.save("tiny_planet_effect_menu_hide_img.png", bottomRight({filters->preferencesButton()}));
        m_set.save("tiny_planet_menu_hide_img.png", bottomLeft({filters->categoryButton()}));
        ++m_version;
        m_driver.tap(filters->preferencesButton());
        m_set.save("tiny_planet_menu_img.png", bottomLeft({filters->categoryButton()}));
        ++m_version;
        m_driver.tap(filters->preferencesButton());
        for (const auto& [filter, name, slider] : {std::tuple{"Tilt Shift", "tilt_shift_menu_img.png", "Blur"},
                                                   {"Vignette", "vignette_effect_menu_img.png", "Size"}}) {
            selectFilter(filter);
            // The filter's own controls, opened from their button, with one
            // slider touched so that it shows its value.
            ++m_version;
            m_driver.tap(filters->preferencesButton());
            if (GLTabbedRadialSubMenu* fan = filters->preferencesMenu()) {
                ++m_version;
                m_driver.tap(fan->findElementRecursive(slider));
            }
            m_set.save(name, filterRing({filters->categoryButton()}));
        }
    }

    chooseTool(PhotoEditorMenuType::KTextures);
    if (auto* textures = m_driver.menu<TexturesPhotoEditorGLMenu>()) {
        // A texture chosen: its menu comes in the other corner, folded into
        // one button; tapped, the button opens the ring of its controls and
        // the list folds.
        selectListItem(kSampleTexture);
        m_set.save("textures_list_menu_img.png", bottomRight({textures->getPreferencesButton()}));
        // On the phone the open list covers the folded button of the other
        // corner: the list is folded for its picture.
        if (!m_set.tablet() && textures->getCategories() && textures->getCategories()->isOpened())
            toggle(textures->getCategoryButton());
        m_set.save("textures_lt_menu_hide_img.png", piece(textures->getPreferencesButton()));
        // A change to apply: the Apply button shows.
        if (MainPhotoEditorGLMenu* main = m_driver.mainMenu()) {
            const QImage apply = buttonAlone(main->getApplyButton());
            m_set.save("apply_simple_help.png", apply);
            m_set.save("apply_help.png", withHand(apply, bundlePicture("single_tap.png")));
        }
        ++m_version;
        m_driver.tap(textures->getPreferencesButton());
        m_set.save("textures_menu_color_img.png", bottomLeft({textures->getCategoryButton()}));
        saveTexturePanel();
        GLMenuTab* controls = textures->getPreferences()->getTab(TexturesPhotoEditorGLMenu::kControlsTab);
        click(controls ? controls->findElement("Color") : nullptr);
        saveSlices(textures->getColorPanel(), {"Color_panel_top.png", "saturation_item.png"});
        chooseTextureGradient(*textures);
        m_set.save("textures_menu_tilt_shift_img.png", bottomLeft({textures->getCategoryButton()}));
        saveSlices(textures->panel(PartialApplyMenu::kLinearPanel),
                   {"partial_apply_icon.png", "width.png", "inner_strength.png", "outer_strength.png"});
    }

    chooseTool(PhotoEditorMenuType::KFrames);
    if (auto* frames = m_driver.menu<FiltersPhotoEditorGLMenu>()) {
        selectListItem(kSampleFrame);
        m_set.save("frames_list_menu.png", bottomRight({frames->preferencesButton()}));
        if (frames->categoryMenu() && frames->categoryMenu()->isOpened())
            toggle(frames->categoryButton());
        m_set.save("frames_menu_hide.png", bottomLeft({frames->categoryButton()}));
        ++m_version;
        m_driver.tap(frames->preferencesButton());
        m_set.save("frames_menu.png", bottomLeft({frames->categoryButton()}));
    }

    chooseTool(PhotoEditorMenuType::KMoveMe);
    m_set.save("moveme_menu1.png", bottomLeft());
    markBoat();
    if (auto* moveMe = m_driver.menu<MoveMePhotoEditorGLMenu>()) {
        saveSlices(moveMe->getSelectionPanel(), {"mm_selection_header.png", "mm_optimize.png", "mm_move.png", "mm_copy.png"});
        if (!liftToNewLayer()) {
            m_failure = "the marked object could not be lifted to a layer";
            return;
        }
        m_set.save("moveme_menu2.png", bottomLeft());
        saveSlices(moveMe->getLayerPanel(), {"mm_layer.png", "mm_layer_copy.png", "mm_merge.png", "mm_moveto.png"});
    }
}

int helpPictures(std::span<char*> args)
{
    if (args.size() < 2)
        return probe::refuse("usage: help-pictures OUT tablet|phone [MANIFEST]");
    const fs::path out = args[0];
    const bool tablet = std::string(args[1]) != "phone";
    std::set<std::string> reserved;
    if (args.size() >= 3) {
        std::string manifestError;
        const auto manifest = resources::readManifest(args[2], &manifestError);
        if (!manifest)
            return probe::refuse(manifestError);
        for (std::string& name : manifest->pictureNames())
            reserved.insert(std::move(name));
    }
    std::error_code error;
    fs::create_directories(out, error);
    const fs::path scratch = fs::temp_directory_path() / ("brelvo-help-" + std::to_string(::getpid()));
    fs::create_directories(scratch, error);
    // The program runs with private folders of its own, thrown away after.
    for (const auto& [name, relative] : {std::pair{"HOME", ""}, {"XDG_DATA_HOME", "data"}, {"XDG_CACHE_HOME", "cache"},
                                         {"XDG_STATE_HOME", "state"}, {"XDG_CONFIG_HOME", "config"},
                                         {"XDG_PICTURES_DIR", "pictures"}}) {
        const fs::path folder = scratch / "home" / relative;
        fs::create_directories(folder, error);
        ::setenv(name, folder.c_str(), 1);
    }
    // As if every hint had been seen and the usage-statistics question
    // answered, so that no overlay lies over the shots.
    {
        platform::UserDefaults defaults(platform::UserDefaults::standardFile());
        for (int i = 0; i < static_cast<int>(settings::HintFlag::KCount); ++i)
            defaults.setBool(Settings::hintFlagKey(static_cast<settings::HintFlag>(i)), false);
        defaults.setBool("UsageStatsFirstLaunch", false);
        (void)defaults.synchronize();
    }
    const fs::path photo = scratch / "sample.jpg";
    const QImage landscape = probe::drawLandscape(1500, 1000);
    landscape.save(QString::fromStdString(photo.string()), "JPG", 95);

    platform::Harness harness;
    // Nobody is there to answer a question: it is printed and closed, so that
    // the pictures go on (and a picture that needed the answer shows it).
    ui::AlertView::setModalResponder([](ui::AlertView& alert) {
        std::fprintf(stderr, "help pictures: the program asked \"%s\"\n", alert.message().c_str());
        alert.dismissWithButton(alert.cancelButtonIndex() >= 0 ? alert.cancelButtonIndex() : 0);
    });
    app::RetouchAppDelegate delegate;
    platform::LaunchOptions options;
    options.device = tablet ? platform::DeviceProfile::KTablet : platform::DeviceProfile::KPhone;
    options.file = photo.string();
    if (!delegate.didFinishLaunching(options, 1.0))
        return probe::refuse("the program did not start");
    app::MainViewController& controller = *app::MainViewController::controller();
    if (!runUntil(harness, [&] { return !controller.opening().isOpening(); }))
        return probe::refuse("the sample photo did not open");
    harness.settle();

    const PictureSet set(out, tablet, std::move(reserved));
    HelpPictureMaker maker(harness, controller, set, out);
    maker.makeResults(landscape);
    if (maker.failure().empty())
        maker.makeMenus();
    if (!maker.failure().empty()) {
        delegate.applicationWillTerminate();
        fs::remove_all(scratch, error);
        return probe::refuse("help pictures: " + maker.failure());
    }

    if (tablet) {
        for (const auto& [name, picture] : {std::pair{"bg_gradient.png", probe::drawBackdrop(512, 512)},
                                            {"active_dot.png", probe::drawDot(12, true)},
                                            {"dot.png", probe::drawDot(12, false)}})
            if (!set.reserved(name))
                picture.save(QString::fromStdString((out / name).string()));
    }
    delegate.applicationWillTerminate();
    fs::remove_all(scratch, error);
    std::printf("%d help pictures in %s\n", set.count(), out.string().c_str());
    return 0;
}

BRELVO_PROBE_COMMAND("help-pictures", "OUT tablet|phone [MANIFEST]", helpPictures);

}  // namespace
