#pragma once

#include "opengl/support/bundle_resources.h"

#include "opengl/glutils/gl_context_binding.h"
#include "opengl/glutils/shaders_manager.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <mutex>
#include <string>
#include <vector>

namespace gltest {

/// The test program's offscreen context seen through the engine's binding.
class TestContextBinding : public glutils::GLContextBinding {
public:
    bool makeCurrent() override;
    void release() override;
    bool isCurrent() const override;
};

/// Collects the log lines written while it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    std::vector<std::string> lines() const;
    bool contains(const std::string& text) const;

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

/// An RGBA texture with a framebuffer: framebuffer 0 is incomplete on this
/// driver, so every drawing test renders into one of these and reads back.
class OffscreenTarget {
public:
    OffscreenTarget(int width, int height);
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    /// Binds the framebuffer, sets the viewport, loads a pixel projection
    /// (0..width, 0..height, as the engine's targets do) and an identity
    /// model-view, and clears to `clear` (RGBA bytes).
    void bind(uint32_t clearRGBA = 0x000000ff);
    int width() const { return m_width; }
    int height() const { return m_height; }
    GLuint texture() const { return m_texture; }
    /// The framebuffer's pixels, RGBA, bottom row first.
    std::vector<uint8_t> read() const;
    /// The same pixels, top row first, as pictures and tiles hold them.
    std::vector<uint8_t> readTopDown() const;
    /// The pixel at (x, y), y counted from the bottom, as 0xRRGGBBAA.
    uint32_t pixel(int x, int y) const;
    /// Writes the picture as PNG, top row first, for looking at.
    void savePng(const std::filesystem::path& path) const;

private:
    int m_width;
    int m_height;
    GLuint m_texture = 0;
    GLuint m_framebuffer = 0;
};

/// A texture of the given RGBA pixels (bottom row first), linear, clamped.
GLuint makeTexture(int width, int height, const std::vector<uint8_t>& rgba);

/// Fixture for GL tests: needs the context, opens the ES 2 gate, holds
/// nothing of `GLLock`, and loads the shader sources from the source tree.
class GLTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

/// Death tests of GL code fork a process whose driver may run threads:
/// they start the child afresh instead.
inline void useThreadsafeDeathTests() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

/// Where tests put pictures to look at.
std::filesystem::path pictureDir();

/// Channel c (0 red .. 3 alpha) of a 0xRRGGBBAA value.
inline int channel(uint32_t rgba, int c) { return static_cast<int>((rgba >> (24 - 8 * c)) & 0xff); }

}  // namespace gltest

namespace gltest {

/// The plain shader sources of the source tree as one packed set: the files
/// of each named folder under assets/shaders, as index and data text.
resources::ShaderSourceTexts shaderFolderTexts(std::initializer_list<const char*> folders);

/// Loads the shaders of the built bundle into the program manager (once).
void installShaderSources();


}  // namespace gltest
