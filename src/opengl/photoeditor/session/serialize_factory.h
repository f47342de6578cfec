#pragma once

#include "opengl/photoeditor/session/session_object.h"

#include <map>
#include <memory>
#include <string>

/// The factory of one saved class: makes an object in its default state.
class SerializeObjectFactory {
public:
    virtual ~SerializeObjectFactory() = default;
    /// A new object, owned by the caller.
    [[nodiscard]] virtual SessionObject* create() = 0;
    /// Equal to what `SessionObject::getTypeName` of its objects answers.
    virtual const std::string& getTypeName() const = 0;
};

/// The registry of factories by type name, through which loading creates
/// an object of the right class from the name in the document.
///
/// Creators are registered explicitly at start-up (by the registration
/// function of each layer), before any session is read; registration is not
/// synchronised with creation.
class SerializeFactory {
public:
    virtual ~SerializeFactory() = default;
    /// A null factory or a type name registered already is a programming error and aborts.
    virtual void registerFactory(std::unique_ptr<SerializeObjectFactory> factory) = 0;
    /// A new object of the registered class, owned by the caller; null, with
    /// a log line, for a name nobody registered.
    [[nodiscard]] virtual SessionObject* createObject(const std::string& typeName) = 0;
    virtual bool isRegistered(const std::string& typeName) const = 0;
};

class SerializeFactoryImpl final : public SerializeFactory {
public:
    /// The process-wide factory, made on first use and never destroyed.
    static SerializeFactory* instance();

    void registerFactory(std::unique_ptr<SerializeObjectFactory> factory) override;
    SessionObject* createObject(const std::string& typeName) override;
    bool isRegistered(const std::string& typeName) const override;

private:
    std::map<std::string, std::unique_ptr<SerializeObjectFactory>> m_factories;
};

/// The factory of a default-constructible saved class T with a fixed type name.
template <class T>
class SessionObjectCreator final : public SerializeObjectFactory {
public:
    SessionObjectCreator() : m_typeName(T().getTypeName()) {}
    explicit SessionObjectCreator(std::string typeName) : m_typeName(std::move(typeName)) {}

    SessionObject* create() override { return new T(); }
    const std::string& getTypeName() const override { return m_typeName; }

private:
    std::string m_typeName;
};

/// Registers the creator of T with the process-wide factory.
template <class T>
void registerSessionCreator()
{
    SerializeFactoryImpl::instance()->registerFactory(std::make_unique<SessionObjectCreator<T>>());
}
