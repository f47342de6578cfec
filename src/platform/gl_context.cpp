/*
 * Creates an OpenGL ES 2.0 context through EGL without a window and manages its lifetime. Creation
 * tries Mesa's surfaceless platform first and turns to a 16 by 16 pbuffer on the default display
 * if a step of that fails. The handles that worked are kept in one State, which the later methods
 * read but do not change. Creation does not make the context current; makeCurrent has to be called
 * before drawing.
 */
#include "platform/gl_context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstring>

namespace platform {

// `surface` stays EGL_NO_SURFACE on the surfaceless road; makeCurrent passes that on as it is, and
// the destructor tests for it.
struct GLContext::State {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    EGLSurface surface = EGL_NO_SURFACE;
    std::string kind;
};

namespace {

// Finds `name` only as a whole word of a space-separated list. A hit inside a longer name, such as
// "EGL_KHR_image" in "EGL_KHR_image_base", is passed over and the search goes on behind it. A null
// list, which a failed eglQueryString gives, counts as lacking the extension.
bool hasExtension(const char* list, const char* name)
{
    if (!list)
        return false;
    const size_t n = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += n) {
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0'))
            return true;
    }
    return false;
}

EGLDisplay surfacelessDisplay()
{
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!hasExtension(clientExtensions, "EGL_MESA_platform_surfaceless"))
        return EGL_NO_DISPLAY;
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay)
        return EGL_NO_DISPLAY;
    return getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
}

bool initialise(EGLDisplay display)
{
    EGLint major = 0;
    EGLint minor = 0;
    return display != EGL_NO_DISPLAY && eglInitialize(display, &major, &minor) == EGL_TRUE;
}

EGLContext createContext(EGLDisplay display, EGLConfig config)
{
    const EGLint attributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    return eglCreateContext(display, config, EGL_NO_CONTEXT, attributes);
}

bool chooseConfig(EGLDisplay display, EGLint surfaceType, EGLConfig& config)
{
    // The surface type is stated because EGL otherwise defaults to configurations that support
    // windows; a mask of 0 demands no surface support. The colour sizes are minimums.
    const EGLint attributes[] = {EGL_SURFACE_TYPE, surfaceType, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
                                 EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                 EGL_NONE};
    EGLint count = 0;
    // eglChooseConfig also succeeds when nothing matches, so the count has to be checked too.
    return eglChooseConfig(display, attributes, &config, 1, &count) == EGL_TRUE && count > 0;
}

}  // namespace

std::unique_ptr<GLContext> GLContext::create(std::string& error)
{
    auto state = std::make_unique<State>();
    if (eglBindAPI(EGL_OPENGL_ES_API) != EGL_TRUE) {
        error = "OpenGL ES is not available through EGL";
        return nullptr;
    }

    EGLDisplay display = surfacelessDisplay();
    if (initialise(display) &&
        hasExtension(eglQueryString(display, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context")) {
        EGLConfig config = nullptr;
        if (chooseConfig(display, 0, config) || chooseConfig(display, EGL_PBUFFER_BIT, config)) {
            state->context = createContext(display, config);
            if (state->context != EGL_NO_CONTEXT) {
                state->display = display;
                state->kind = "surfaceless";
            }
        }
    }

    // Whatever went wrong on the surfaceless road leaves the context unset and leads here, without
    // an error text of its own.
    if (state->context == EGL_NO_CONTEXT) {
        display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
        EGLConfig config = nullptr;
        if (!initialise(display) || !chooseConfig(display, EGL_PBUFFER_BIT, config)) {
            error = "no EGL display offers an OpenGL ES 2.0 configuration";
            return nullptr;
        }
        const EGLint pbuffer[] = {EGL_WIDTH, 16, EGL_HEIGHT, 16, EGL_NONE};
        state->surface = eglCreatePbufferSurface(display, config, pbuffer);
        state->context = createContext(display, config);
        if (state->surface == EGL_NO_SURFACE || state->context == EGL_NO_CONTEXT) {
            if (state->surface != EGL_NO_SURFACE)
                eglDestroySurface(display, state->surface);
            error = "EGL could not create an OpenGL ES 2.0 context";
            return nullptr;
        }
        state->display = display;
        state->kind = "pbuffer";
    }
    return std::unique_ptr<GLContext>(new GLContext(std::move(state)));
}

GLContext::GLContext(std::unique_ptr<State> state) : m_state(std::move(state)) {}

GLContext::~GLContext()
{
    // EGL puts off destroying a context for as long as it is current, so it is detached from this
    // thread first.
    if (isCurrent())
        release();
    eglDestroyContext(m_state->display, m_state->context);
    if (m_state->surface != EGL_NO_SURFACE)
        eglDestroySurface(m_state->display, m_state->surface);
}

bool GLContext::makeCurrent()
{
    // On the surfaceless road both surfaces are EGL_NO_SURFACE. EGL accepts that with a real
    // context under EGL_KHR_surfaceless_context, which is why create demands that extension.
    return eglMakeCurrent(m_state->display, m_state->surface, m_state->surface, m_state->context) == EGL_TRUE;
}

void GLContext::release() { eglMakeCurrent(m_state->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT); }

bool GLContext::isCurrent() const { return eglGetCurrentContext() == m_state->context; }

const std::string& GLContext::kind() const { return m_state->kind; }

}  // namespace platform
