/*
 * Reads or writes one XML element of a session document, in a direction fixed when the storage is
 * built. Saving appends child elements; the first element written for an object carries its body,
 * and later ones just its name, type and id. Loading finds elements by name, turns the printed id
 * back into a registry key, and uses the object known under it or has one created from the stored
 * type name. Child storages share their parent's document, registry and kind, while the root
 * storage clears the registry and swaps the document before it saves.
 */
#include "opengl/photoeditor/session/session_storage_impl.h"

#include "base/log.h"
#include "opengl/photoeditor/session/base64.h"

#include <charconv>
#include <cstdio>

using session::XmlNode;

namespace {

// An absent attribute gives an empty string, the same as an empty one.
std::string attributeText(const XmlNode* element, std::string_view name)
{
    return std::string(session::attributeValue(element, name).value_or(std::string_view()));
}

// The text form of %p belongs to the C library, and readId parses it with %p again, so the two
// must change together.
std::string printedId(const SessionObject* object)
{
    char text[32];
    std::snprintf(text, sizeof text, "%p", static_cast<const void*>(object));
    return text;
}

// While saving, the key is the object's own address. While loading, keys are numbers read from the
// document and must not be used as pointers.
session::SessionRegistry::Id idOf(const SessionObject* object)
{
    return reinterpret_cast<session::SessionRegistry::Id>(object);
}

}  // namespace

SessionStorageImpl::SessionStorageImpl(session::XmlDocument& document, XmlNode* element, bool loading,
                                       session::SessionRegistry& registry, session::SessionDocumentKind kind)
    : SessionStorageImpl(document, element, loading, registry, kind, attributeText(element, "name"),
                         attributeText(element, "type"))
{
}

SessionStorageImpl::SessionStorageImpl(session::XmlDocument& document, XmlNode* element, bool loading,
                                       session::SessionRegistry& registry, session::SessionDocumentKind kind,
                                       std::string name, std::string type)
    : m_document(&document), m_element(element), m_loading(loading), m_name(std::move(name)),
      m_type(std::move(type)), m_registry(&registry), m_kind(kind)
{
}

// Name and type stay as they were. Child storages opened earlier hold their own pointers and are
// not moved along.
void SessionStorageImpl::rebase(session::XmlDocument& document, XmlNode* element)
{
    m_document = &document;
    m_element = element;
}

// The registry is passed on by reference, so an object registered at one depth is found at every
// other.
std::unique_ptr<SessionStorageImpl> SessionStorageImpl::childOver(XmlNode* element, std::string name,
                                                                  std::string type)
{
    return std::make_unique<SessionStorageImpl>(*m_document, element, m_loading, *m_registry, m_kind,
                                                std::move(name), std::move(type));
}

std::unique_ptr<SessionStorage> SessionStorageImpl::openSection(const std::string& name, const std::string& type)
{
    // A section found is reused while saving too, so new entries join those it holds unless
    // detachChildren is called first. The stored type is not compared with `type`.
    if (XmlNode* found = session::firstChildElement(m_element, name))
        return std::make_unique<SessionStorageImpl>(*m_document, found, m_loading, *m_registry, m_kind);
    if (m_loading)
        return nullptr;
    XmlNode* section = session::appendElement(*m_document, m_element, name);
    session::appendAttribute(*m_document, section, "type", type);
    return childOver(section, name, type);
}

bool SessionStorageImpl::hasRefObject(const std::string& name) const
{
    return session::findNamedElement(m_element, "ref_object", name) != nullptr;
}

bool SessionStorageImpl::hasValue(const std::string& name) const
{
    return session::firstChildElement(m_element, name) != nullptr;
}

// This unlinks the child nodes but leaves the element's attributes. The nodes' memory stays in the
// document's pool until the pool is released.
void SessionStorageImpl::detachChildren() { m_element->remove_all_nodes(); }

size_t SessionStorageImpl::entryCount() const { return session::childElementCount(m_element); }

void SessionStorageImpl::serializeValue(const std::string& name, const std::string& type, std::string& text,
                                        const std::string& defaultText)
{
    // Saving appends without looking for an entry of the same name, while loading reads the first
    // one, so a key should be written once per element.
    if (!m_loading) {
        XmlNode* element = session::appendElement(*m_document, m_element, name);
        session::appendAttribute(*m_document, element, "type", type);
        session::appendAttribute(*m_document, element, "value", text);
        return;
    }
    const XmlNode* element = session::firstChildElement(m_element, name);
    if (!element) {
        BRELVO_WARN("Cannot find data for \"%s\" while deserialize.", name.c_str());
        text = defaultText;
        return;
    }
    const auto storedType = session::attributeValue(element, "type");
    if (!storedType) {
        BRELVO_WARN("Broken entry \"%s\".", name.c_str());
        return;
    }
    // Types must match exactly as text: an entry stored as "int" is not read by a caller that asks
    // for "uint", and `text` keeps its value.
    if (*storedType != type) {
        BRELVO_WARN("Different types of needed values for \"%s\".", name.c_str());
        return;
    }
    const auto value = session::attributeValue(element, "value");
    if (!value) {
        BRELVO_WARN("Broken entry \"%s\".", name.c_str());
        return;
    }
    text.assign(*value);
}

void SessionStorageImpl::serializeBinary(const std::string& name, std::vector<std::uint8_t>& data)
{
    if (!m_loading) {
        XmlNode* element = session::appendElement(*m_document, m_element, name);
        session::appendAttribute(*m_document, element, "type", "bin");
        session::appendAttribute(*m_document, element, "size", std::to_string(data.size()));
        // Base64 takes 4 characters for every started group of 3 bytes: 4 bytes give 4 * ((4 + 2)
        // / 3) = 8, and no bytes give 0.
        const size_t length = 4 * ((data.size() + 2) / 3);
        // The CDATA node points at this text without copying it, so it is taken from the
        // document's pool and lives as long as the node.
        char* text = m_document->allocate_string(nullptr, length + 1);
        base64Encode(data, std::span<char>(text, length));
        // For empty data the length is 0, and rapidxml then measures the text itself, which needs
        // the terminator.
        text[length] = '\0';
        element->append_node(m_document->allocate_node(rapidxml::node_cdata, nullptr, text, 0, length));
        return;
    }
    const XmlNode* element = session::firstChildElement(m_element, name);
    if (!element) {
        BRELVO_WARN("Cannot find data for \"%s\" while deserialize.", name.c_str());
        return;
    }
    const auto sizeText = session::attributeValue(element, "size");
    // A missing size, or one that does not parse, leaves -1 here and is rejected below as broken.
    long size = -1;
    if (sizeText)
        std::from_chars(sizeText->data(), sizeText->data() + sizeText->size(), size);
    const XmlNode* content = element->first_node();
    const size_t length = size >= 0 ? 4 * ((static_cast<size_t>(size) + 2) / 3) : 0;
    // Text shorter than the size calls for is broken, while extra text is accepted and ignored: a
    // size of 5 needs 8 characters, and just the first 8 are decoded.
    if (size < 0 || (size > 0 && (!content || content->value_size() < length))) {
        BRELVO_WARN("Broken entry \"%s\".", name.c_str());
        return;
    }
    if (size == 0) {
        data.clear();
        return;
    }
    // When decoding fails, `data` keeps what it held.
    auto decoded = base64DecodeAlloc(std::string_view(content->value(), length));
    if (decoded)
        data = std::move(*decoded);
}

void SessionStorageImpl::serializeBinaryInto(const std::string& name, std::span<std::uint8_t> buffer)
{
    if (!m_loading) {
        std::vector<std::uint8_t> copy(buffer.begin(), buffer.end());
        serializeBinary(name, copy);
        return;
    }
    // The block is decoded into a vector of its own first, so one that is too large leaves the
    // buffer untouched.
    std::vector<std::uint8_t> data;
    serializeBinary(name, data);
    if (data.size() > buffer.size()) {
        BRELVO_WARN("Broken entry \"%s\".", name.c_str());
        return;
    }
    // A shorter block overwrites just the front: 10 bytes read into a buffer of 16 leave the last
    // 6 as they were. When nothing could be read the vector is empty and the buffer does not
    // change.
    std::copy(data.begin(), data.end(), buffer.begin());
}

// `id` is set for KFound alone; the other results leave it as the caller had it.
SessionStorageImpl::IdResult SessionStorageImpl::readId(const XmlNode* element,
                                                        session::SessionRegistry::Id& id) const
{
    const auto text = session::attributeValue(element, "id");
    if (!text)
        return IdResult::KMissing;
    void* pointer = nullptr;
    // sscanf needs a terminated string, which a view into the document does not promise.
    const std::string copy(*text);
    if (std::sscanf(copy.c_str(), "%p", &pointer) != 1)
        return IdResult::KUnreadable;
    id = reinterpret_cast<session::SessionRegistry::Id>(pointer);
    return IdResult::KFound;
}

// Saving writes a new element for the object and registers it. Loading just reads the body from
// `existing`; registration and ownership are left to the callers, as they differ there.
void SessionStorageImpl::writeObjectElement(const std::string& name, SessionObject* object, XmlNode* existing,
                                            bool asReference)
{
    if (!object) {
        BRELVO_WARN("Cannot serialize empty object (name=%s)", name.c_str());
        return;
    }
    if (!m_loading) {
        // The old element is taken out first, so that saving a name again does not leave two
        // elements for it.
        if (existing)
            m_element->remove_node(existing);
        XmlNode* element = session::appendElement(*m_document, m_element, asReference ? "ref_object" : "object");
        session::appendAttribute(*m_document, element, "name", name);
        session::appendAttribute(*m_document, element, "type", object->getTypeName());
        session::appendAttribute(*m_document, element, "id", printedId(object));
        // The registry goes by the identity, not by the address printed above. For a
        // SerializeSelector the two differ: the printed id is the selector's own address, the
        // identity that of the object it wraps.
        SessionObject* identity = object->getObjectPointer();
        if (m_registry->findObject(idOf(identity)))
            return;
        const auto child = childOver(element, name, object->getTypeName());
        object->serialize(child.get());
        // Registration has to follow the body. A base part saved inside it has the same identity,
        // and if that were registered already the base part would be written as a bare reference
        // without its data.
        m_registry->registerObject(m_kind, idOf(identity), identity);
        return;
    }
    if (!existing) {
        BRELVO_WARN("Specified object data not found (name=%s)", name.c_str());
        return;
    }
    const auto child = childOver(existing, name, object->getTypeName());
    object->serialize(child.get());
}

// Gives a loaded object to its member and records the result. Without a creator there is no member
// to fill, so it answers true and records nothing.
bool SessionStorageImpl::handOver(const std::string& name, SessionObject* object, basic_creator* creator)
{
    if (!creator)
        return true;
    const bool owning = creator->takesOwnership();
    // This is tested before `set`, because `set` already stores the pointer in the member.
    if (owning && m_registry->isOwned(object)) {
        BRELVO_WARN("Object \"%s\" is owned by another member already; not taken.", name.c_str());
        return false;
    }
    if (!creator->set(object)) {
        BRELVO_WARN("Object \"%s\" is of type %s, which its member cannot hold.", name.c_str(),
                    object->getTypeName().c_str());
        return false;
    }
    // Recorded only once the member has accepted the object. One that was refused and finds no
    // other holder stays unmarked, so clearAll deletes it if this load created it.
    if (owning)
        m_registry->takeOwnership(object);
    else
        m_registry->markHeld(object);
    return true;
}

/// Saving: writes `object` under `name` and answers null. Loading: the
/// element of `name` with its id, or null (with a warning naming `operation`)
/// when there is none or its id cannot be read.
XmlNode* SessionStorageImpl::elementToLoad(const std::string& name, SessionObject* object, const char* operation,
                                           session::SessionRegistry::Id& id)
{
    // The lookup is needed while saving as well, since writeObjectElement replaces the element
    // found here.
    XmlNode* element = session::findNamedElement(m_element, "object", name);
    if (!m_loading) {
        writeObjectElement(name, object, element, false);
        return nullptr;
    }
    if (!element) {
        BRELVO_WARN("Cannot find data for \"%s\" while deserialize.", name.c_str());
        return nullptr;
    }
    switch (readId(element, id)) {
    case IdResult::KMissing:
        BRELVO_WARN("Cannot determine id of object \"%s\" in %s.", name.c_str(), operation);
        return nullptr;
    case IdResult::KUnreadable:
        BRELVO_WARN("Error reading id of object \"%s\" in %s.", name.c_str(), operation);
        return nullptr;
    case IdResult::KFound:
        break;
    }
    return element;
}

void SessionStorageImpl::serializeObject(const std::string& name, SessionObject* object, bool force)
{
    session::SessionRegistry::Id id = 0;
    XmlNode* element = elementToLoad(name, object, "serializeObject", id);
    if (!element)
        return;
    // The id was read before, so the body is read again just when forced and present. An element
    // without child nodes is a bare reference and has nothing to read.
    if (m_registry->findObject(id)) {
        if (!force)
            BRELVO_WARN("Warning: found already loaded object \"%s\" while deserialize in serializeObject.",
                        name.c_str());
        else if (element->first_node())
            writeObjectElement(name, object, element, false);
        else
            BRELVO_WARN("Warning: trying to force deserialize already loaded object \"%s\" from empty data node in "
                        "serializeObject.",
                        name.c_str());
        return;
    }
    writeObjectElement(name, object, element, false);
    if (object) {
        // The identity is registered instead of `object`, so that a SerializeSelector, which may
        // be a temporary, does not stay in the registry.
        m_registry->registerObject(m_kind, id, object->getObjectPointer());
        // The answer is ignored on purpose of nothing else than this: the base part of an object
        // that is owned already passes through here too.
        m_registry->takeOwnership(object->getObjectPointer());
    }
}

// Loading has three cases: an object the caller already has is read in place and the creator is
// not called; one known by its id is handed over without reading it again; otherwise one is
// created from the stored type and read.
void SessionStorageImpl::serializeCompound(const std::string& name, SessionObject* object, basic_creator* creator)
{
    session::SessionRegistry::Id id = 0;
    XmlNode* element = elementToLoad(name, object, "serializeCompound", id);
    if (!element)
        return;
    if (object) {
        m_registry->takeOwnership(object);
    } else if (SessionObject* known = m_registry->findObject(id)) {
        handOver(name, known, creator);
        return;
    } else {
        const auto type = session::attributeValue(element, "type");
        if (!type) {
            BRELVO_WARN("Cannot determine data type for \"%s\" in serializeCompound.", name.c_str());
            return;
        }
        // The object is handed over before its body is read. Once this member owns it, an owning
        // member inside the body that names the same id gets the same object from
        // createObjectForId and is refused by handOver.
        object = m_registry->createObjectForId(std::string(*type), id);
        if (!object || !handOver(name, object, creator))
            return;
    }
    writeObjectElement(name, object, element, false);
    m_registry->registerObject(m_kind, id, object);
}

// Gives `handle` the one counter that belongs to the object, and answers false with the handle
// unchanged when the object has another kind of owner.
bool SessionStorageImpl::shareHandle(const std::string& name, SessionObject* object, ref_ptr<SessionObject>& handle)
{
    // The registered handle is copied, because a second handle made from the raw pointer would
    // start a counter of its own and the object would be deleted twice.
    if (const ref_ptr<SessionObject>* shared = m_registry->findShared(object)) {
        handle = *shared;
        return true;
    }
    if (!m_registry->takeOwnership(object)) {
        BRELVO_WARN("Object \"%s\" is owned by another member already; not shared.", name.c_str());
        return false;
    }
    handle = ref_ptr<SessionObject>(object);
    // The registry's copy keeps the object alive until the registry lets go, even if the member
    // drops its handle earlier.
    m_registry->registerShared(m_kind, handle);
    return true;
}

void SessionStorageImpl::serializeRefObject(const std::string& name, ref_ptr<SessionObject>& handle,
                                            basic_creator* creator)
{
    XmlNode* element = session::findNamedElement(m_element, "ref_object", name);
    if (!m_loading) {
        // A ref_object element also carries the body when it is the first one written for its
        // object, so loading must be able to create from it.
        writeObjectElement(name, handle.get(), element, true);
        return;
    }
    if (!element) {
        BRELVO_WARN("Cannot find data for \"%s\" while deserialize.", name.c_str());
        return;
    }
    session::SessionRegistry::Id id = 0;
    switch (readId(element, id)) {
    case IdResult::KMissing:
        BRELVO_WARN("Cannot determine id of object \"%s\" in serializeRefObject.", name.c_str());
        return;
    case IdResult::KUnreadable:
        BRELVO_WARN("Error reading id of object \"%s\" in serializeRefObject.", name.c_str());
        return;
    case IdResult::KFound:
        break;
    }
    SessionObject* object = handle.get();
    if (object) {
        m_registry->takeOwnership(object);
    } else if (SessionObject* known = m_registry->findObject(id)) {
        // Here the creator serves to check the type and to fill the raw pointer. Its
        // takesOwnership is not asked, since a shared object belongs to its counter.
        if (creator && !creator->set(known)) {
            BRELVO_WARN("Object \"%s\" is of type %s, which its member cannot hold.", name.c_str(),
                        known->getTypeName().c_str());
            return;
        }
        shareHandle(name, known, handle);
        return;
    } else {
        const auto type = session::attributeValue(element, "type");
        if (!type) {
            BRELVO_WARN("Cannot determine data type for \"%s\" in serializeRefObject.", name.c_str());
            return;
        }
        object = m_registry->createObjectForId(std::string(*type), id);
        if (!object)
            return;
        if (creator && !creator->set(object)) {
            BRELVO_WARN("Object \"%s\" is of type %s, which its member cannot hold.", name.c_str(),
                        object->getTypeName().c_str());
            return;
        }
        // Sharing comes before reading, so a handle inside the body that names the same id joins
        // this counter.
        if (!shareHandle(name, object, handle))
            return;
    }
    writeObjectElement(name, object, element, true);
    m_registry->registerObject(m_kind, id, object);
}

// The base starts in saving mode. The address of the caller's pointer is kept, not just the
// document, because serializeObject replaces the document; that pointer must outlive this storage.
SessionRootStorage::SessionRootStorage(std::unique_ptr<session::SessionDocument>& document,
                                       session::SessionRegistry& registry, session::SessionDocumentKind kind)
    : SessionStorageImpl(document->xml(), document->sessionElement(), false, registry, kind),
      m_documentSlot(&document), m_rootKind(kind)
{
}

void SessionRootStorage::serializeObject(const std::string& name, SessionObject* object, bool force)
{
    // The main document starts afresh with both registries empty. The active one clears just its
    // own entries, so objects already written through the main document are still found and are
    // saved as references; the main document therefore has to be saved first for such sharing to
    // work.
    if (m_rootKind == session::SessionDocumentKind::KMain)
        registry().clearObjects();
    else
        registry().clearActiveObjects();
    if (!isLoading()) {
        *m_documentSlot = (*m_documentSlot)->rebuiltWithout(name);
        // The assignment above destroyed the document that the base still points into, so the base
        // must be moved to the new one before anything else uses its element.
        rebase((*m_documentSlot)->xml(), (*m_documentSlot)->sessionElement());
    }
    SessionStorageImpl::serializeObject(name, object, force);
}
