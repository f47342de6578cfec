#pragma once

// The GL errors the program logs while a test drives it.

#include "base/log.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace support {

/// Whether a logged line reports a GL error or a failure GL gave: the GL
/// checks', the pending-error reports' and the refused uploads' and
/// framebuffers' wording.
inline bool namesGLError(std::string_view line)
{
    for (const char* words : {"GL_INVALID_", "GL_OUT_OF_MEMORY", "glError (", "gl error", "Texture upload of",
                              "CheckFramebufferStatus"})
        if (line.find(words) != std::string_view::npos)
            return true;
    return false;
}

/// Most GL errors are caught where they happen and only logged, so the GL
/// error state alone would miss them: every line the program logs is also
/// looked at here, from whatever thread logs it, and still printed.
class GLErrorLog {
public:
    GLErrorLog()
    {
        base::setLogSink([this](base::LogLevel level, std::string_view text) {
            std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
            if (level == base::LogLevel::KError && namesGLError(text)) {
                const std::lock_guard lock(m_mutex);
                m_lines.emplace_back(text);
            }
        });
    }
    ~GLErrorLog() { base::setLogSink({}); }
    GLErrorLog(const GLErrorLog&) = delete;
    GLErrorLog& operator=(const GLErrorLog&) = delete;

    /// The first GL error logged since the last call, or nothing.
    std::string take()
    {
        const std::lock_guard lock(m_mutex);
        std::string first = m_lines.empty() ? std::string() : m_lines.front();
        m_lines.clear();
        return first;
    }

private:
    std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

}  // namespace support
