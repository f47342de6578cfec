#include "opengl/photoeditor/photo_editor_impl.h"
#include "resources/resource_manager.h"

#include "base/log.h"
#include "menus/photo_editor_gl_menu.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/photoeditor/bound_worker_action.h"
#include "opengl/photoeditor/gl_display.h"
#include "opengl/photoeditor/image_split.h"
#include "opengl/photoeditor/photo_editor_error.h"
#include "opengl/photoeditor/photo_editor_layer.h"
#include "opengl/photoeditor/photo_editor_layer_array.h"
#include "opengl/photoeditor/photo_editor_tool.h"
#include "opengl/photoeditor/photo_editor_tool_factory.h"
#include "opengl/photoeditor/photo_editor_user_interface.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace {

std::mutex g_instanceMutex;
std::atomic<PhotoEditorImpl*> g_instance{nullptr};

using enum PhotoEditorActionId;

/// True when `framebuffer` names a framebuffer of the current context.
bool isLiveFramebuffer(GLuint framebuffer) { return framebuffer != 0 && glIsFramebuffer(framebuffer); }

}  // namespace

PhotoEditor* PhotoEditorImpl::instance() { return sharedInstance(); }

PhotoEditorImpl* PhotoEditorImpl::sharedInstance()
{
    if (PhotoEditorImpl* editor = g_instance.load())
        return editor;
    // Made under the GL lock, which is always taken before the instance's own
    // lock, so that a worker holding the GL lock never waits for a creator
    // that waits for it.
    const GLLock::Scope gl;
    const std::lock_guard lock(g_instanceMutex);
    if (!g_instance.load())
        g_instance.store(new PhotoEditorImpl());
    return g_instance.load();
}

void PhotoEditorImpl::destroyInstance()
{
    const GLLock::Scope gl;
    const std::lock_guard lock(g_instanceMutex);
    // The document's tiles give their references back to the store while
    // the editor is destroyed, so the instance stays reachable until then.
    delete g_instance.load();
    g_instance.store(nullptr);
}

GLDisplay* PhotoEditorImpl::getDisplay() { return sharedInstance()->m_display; }

PhotoEditorImpl::PhotoEditorImpl() : m_layerArray(std::make_unique<PhotoEditorLayerArrayImpl>())
{
    const GLLock::Scope gl;
    checkGLContext();
    createGLResources();
}

PhotoEditorImpl::~PhotoEditorImpl()
{
    const GLLock::Scope gl;
    // Tools that leave talk to the editor and to each other, so every tool is
    // still in place while the overlay and the main-menu tool detach; only
    // then are they deleted, each slot emptied before its tool goes.
    if (m_overlayTool)
        m_overlayTool->detach(false);
    m_overlayTool.reset();
    if (m_mainMenuTool)
        m_mainMenuTool->detach(false);
    m_mainMenuTool.reset();
    m_currentTool = nullptr;
    m_editingTool.reset();
    m_desktopTool.reset();
    m_alternateLayerArray.reset();
    m_layerArray.reset();
    if (m_drawBufferTexture != 0)
        MyGL::deleteTextures(1, &m_drawBufferTexture);
    const GLuint framebuffers[2] = {m_drawBufferFramebuffer, m_scratchFramebuffer};
    if (framebuffers[0] != 0 || framebuffers[1] != 0)
        MyGL::deleteFramebuffers(2, framebuffers);
    releaseZeroBuffer();
}

PhotoEditorUserInterface* PhotoEditorImpl::getUserInterface()
{
    if (!m_userInterface)
        base::fatal("Event listener should be set as soon as possible!!!");
    return m_userInterface;
}

PhotoEditorTool* PhotoEditorImpl::frontTool() const
{
    return m_overlayTool ? m_overlayTool.get() : m_currentTool;
}

PhotoEditorGLMenu* PhotoEditorImpl::getMainMenu() { return m_mainMenuTool ? m_mainMenuTool->getGLMenu() : nullptr; }

void PhotoEditorImpl::setActiveMenu(PhotoEditorMenuType menuType)
{
    m_activeMenu = menuType;
    getUserInterface()->activeMenuChanged();
}

// The canvas.

void PhotoEditorImpl::draw()
{
    const GLLock::Scope gl;
    checkGLContext();
    if (!m_backgroundColorFetched && m_userInterface) {
        const std::uint32_t colour = m_userInterface->getBackgroundColor();
        for (int i = 0; i < 4; ++i)
            m_backgroundColor[i] = static_cast<float>((colour >> (24 - 8 * i)) & 0xFF) / 255.0f;
        m_backgroundColorFetched = true;
    }
    m_savedFramebuffer = static_cast<GLuint>(MyGL::getFramebufferBinding());
    m_viewChanged = false;
    if (PhotoEditorTool* tool = frontTool()) {
        tool->draw(m_display);
    } else if (m_display) {
        glViewport(0, 0, m_display->getWidth(), m_display->getHeight());
        glClearColor(m_backgroundColor[0], m_backgroundColor[1], m_backgroundColor[2], m_backgroundColor[3]);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    if (m_mainMenuTool)
        m_mainMenuTool->draw(m_display);
}

void PhotoEditorImpl::touch(int x, int y, TouchPhase phase, int touchId)
{
    const GLLock::Scope gl;
    checkGLContext();
    if (m_mainMenuTool && m_mainMenuTool->onTouch(m_display, x, y, phase, touchId))
        return;
    if (PhotoEditorTool* tool = frontTool())
        tool->onTouch(m_display, x, y, phase, touchId);
}

bool PhotoEditorImpl::wheel(int x, int y, float notches, bool precise)
{
    const GLLock::Scope gl;
    checkGLContext();
    // The menus work in display pixels, as the tools' touches do.
    const float scale = m_display ? m_display->getScale() : 1.0f;
    const int px = static_cast<int>(static_cast<float>(x) * scale);
    const int py = static_cast<int>(static_cast<float>(y) * scale);
    for (PhotoEditorTool* tool : {static_cast<PhotoEditorTool*>(m_mainMenuTool.get()), frontTool()}) {
        PhotoEditorGLMenu* menu = tool ? tool->getGLMenu() : nullptr;
        if (menu && menu->wheel(px, py, notches, precise)) {
            m_viewChanged = true;
            return true;
        }
    }
    return false;
}

bool PhotoEditorImpl::isTransitionActive()
{
    const GLLock::Scope gl;
    PhotoEditorTool* tool = frontTool();
    return tool && tool->isTransitionActive();
}

bool PhotoEditorImpl::needsRedraw()
{
    // The frame tick only tries: a busy lock means a worker draws meanwhile.
    const GLLock::TryScope gl;
    if (!gl.owns())
        return false;
    checkGLContext();
    if (!m_display)
        return false;
    bool redraw = m_mainMenuTool && m_mainMenuTool->needsRedraw();
    // The tool is asked on every check: it also moves a settling image on.
    if (PhotoEditorTool* tool = frontTool())
        redraw = tool->needsRedraw() || redraw;
    return redraw || m_viewChanged;
}

void PhotoEditorImpl::onDisplayChanged()
{
    const GLLock::Scope gl;
    for (PhotoEditorTool* tool : {m_mainMenuTool.get(), m_desktopTool.get(), m_overlayTool.get(), m_currentTool})
        if (tool)
            tool->performAction(KDisplayChanged, 0, 0);
}

// The action channel.

double PhotoEditorImpl::performAction(PhotoEditorActionId id, double a, double b)
{
    // A long action runs without the lock. The shell binds its long actions
    // to their tool when it asks for them (bindWorkerAction); a direct call
    // goes to the tool in front, which must stay so until it returns.
    std::optional<GLLock::Scope> gl;
    if (!isLongWorkerAction(id))
        gl.emplace();
    if (id == KResetParameters && m_userInterface)
        m_userInterface->onResetParameters();
    if (m_mainMenuTool) {
        const double answer = m_mainMenuTool->performAction(id, a, b);
        if (answer != kActionNotTaken)
            return answer;
    }
    if (id == KGetUndoDataSize)
        return m_desktopTool ? m_desktopTool->performAction(id, a, b) : 0.0;
    if (m_makingTool)
        return kActionNotTaken;
    if (PhotoEditorTool* tool = frontTool())
        return tool->performAction(id, a, b);
    return kActionNotTaken;
}

std::shared_ptr<BoundWorkerAction> PhotoEditorImpl::bindWorkerAction(PhotoEditorActionId id)
{
    const GLLock::Scope gl;
    PhotoEditorTool* tool = frontTool();
    return tool ? std::make_shared<BoundWorkerAction>(*tool, id) : nullptr;
}

void PhotoEditorImpl::showOriginal(bool show)
{
    const GLLock::Scope gl;
    if (m_desktopTool)
        m_desktopTool->performAction(KShowOriginal, show ? 1.0 : 0.0, 0.0);
    if (m_overlayTool)
        m_overlayTool->showOriginal(show);
    if (m_currentTool)
        m_currentTool->showOriginal(show);
    if (show) {
        const double visible = performAction(KIsApplyButtonVisible, 0, 0);
        m_applyButtonForOriginal = visible != 0.0 && visible != kActionNotTaken;
        if (m_applyButtonForOriginal)
            performAction(KSetApplyButtonVisibility, 0.0, 1.0);
        return;
    }
    if (m_applyButtonForOriginal)
        performAction(KSetApplyButtonVisibility, 1.0, 1.0);
    m_applyButtonForOriginal = false;
}

void PhotoEditorImpl::onIdle()
{
    const GLLock::Scope gl;
    if (PhotoEditorTool* tool = frontTool())
        tool->onIdle();
}

void PhotoEditorImpl::stopBackgroundWork()
{
    const GLLock::Scope gl;
    for (PhotoEditorTool* tool : {m_overlayTool.get(), m_currentTool})
        if (tool)
            tool->stopBackgroundWork();
}

// Tools.

void PhotoEditorImpl::ensureMainMenuTool()
{
    if (m_mainMenuTool || !m_userInterface || !m_toolFactory)
        return;
    m_mainMenuTool = m_toolFactory->createMainMenuTool();
    if (m_mainMenuTool)
        m_mainMenuTool->attach(this);
}

void PhotoEditorImpl::dropCurrentTool(bool keepChanges)
{
    if (!m_currentTool)
        return;
    PhotoEditorTool* leaving = m_currentTool;
    leaving->detach(keepChanges);
    m_currentTool = nullptr;
    if (leaving != m_desktopTool.get())
        m_editingTool.reset();
}

bool PhotoEditorImpl::switchToMenu(PhotoEditorMenuType menuType, bool keepChanges)
{
    const GLLock::Scope gl;
    checkGLContext();
    ensureMainMenuTool();

    if (menuType == m_activeMenu) {
        if (menuType != PhotoEditorMenuType::KNone && menuType != PhotoEditorMenuType::KDesktop)
            getUserInterface()->activeMenuChanged();
        return true;
    }

    if (menuType == PhotoEditorMenuType::KFirstScreen) {
        std::unique_ptr<PhotoEditorTool> overlay =
            m_toolFactory ? m_toolFactory->createTool(PhotoEditorMenuType::KFirstScreen) : nullptr;
        if (!overlay) {
            BRELVO_ERROR("Error creating tool for %d menu", static_cast<int>(menuType));
            return false;
        }
        m_overlayTool = std::move(overlay);
        m_overlayTool->attach(this);
        m_previousMenu = m_activeMenu;
        setActiveMenu(PhotoEditorMenuType::KFirstScreen);
        if (m_mainMenuTool)
            m_mainMenuTool->performAction(KSetApplyButtonVisibility, 0.0, 1.0);
        saveSession();
        return true;
    }

    if (m_activeMenu == PhotoEditorMenuType::KFirstScreen) {
        if (menuType == m_previousMenu) {
            // Back to the tool underneath, which kept its state: nobody is asked.
            if (m_overlayTool)
                m_overlayTool->detach(false);
            m_overlayTool.reset();
            m_previousMenu = PhotoEditorMenuType::KFirstScreen;
            setActiveMenu(menuType);
            if (m_currentTool) {
                m_currentTool->performAction(KShowControls, 0, 0);
                m_currentTool->updateUndoRedoState();
            }
            saveSession();
            return true;
        }
        // Ask before the overlay goes, so that a refusal leaves it open.
        if (!getUserInterface()->canSwitchToMenu(menuType))
            return false;
    } else if (!m_installingNewImage && !getUserInterface()->canSwitchToMenu(menuType)) {
        return false;
    }

    // A tool that cannot take its changes back stays, with nothing of the
    // switch begun; the caller tells the user. So does one whose changes,
    // kept, could not be laid in: it has told the user itself.
    if (!keepChanges && !m_installingNewImage && m_currentTool)
        m_currentTool->requireFilesToDropChanges();
    if (keepChanges && !m_installingNewImage && m_currentTool && !m_currentTool->applyBeforeLeaving()) {
        BRELVO_WARN("The tool's changes could not be laid in; it stays");
        return false;
    }

    // The new tool is made before anything leaves, so that a type without a
    // tool leaves the overlay and the current tool as they were.
    const bool toDesktop = menuType == PhotoEditorMenuType::KDesktop;
    std::unique_ptr<PhotoEditorTool> made;
    if ((!toDesktop || !m_desktopTool) && m_toolFactory) {
        // Its menu opens its ring as it builds, and the ring sends its
        // choices: the tool in front must not take them for its own.
        struct Making {
            bool& flag;
            bool before = std::exchange(flag, true);
            ~Making() { flag = before; }
        } making{m_makingTool};
        made = m_toolFactory->createTool(menuType);
    }
    if (!made && !(toDesktop && m_desktopTool)) {
        BRELVO_ERROR("Error creating tool for %d menu", static_cast<int>(menuType));
        return false;
    }

    if (m_overlayTool)
        m_overlayTool->detach(false);
    m_overlayTool.reset();
    dropCurrentTool(keepChanges);

    PhotoEditorTool* tool = nullptr;
    if (toDesktop) {
        if (!m_desktopTool)
            m_desktopTool = std::move(made);
        tool = m_desktopTool.get();
    } else {
        m_editingTool = std::move(made);
        tool = m_editingTool.get();
    }
    m_currentTool = tool;
    m_previousMenu = m_activeMenu;
    std::optional<PEToolNotOpenedError> failure;
    bool attached = false;
    try {
        attached = tool->attach(this);
    } catch (const PhotoEditorError& error) {
        failure.emplace(error);
    }
    if (!attached) {
        // What the leaving tool applied is a step of its own and stays; the
        // new tool goes, and the editor stands on the desktop, which is
        // never dropped, with the session saved for it.
        releaseUnopenedTool(tool, failure.has_value());
        if (tool != m_desktopTool.get())
            openDesktopAfterFailure();
        else
            setActiveMenu(PhotoEditorMenuType::KNone);
        saveSession();
        if (failure) {
            BRELVO_ERROR("The tool for %d menu could not be opened: %s", static_cast<int>(menuType), failure->what());
            throw *failure;
        }
        BRELVO_ERROR("The tool for %d menu could not be activated", static_cast<int>(menuType));
        return false;
    }
    setActiveMenu(menuType);
    saveSession();
    return true;
}

void PhotoEditorImpl::releaseUnopenedTool(PhotoEditorTool* tool, bool begun)
{
    // A tool that refused to attach took nothing; one whose start failed
    // midway gives back what it had taken.
    if (begun) {
        try {
            tool->detach(false);
        } catch (const PhotoEditorError& error) {
            BRELVO_WARN("a tool that could not be opened did not let go cleanly: %s", error.what());
        }
    }
    m_currentTool = nullptr;
    if (tool != m_desktopTool.get())
        m_editingTool.reset();
}

void PhotoEditorImpl::openDesktopAfterFailure()
{
    if (!m_desktopTool && m_toolFactory)
        m_desktopTool = m_toolFactory->createTool(PhotoEditorMenuType::KDesktop);
    bool attached = false;
    if (m_desktopTool) {
        m_currentTool = m_desktopTool.get();
        try {
            attached = m_desktopTool->attach(this);
        } catch (const PhotoEditorError& error) {
            BRELVO_ERROR("The desktop could not be opened either: %s", error.what());
            releaseUnopenedTool(m_desktopTool.get(), true);
        }
        if (!attached)
            m_currentTool = nullptr;
    }
    // With no tool at all the editor names no menu, so that any later
    // switch opens its tool afresh.
    setActiveMenu(attached ? PhotoEditorMenuType::KDesktop : PhotoEditorMenuType::KNone);
}

void PhotoEditorImpl::deleteEditingTools()
{
    if (m_overlayTool)
        m_overlayTool->detach(false);
    m_overlayTool.reset();
    if (m_currentTool) {
        try {
            m_currentTool->detach(false);
        } catch (const PhotoEditorError& error) {
            // The document goes with its tools: changes that cannot be
            // taken back have nothing left to take back.
            BRELVO_WARN("a tool left with the document kept its changes: %s", error.what());
        }
    }
    m_currentTool = nullptr;
    m_editingTool.reset();
    m_desktopTool.reset();
}

void PhotoEditorImpl::onNewImageLoaded(ImageSplit* image)
{
    const GLLock::Scope gl;
    checkGLContext();
    if (!m_mainMenuTool && m_userInterface)
        ensureMainMenuTool();
    if (!m_userInterface)
        base::fatal("setUserInterface should be set before onNewImageLoaded call");
    if (!m_display)
        base::fatal("setDisplay should be called before onNewImageLoaded call");

    // The new layer is made first: storing its tiles' copies and loading
    // their textures are what a full disk or a bad tile file makes fail, and
    // then the open document and its tools are still all there.
    std::unique_ptr<ImageSplitLayer> layer(ImageSplitLayer::create(*image));
    layer->getImageSplit()->loadMissingTextures(0, 0);

    deleteEditingTools();
    m_imageSaved = true;
    m_layerArray->clear();
    m_drawBufferRegion = TDrawBufferRegion();
    m_imageShiftX = 0;
    m_imageShiftY = 0;
    m_imageScale = 0x10000;
    m_viewChanged = true;

    m_layerArray->setCanvasSize(image->m_image_width, image->m_image_height);
    m_layerArray->insertLayer(layer.release(), 0);

    m_userInterface->setUndoRedoEnabled(false, false);
    fitImage(nullptr);
    m_activeMenu = PhotoEditorMenuType::KNone;
    // Every tool is gone already, so there is nothing the shell could want
    // to keep; and this runs on a worker, where no dialog may be asked. A
    // desktop that fails to start leaves the later switches asking again.
    {
        struct Installing {
            bool& flag;
            bool before = std::exchange(flag, true);
            ~Installing() { flag = before; }
        } installing{m_installingNewImage};
        switchToMenu(PhotoEditorMenuType::KDesktop, false);
    }
    m_userInterface->onLayersChanged();
}

bool PhotoEditorImpl::hasUnappliedChanges()
{
    const GLLock::Scope gl;
    return m_currentTool && m_currentTool->hasUnappliedChanges();
}

int PhotoEditorImpl::getImageWidth()
{
    return (m_alternateLayerArray ? m_alternateLayerArray : m_layerArray)->getCanvasWidth();
}

int PhotoEditorImpl::getImageHeight()
{
    return (m_alternateLayerArray ? m_alternateLayerArray : m_layerArray)->getCanvasHeight();
}

void PhotoEditorImpl::onMemoryWarning()
{
    const GLLock::Scope gl;
    checkGLContext();
    if (m_mainMenuTool)
        m_mainMenuTool->onMemoryWarning();
    if (m_desktopTool && m_desktopTool.get() != m_currentTool)
        m_desktopTool->onMemoryWarning();
    if (m_currentTool)
        m_currentTool->onMemoryWarning();
    releaseZeroBuffer();
}

void PhotoEditorImpl::releaseGLResources()
{
    const GLLock::Scope gl;
    checkGLContext();
    m_layerArray->unloadTextures();
    if (m_alternateLayerArray) {
        m_alternateLayerArray->unloadTextures();
        m_alternateLayerArray.reset();
    }
    if (m_mainMenuTool)
        m_mainMenuTool->onGLContextLost();
    m_mainMenuTool.reset();
    if (m_overlayTool)
        m_overlayTool->onGLContextLost();
    if (BrelvoResourceManager* resources = ResourceManagerImpl::instance())
        resources->releaseAll();
    if (m_drawBufferTexture != 0)
        MyGL::deleteTextures(1, &m_drawBufferTexture);
    m_drawBufferTexture = 0;
}

void PhotoEditorImpl::createGLResources()
{
    const GLLock::Scope gl;
    checkGLContext();
    // A framebuffer rebuild keeps the context: what exists stays, and the
    // tools keep their textures. Only a new context (or a released one)
    // makes everything afresh.
    const bool framebuffersAlive = isLiveFramebuffer(m_scratchFramebuffer) && isLiveFramebuffer(m_drawBufferFramebuffer);
    const bool textureAlive = m_drawBufferTexture != 0 && glIsTexture(m_drawBufferTexture);
    if (framebuffersAlive && textureAlive)
        return;
    for (PhotoEditorTool* tool : {m_mainMenuTool.get(), m_overlayTool.get(), m_currentTool})
        if (tool)
            tool->onGLContextCreated();
    if (!textureAlive) {
        const std::vector<std::uint8_t> white(static_cast<size_t>(m_drawBufferSide) * m_drawBufferSide * 4, 255);
        m_drawBufferTexture =
            MyGL::texImage2D(GL_RGBA, GL_UNSIGNED_BYTE, white.data(), m_drawBufferSide, m_drawBufferSide, 4, 0);
    }
    if (!framebuffersAlive) {
        GLuint framebuffers[2] = {};
        MyGL::genFramebuffers(2, framebuffers);
        m_drawBufferFramebuffer = framebuffers[0];
        m_scratchFramebuffer = framebuffers[1];
        // A name becomes a framebuffer when it is first bound.
        const int saved = MyGL::getFramebufferBinding();
        MyGL::bindFramebuffer(m_drawBufferFramebuffer);
        MyGL::bindFramebuffer(m_scratchFramebuffer);
        MyGL::bindFramebuffer(static_cast<GLuint>(saved));
    }
}

void PhotoEditorImpl::unloadLayerTextures()
{
    const GLLock::Scope gl;
    checkGLContext();
    if (m_layerArray->getCurrentLayerIndex() >= 0)
        m_layerArray->unloadTextures();
}

void PhotoEditorImpl::reloadLayerTextures()
{
    const GLLock::Scope gl;
    checkGLContext();
    if (m_layerArray->getCurrentLayerIndex() >= 0)
        m_layerArray->loadMissingTextures(0.0, 1.0);
}

void PhotoEditorImpl::setInterfaceOrientation(int orientation)
{
    const GLLock::Scope gl;
    if (m_overlayTool)
        m_overlayTool->setInterfaceOrientation(orientation);
    if (m_currentTool)
        m_currentTool->setInterfaceOrientation(orientation);
}

void PhotoEditorImpl::undo()
{
    const GLLock::Scope gl;
    checkGLContext();
    if (PhotoEditorTool* tool = frontTool())
        tool->undo(true);
}

void PhotoEditorImpl::redo()
{
    const GLLock::Scope gl;
    checkGLContext();
    if (PhotoEditorTool* tool = frontTool())
        tool->redo(true);
}

// The document.

PhotoEditorLayer* PhotoEditorImpl::getLayer(int index) { return m_layerArray->getLayer(index); }

PhotoEditorLayer* PhotoEditorImpl::getCurrentLayer() { return m_layerArray->getCurrentLayer(); }

bool PhotoEditorImpl::isValidLayerIndex(int index) { return index >= 0 && index < m_layerArray->getCount(); }

void PhotoEditorImpl::swapLayerArray(PhotoEditorLayerArray*& array, bool notifyDesktop)
{
    PhotoEditorLayerArray* previous = m_layerArray.release();
    m_layerArray.reset(array);
    array = previous;
    if (m_overlayTool)
        m_overlayTool->onLayerArraySwapped();
    if (m_currentTool)
        m_currentTool->onLayerArraySwapped();
    if (notifyDesktop && m_desktopTool && m_desktopTool.get() != m_currentTool)
        m_desktopTool->onLayerArraySwapped();
}

void PhotoEditorImpl::swapAlternateLayerArray(PhotoEditorLayerArray*& array)
{
    PhotoEditorLayerArray* previous = m_alternateLayerArray.release();
    m_alternateLayerArray.reset(array);
    array = previous;
}

bool PhotoEditorImpl::setCurrentLayer(int index)
{
    if (!isValidLayerIndex(index))
        return false;
    m_layerArray->setCurrentLayerIndex(index);
    if (m_currentTool)
        m_currentTool->onCurrentLayerChanged();
    getUserInterface()->onLayersChanged();
    return true;
}

bool PhotoEditorImpl::removeLayer(int index)
{
    if (!isValidLayerIndex(index))
        return false;
    std::unique_ptr<PhotoEditorLayer> layer(m_layerArray->removeLayer(index));
    layer->releaseTiles();
    layer.reset();
    if (m_currentTool)
        m_currentTool->onLayerRemoved(index);
    getUserInterface()->onLayerRemoved(index);
    return true;
}

std::optional<std::vector<std::uint8_t>> PhotoEditorImpl::loadBundleFile(const std::string& name)
{
    if (!m_userInterface)
        return std::nullopt;
    return m_userInterface->loadBundleFile(name);
}

GLuint PhotoEditorImpl::loadTexture(const std::string& name, int& width, int& height)
{
    return getUserInterface()->loadTexture(name, width, height, 0, true);
}
