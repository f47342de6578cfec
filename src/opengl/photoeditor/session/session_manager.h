#pragma once

#include "opengl/photoeditor/session/session_document.h"
#include "opengl/photoeditor/session/session_host.h"
#include "opengl/photoeditor/session/session_registry.h"
#include "opengl/photoeditor/session/session_storage_impl.h"

#include <functional>
#include <memory>
#include <vector>

/// The manager's view of the sessions.
struct SessionManagerState {
    std::vector<int> sessionIds;  ///< the existing sessions, ascending
    int currentId = 0;            ///< the session whose documents are in memory
    int restorableId = 0;         ///< the session to continue after a restart, as the host remembered it
    int lastId = 0;               ///< the largest id handed out
};

/// Which editing session is current, with its two documents in memory:
/// main.xml (the editor object graph, root object "PhotoEditor") and
/// active.xml (the open tool, "ActiveMenu"). There is always a current
/// session, whose directory exists and holds both documents.
///
/// Not synchronised: one thread at a time (restores run on a worker that
/// holds the GL context, everything else on the main thread).
class SessionManager {
public:
    virtual ~SessionManager() = default;

    virtual SessionManagerState* getState() = 0;
    /// A new, empty session becomes current and is written.
    virtual bool createSession() = 0;
    /// Closes the current session and reads session `id`; on failure the
    /// previous session stays current and false is answered.
    virtual bool openSession(int id) = 0;
    virtual bool closeAndCreateSession() = 0;
    virtual bool deleteSession(int id) = 0;
    /// Deletes every session but the current one.
    virtual bool deleteOtherSessions() = 0;
    /// Opens the remembered session and reads the editor back from it. False
    /// when there is none, when it does not open, or when the editor could not
    /// be read whole; the session current before stays current. A session
    /// refused for what it holds is no longer the one to restore and is
    /// deleted; one that another window holds is left alone.
    virtual bool restoreSession() = 0;
    virtual int getRestoredSessionId() = 0;
    virtual int getCurrentSessionId() = 0;
    virtual SessionStorage* getMainStorage() = 0;
    virtual SessionStorage* getActiveStorage() = 0;
    /// Writes both documents of the current session as one step.
    virtual void saveStorage() = 0;
};

class SessionManagerImpl final : public SessionManager {
public:
    /// The object whose graph main.xml holds as "PhotoEditor": the editor.
    using RootObject = std::function<SessionObject*()>;

    /// Reads the ids from the host and starts a new session at once.
    SessionManagerImpl(SessionHost& host, RootObject editor);

    /// The process-wide manager, made on first use from the connections set
    /// before with `connect`; using it unconnected is a programming error.
    static SessionManager* instance();
    static void connect(SessionHost* host, RootObject editor);

    SessionManagerState* getState() override { return &m_state; }
    bool createSession() override;
    bool openSession(int id) override;
    bool closeAndCreateSession() override;
    bool deleteSession(int id) override;
    bool deleteOtherSessions() override;
    bool restoreSession() override;
    int getRestoredSessionId() override { return m_state.restorableId; }
    int getCurrentSessionId() override { return m_state.currentId; }
    SessionStorage* getMainStorage() override { return m_mainStorage.get(); }
    SessionStorage* getActiveStorage() override { return m_activeStorage.get(); }
    void saveStorage() override;

    /// The printed documents, as saveStorage writes them.
    std::string mainText() const;
    std::string activeText() const;

private:
    void reloadSessionIds();
    void installDocuments(std::unique_ptr<session::SessionDocument> main,
                          std::unique_ptr<session::SessionDocument> active);
    void closeCurrentSession();
    bool readSession(int id);
    void addId(int id);
    void forgetDamagedSession(int id);

    SessionHost& m_host;
    RootObject m_editor;
    std::unique_ptr<session::SessionDocument> m_mainDocument;
    std::unique_ptr<session::SessionDocument> m_activeDocument;
    session::SessionRegistry m_registry;
    std::unique_ptr<MainSessionStorage> m_mainStorage;
    std::unique_ptr<ActiveSessionStorage> m_activeStorage;
    SessionManagerState m_state;
    /// The last failed `openSession` took the session and could not read it.
    bool m_openedDamaged = false;
};
