#include "base/log.h"
#include "opengl/photoeditor/gl_display.h"
#include "opengl/photoeditor/image_split.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/photoeditor/photo_editor_error.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/photo_editor_layer.h"
#include "opengl/photoeditor/photo_editor_layer_array.h"
#include "opengl/photoeditor/photo_editor_tool.h"
#include "opengl/photoeditor/photo_editor_user_interface.h"
#include "opengl/photoeditor/session/session_manager.h"
#include "opengl/photoeditor/session/session_storage.h"
#include "opengl/photoeditor/tools/desktop_photo_editor_tool.h"
#include "opengl/photoeditor/undo/undo_redo_queue.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <optional>
#include <utility>
#include <vector>

// The editor in an editing session, and the history panel's questions,
// which the desktop tool answers.

const std::string& PhotoEditorImpl::getTypeName() const
{
    static const std::string name = "PhotoEditorImpl";
    return name;
}

void PhotoEditorImpl::reportLoadProgress(SessionStorage* storage, double progress)
{
    if (storage->isLoading() && m_userInterface)
        m_userInterface->performUIAction(PhotoEditorActionId::KReportProgress, progress, 0.0);
}

void PhotoEditorImpl::serialize(SessionStorage* storage)
{
    const bool loading = storage->isLoading();
    const PhotoEditorMenuType oldActive = m_activeMenu;
    // Reading loads tile textures: the restore may come from any thread.
    const GLLock::Scope gl;
    if (loading) {
        checkGLContext();
        // The tools of the session being left go before the document is
        // replaced: leaving without keeping changes reverts the document,
        // which must not happen to the one being read.
        if (m_overlayTool)
            m_overlayTool->detach(false);
        m_overlayTool.reset();
        if (m_currentTool && oldActive != PhotoEditorMenuType::KDesktop) {
            m_currentTool->detach(false);
            m_currentTool = nullptr;
            m_editingTool.reset();
        }
    }
    int active = static_cast<int>(m_activeMenu);
    int previous = static_cast<int>(m_previousMenu);
    serializeValue(storage, "active_menu", active);
    serializeValue(storage, "prev_active_menu", previous);
    if (loading) {
        // A damaged document may carry any number here.
        m_activeMenu = active >= 0 && active <= kLastMenuType ? static_cast<PhotoEditorMenuType>(active)
                                                               : PhotoEditorMenuType::KNone;
        m_previousMenu = previous >= 0 && previous <= kLastMenuType ? static_cast<PhotoEditorMenuType>(previous)
                                                                     : PhotoEditorMenuType::KNone;
        reportLoadProgress(storage, 0.01);
        if (m_layerArray->getCount() >= 2) {
            BRELVO_WARN("Something wrong!!!");
            while (m_layerArray->getCount() > 0) {
                std::unique_ptr<PhotoEditorLayer> layer(m_layerArray->removeLayer(0));
                layer->releaseTiles();
            }
        }
    }

    PhotoEditorLayerArray* layers = loading ? nullptr : m_layerArray.get();
    creator<PhotoEditorLayerArray*> layersCreator(&layers);
    try {
        {
            // The layers' tiles are most of the reading: they are read once
            // every layer is known, so that the dial can count them.
            std::optional<ImageSplit::NotingTileReads> noting;
            if (loading)
                noting.emplace();
            storage->serializeCompound("layer_array", layers, &layersCreator);
        }
        if (loading && layers)
            readLayerTiles(*layers, storage, 0.01, 0.6);
    } catch (const PhotoEditorError&) {
        // A tile that cannot be read ends the restore: the editor is left
        // empty, and the half-read document goes, leaving its files to the
        // session on disk.
        if (loading) {
            if (layers)
                forgetTiles(*layers);
            delete layers;
            resetAfterFailedLoad();
        }
        throw;
    }
    if (loading && layers) {
        m_layerArray->clear();
        m_layerArray.reset(layers);
    }
    reportLoadProgress(storage, 0.6);

    serializeValue(storage, "layer_id_sequence", m_layerIdSequence);
    serializeValue(storage, "history_id_sequence", m_historyIdSequence);
    serializeValue(storage, "global_history", m_globalHistory);
    creator<TDrawBufferRegion> inPlace;
    storage->serializeObjectAt("draw_buffer_region", &m_drawBufferRegion, &inPlace, false);
    serializeValue(storage, "image_shift_x", m_imageShiftX);
    serializeValue(storage, "image_shift_y", m_imageShiftY);
    serializeValue(storage, "image_scale", m_imageScale);
    // The view is kept in display pixels, and the window of a later run may
    // differ in size or scale: the display's size goes with it, so that a
    // session from an older run (which lacks it) is taken as it stands.
    const base::IntSize current = m_display ? base::IntSize(m_display->getWidth(), m_display->getHeight())
                                            : base::IntSize(0, 0);
    base::IntSize stored = current;
    serializeValue(storage, "display_width", stored.width);
    serializeValue(storage, "display_height", stored.height);
    serializeValue(storage, "positioning_done", m_positioningDone);
    serializeValue(storage, "image_saved", m_imageSaved);
    serializeValue(storage, "apply_button_for_original", m_applyButtonForOriginal);
    if (loading && m_imageScale <= 0)
        m_imageScale = 0x10000;
    if (loading)
        fitViewToDisplay(stored, current);

    PhotoEditorTool* desktop = loading ? nullptr : m_desktopTool.get();
    creator<PhotoEditorTool*> desktopCreator(&desktop);
    try {
        // An editor without a desktop tool writes no entry for it.
        if (loading || desktop)
            storage->serializeCompound("desktop_tool", desktop, &desktopCreator);
    } catch (const PhotoEditorError&) {
        // The half-read desktop tool is left as it is: its history names
        // files of the session on disk, which deleting it would give up.
        if (loading)
            resetAfterFailedLoad();
        throw;
    }
    if (loading && desktop) {
        if (m_currentTool == m_desktopTool.get())
            m_currentTool = nullptr;
        m_desktopTool.reset(desktop);
    }
    reportLoadProgress(storage, 0.7);

    // The host object is the shell's: it reads itself in place.
    if (m_userInterface)
        storage->serializeCompound("user_interface", m_userInterface, nullptr);
    reportLoadProgress(storage, 0.9);

    if (loading)
        loadToolsFromSession(storage, oldActive);
}

void PhotoEditorImpl::readLayerTiles(PhotoEditorLayerArray& layers, SessionStorage* storage, double from, double to)
{
    std::vector<ImageSplit*> splits;
    int total = 0;
    for (int i = 0; i < layers.getCount(); ++i)
        if (ImageSplit* split = layers.getLayer(i)->getImageSplit()) {
            splits.push_back(split);
            total += split->countNotedTiles();
        }
    int done = 0;
    for (ImageSplit* split : splits)
        split->readNotedTiles([&] {
            ++done;
            reportLoadProgress(storage, from + (to - from) * done / total);
        });
}

void PhotoEditorImpl::fitViewToDisplay(base::IntSize stored, base::IntSize current)
{
    if (stored == current || stored.width <= 0 || stored.height <= 0 || current.width <= 0 || current.height <= 0)
        return;
    // The same part of the photo, about the middle of the display, at the
    // same share of the display.
    const double k = std::min(double(current.width) / stored.width, double(current.height) / stored.height);
    m_imageShiftX = static_cast<int>(std::lround(current.width / 2.0 - k * (stored.width / 2.0 - m_imageShiftX)));
    m_imageShiftY = static_cast<int>(std::lround(current.height / 2.0 - k * (stored.height / 2.0 - m_imageShiftY)));
    m_imageScale = std::max(1, static_cast<int>(std::lround(m_imageScale * k)));
    m_viewChanged = true;
}

void PhotoEditorImpl::resetAfterFailedLoad()
{
    // What was read names the files of the session on disk, which stays
    // whole for another try.
    const KeepingFiles keep(*this);
    m_currentTool = nullptr;
    m_editingTool.reset();
    m_desktopTool.reset();
    m_layerArray->clear();
    m_activeMenu = PhotoEditorMenuType::KNone;
    m_previousMenu = PhotoEditorMenuType::KNone;
    m_imageShiftX = 0;
    m_imageShiftY = 0;
    m_imageScale = 0x10000;
    m_imageSaved = true;
    m_viewChanged = true;
}

void PhotoEditorImpl::loadToolsFromSession(SessionStorage* storage, PhotoEditorMenuType)
{
    if (m_activeMenu == PhotoEditorMenuType::KDesktop) {
        m_currentTool = m_desktopTool.get();
    } else if (m_activeMenu != PhotoEditorMenuType::KNone) {
        m_currentTool = nullptr;
        m_editingTool.reset();
        if (m_sessionManager) {
            if (SessionStorage* active = m_sessionManager->getActiveStorage()) {
                PhotoEditorTool* tool = nullptr;
                creator<PhotoEditorTool*> toolCreator(&tool);
                try {
                    active->serializeCompound("ActiveMenu", nullptr, &toolCreator);
                } catch (const PhotoEditorError&) {
                    // The half-read tool is left as it is, with the files it names.
                    resetAfterFailedLoad();
                    throw;
                }
                m_editingTool.reset(tool);
                m_currentTool = tool;
            }
        }
    }
    try {
        checkLoadedSession();
    } catch (const PhotoEditorError&) {
        resetAfterFailedLoad();
        throw;
    }
    reportLoadProgress(storage, 1.0);
    if (m_userInterface)
        m_userInterface->activeMenuChanged();
    // A tool read back is not attached again, and attaching is where the
    // desktop tells the history panel what Undo and Redo can reach.
    if (m_currentTool && m_currentTool == m_desktopTool.get())
        m_currentTool->updateUndoRedoState();
}

void PhotoEditorImpl::checkLoadedSession()
{
    std::map<int, bool> known;
    auto fileExists = [this, &known](int file) {
        auto [entry, fresh] = known.try_emplace(file, false);
        if (fresh)
            entry->second = m_userInterface && m_userInterface->hasUndoData(file);
        return entry->second;
    };
    auto splitDamage = [&fileExists](const ImageSplit* split) -> std::string {
        for (int k = 0; split && k < split->tileCount(); ++k)
            if (const int file = split->m_texture_presave_index[k]; file != 0 && !fileExists(file))
                return "undo file " + std::to_string(file) + " of a tile is missing";
        return {};
    };
    std::string damage;
    for (int i = 0; damage.empty() && i < m_layerArray->getCount(); ++i)
        damage = splitDamage(m_layerArray->getLayer(i)->getImageSplit());
    for (PhotoEditorTool* tool : {m_desktopTool.get(), m_editingTool.get()}) {
        if (auto* common = dynamic_cast<PhotoEditorToolCommon*>(tool); common && damage.empty())
            damage = common->getUndoQueue().findDamage();
        auto* desktop = dynamic_cast<DesktopPhotoEditorTool*>(tool);
        for (int i = 0; desktop && damage.empty() && i < desktop->getImages().getCount(); ++i) {
            const PhotoEditorImage* record = desktop->getImages().getImage(i);
            if (record->undo_redo)
                damage = record->undo_redo->findDamage();
        }
    }
    if (damage.empty())
        return;
    BRELVO_WARN("The editing session is damaged: %s", damage.c_str());
    throw PEDamagedSessionError(damage);
}

void PhotoEditorImpl::saveMainObject()
{
    if (!m_sessionManager)
        return;
    if (SessionStorage* main = m_sessionManager->getMainStorage())
        main->serializeObject("PhotoEditor", this, false);
}

void PhotoEditorImpl::saveSession()
{
    const GLLock::Scope gl;
    if (m_activeMenu == PhotoEditorMenuType::KFirstScreen || !m_sessionManager)
        return;
    saveMainObject();
    if (m_currentTool)
        m_currentTool->saveActiveState();
    m_sessionManager->saveStorage();
}

HistoryProvider* PhotoEditorImpl::historyProvider() const { return dynamic_cast<HistoryProvider*>(m_desktopTool.get()); }

int PhotoEditorImpl::getHistoryCount()
{
    const GLLock::Scope gl;
    HistoryProvider* provider = historyProvider();
    if (!provider) {
        BRELVO_WARN("There is no provider to get number of history items!");
        return 0;
    }
    return provider->getHistoryCount();
}

void PhotoEditorImpl::getHistoryItem(int index, HistoryItem& item)
{
    const GLLock::Scope gl;
    HistoryProvider* provider = historyProvider();
    if (!provider) {
        BRELVO_WARN("There is no history provider to get specified history item!");
        item = HistoryItem();
        return;
    }
    if (!provider->getHistoryItem(index, item))
        base::fatal("Cannot get history data for index: %d!", index);
}

bool PhotoEditorImpl::revertToHistoryItem(int index)
{
    const GLLock::Scope gl;
    checkGLContext();
    HistoryProvider* provider = historyProvider();
    bool result = false;
    const auto canvasSize = [this] {
        return m_layerArray ? std::pair(m_layerArray->getCanvasWidth(), m_layerArray->getCanvasHeight())
                            : std::pair(0, 0);
    };
    const auto sizeBefore = canvasSize();
    if (provider)
        result = provider->revertToHistoryItem(index);
    else
        BRELVO_WARN("There is no history provider to revert changes!");
    // A step across a crop gives the photo another size: the view kept for
    // the old one would draw it too large or too small, so it is fitted.
    if (canvasSize() != sizeBefore)
        fitImage(nullptr);
    m_imageSaved = index == 0;
    return result;
}

int PhotoEditorImpl::getCurrentHistoryIndex()
{
    const GLLock::Scope gl;
    HistoryProvider* provider = historyProvider();
    return provider ? provider->getCurrentHistoryIndex() : -1;
}

void PhotoEditorImpl::clearHistory()
{
    const GLLock::Scope gl;
    checkGLContext();
    if (m_desktopTool)
        m_desktopTool->clearHistory();
}

void PhotoEditorImpl::restoreLastHistoryStep()
{
    const GLLock::Scope gl;
    checkGLContext();
    if (m_desktopTool)
        m_desktopTool->restoreLastCommit();
}

void PhotoEditorImpl::addHistoryPoint(const std::string& caption, double from, double to)
{
    recordHistoryPoint(caption, from, to, true);
}

void PhotoEditorImpl::addHistoryPointKeepingChange(const std::string& caption, double from, double to)
{
    recordHistoryPoint(caption, from, to, false);
}

void PhotoEditorImpl::recordHistoryPoint(const std::string& caption, double from, double to, bool restoreOnFailure)
{
    const GLLock::Scope gl;
    checkGLContext();
    if (!m_desktopTool)
        return;
    // A step whose files are not on disk is no step: the tool's apply fails
    // with the disk error, before the history or the session names them.
    try {
        if (m_userInterface)
            m_userInterface->confirmUndoDataWritten();
    } catch (const PhotoEditorError&) {
        // The tool's change stays unapplied, so the photo shows it no more,
        // unless the change is the photo itself and its tool holds it.
        if (restoreOnFailure)
            m_desktopTool->restoreLastCommit();
        throw;
    }
    // The history point saves the session: the document must already count
    // as modified in what it writes, or a restored photo would pass as saved.
    m_imageSaved = false;
    if (auto* desktop = dynamic_cast<DesktopPhotoEditorTool*>(m_desktopTool.get()); desktop && !restoreOnFailure)
        desktop->commitToHistoryKeepingChange(caption, from, to);
    else
        m_desktopTool->commitToHistory(caption, from, to);
}
