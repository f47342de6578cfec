#pragma once

#include "opengl/glmenucontrols/gl_toolkit_editor.h"
#include "opengl/glmenucontrols/photo_editor_toolkit_editor.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/photoeditor/editor/editor_fixture.h"
#include "opengl/photoeditor/photo_editor_layer_array.h"
#include "opengl/photoeditor/session/session_manager.h"
#include "opengl/photoeditor/tools/desktop_photo_editor_tool.h"
#include "opengl/photoeditor/tools/tool_factory.h"
#include "opengl/photoeditor/undo/photo_action.h"
#include "base/files.h"
#include "resources/bundle.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace editortest {

/// A host whose bundle is the built one and whose GL-context tasks run at
/// once on the calling thread, which holds the context, followed by their
/// ending action. The test sets `editor`.
class BuiltBundleHost : public TestHost {
public:
    using TestHost::TestHost;

    std::optional<std::vector<std::uint8_t>> loadBundleFile(const std::string& name) override
    {
        return base::readFile(resources::bundleDirectory() / name);
    }
    void createBackgroundThreadWithGLContext(PhotoEditorActionId task, PhotoEditorActionId done, double a, double b,
                                             double c, double d) override
    {
        editor->performAction(task, a, b);
        editor->performAction(done, c, d);
    }

    PhotoEditor* editor = nullptr;
};

/// What a shell does for a tool that runs its work in the background, kept
/// for the test to read: the background tasks asked for (run by the test when
/// it chooses), the messages shown, the applies finished and the removal runs
/// asked for. The global history is kept; the free memory is the plain
/// host's `availableMemory`.
class RecordingToolHost : public TestHost {
public:
    using TestHost::TestHost;
    double performUIAction(PhotoEditorActionId id, double a, double b) override
    {
        TestHost::performUIAction(id, a, b);
        if (id == PhotoEditorActionId::KRunRetouch)
            ++removalRequests;
        return id == PhotoEditorActionId::KGetProgramSetting ? 1.0 : kActionNotTaken;
    }
    void createBackgroundThreadWithGLContext(PhotoEditorActionId task, PhotoEditorActionId, double a, double b, double,
                                             double) override
    {
        background.push_back({task, a, b});
    }
    void displayModalMessage(const std::string& text) override { messages.push_back(text); }
    void applyChangesFinished() override { ++appliesFinished; }
    std::optional<std::vector<std::uint8_t>> loadUndoData(int fileNumber) override
    {
        if (failReads)
            return std::nullopt;  // as for a tile whose file is gone
        return TestHost::loadUndoData(fileNumber);
    }

    struct Task {
        PhotoEditorActionId id;
        double a, b;
    };
    std::vector<Task> background;
    std::vector<std::string> messages;
    int appliesFinished = 0;
    int removalRequests = 0;
    bool failReads = false;
};

/// The distance of (x, y) from the stroke through `points`.
inline float distanceToStroke(const std::vector<std::pair<float, float>>& points, float x, float y)
{
    float nearest = 1e9f;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const auto [ax, ay] = points[i - 1];
        const auto [bx, by] = points[i];
        const float dx = bx - ax;
        const float dy = by - ay;
        const float t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
        nearest = std::min(nearest, std::hypot(x - ax - t * dx, y - ay - t * dy));
    }
    return nearest;
}

/// A tool's test: the editor with the program's document parts, undo steps
/// and tools registered and its tool factory, over a host of the test's own.
/// What a test turns on (the toolkit, the kept session, the screen and the
/// GL lock) is let go by `TearDown`, the screen first.
class ToolTest : public EditorTest {
protected:
    void TearDown() override
    {
        m_screen.reset();
        m_gl.reset();
        if (m_toolkit)
            setToolkitEditor(nullptr);
        if (m_sessions) {
            if (m_editor)
                m_editor->setSessionManager(nullptr);
            m_sessions.reset();
        }
        EditorTest::TearDown();
    }

    /// Registers what a session of the program holds, puts a
    /// `THost(*m_store, args...)` in the place of the plain host and gives
    /// the editor the program's tools.
    template <class THost, class... Args>
    THost* useHost(Args&&... args)
    {
        registerDocumentCreators();
        registerUndoCreators();
        registerToolCreators();
        auto host = std::make_unique<THost>(*m_store, std::forward<Args>(args)...);
        THost* made = host.get();
        m_host = std::move(host);
        m_editor->setUserInterface(m_host.get());
        m_editor->setToolFactory(&BrelvoToolFactory::instance());
        return made;
    }

    /// An opaque picture of one grey `level`, as RGBA.
    static std::vector<std::uint8_t> opaqueGrey(int width, int height, std::uint8_t level)
    {
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4, level);
        for (std::size_t i = 3; i < rgba.size(); i += 4)
            rgba[i] = 255;
        return rgba;
    }

    /// A one-finger stroke through picture points as a pointer draws it: a
    /// move every 4 pixels at most, 0.01 s apart, and the end on the last point.
    void strokeThrough(const std::vector<std::pair<float, float>>& points)
    {
        const auto touch = [this](float x, float y, TouchPhase phase) {
            const ViewPoint p = m_editor->imageToScreen(x, y);
            m_editor->touch(static_cast<int>(p.x), static_cast<int>(p.y), phase, 1);
        };
        m_editor->m_time += 1;
        touch(points[0].first, points[0].second, TouchPhase::KBegan);
        for (std::size_t i = 1; i < points.size(); ++i) {
            const auto [x0, y0] = points[i - 1];
            const auto [x1, y1] = points[i];
            const int steps = std::max(1, static_cast<int>(std::hypot(x1 - x0, y1 - y0) / 4));
            for (int s = 1; s <= steps; ++s) {
                m_editor->m_time += 0.01;
                touch(x0 + (x1 - x0) * s / steps, y0 + (y1 - y0) * s / steps, TouchPhase::KMoved);
            }
        }
        touch(points.back().first, points.back().second, TouchPhase::KEnded);
        m_editor->m_time += 2;
    }

    /// The menus' toolkit over the editor, as the program has it.
    void attachToolkit()
    {
        m_toolkit = std::make_unique<PhotoEditorToolkitEditor>(*m_editor);
        setToolkitEditor(m_toolkit.get());
    }

    /// Every step is kept in the session, as the program keeps it.
    void keepSessions()
    {
        m_sessions = std::make_unique<SessionManagerImpl>(*m_host, [this] { return m_editor; });
        m_editor->setSessionManager(m_sessions.get());
    }

    std::unique_ptr<PhotoEditorToolkitEditor> m_toolkit;
    std::unique_ptr<SessionManagerImpl> m_sessions;
    std::optional<GLLock::Scope> m_gl;
    std::unique_ptr<gltest::OffscreenTarget> m_screen;
};

}  // namespace editortest
