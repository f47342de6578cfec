#pragma once

#include <optional>
#include <string>
#include <vector>

/// One named file of an editing session's directory with its bytes.
struct SessionFile {
    std::string name;
    std::string bytes;
};

/// How a session directory is taken for this process.
enum class SessionActivation : int {
    KOpen = 0,    ///< an existing session; its directory is created when missing
    KCreate = 1,  ///< a new session; its directory must not exist yet
};

/// What the session manager needs of the host: the directories of editing
/// sessions and the files in them. The host's implementation hands these to
/// the undo data store. Called from one thread at a time.
class SessionHost {
public:
    virtual ~SessionHost() = default;

    /// The ids of the existing session directories.
    virtual std::vector<int> getAvailableSessionIds() = 0;
    /// The session remembered for continuing after a restart; 0 when none.
    virtual int getLastSessionId() = 0;
    /// Makes session `id` the directory of every later session file operation
    /// of this process. False, changing nothing, when the directory cannot be
    /// made or another process uses it.
    [[nodiscard]] virtual bool setActiveSession(int id, SessionActivation how) = 0;
    /// After a refused KCreate: false when no other id could be made either
    /// (the disk refuses new directories), which the host has told the user.
    virtual bool canCreateAnotherSession() { return true; }
    /// The bytes of a file of the active session, or nothing when it cannot be read.
    virtual std::optional<std::string> readSessionData(const std::string& name) = 0;
    /// Replaces the session documents of the active session as one step: a
    /// reader afterwards finds either all of the previous files or all of
    /// these, and only once every undo data file they may name is on disk.
    /// A failed write keeps the previous files; it is reported by the host.
    virtual void writeSessionDocuments(std::vector<SessionFile> files) = 0;
    /// Deletes a session directory with everything in it; true when it is gone.
    virtual bool removeSessionDirectory(int id) = 0;
    /// Session `id`, when it is the one remembered for continuing, is
    /// remembered no more: it is not offered after a restart. A host that
    /// remembers none has nothing to do.
    virtual void forgetLastSession(int /*id*/) {}
};
