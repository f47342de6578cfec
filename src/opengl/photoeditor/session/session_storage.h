#pragma once

#include "opengl/photoeditor/ref_ptr.h"
#include "opengl/photoeditor/session/session_object.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

/// One element of a session document being written or read. Every call
/// writes while the storage saves and reads while it loads. Loading never
/// stops at a missing or damaged entry: the entry is logged and skipped and
/// the member keeps its value, and the next key is read.
///
/// Storages point into a document they do not own; one save or load runs
/// at a time, on one thread.
class SessionStorage {
public:
    virtual ~SessionStorage() = default;

    /// The storage of a named sub-element, created when saving and absent.
    /// Null when loading and absent: callers check.
    [[nodiscard]] virtual std::unique_ptr<SessionStorage> openSection(const std::string& name,
                                                                      const std::string& type) = 0;
    void closeSection(std::unique_ptr<SessionStorage>& child) { child.reset(); }

    /// An object member that exists already (or a member held by value).
    /// `force` reads it again even when its id was read before, as the base
    /// parts of different objects may carry the same id.
    virtual void serializeObject(const std::string& name, SessionObject* object, bool force) = 0;
    void serializeObject3(const std::string& name, SessionObject* object, bool force)
    {
        serializeObject(name, object, force);
    }
    void serializeObjectAt(const std::string& name, SessionObject* object, basic_creator*, bool force)
    {
        serializeObject3(name, object, force);
    }
    /// An object member that may have to be created when loading: `object`
    /// may then be null, and the object created by its type name, or found
    /// by its id, goes to `creator`.
    virtual void serializeCompound(const std::string& name, SessionObject* object, basic_creator* creator) = 0;
    /// A shared member: every handle loaded for one object shares one counter.
    virtual void serializeRefObject(const std::string& name, ref_ptr<SessionObject>& handle,
                                    basic_creator* creator) = 0;

    /// One typed value as text. Loading sets `text` to `defaultText` when the
    /// entry is missing, and leaves it when the entry is broken or of another type.
    virtual void serializeValue(const std::string& name, const std::string& type, std::string& text,
                                const std::string& defaultText) = 0;
    /// A binary block of exactly the buffer's size (loading decodes in place
    /// and refuses a stored block larger than the buffer).
    virtual void serializeBinaryInto(const std::string& name, std::span<std::uint8_t> buffer) = 0;
    /// A binary block of any size; loading replaces `data`.
    virtual void serializeBinary(const std::string& name, std::vector<std::uint8_t>& data) = 0;

    /// Whether the element holds a shared member `name` (loading only: a
    /// member that may be absent is read only when it is there). A storage
    /// that cannot tell answers true, and the read logs what is missing.
    virtual bool hasRefObject(const std::string& /*name*/) const { return true; }
    /// Whether the element holds a value `name` (loading only), for the
    /// values that sessions written before them lack. A storage that cannot
    /// tell answers true, and the read logs what is missing.
    virtual bool hasValue(const std::string& /*name*/) const { return true; }
    /// Removes every entry, so that the element can be written afresh.
    virtual void detachChildren() = 0;
    /// The number of entries below this storage's element.
    virtual size_t entryCount() const = 0;
    virtual const std::string& getName() const = 0;
    virtual const std::string& getType() const = 0;
    virtual bool isLoading() const = 0;
};

/// Typed values, written in the text forms of the session format: "int",
/// "uint", "ulong", "ull", "bool", "float", "ivect2", "fvect2", "str",
/// "vector(int)", "vector(bool)", "vector(float)" and "map(int,int)".
/// Loading keeps a number whose text is missing or does not parse; a string
/// becomes the decoded text; containers are emptied and refilled.
void serializeValue(SessionStorage* storage, const std::string& key, int& value);
void serializeValue(SessionStorage* storage, const std::string& key, unsigned int& value);
void serializeValue(SessionStorage* storage, const std::string& key, unsigned long& value);
void serializeValue(SessionStorage* storage, const std::string& key, unsigned long long& value);
void serializeValue(SessionStorage* storage, const std::string& key, bool& value);
void serializeValue(SessionStorage* storage, const std::string& key, float& value);
void serializeValue(SessionStorage* storage, const std::string& key, std::pair<int, int>& value);
/// A pair of floats, the session type "fvect2".
using fvect2 = std::pair<float, float>;
void serializeValue(SessionStorage* storage, const std::string& key, fvect2& value);
void serializeValue(SessionStorage* storage, const std::string& key, std::string& value);
void serializeValue(SessionStorage* storage, const std::string& key, std::vector<int>& value);
void serializeValue(SessionStorage* storage, const std::string& key, std::vector<bool>& value);
void serializeValue(SessionStorage* storage, const std::string& key, std::vector<float>& value);
void serializeValue(SessionStorage* storage, const std::string& key, std::map<int, int>& value);

namespace session {
template <class T>
inline constexpr bool kIsSessionValue =
    std::is_same_v<T, int> || std::is_same_v<T, unsigned int> || std::is_same_v<T, unsigned long> ||
    std::is_same_v<T, unsigned long long> || std::is_same_v<T, bool> || std::is_same_v<T, float> ||
    std::is_same_v<T, std::pair<int, int>> || std::is_same_v<T, std::pair<float, float>> ||
    std::is_same_v<T, std::string> || std::is_same_v<T, std::vector<int>> || std::is_same_v<T, std::vector<bool>> ||
    std::is_same_v<T, std::vector<float>> || std::is_same_v<T, std::map<int, int>>;
}  // namespace session

/// The write-only form for constants, such as map keys while saving. Called
/// on a loading storage it is a programming error and aborts.
template <class T>
    requires session::kIsSessionValue<T>
void serializeValue(SessionStorage* storage, const std::string& key, const T& value);

/// A shared member of any SessionObject class: the handle shares the counter
/// of every other handle loaded for the same object. An object of another
/// class than T leaves the handle empty.
template <class T>
void serializeRefObject(SessionStorage* storage, const std::string& key, ref_ptr<T>& handle)
{
    ref_ptr<SessionObject> erased = handle;
    T* raw = handle.get();
    creator<T*> store(&raw);
    storage->serializeRefObject(key, erased, &store);
    if (storage->isLoading())
        handle = ref_ptr<T>(erased, dynamic_cast<T*>(erased.get()));
}

/// An owned member of any SessionObject class. Saving writes the object the
/// member holds; loading creates one by its type name and gives it to the
/// member, which keeps what it held when nothing was read.
template <class T>
void serializeOwnedObject(SessionStorage* storage, const std::string& key, std::unique_ptr<T>& member)
{
    if (!storage->isLoading()) {
        T* raw = member.get();
        creator<T*> store(&raw);
        storage->serializeCompound(key, raw, &store);
        return;
    }
    T* raw = nullptr;
    creator<T*> store(&raw);
    storage->serializeCompound(key, nullptr, &store);
    if (raw)
        member.reset(raw);
}

/// A vector of owned objects as the section "vector(<item type>)": "size",
/// then item_0, item_1, ... Loading creates each item by its type name and
/// appends it; it stops at the first item that is absent.
template <class T>
void serializeObjectVector(SessionStorage* storage, const std::string& key, const std::string& itemTypeName,
                           std::vector<T*>& items)
{
    std::unique_ptr<SessionStorage> section = storage->openSection(key, "vector(" + itemTypeName + ")");
    if (!section)
        return;
    unsigned long size = items.size();
    serializeValue(section.get(), "size", size);
    if (!section->isLoading()) {
        for (size_t i = 0; i < items.size(); ++i) {
            creator<T*> store(&items[i]);
            section->serializeCompound("item_" + std::to_string(i), items[i], &store);
        }
        return;
    }
    // Every item is one entry besides "size": a count beyond that is damage.
    const size_t present = section->entryCount() > 0 ? section->entryCount() - 1 : 0;
    for (size_t i = 0; i < size && i < present; ++i) {
        T* item = nullptr;
        creator<T*> store(&item);
        section->serializeCompound("item_" + std::to_string(i), nullptr, &store);
        if (item)
            items.push_back(item);
    }
}

/// A map from int to objects held by value as the section
/// "map(int,<value type>)": "size", then item_f_<i> (the key) and item_s_<i>
/// (the object) for each entry in key order. Loading reads each object into
/// a default-constructed T under its key; a key met twice is read again into the same item.
template <class T>
void serializeObjectMap(SessionStorage* storage, const std::string& key, const std::string& valueTypeName,
                        std::map<int, T>& items)
{
    std::unique_ptr<SessionStorage> section = storage->openSection(key, "map(int," + valueTypeName + ")");
    if (!section)
        return;
    unsigned long size = items.size();
    serializeValue(section.get(), "size", size);
    if (!section->isLoading()) {
        size_t i = 0;
        for (auto& [itemKey, item] : items) {
            serializeValue(section.get(), "item_f_" + std::to_string(i), static_cast<const int&>(itemKey));
            section->serializeObjectAt("item_s_" + std::to_string(i), &item, nullptr, false);
            ++i;
        }
        return;
    }
    const size_t present = section->entryCount() > 0 ? (section->entryCount() - 1) / 2 : 0;
    for (size_t i = 0; i < size && i < present; ++i) {
        int itemKey = 0;
        serializeValue(section.get(), "item_f_" + std::to_string(i), itemKey);
        // Read in place, so that what the load registers lives as long as the map.
        T& item = items[itemKey];
        creator<T> inPlace;
        section->serializeObjectAt("item_s_" + std::to_string(i), &item, &inPlace, false);
    }
}

/// A value that sessions written before it was kept lack: loading leaves
/// `value` as it is, and says nothing, when the session has no entry for it.
/// A broken entry is logged as with `serializeValue`.
template <class T>
    requires session::kIsSessionValue<T>
void serializeOptionalValue(SessionStorage* storage, const std::string& key, T& value)
{
    if (storage->isLoading() && !storage->hasValue(key))
        return;
    serializeValue(storage, key, value);
}

namespace session {
[[noreturn]] void improperWriteOnlyValue();
}

template <class T>
    requires session::kIsSessionValue<T>
void serializeValue(SessionStorage* storage, const std::string& key, const T& value)
{
    if (storage->isLoading())
        session::improperWriteOnlyValue();
    T copy = value;
    serializeValue(storage, key, copy);
}
