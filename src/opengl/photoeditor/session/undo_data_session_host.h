#pragma once

#include "opengl/photoeditor/session/session_host.h"
#include "opengl/photoeditor/undo_data_store.h"

#include <functional>

/// The session manager's host over an undo data store: what the shell's host
/// interface forwards, for the shell to use or to delegate to.
class UndoDataSessionHost final : public SessionHost {
public:
    /// `lastSessionId` answers the session remembered in the settings (0 for
    /// none); `forgetLastSession`, when given, makes it remember none.
    UndoDataSessionHost(UndoDataManager& store, std::function<int()> lastSessionId,
                        std::function<void()> forgetLastSession = {})
        : m_store(store), m_lastSessionId(std::move(lastSessionId)), m_forget(std::move(forgetLastSession))
    {
    }

    std::vector<int> getAvailableSessionIds() override { return m_store.getAvailableSessionsIds(); }
    int getLastSessionId() override { return m_lastSessionId ? m_lastSessionId() : 0; }
    bool setActiveSession(int id, SessionActivation how) override { return m_store.setActiveSession(id, how); }
    bool canCreateAnotherSession() override { return m_store.canCreateAnotherSession(); }
    std::optional<std::string> readSessionData(const std::string& name) override
    {
        return m_store.readAndMallocSessionDataWithName_andReturnedSize(name);
    }
    void writeSessionDocuments(std::vector<SessionFile> files) override
    {
        m_store.writeSessionDocuments(std::move(files));
    }
    bool removeSessionDirectory(int id) override { return m_store.removeSessionDirectory(id); }
    void forgetLastSession(int id) override
    {
        if (m_forget && getLastSessionId() == id)
            m_forget();
    }

private:
    UndoDataManager& m_store;
    std::function<int()> m_lastSessionId;
    std::function<void()> m_forget;
};
