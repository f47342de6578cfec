#pragma once

#include "opengl/photoeditor/ref_ptr.h"
#include "opengl/photoeditor/session/session_object.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace session {

/// Which of a session's two documents a storage belongs to.
enum class SessionDocumentKind : int { KMain = 0, KActive = 1 };

/// What carries object identity through one save or load of a session.
/// While saving, an object's entry means "already written in this save";
/// while loading, an id's entry means "already read in this load". Lookups
/// try the main document first, then the active one, so an object written
/// through one document is found from the other.
///
/// Loading also tracks ownership: an object goes to one owner at most (an
/// owning member, or the counter of its shared handles), so that a damaged
/// document cannot make two owners delete one object.
class SessionRegistry {
public:
    using Id = std::uintptr_t;

    SessionRegistry() = default;
    ~SessionRegistry() { clearAll(); }
    SessionRegistry(const SessionRegistry&) = delete;
    SessionRegistry& operator=(const SessionRegistry&) = delete;

    SessionObject* findObject(Id id) const;
    void registerObject(SessionDocumentKind document, Id id, SessionObject* object);

    /// The shared handle that loading made for an object, or null.
    const ref_ptr<SessionObject>* findShared(SessionObject* object) const;
    void registerShared(SessionDocumentKind document, const ref_ptr<SessionObject>& handle);

    /// The object created for an id during this load, made on first request
    /// by the serialise factory. The registry does not own it.
    SessionObject* createObjectForId(const std::string& type, Id id);

    /// Records that `object` now has an owner; false when it had one already.
    bool takeOwnership(SessionObject* object);
    bool isOwned(SessionObject* object) const { return m_owned.count(object) != 0; }
    /// Records that a member holds `object`, owning it or not.
    void markHeld(SessionObject* object) { m_held.insert(object); }

    /// Empties the object registries: of both documents, or of the active one.
    void clearObjects();
    void clearActiveObjects();
    /// Ends a load or a session: every map is emptied and shared handles let
    /// go. Objects that the load created and no member took are deleted; those
    /// that only a member without ownership took (which a damaged document
    /// can cause) are kept until the registry goes, so the member never dangles.
    void clearAll();

private:
    std::map<Id, SessionObject*> m_objects[2];
    std::map<SessionObject*, ref_ptr<SessionObject>> m_shared[2];
    std::map<Id, SessionObject*> m_created;
    std::set<SessionObject*> m_owned;
    std::set<SessionObject*> m_held;
    std::vector<std::unique_ptr<SessionObject>> m_orphans;
};

}  // namespace session
