#pragma once

// Driving the running program for the help pictures as a mouse does, and
// writing the pictures for one device.

#include "app/main_view_controller.h"
#include "app/image_opening.h"
#include "app/open_gl_retouch_view.h"
#include "menus/main_photo_editor_gl_menu.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/photoeditor/photo_editor.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/photo_editor_layer.h"
#include "opengl/photoeditor/photo_editor_tool.h"
#include "menus/photo_editor_gl_menu.h"
#include "platform/harness.h"

#include <QImage>
#include <QRectF>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace probe {

namespace fs = std::filesystem;

inline bool runUntil(platform::Harness& harness, const std::function<bool()>& done, double limit = 60)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit);
    while (!done() && std::chrono::steady_clock::now() < deadline)
        harness.advance(0.02);
    harness.advance(0.1);
    return done();
}

/// Drives the running program as a mouse does.
class Driver {
public:
    Driver(platform::Harness& harness, app::MainViewController& controller)
        : m_harness(harness), m_controller(controller)
    {
    }
    [[nodiscard]] ui::Point centreOf(const GLSimpleElement* e) const
    {
        const GLVec2 p = e->getScreenPosition() + e->getScaledSize() * 0.5f;
        return m_controller.retouchView()->convertToWindow({p.x, p.y});
    }
    [[nodiscard]] MainPhotoEditorGLMenu* mainMenu() const
    {
        return dynamic_cast<MainPhotoEditorGLMenu*>(m_controller.editor()->getMainMenu());
    }
    void chooseTool(PhotoEditorMenuType tool)
    {
        m_controller.onToolButton(tool);
        m_harness.advance(1.0);
        m_harness.settle(5, 0.5);
    }
    /// The photo on screen, in window points.
    [[nodiscard]] QRectF photoRect() const
    {
        const ui::Point a = photoPoint(0, 0);
        const ui::Point b = photoPoint(1, 1);
        return QRectF(QPointF(std::min(a.x, b.x), std::min(a.y, b.y)), QPointF(std::max(a.x, b.x), std::max(a.y, b.y)));
    }
    [[nodiscard]] ui::Point photoPoint(double fx, double fy) const
    {
        const GLLock::Scope gl;
        PhotoEditor* editor = m_controller.editor();
        PhotoEditorLayer* layer = PhotoEditorImpl::sharedInstance()->getCurrentLayer();
        const ViewPoint p = editor->imageToScreen(static_cast<float>(fx * layer->getWidth()),
                                                  static_cast<float>(fy * layer->getHeight()));
        return m_controller.retouchView()->convertToWindow({p.x, p.y});
    }
    /// A one-finger outline through photo points.
    void lasso(const std::vector<std::pair<double, double>>& outline)
    {
        m_harness.press(photoPoint(outline[0].first, outline[0].second));
        for (std::size_t i = 1; i < outline.size(); ++i) {
            const auto [x0, y0] = outline[i - 1];
            const auto [x1, y1] = outline[i];
            for (int s = 1; s <= 12; ++s) {
                m_harness.move(photoPoint(x0 + (x1 - x0) * s / 12, y0 + (y1 - y0) * s / 12));
                m_harness.advance(1.0 / 60);
            }
        }
        m_harness.release(photoPoint(outline.back().first, outline.back().second));
        m_harness.advance(0.5);
        m_harness.settle(5, 0.5);
    }
    void tap(const GLSimpleElement* element)
    {
        if (!element)
            return;
        m_harness.tap(centreOf(element));
        m_harness.advance(0.6);
        m_harness.settle(5, 0.5);
    }
    /// An element's rectangle in window points.
    [[nodiscard]] QRectF rectOf(const GLSimpleElement* e) const
    {
        const GLVec2 p = e->getScreenPosition();
        const GLVec2 s = e->getScaledSize();
        const ui::Point a = m_controller.retouchView()->convertToWindow({p.x, p.y});
        const ui::Point b = m_controller.retouchView()->convertToWindow({p.x + s.x, p.y + s.y});
        return QRectF(QPointF(a.x, a.y), QPointF(b.x, b.y)).normalized();
    }
    [[nodiscard]] PhotoEditorGLMenu* toolMenu() const
    {
        PhotoEditorTool* tool = PhotoEditorImpl::sharedInstance()->getCurrentTool();
        return tool ? dynamic_cast<PhotoEditorGLMenu*>(tool->getGLMenu()) : nullptr;
    }
    template <class Menu>
    [[nodiscard]] Menu* menu() const
    {
        return dynamic_cast<Menu*>(toolMenu());
    }
    void open(const fs::path& photo)
    {
        m_controller.opening().openHandedOverFile(photo);
        runUntil(m_harness, [&] { return !m_controller.opening().isOpening(); });
        m_harness.settle();
    }

private:
    platform::Harness& m_harness;
    app::MainViewController& m_controller;
};


/// Where the pictures go and how big they are for one device. A name that
/// the program's own pictures already use (the manifest's rows) is left to
/// them: the page shows the program's picture, and the controls keep theirs.
class PictureSet {
public:
    PictureSet(fs::path out, bool tablet, std::set<std::string> reserved = {})
        : m_out(std::move(out)), m_tablet(tablet), m_reserved(std::move(reserved))
    {
    }

    [[nodiscard]] bool tablet() const { return m_tablet; }
    /// The file for `name` ("retouch_menu.png"): the tablet's own picture
    /// carries "~ipad" before the extension.
    [[nodiscard]] fs::path file(const std::string& name) const
    {
        const std::size_t dot = name.rfind('.');
        return m_out / (name.substr(0, dot) + (m_tablet ? "~ipad" : "") + name.substr(dot));
    }
    /// Whether the program's own pictures hold `name`, on either device.
    [[nodiscard]] bool reserved(const std::string& name) const
    {
        const std::size_t dot = name.rfind('.');
        return m_reserved.contains(name) || m_reserved.contains(name.substr(0, dot) + "~ipad" + name.substr(dot));
    }
    void save(const std::string& name, const QImage& image) const
    {
        if (reserved(name)) {
            // Nothing but an earlier help run makes a tablet picture that
            // the manifest does not list; the control shows it first.
            std::error_code error;
            if (m_tablet && !m_reserved.contains(file(name).filename().string()))
                fs::remove(file(name), error);
            return;
        }
        // A control that did not show still leaves a picture, a clear pixel,
        // so that the bundle holds every picture the pages ask for.
        QImage picture = image;
        if (picture.isNull()) {
            std::fprintf(stderr, "help picture %s: nothing to cut it from\n", name.c_str());
            picture = QImage(1, 1, QImage::Format_ARGB32);
            picture.fill(Qt::transparent);
        }
        const bool jpeg = name.ends_with(".jpg");
        (jpeg ? picture.convertToFormat(QImage::Format_RGB32) : picture)
            .save(QString::fromStdString(file(name).string()), jpeg ? "JPG" : "PNG", jpeg ? 90 : -1);
        ++m_count;
    }
    [[nodiscard]] int count() const { return m_count; }

private:
    fs::path m_out;
    bool m_tablet;
    std::set<std::string> m_reserved;
    mutable int m_count = 0;
};

}  // namespace probe
