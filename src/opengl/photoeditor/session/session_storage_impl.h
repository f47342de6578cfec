#pragma once

#include "opengl/photoeditor/session/session_document.h"
#include "opengl/photoeditor/session/session_registry.h"
#include "opengl/photoeditor/session/session_storage.h"

#include <memory>
#include <string>

/// A storage over one element of a session document. Child storages copy
/// the loading flag, the registry and the document kind of their parent.
class SessionStorageImpl : public SessionStorage {
public:
    /// A storage over an existing element, named and typed by its attributes.
    SessionStorageImpl(session::XmlDocument& document, session::XmlNode* element, bool loading,
                       session::SessionRegistry& registry, session::SessionDocumentKind kind);
    /// A storage over an element just made for it.
    SessionStorageImpl(session::XmlDocument& document, session::XmlNode* element, bool loading,
                       session::SessionRegistry& registry, session::SessionDocumentKind kind, std::string name,
                       std::string type);

    std::unique_ptr<SessionStorage> openSection(const std::string& name, const std::string& type) override;
    void serializeObject(const std::string& name, SessionObject* object, bool force) override;
    void serializeCompound(const std::string& name, SessionObject* object, basic_creator* creator) override;
    void serializeRefObject(const std::string& name, ref_ptr<SessionObject>& handle, basic_creator* creator) override;
    void serializeValue(const std::string& name, const std::string& type, std::string& text,
                        const std::string& defaultText) override;
    void serializeBinaryInto(const std::string& name, std::span<std::uint8_t> buffer) override;
    void serializeBinary(const std::string& name, std::vector<std::uint8_t>& data) override;
    bool hasRefObject(const std::string& name) const override;
    bool hasValue(const std::string& name) const override;
    void detachChildren() override;
    size_t entryCount() const override;
    const std::string& getName() const override { return m_name; }
    const std::string& getType() const override { return m_type; }
    bool isLoading() const override { return m_loading; }

    void setLoading(bool loading) { m_loading = loading; }

protected:
    /// Writes or reads one object element: saving replaces `existing` with a
    /// new element, with content unless the object was written before in this
    /// save; loading reads the object from `existing`.
    void writeObjectElement(const std::string& name, SessionObject* object, session::XmlNode* existing,
                            bool asReference);
    /// Points the storage at another element of (possibly) another document.
    void rebase(session::XmlDocument& document, session::XmlNode* element);
    session::SessionRegistry& registry() { return *m_registry; }

private:
    enum class IdResult { KFound, KMissing, KUnreadable };
    IdResult readId(const session::XmlNode* element, session::SessionRegistry::Id& id) const;
    session::XmlNode* elementToLoad(const std::string& name, SessionObject* object, const char* operation,
                                    session::SessionRegistry::Id& id);
    /// Hands a loaded object to a creator, respecting ownership; false when refused.
    bool handOver(const std::string& name, SessionObject* object, basic_creator* creator);
    /// Makes `handle` share the one counter of `object`; false when refused.
    bool shareHandle(const std::string& name, SessionObject* object, ref_ptr<SessionObject>& handle);
    std::unique_ptr<SessionStorageImpl> childOver(session::XmlNode* element, std::string name, std::string type);

    session::XmlDocument* m_document;
    session::XmlNode* m_element;
    bool m_loading;
    std::string m_name;
    std::string m_type;
    session::SessionRegistry* m_registry;
    session::SessionDocumentKind m_kind;
};

/// The root storage of a session document, over its Session element. Saving
/// an object into it starts a fresh save: the object registries are emptied
/// (main: both documents; active: the active one) and the document is
/// rebuilt without the object's old element, so that repeated saves do not
/// grow the document's pool.
class SessionRootStorage : public SessionStorageImpl {
public:
    SessionRootStorage(std::unique_ptr<session::SessionDocument>& document, session::SessionRegistry& registry,
                       session::SessionDocumentKind kind);

    void serializeObject(const std::string& name, SessionObject* object, bool force) override;

private:
    std::unique_ptr<session::SessionDocument>* m_documentSlot;
    session::SessionDocumentKind m_rootKind;
};

/// The root storage of main.xml.
class MainSessionStorage final : public SessionRootStorage {
public:
    MainSessionStorage(std::unique_ptr<session::SessionDocument>& document, session::SessionRegistry& registry)
        : SessionRootStorage(document, registry, session::SessionDocumentKind::KMain)
    {
    }
};

/// The root storage of active.xml.
class ActiveSessionStorage final : public SessionRootStorage {
public:
    ActiveSessionStorage(std::unique_ptr<session::SessionDocument>& document, session::SessionRegistry& registry)
        : SessionRootStorage(document, registry, session::SessionDocumentKind::KActive)
    {
    }
};
