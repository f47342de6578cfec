/*
 * Keeps the identity and ownership tables of a save or load, with object and handle maps indexed
 * by document. createObjectForId records what a load made, takeOwnership and markHeld record what
 * found a holder, and clearAll compares the two to decide what to delete.
 */
#include "opengl/photoeditor/session/session_registry.h"

#include "opengl/photoeditor/session/serialize_factory.h"

namespace session {

SessionObject* SessionRegistry::findObject(Id id) const
{
    for (const auto& registry : m_objects) {
        const auto found = registry.find(id);
        // A null entry counts as absent, so the search goes on to the next map.
        if (found != registry.end() && found->second)
            return found->second;
    }
    return nullptr;
}

void SessionRegistry::registerObject(SessionDocumentKind document, Id id, SessionObject* object)
{
    m_objects[static_cast<int>(document)][id] = object;
}

const ref_ptr<SessionObject>* SessionRegistry::findShared(SessionObject* object) const
{
    for (const auto& shared : m_shared) {
        const auto found = shared.find(object);
        if (found != shared.end())
            return &found->second;
    }
    return nullptr;
}

void SessionRegistry::registerShared(SessionDocumentKind document, const ref_ptr<SessionObject>& handle)
{
    if (!handle)
        return;
    // Replacing the entry lets go of the previous handle first.
    m_shared[static_cast<int>(document)].insert_or_assign(handle.get(), handle);
}

SessionObject* SessionRegistry::createObjectForId(const std::string& type, Id id)
{
    // A repeated id gives back the first object and ignores `type`, so two elements with one id
    // never make two objects.
    const auto found = m_created.find(id);
    if (found != m_created.end())
        return found->second;
    SessionObject* object = SerializeFactoryImpl::instance()->createObject(type);
    if (object)
        m_created.emplace(id, object);
    return object;
}

bool SessionRegistry::takeOwnership(SessionObject* object)
{
    m_held.insert(object);
    return m_owned.insert(object).second;
}

void SessionRegistry::clearObjects()
{
    for (auto& registry : m_objects)
        registry.clear();
}

void SessionRegistry::clearActiveObjects() { m_objects[static_cast<int>(SessionDocumentKind::KActive)].clear(); }

void SessionRegistry::clearAll()
{
    clearObjects();
    for (auto& shared : m_shared)
        shared.clear();
    // Objects are compared by address alone here and not dereferenced unless nobody holds them,
    // because an owner may have deleted its object already.
    for (const auto& [id, object] : m_created) {
        if (!m_held.count(object))
            delete object;
        else if (!m_owned.count(object))
            m_orphans.emplace_back(object);
    }
    m_created.clear();
    m_owned.clear();
    m_held.clear();
}

}  // namespace session
