#pragma once

#include <string>

class SessionStorage;

/// Every class that survives a restart. One `serialize` walks the class's
/// keys in a fixed order for both directions: each storage call writes while
/// the storage saves and reads while it loads (`SessionStorage::isLoading`).
class SessionObject {
public:
    virtual ~SessionObject() = default;

    /// The class's type name, under which its creator is registered.
    virtual const std::string& getTypeName() const = 0;
    virtual void serialize(SessionStorage* storage) = 0;
    /// The object's identity while saving: an object met again is written as
    /// a reference to the first element. Ordinary classes are themselves.
    virtual SessionObject* getObjectPointer() { return this; }
};

/// How a storage hands an object it created or found while loading to the
/// member that will hold it. Creators live on the caller's stack for one call.
class basic_creator {
public:
    /// Answers false, storing nothing, when the object does not fit the member.
    virtual bool set(SessionObject* object) = 0;
    /// Whether the member owns what it receives. An object is owned by one
    /// member at most; an owning member is never given one that is owned already.
    virtual bool takesOwnership() const { return true; }

protected:
    ~basic_creator() = default;
};

/// Whether a `creator<T*>` member owns the object it receives.
enum class CreatorOwnership : int { KOwning = 0, KShared = 1 };

/// The creator of a member held by value: the member exists before loading
/// and is passed to the storage itself, so nothing is stored.
template <class T>
class creator final : public basic_creator {
public:
    bool set(SessionObject*) override { return true; }
    bool takesOwnership() const override { return false; }
};

/// The creator of a pointer member: stores the object, seen as T, into it.
template <class T>
class creator<T*> final : public basic_creator {
public:
    explicit creator(T** member, CreatorOwnership ownership = CreatorOwnership::KOwning)
        : m_member(member), m_ownership(ownership)
    {
    }

    bool set(SessionObject* object) override
    {
        T* typed = dynamic_cast<T*>(object);
        if (object && !typed)
            return false;
        *m_member = typed;
        return true;
    }

    bool takesOwnership() const override { return m_ownership == CreatorOwnership::KOwning; }

private:
    T** m_member;
    CreatorOwnership m_ownership;
};

/// Serialises an object as its base class T: derived classes save their
/// base part through it under the key "parent". It never owns the object.
template <class T>
class SerializeSelector final : public SessionObject {
public:
    explicit SerializeSelector(T* object) : m_object(object) {}

    const std::string& getTypeName() const override { return m_object->T::getTypeName(); }
    void serialize(SessionStorage* storage) override { m_object->T::serialize(storage); }
    SessionObject* getObjectPointer() override { return static_cast<SessionObject*>(m_object); }

private:
    T* m_object;
};
