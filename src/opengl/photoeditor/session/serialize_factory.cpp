/*
 * Keeps one map from type name to factory for the whole process; registration fills it, and
 * creation looks a name up and hands the call to the factory found.
 */
#include "opengl/photoeditor/session/serialize_factory.h"

#include "base/log.h"

SerializeFactory* SerializeFactoryImpl::instance()
{
    static SerializeFactoryImpl factory;
    return &factory;
}

void SerializeFactoryImpl::registerFactory(std::unique_ptr<SerializeObjectFactory> factory)
{
    if (!factory)
        base::fatal("Cannot add null-pointed SerializeObjectFactory");
    // A copy, because the factory is moved into emplace and may be destroyed there when the name
    // is taken, while the message below still needs the name.
    const std::string name = factory->getTypeName();
    if (!m_factories.emplace(name, std::move(factory)).second)
        base::fatal("Serialise factory for \"%s\" is registered twice", name.c_str());
}

SessionObject* SerializeFactoryImpl::createObject(const std::string& typeName)
{
    const auto found = m_factories.find(typeName);
    if (found == m_factories.end()) {
        BRELVO_WARN("Cannot create object of undefined type: %s", typeName.c_str());
        return nullptr;
    }
    return found->second->create();
}

bool SerializeFactoryImpl::isRegistered(const std::string& typeName) const
{
    return m_factories.count(typeName) != 0;
}
