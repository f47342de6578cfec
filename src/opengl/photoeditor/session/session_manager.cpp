#include "opengl/photoeditor/session/session_manager.h"

#include "base/log.h"
#include "opengl/photoeditor/photo_editor_error.h"

#include <algorithm>
#include <memory>
#include <mutex>

namespace {

// Ids that are taken by another window or left over are skipped when a
// session is created; this many in a row means the folder is unusable.
constexpr int kCreateAttempts = 1000;

std::mutex g_connection;
SessionHost* g_host = nullptr;
SessionManagerImpl::RootObject g_editor;
std::unique_ptr<SessionManagerImpl> g_manager;

}  // namespace

SessionManagerImpl::SessionManagerImpl(SessionHost& host, RootObject editor)
    : m_host(host), m_editor(std::move(editor))
{
    reloadSessionIds();
    m_state.lastId = m_state.sessionIds.empty() ? 0 : m_state.sessionIds.back();
    createSession();
}

void SessionManagerImpl::connect(SessionHost* host, RootObject editor)
{
    const std::lock_guard lock(g_connection);
    g_host = host;
    g_editor = std::move(editor);
    // A later editor in the same process (the flow tests launch one after
    // another) gets a manager of its own over its host, as a new process
    // would. The earlier one is let go undestroyed, so that what the earlier
    // editor still holds of its storages stays valid.
    if (g_manager)
        static_cast<void>(g_manager.release());
}

SessionManager* SessionManagerImpl::instance()
{
    const std::lock_guard lock(g_connection);
    if (!g_manager) {
        if (!g_host)
            base::fatal("The session manager is used before its host is connected");
        g_manager = std::make_unique<SessionManagerImpl>(*g_host, g_editor);
    }
    return g_manager.get();
}

void SessionManagerImpl::reloadSessionIds()
{
    m_state.sessionIds = m_host.getAvailableSessionIds();
    m_state.restorableId = m_host.getLastSessionId();
    std::sort(m_state.sessionIds.begin(), m_state.sessionIds.end());
}

void SessionManagerImpl::addId(int id)
{
    if (std::find(m_state.sessionIds.begin(), m_state.sessionIds.end(), id) == m_state.sessionIds.end())
        m_state.sessionIds.push_back(id);
    std::sort(m_state.sessionIds.begin(), m_state.sessionIds.end());
}

void SessionManagerImpl::installDocuments(std::unique_ptr<session::SessionDocument> main,
                                          std::unique_ptr<session::SessionDocument> active)
{
    m_mainStorage.reset();
    m_activeStorage.reset();
    m_mainDocument = std::move(main);
    m_activeDocument = std::move(active);
    m_mainStorage = std::make_unique<MainSessionStorage>(m_mainDocument, m_registry);
    m_activeStorage = std::make_unique<ActiveSessionStorage>(m_activeDocument, m_registry);
}

bool SessionManagerImpl::createSession()
{
    for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
        const int id = ++m_state.lastId;
        if (!m_host.setActiveSession(id, SessionActivation::KCreate)) {
            if (!m_host.canCreateAnotherSession())
                break;
            continue;
        }
        m_state.currentId = id;
        addId(id);
        installDocuments(session::SessionDocument::createEmpty(), session::SessionDocument::createEmpty());
        saveStorage();
        return true;
    }
    BRELVO_ERROR("Cannot create a new editing session");
    return false;
}

void SessionManagerImpl::closeCurrentSession()
{
    if (m_activeDocument)
        m_activeDocument->setClosed(true);
    if (m_mainDocument)
        m_mainDocument->setClosed(true);
    saveStorage();
    m_registry.clearAll();
}

bool SessionManagerImpl::readSession(int id)
{
    const auto mainText = m_host.readSessionData("main.xml");
    if (!mainText || mainText->empty()) {
        BRELVO_WARN("Error while opening main section of session (id=%d). Empty data.", id);
        return false;
    }
    const auto activeText = m_host.readSessionData("active.xml");
    if (!activeText || activeText->empty()) {
        BRELVO_WARN("Error while opening active section of session (id=%d). Empty data.", id);
        return false;
    }
    auto main = session::SessionDocument::parse(*mainText);
    auto active = main ? session::SessionDocument::parse(*activeText) : nullptr;
    if (!main || !active) {
        BRELVO_WARN("Open session (id=%d) canceled.", id);
        return false;
    }
    installDocuments(std::move(main), std::move(active));
    return true;
}

bool SessionManagerImpl::openSession(int id)
{
    if (std::find(m_state.sessionIds.begin(), m_state.sessionIds.end(), id) == m_state.sessionIds.end()) {
        BRELVO_WARN("Trying to open not existing session (id=%d)", id);
        return false;
    }
    const int previous = m_state.currentId;
    closeCurrentSession();
    m_openedDamaged = false;
    if (m_host.setActiveSession(id, SessionActivation::KOpen)) {
        if (readSession(id)) {
            m_state.currentId = id;
            return true;
        }
        // Taken, so no other window works in it: what it holds is unusable.
        m_openedDamaged = true;
    }
    // Back to the previous session, whose documents are still in memory; they
    // were written into its own directory when it was closed.
    if (!m_host.setActiveSession(previous, SessionActivation::KOpen)) {
        BRELVO_WARN("Previous session (id=%d) cannot be taken back; starting a new one", previous);
        createSession();
    }
    return false;
}

bool SessionManagerImpl::closeAndCreateSession()
{
    closeCurrentSession();
    return createSession();
}

bool SessionManagerImpl::deleteSession(int id)
{
    if (std::find(m_state.sessionIds.begin(), m_state.sessionIds.end(), id) == m_state.sessionIds.end()) {
        BRELVO_WARN("Trying to open not existing session (id=%d)", id);
        return false;
    }
    if (id == m_state.currentId)
        closeAndCreateSession();
    m_state.sessionIds.erase(std::find(m_state.sessionIds.begin(), m_state.sessionIds.end(), id));
    return m_host.removeSessionDirectory(id);
}

bool SessionManagerImpl::deleteOtherSessions()
{
    reloadSessionIds();
    addId(m_state.currentId);
    const std::vector<int> ids = m_state.sessionIds;
    for (const int id : ids)
        if (id != m_state.currentId && !deleteSession(id))
            return false;
    return true;
}

bool SessionManagerImpl::restoreSession()
{
    if (m_state.restorableId <= 0)
        return false;
    const int previous = m_state.currentId;
    if (!openSession(m_state.restorableId)) {
        BRELVO_WARN("Restore operation canceled");
        if (m_openedDamaged)
            forgetDamagedSession(m_state.restorableId);
        return false;
    }
    SessionObject* editor = m_editor ? m_editor() : nullptr;
    const bool hasEditor =
        editor && session::findNamedElement(m_mainDocument->sessionElement(), "object", "PhotoEditor");
    bool read = false;
    // A session that ran short of memory on the way is kept for a later try;
    // any other failure (what it names cannot exist, its files are gone or
    // cut) is damage.
    bool damaged = !hasEditor;
    if (hasEditor) {
        m_registry.clearAll();
        m_mainStorage->setLoading(true);
        m_activeStorage->setLoading(true);
        try {
            m_mainStorage->serializeObject("PhotoEditor", editor, false);
            read = true;
        } catch (const PEMissingDataError& error) {
            BRELVO_WARN("Restore operation canceled: %s", error.what());
            damaged = true;
        } catch (const PEMemoryError& error) {
            BRELVO_WARN("Restore operation canceled, out of memory: %s", error.what());
        } catch (const PhotoEditorError& error) {
            BRELVO_WARN("Restore operation canceled: %s", error.what());
            damaged = true;
        }
        m_mainStorage->setLoading(false);
        m_activeStorage->setLoading(false);
        m_registry.clearAll();
    } else {
        BRELVO_WARN("Session (id=%d) holds no editor. Restore operation canceled", m_state.currentId);
    }
    if (read)
        return true;
    // Work goes on in the session that was current before, as after a failed
    // open: its documents are on disk as closing it wrote them. The damaged
    // session's documents in memory are written nowhere.
    const int refused = m_state.currentId;
    if (m_host.setActiveSession(previous, SessionActivation::KOpen) && readSession(previous)) {
        m_state.currentId = previous;
    } else {
        BRELVO_WARN("Previous session (id=%d) cannot be taken back; starting a new one", previous);
        installDocuments(session::SessionDocument::createEmpty(), session::SessionDocument::createEmpty());
        createSession();
    }
    if (damaged)
        forgetDamagedSession(refused);
    return false;
}

void SessionManagerImpl::forgetDamagedSession(int id)
{
    // It would be refused again at every Continue: it is offered no more,
    // now or after a restart. Its folder stays, as the other sessions do,
    // until new work is opened over it: what was refused is still the
    // user's work, and a refusal is only as sure as the check that made it.
    if (m_state.restorableId == id)
        m_state.restorableId = 0;
    m_host.forgetLastSession(id);
    BRELVO_WARN("The refused session (id=%d) is kept until another photo is opened", id);
}

std::string SessionManagerImpl::mainText() const { return m_mainDocument ? m_mainDocument->print() : std::string(); }

std::string SessionManagerImpl::activeText() const
{
    return m_activeDocument ? m_activeDocument->print() : std::string();
}

void SessionManagerImpl::saveStorage()
{
    if (!m_activeDocument || !m_mainStorage) {
        BRELVO_WARN("saveStorage called but there is nothing to save (main or active storage is empty).");
        return;
    }
    m_host.writeSessionDocuments({SessionFile{"main.xml", mainText()}, SessionFile{"active.xml", activeText()}});
}
