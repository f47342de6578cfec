/*
 * Gives GL tests a current context, an offscreen target to draw into and read back, textures,
 * captured log lines and shader sources. The fixture skips a test when the machine has no context,
 * and otherwise sets the GLES version before it loads the shaders. Pixels come back bottom row
 * first, as GL delivers them; the top-down copy and the PNG writer turn them over.
 */
#include "opengl/support/gl_fixture.h"

#include "base/log.h"
#include "opengl/glutils/gl_programs.h"
#include "opengl/glutils/my_gl.h"
#include "platform/gl_context.h"
#include "resources/resource_manager.h"
#include "resources/texture_manager.h"
#include "support/environment.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <memory>

namespace gltest {

bool TestContextBinding::makeCurrent()
{
    // Asking for the test context also makes it current, so a non-null answer is all there is to
    // check.
    return testing_support::testGLContext() != nullptr;
}

void TestContextBinding::release()
{
    if (auto* context = testing_support::testGLContext())
        context->release();
}

bool TestContextBinding::isCurrent() const
{
    // testGLContext() would make it current; ask without side effects.
    static platform::GLContext* context = testing_support::testGLContext();
    return context && context->isCurrent();
}

// The sink keeps a pointer to this object, so the destructor has to clear it; a line logged later
// would otherwise be written into a destroyed vector.
LogCapture::LogCapture()
{
    base::setLogSink([this](base::LogLevel, std::string_view text) {
        const std::lock_guard lock(m_mutex);
        // The text arrives as a view and is copied, because its characters need not outlive the
        // call.
        m_lines.emplace_back(text);
    });
}

LogCapture::~LogCapture() { base::setLogSink({}); }

std::vector<std::string> LogCapture::lines() const
{
    const std::lock_guard lock(m_mutex);
    // Returns a copy made under the lock, so callers such as `contains` can walk the lines while
    // other threads go on logging.
    return m_lines;
}

bool LogCapture::contains(const std::string& text) const
{
    for (const auto& line : lines())
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

OffscreenTarget::OffscreenTarget(int width, int height) : m_width(width), m_height(height)
{
    glGenTextures(1, &m_texture);
    glBindTexture(GL_TEXTURE_2D, m_texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The texture has a single level. The default minifying filter expects mipmaps and would leave
    // it incomplete when sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenFramebuffers(1, &m_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_texture, 0);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    glBindTexture(GL_TEXTURE_2D, 0);
}

OffscreenTarget::~OffscreenTarget()
{
    // Unbinds first, so whatever was bound before, the default framebuffer is the current one
    // afterwards.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &m_framebuffer);
    glDeleteTextures(1, &m_texture);
}

void OffscreenTarget::bind(uint32_t clearRGBA)
{
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glViewport(0, 0, m_width, m_height);
    // State left by earlier drawing is reset before the clear: `glClear` obeys the colour mask, so
    // a masked channel would keep its old content.
    glDisable(GL_BLEND);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(channel(clearRGBA, 0) / 255.0f, channel(clearRGBA, 1) / 255.0f,
                 channel(clearRGBA, 2) / 255.0f, channel(clearRGBA, 3) / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    MyGL::loadIdentity(MyGL::KProjection);
    // The bounds are 16.16 fixed point: a width of 64 is passed as 64 << 16 = 4194304. One unit is
    // then one pixel, with the origin at the lower left.
    MyGL::orthox(0, m_width << 16, 0, m_height << 16, -200 << 16, 200 << 16);
    MyGL::loadIdentity(MyGL::KModelView);
}

std::vector<uint8_t> OffscreenTarget::read() const
{
    std::vector<uint8_t> pixels(static_cast<size_t>(m_width) * m_height * 4);
    // The bound framebuffer is remembered and put back, so reading in the middle of a drawing test
    // does not redirect what is drawn next.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    return pixels;
}

std::vector<uint8_t> OffscreenTarget::readTopDown() const
{
    const std::vector<uint8_t> bottomUp = read();
    std::vector<uint8_t> out(bottomUp.size());
    const size_t row = static_cast<size_t>(m_width) * 4;
    // Row y comes from row height - 1 - y: with a height of 3, row 0 is copied from row 2 and row
    // 1 stays in place.
    for (int y = 0; y < m_height; ++y)
        std::copy_n(&bottomUp[(static_cast<size_t>(m_height) - 1 - y) * row], row, &out[y * row]);
    return out;
}

// Packs red into the highest byte, so opaque red is 0xFF0000FF. y counts from the bottom and both
// coordinates must lie inside the target. Each call reads the whole target back, so a test that
// looks at many pixels does better with one `read`.
uint32_t OffscreenTarget::pixel(int x, int y) const
{
    const auto pixels = read();
    const size_t at = (static_cast<size_t>(y) * m_width + x) * 4;
    return (uint32_t(pixels[at]) << 24) | (uint32_t(pixels[at + 1]) << 16) | (uint32_t(pixels[at + 2]) << 8)
         | pixels[at + 3];
}

void OffscreenTarget::savePng(const std::filesystem::path& path) const
{
    const auto pixels = read();
    std::filesystem::create_directories(path.parent_path());
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    // A failed ASSERT returns from this function only; the test goes on without the picture.
    ASSERT_TRUE(file);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(m_width), static_cast<png_uint_32>(m_height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // PNG stores the top row first and the pixels start at the bottom, so the rows are written
    // from the last to the first.
    for (int row = m_height - 1; row >= 0; --row)
        png_write_row(png, pixels.data() + static_cast<size_t>(row) * m_width * 4);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
}

// `rgba` must hold width * height * 4 bytes, since GL reads that many without knowing the vector's
// size. The caller owns the texture, which is left bound.
GLuint makeTexture(int width, int height, const std::vector<uint8_t>& rgba)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // OpenGL ES 2.0 samples textures whose sides are not powers of two only with clamped edges and
    // no mipmaps, so this keeps any picture size usable.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

void GLTest::SetUp()
{
    // Skipping in SetUp leaves out the test body, but TearDown still runs, which is why it asks
    // for the context again before it calls GL.
    if (!testing_support::testGLContext())
        GTEST_SKIP() << "no OpenGL ES 2.0 context on this machine";
    setGLESVersion(2);
    installShaderSources();
    // Empties the error queue, so that an error found by a test is its own and not left over from
    // earlier calls.
    while (glGetError() != GL_NO_ERROR) {
    }
}

void GLTest::TearDown()
{
    if (testing_support::testGLContext())
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

std::filesystem::path pictureDir()
{
    return std::filesystem::path(BRELVO_BINARY_DIR) / "test-pictures";
}

resources::ShaderSourceTexts shaderFolderTexts(std::initializer_list<const char*> folders)
{
    // The map sorts by file name, so the packed text does not depend on the order in which a
    // directory is listed. When two folders hold the same name, the later folder's text wins.
    std::map<std::string, std::string> files;
    const std::filesystem::path root = std::filesystem::path(BRELVO_SOURCE_DIR) / "assets" / "shaders";
    for (const char* folder : folders)
        for (const auto& entry : std::filesystem::directory_iterator(root / folder)) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            files[entry.path().filename().string()] = text.str();
        }
    resources::ShaderSourceTexts texts;
    for (const auto& [name, text] : files) {
        const size_t start = texts.data.size();
        texts.data += text;
        // Each index line holds the name, the start and the end just past the text: texts of 10
        // and 5 bytes give "a 0 10" and "b 10 15".
        texts.index += name + " " + std::to_string(start) + " " + std::to_string(texts.data.size()) + "\n";
    }
    return texts;
}

void installShaderSources()
{
    g_program_manager.loadShaders();
    // `sources()` is followed only after `hasSources` has said yes. The fatal failure ends this
    // function, and as it is raised during SetUp the test body does not run.
    if (!g_program_manager.hasSources() || g_program_manager.sources()->size() == 0)
        FAIL() << "the bundle's packed shader files are missing";
}

}  // namespace gltest

namespace gltest {

}  // namespace gltest
