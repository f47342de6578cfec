// Any bytes as a session document, read into an object graph of every kind
// of member: the load may log and skip, but never crash, leak, hang or give
// one object two owners.

#include "base/log.h"
#include "opengl/photoeditor/session/serialize_factory.h"
#include "opengl/photoeditor/session/session_document.h"
#include "opengl/photoeditor/session/session_storage_impl.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

// Has one member for each kind of value the storage reads. The plain members start at zero, so a
// key absent from the document leaves a defined value.
class Item : public SessionObject {
public:
    int number = 0;
    std::string text;
    std::vector<float> values;
    std::map<int, int> table;
    std::vector<std::uint8_t> blob;
    // Unlike blob, this array cannot grow to the length stored in the document.
    std::uint8_t matrix[64] = {};

    const std::string& getTypeName() const override
    {
        static const std::string name = "FuzzItem";
        return name;
    }
    void serialize(SessionStorage* storage) override
    {
        serializeValue(storage, "number", number);
        serializeValue(storage, "text", text);
        serializeValue(storage, "values", values);
        serializeValue(storage, "table", table);
        storage->serializeBinary("blob", blob);
        storage->serializeBinaryInto("matrix", matrix);
    }
};

class Part : public Item {
public:
    const std::string& getTypeName() const override
    {
        static const std::string name = "FuzzPart";
        return name;
    }
    void serialize(SessionStorage* storage) override
    {
        // The selector stands for the Item half of this object. Passing the Part itself would
        // reach this override again through the virtual call and never end.
        SerializeSelector<Item> parent(this);
        storage->serializeObject3("parent", &parent, true);
        serializeValue(storage, "extra", extra);
    }
    std::pair<int, int> extra{};
};

class Root : public SessionObject {
public:
    // Frees what the load made for items and owned. view is left out because its creator is marked
    // KShared, and first and second are released by their ref_ptr.
    ~Root() override
    {
        for (Item* item : items)
            delete item;
        delete owned;
    }
    std::vector<Item*> items;
    Item* owned = nullptr;
    Item* view = nullptr;
    ref_ptr<Item> first, second;
    std::map<int, Part> parts;

    const std::string& getTypeName() const override
    {
        static const std::string name = "FuzzRoot";
        return name;
    }
    void serialize(SessionStorage* storage) override
    {
        serializeObjectVector(storage, "items", "FuzzItem", items);
        // The creator gets the address of the pointer, so an object made during the load lands in
        // the member.
        creator<Item*> ownedCreator(&owned);
        storage->serializeCompound("owned", owned, &ownedCreator);
        creator<Item*> viewCreator(&view, CreatorOwnership::KShared);
        storage->serializeCompound("view", view, &viewCreator);
        serializeRefObject(storage, "first", first);
        serializeRefObject(storage, "second", second);
        serializeObjectMap(storage, "parts", "FuzzPart", parts);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The fuzzer calls this function many times in one process; the static makes the log level and
    // the registrations happen once.
    static const bool ready = [] {
        base::setLogLevel(base::LogLevel::KError);
        registerSessionCreator<Item>();
        registerSessionCreator<Part>();
        registerSessionCreator<Root>();
        return true;
    }();
    (void)ready;
    // A fresh registry for each input keeps objects of one document from turning up in the next.
    session::SessionRegistry registry;
    auto document = session::SessionDocument::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!document)
        return 0;
    MainSessionStorage root(document, registry);
    root.setLoading(true);
    Root graph;
    root.serializeObject("PhotoEditor", &graph, false);
    // Runs while graph is still alive, so the registry is emptied before the destructor of Root
    // deletes the objects.
    registry.clearAll();
    return 0;
}
