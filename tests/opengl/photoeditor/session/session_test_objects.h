/*
 * Provides the objects that the session tests save and load, the registration of their creators
 * and a capture of log lines. Each object's serialize() serves both directions, naming its entries
 * and passing its members to the storage, which reads or writes them. Node combines the kinds of
 * pointers a session has to restore: owning, viewing and reference-counted. Creators must be
 * registered before a document with such pointers is loaded.
 */
#pragma once

#include "base/log.h"
#include "opengl/photoeditor/ref_ptr.h"
#include "opengl/photoeditor/session/serialize_factory.h"
#include "opengl/photoeditor/session/session_storage.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace session_test {

/// A leaf with one value of every kind.
class Leaf : public SessionObject {
public:
    int number = 0;
    std::string text;
    float ratio = 0;
    std::vector<int> list;
    std::map<int, int> table;
    std::vector<std::uint8_t> blob;

    static const std::string& staticTypeName()
    {
        static const std::string name = "TestLeaf";
        return name;
    }
    const std::string& getTypeName() const override { return staticTypeName(); }
    void serialize(SessionStorage* storage) override
    {
        serializeValue(storage, "number", number);
        serializeValue(storage, "text", text);
        serializeValue(storage, "ratio", ratio);
        serializeValue(storage, "list", list);
        serializeValue(storage, "table", table);
        // When saving, an empty block writes no entry. When loading, the member is still empty at
        // this point and says nothing about the document, so the storage has to be asked
        // regardless.
        if (!blob.empty() || storage->isLoading())
            storage->serializeBinary("blob", blob);
    }
};

/// A base class saved as the "parent" part of Derived.
class Base : public SessionObject {
public:
    int baseValue = 0;

    const std::string& getTypeName() const override
    {
        static const std::string name = "TestBase";
        return name;
    }
    void serialize(SessionStorage* storage) override { serializeValue(storage, "base_value", baseValue); }
};

class Derived : public Base {
public:
    int derivedValue = 0;

    const std::string& getTypeName() const override
    {
        static const std::string name = "TestDerived";
        return name;
    }
    void serialize(SessionStorage* storage) override
    {
        // The selector stands for the Base part of this object and lives only for this call. The
        // next Derived may place its own at the same address, so ids of base parts are not unique
        // within a document.
        SerializeSelector<Base> parent(this);
        storage->serializeObject3("parent", &parent, true);
        serializeValue(storage, "derived_value", derivedValue);
    }
};

/// A node that owns leaves, points at one of them without owning it, and
/// shares two handles.
class Node : public SessionObject {
public:
    // Deletes what the raw pointers own. view is left out because it points at one of those
    // leaves, and the two handles release their object themselves.
    ~Node() override
    {
        for (Leaf* leaf : leaves)
            delete leaf;
        delete owned;
        delete derived;
    }

    std::vector<Leaf*> leaves;
    Leaf* owned = nullptr;
    Leaf* view = nullptr;  // one of `leaves` or `owned`, not owned
    Derived* derived = nullptr;
    ref_ptr<Leaf> first;
    ref_ptr<Leaf> second;
    int revision = 0;

    static const std::string& staticTypeName()
    {
        static const std::string name = "TestNode";
        return name;
    }
    const std::string& getTypeName() const override { return staticTypeName(); }
    void serialize(SessionStorage* storage) override
    {
        serializeValue(storage, "revision", revision);
        serializeObjectVector(storage, "leaves", Leaf::staticTypeName(), leaves);
        // The creator holds the member's address, through which loading stores the object it finds
        // or makes. By default it claims ownership, so a second claim on the same object is
        // refused.
        creator<Leaf*> ownedCreator(&owned);
        storage->serializeCompound("owned", owned, &ownedCreator);
        creator<Leaf*> viewCreator(&view, CreatorOwnership::KShared);
        storage->serializeCompound("view", view, &viewCreator);
        creator<Derived*> derivedCreator(&derived);
        storage->serializeCompound("derived", derived, &derivedCreator);
        // Loading starts from empty handles, so one whose entry is refused does not keep an
        // earlier object.
        if (storage->isLoading()) {
            first.reset();
            second.reset();
        }
        serializeRefObject(storage, "first", first);
        serializeRefObject(storage, "second", second);
    }
};

inline void registerTestCreators()
{
    // Registering a type twice aborts, and every Documents calls this function. Being inline, it
    // has a single flag for the whole program. Base needs no creator, as it is read only as a part
    // of Derived.
    static std::once_flag once;
    std::call_once(once, [] {
        registerSessionCreator<Leaf>();
        registerSessionCreator<Derived>();
        registerSessionCreator<Node>();
    });
}

/// Collects the log lines of its lifetime.
class LogCapture {
public:
    LogCapture()
    {
        // The sink keeps a pointer to this object and may be called from several threads, hence
        // the lock. The line is copied, since the view need not outlive the call.
        base::setLogSink([this](base::LogLevel, std::string_view line) {
            std::lock_guard lock(m_mutex);
            m_lines.emplace_back(line);
        });
    }
    // Installs an empty sink and not the one before, so captures must not be nested.
    ~LogCapture() { base::setLogSink({}); }

    std::vector<std::string> lines() const
    {
        std::lock_guard lock(m_mutex);
        return m_lines;
    }
    // Counts lines, not occurrences: a line with the part in it twice adds 1. It works on the copy
    // from lines() and must not hold the mutex itself, which lines() locks.
    size_t count(const std::string& part) const
    {
        size_t n = 0;
        for (const auto& line : lines())
            n += line.find(part) != std::string::npos;
        return n;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

}  // namespace session_test
