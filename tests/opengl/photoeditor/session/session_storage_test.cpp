/*
 * Saves session objects to XML text, loads them back and compares the two, and also checks the
 * text itself, the object factory, the base64 coding and damaged input. An object writes and reads
 * itself through one serialize() method, and the storage's loading flag decides the direction.
 * saved() runs a fresh Documents in the saving direction and returns the printed text; loaded()
 * parses such text, fills a new object and clears the registry before handing the object back.
 * Tests that need the registry, the log or a hand-written document build Documents themselves.
 */
#include "opengl/photoeditor/session/base64.h"
#include "opengl/photoeditor/session/session_document.h"
#include "opengl/photoeditor/session/session_storage_impl.h"
#include "opengl/photoeditor/session/session_values.h"
#include "session_test_objects.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace {

using namespace session_test;
using session::SessionDocument;

/// The two documents of a session with their root storages, as the session
/// manager keeps them.
struct Documents {
    // Members are built in this order and destroyed in reverse. The roots take the documents and
    // the registry in their constructors, so both must stay declared above the roots.
    session::SessionRegistry registry;
    std::unique_ptr<SessionDocument> main = SessionDocument::createEmpty();
    std::unique_ptr<SessionDocument> active = SessionDocument::createEmpty();
    MainSessionStorage mainRoot{main, registry};
    ActiveSessionStorage activeRoot{active, registry};

    // Without a call of setLoading() the roots save, which is how saved() uses them.
    Documents() { registerTestCreators(); }

    /// Documents parsed from saved text, with root storages that load.
    Documents(const std::string& mainText, const std::string& activeText)
        : main(SessionDocument::parse(mainText)), active(SessionDocument::parse(activeText)),
          mainRoot(main, registry), activeRoot(active, registry)
    {
        registerTestCreators();
        // The flag has to be set before the first serialize call, since the same calls write when
        // it is off.
        mainRoot.setLoading(true);
        activeRoot.setLoading(true);
    }
};

// The key defaults to the name under which the hand-written documents below hold their root
// object, so loaded() finds it in either kind of text.
std::string saved(SessionObject& object, const std::string& key = "PhotoEditor")
{
    Documents documents;
    documents.mainRoot.serializeObject(key, &object, false);
    return documents.main->print();
}

template <class T>
T loaded(const std::string& text, const std::string& key = "PhotoEditor")
{
    // The active document has to parse as well, so it gets the empty session while the object is
    // read from the main one.
    Documents documents(text, std::string(SessionDocument::kEmptySession));
    T object;
    documents.mainRoot.serializeObject(key, &object, false);
    // The registry can hold references to loaded objects, as the use counts in the shared-object
    // test show, so it is emptied before the object leaves this function.
    documents.registry.clearAll();
    return object;
}

Leaf sampleLeaf()
{
    Leaf leaf;
    leaf.number = -42;
    leaf.text = "it's <a & b> \"q\"";
    leaf.ratio = 0.1f;
    leaf.list = {7, 8, 9};
    leaf.table = {{0, 5}, {3, 7}};
    // Products above 255 wrap modulo 256, so large and small bytes alternate: i = 36 gives 252,
    // and i = 37 gives 259, stored as 3.
    for (int i = 0; i < 64; ++i)
        leaf.blob.push_back(static_cast<std::uint8_t>(i * 7));
    return leaf;
}

TEST(SessionStorage, ValuesComeBackAsTheyWereSavedInTheirTextForms)
{
    Leaf leaf = sampleLeaf();
    const std::string text = saved(leaf);
    EXPECT_NE(text.find(R"x(type="int" value="-42")x"), std::string::npos) << text;
    // Two codings lie on top of each other. The session coding turns the apostrophe into &ap and a
    // space into &dm, then XML turns each ampersand into &amp;, so the start "it's " is printed as
    // it&amp;aps&amp;dm.
    EXPECT_NE(text.find("value=\"it&amp;aps&amp;dm&amp;lta&amp;dm&amp;am"), std::string::npos) << text;
    // The float is printed with the exact decimal value of its binary form, slightly above 0.1, so
    // reading it gives the same float and ratio can be compared with EXPECT_EQ below.
    EXPECT_NE(text.find(R"x(value="0.100000001490116119384765625")x"), std::string::npos);
    // A list starts with its element count, here 3, followed by the elements.
    EXPECT_NE(text.find(R"x(value="( 3 7 8 9 )")x"), std::string::npos);
    // For a map the count is that of the pairs: 2 stands before the four numbers 0 5 and 3 7.
    EXPECT_NE(text.find(R"x(value="( 2 0 5 3 7 )")x"), std::string::npos);
    EXPECT_NE(text.find(R"x(type="bin" size="64")x"), std::string::npos);

    const Leaf back = loaded<Leaf>(text);
    EXPECT_EQ(back.number, leaf.number);
    EXPECT_EQ(back.text, leaf.text);
    EXPECT_EQ(back.ratio, leaf.ratio);
    EXPECT_EQ(back.list, leaf.list);
    EXPECT_EQ(back.table, leaf.table);
    EXPECT_EQ(back.blob, leaf.blob);
}

class ValueHolder : public SessionObject {
public:
    unsigned int u = 0;
    unsigned long ul = 0;
    unsigned long long ull = 0;
    bool flag = false;
    std::pair<int, int> point{};
    std::pair<float, float> size{};
    std::vector<bool> bits;
    std::vector<float> floats;
    // Starts with a text, so a load that left the member alone would show in the comparison.
    std::string empty = "not yet";

    const std::string& getTypeName() const override
    {
        static const std::string name = "TestValueHolder";
        return name;
    }
    void serialize(SessionStorage* storage) override
    {
        serializeValue(storage, "u", u);
        serializeValue(storage, "ul", ul);
        serializeValue(storage, "ull", ull);
        serializeValue(storage, "flag", flag);
        serializeValue(storage, "point", point);
        serializeValue(storage, "size", size);
        serializeValue(storage, "bits", bits);
        serializeValue(storage, "floats", floats);
        serializeValue(storage, "empty", empty);
    }
};

TEST(SessionStorage, EveryValueTypeRoundTrips)
{
    ValueHolder holder;
    // Above 2147483647, so it survives only if the text is not read as a signed 32-bit int.
    holder.u = 4000000000u;
    // The largest 64-bit value. It needs an unsigned long of 64 bits, as on Linux and macOS, and
    // does not fit where the type has 32.
    holder.ul = 18446744073709551615ul;
    holder.ull = 1234567890123ull;
    holder.flag = true;
    holder.point = {3, -4};
    // 1e-30f would become zero in a text with a fixed, small number of decimals, so the pair
    // compares equal only if enough digits are written.
    holder.size = {0.5f, 1e-30f};
    holder.bits = {true, false, true};
    holder.floats = {};
    holder.empty = "";
    const std::string text = saved(holder);
    EXPECT_NE(text.find(R"x(type="ivect2" value="(3;-4)")x"), std::string::npos) << text;
    // An empty list still writes its count, which makes it a present entry and not a missing one
    // that loading would log.
    EXPECT_NE(text.find(R"x(type="vector(float)" value="( 0 )")x"), std::string::npos) << text;
    const ValueHolder back = loaded<ValueHolder>(text);
    EXPECT_EQ(back.u, holder.u);
    EXPECT_EQ(back.ul, holder.ul);
    EXPECT_EQ(back.ull, holder.ull);
    EXPECT_EQ(back.flag, holder.flag);
    EXPECT_EQ(back.point, holder.point);
    EXPECT_EQ(back.size, holder.size);
    EXPECT_EQ(back.bits, holder.bits);
    EXPECT_TRUE(back.floats.empty());
    EXPECT_EQ(back.empty, "");
}

TEST(SessionStorage, StringsAreReadUpToTheirFirstTabOrLineBreak)
{
    Leaf leaf;
    leaf.text = "first\tsecond";
    // The loss is part of the format: of two words with a tab between them only the first comes
    // back, so such a text does not survive a save and a load.
    EXPECT_EQ(loaded<Leaf>(saved(leaf)).text, "first");
    // The length 3 is given because a std::string built from the bare literal would end at the
    // zero byte. That byte becomes &nb, and the plain b follows directly.
    EXPECT_EQ(session::encodeSessionString(std::string("a\0b", 3)), "a&nbb");
    // A code is an ampersand and two letters with no end mark. &lt gives the bracket, while the
    // unknown &zq loses its ampersand and last letter and leaves z.
    EXPECT_EQ(session::decodeSessionString("x&lty&zqw"), "x<yzw");
}

TEST(SessionStorage, PairsOfFloatsAndTextsHaveTheirExactTextForms)
{
    ValueHolder holder;
    // 0.01f lies just below 0.01, so its exact form is the long one expected below, while a whole
    // value is written without a decimal point.
    holder.size = {0.01f, 1.0f};
    // Eleven characters with the zero byte counted. Between the letters stand a space, a quote, an
    // ampersand, an apostrophe and the zero byte, which give &dm, &qt, &am, &ap and &nb in that
    // order.
    holder.empty = std::string("a b\"c&d'e\0f", 11);
    const std::string text = saved(holder);
    EXPECT_NE(text.find(R"x(type="fvect2" value="(0.00999999977648258209228515625;1)")x"), std::string::npos) << text;
    EXPECT_NE(text.find(R"x(type="str" value="a&amp;dmb&amp;qtc&amp;amd&amp;ape&amp;nbf")x"), std::string::npos) << text;
    const ValueHolder back = loaded<ValueHolder>(text);
    EXPECT_EQ(back.size, holder.size);
    EXPECT_EQ(back.empty, holder.empty);
}

TEST(SessionStorage, AMissingValueTakesItsDefaultAndAMistypedOneStaysAsItWas)
{
    const std::string text = R"x(<Brelvo version="1.2"><Session closed="false">
        <object name="PhotoEditor" type="TestLeaf" id="0x10">
          <number type="uint" value="5"/>
          <text type="str"/>
          <ratio type="float" value="nonsense"/>
        </object></Session></Brelvo>)x";
    LogCapture log;
    Documents documents(text, std::string(SessionDocument::kEmptySession));
    Leaf leaf;
    // Each member set here differs from its default and from what the document says, so the checks
    // can tell a kept value from a replaced or defaulted one.
    leaf.number = 9;
    leaf.text = "kept";
    leaf.ratio = 2.5f;
    leaf.list = {1};
    documents.mainRoot.serializeObject("PhotoEditor", &leaf, false);
    EXPECT_EQ(leaf.number, 9);
    EXPECT_EQ(log.count("Different types of needed values for \"number\"."), 1u);
    EXPECT_EQ(leaf.text, "");  // a broken entry keeps the text empty: a string is replaced by what was read
    EXPECT_EQ(log.count("Broken entry \"text\"."), 1u);
    // The declared type matches here and only the number is unreadable; unlike the string, a float
    // then keeps its old value.
    EXPECT_EQ(leaf.ratio, 2.5f);
    EXPECT_TRUE(leaf.list.empty());  // absent: the default text, an empty vector
    EXPECT_EQ(log.count("Cannot find data for \"list\" while deserialize."), 1u);
}

/// A leaf whose last two values came later than the first: sessions
/// written before them lack them.
class LaterLeaf : public SessionObject {
public:
    int number = 0;
    int chosen = -1;
    std::map<int, int> picked;

    const std::string& getTypeName() const override
    {
        static const std::string name = "TestLaterLeaf";
        return name;
    }
    void serialize(SessionStorage* storage) override
    {
        serializeValue(storage, "number", number);
        // The optional form leaves the member as it was when the entry is absent and logs nothing,
        // where serializeValue would log the missing entry.
        serializeOptionalValue(storage, "chosen", chosen);
        serializeOptionalValue(storage, "picked", picked);
    }
};

TEST(SessionStorage, AValueOlderSessionsLackKeepsItsDefaultWithoutAWordAndIsReadWhenThere)
{
    LaterLeaf leaf;
    leaf.chosen = 2;
    leaf.picked = {{3, 17}};
    const LaterLeaf back = loaded<LaterLeaf>(saved(leaf));
    EXPECT_EQ(back.chosen, 2);
    EXPECT_EQ(back.picked, leaf.picked);

    const auto older = [](const std::string& entries) {
        return R"x(<Brelvo version="1.2"><Session closed="false">
            <object name="PhotoEditor" type="TestLaterLeaf" id="0x10">
              <number type="int" value="5"/>)x" +
               entries + "</object></Session></Brelvo>";
    };
    // The text does contain number, so a line captured during the first load could only come from
    // the two optional values.
    LogCapture log;
    const LaterLeaf old = loaded<LaterLeaf>(older(""));
    EXPECT_EQ(old.number, 5);
    EXPECT_EQ(old.chosen, -1);
    EXPECT_TRUE(old.picked.empty());
    EXPECT_EQ(log.lines(), std::vector<std::string>{}) << "nothing is missing from an older session";
    // What is there and broken is still told.
    const LaterLeaf broken = loaded<LaterLeaf>(older(R"x(<chosen type="float" value="1"/>)x"));
    EXPECT_EQ(broken.chosen, -1);
    EXPECT_EQ(log.count("Different types of needed values for \"chosen\"."), 1u);
}

TEST(SessionStorage, SharedObjectsAreWrittenOnceAndSharedAgainAfterLoading)
{
    Node node;
    node.leaves = {new Leaf(sampleLeaf()), new Leaf};
    node.leaves[1]->number = 2;
    node.owned = new Leaf;
    node.owned->number = 3;
    // The view points at a leaf that the vector owns. Node::serialize() handles leaves before
    // view, so the leaf is already known when view is reached, and loading has to restore the same
    // sharing.
    node.view = node.leaves[1];
    node.first = ref_ptr<Leaf>(new Leaf);
    node.first->number = 4;
    node.second = node.first;
    const std::string text = saved(node);

    Documents documents(text, std::string(SessionDocument::kEmptySession));
    // Loaded here and not through loaded(), because the registry's own reference is to be counted.
    // A Node must not be copied either: both destructors would delete the same leaves.
    Node back;
    documents.mainRoot.serializeObject("PhotoEditor", &back, false);
    ASSERT_EQ(back.leaves.size(), 2u);
    EXPECT_EQ(back.leaves[0]->text, sampleLeaf().text);
    EXPECT_EQ(back.view, back.leaves[1]);
    ASSERT_NE(back.owned, nullptr);
    EXPECT_EQ(back.owned->number, 3);
    ASSERT_TRUE(back.first);
    EXPECT_EQ(back.first.get(), back.second.get());
    EXPECT_EQ(back.first->number, 4);
    EXPECT_EQ(back.first.useCount(), 3);  // two members and the load's own reference
    // The registry gives up its reference, which leaves those of first and second and takes the
    // count from 3 to 2.
    documents.registry.clearAll();
    EXPECT_EQ(back.first.useCount(), 2);
}

class TwoDerived : public SessionObject {
public:
    Derived a, b;
    const std::string& getTypeName() const override
    {
        static const std::string name = "TestTwoDerived";
        return name;
    }
    void serialize(SessionStorage* storage) override
    {
        storage->serializeObject("a", &a, false);
        storage->serializeObject("b", &b, false);
    }
};

TEST(SessionStorage, BasePartsWithEqualIdsAreEachReadIntoTheirOwnObject)
{
    TwoDerived pair;
    // Four different numbers, so a value that ends up in the wrong object or the wrong part shows
    // in the checks.
    pair.a.baseValue = 11;
    pair.a.derivedValue = 12;
    pair.b.baseValue = 21;
    pair.b.derivedValue = 22;
    const std::string text = saved(pair);
    // The base parts are saved through selectors on the stack, which may
    // share an address; make sure they do here.
    const size_t first = text.find("name=\"parent\"");
    const size_t second = text.find("name=\"parent\"", first + 1);
    // Gives the id attribute that follows a position: the 4 steps over the characters up to and
    // including the opening quote, and the id runs to the closing one.
    const auto idAt = [&](size_t at) {
        const size_t id = text.find("id=\"", at) + 4;
        return text.substr(id, text.find('"', id) - id);
    };
    std::string damaged = text;
    damaged.replace(damaged.find(idAt(second), second), idAt(second).size(), idAt(first));
    ASSERT_EQ(idAt(first), idAt(damaged.find("name=\"parent\"", first + 1)));

    const TwoDerived back = loaded<TwoDerived>(damaged);
    EXPECT_EQ(back.a.baseValue, 11);
    EXPECT_EQ(back.a.derivedValue, 12);
    EXPECT_EQ(back.b.baseValue, 21);
    EXPECT_EQ(back.b.derivedValue, 22);
}

class History : public SessionObject {
public:
    std::map<int, Leaf> items;
    const std::string& getTypeName() const override
    {
        static const std::string name = "TestHistory";
        return name;
    }
    void serialize(SessionStorage* storage) override { serializeObjectMap(storage, "id_to_undo", "TestLeaf", items); }
};

TEST(SessionStorage, MapsOfObjectsHeldByValueRoundTripInKeyOrder)
{
    History history;
    // Key 7 goes in first, but std::map iterates in ascending order, so -2 is saved as item 0 and
    // 7 as item 1.
    history.items[7].text = "seven";
    history.items[-2].text = "minus two";
    history.items[7].list = {1, 2};
    const std::string text = saved(history);
    EXPECT_NE(text.find(R"x(<id_to_undo type="map(int,TestLeaf)">)x"), std::string::npos) << text;
    EXPECT_LT(text.find(R"x(<item_f_0 type="int" value="-2"/>)x"), text.find(R"x(<item_f_1 type="int" value="7"/>)x"));
    const History back = loaded<History>(text);
    ASSERT_EQ(back.items.size(), 2u);
    EXPECT_EQ(back.items.at(-2).text, "minus two");
    EXPECT_EQ(back.items.at(7).list, (std::vector<int>{1, 2}));
}

TEST(SessionStorage, AbsentSectionsAreNullWhenLoading)
{
    Documents documents(std::string(SessionDocument::kEmptySession), std::string(SessionDocument::kEmptySession));
    // Loading does not create a section; null tells the caller that the entry is absent.
    EXPECT_EQ(documents.mainRoot.openSection("missing", "vector(TestLeaf)"), nullptr);
    Documents saving;
    auto section = saving.mainRoot.openSection("list", "vector(TestLeaf)");
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(section->getName(), "list");
    EXPECT_EQ(section->getType(), "vector(TestLeaf)");
    // closeSection() sets the caller's own pointer to null, so the section cannot be used through
    // it afterwards.
    section->closeSection(section);
    EXPECT_EQ(section, nullptr);
    // The name alone finds the section: the different type given here neither opens a second one
    // nor makes the call fail, and the entry count stays 1.
    EXPECT_NE(saving.mainRoot.openSection("list", "ignored"), nullptr);  // found again, not doubled
    EXPECT_EQ(saving.mainRoot.entryCount(), 1u);
}

TEST(SessionFactory, UnknownTypesAreLoggedAndDuplicatesAbort)
{
    registerTestCreators();
    {
        // The block ends the capture before the death tests, which look for their message in the
        // error output of a child process.
        LogCapture log;
        EXPECT_EQ(SerializeFactoryImpl::instance()->createObject("NoSuchType"), nullptr);
        EXPECT_EQ(log.count("Cannot create object of undefined type: NoSuchType"), 1u);
    }
    std::unique_ptr<SessionObject> made(SerializeFactoryImpl::instance()->createObject("TestLeaf"));
    EXPECT_NE(dynamic_cast<Leaf*>(made.get()), nullptr);
    // registerTestCreators() has registered Leaf already, so registering it again must abort. The
    // statement runs in a child process and leaves this one's factory as it was.
    EXPECT_DEATH(registerSessionCreator<Leaf>(), "");
    EXPECT_DEATH(SerializeFactoryImpl::instance()->registerFactory(nullptr), "null-pointed");
}

TEST(SessionStorage, WriteOnlyValuesAbortWhenLoading)
{
    Documents documents(std::string(SessionDocument::kEmptySession), std::string(SessionDocument::kEmptySession));
    // A constant offers no variable for a loaded value to go into, so this form of serializeValue
    // works only while saving.
    EXPECT_DEATH(serializeValue(&documents.mainRoot, "key", 5), "Improper call of serializeValue.");
}

TEST(SessionXml, BinaryBlocksAreBase64OfTheirExactSize)
{
    struct Case {
        std::vector<std::uint8_t> bytes;
        const char* text;
    };
    // Three bytes give four characters, and a shorter last group is filled up with equal signs:
    // one after two bytes, two after a single byte.
    const Case cases[] = {
        {{'M', 'a', 'n'}, "TWFu"}, {{'M', 'a'}, "TWE="}, {{'M'}, "TQ=="}, {{0xff, 0xfe, 0xfd, 0x00}, "//79AA=="}};
    for (const Case& c : cases) {
        char out[16] = {};
        const size_t n = base64Encode(c.bytes, out);
        EXPECT_EQ(std::string(out, n), c.text);
        EXPECT_EQ(base64DecodeAlloc(c.text), c.bytes);
    }
    char small[3];
    // Three bytes need four characters, one more than the buffer has, and the encoder answers 0
    // instead of writing a shortened text.
    EXPECT_EQ(base64Encode(cases[0].bytes, small), 0u);
    // Encoded text comes in groups of four characters, so a length of three gives no result.
    EXPECT_FALSE(base64DecodeAlloc("abc"));
    EXPECT_EQ(base64DecodeAlloc("")->size(), 0u);

    class Matrix : public SessionObject {
    public:
        std::uint8_t values[64] = {};
        const std::string& getTypeName() const override
        {
            static const std::string name = "TestMatrix";
            return name;
        }
        void serialize(SessionStorage* storage) override { storage->serializeBinaryInto("matrix", values); }
    };
    Matrix matrix;
    for (int i = 0; i < 64; ++i)
        matrix.values[i] = static_cast<std::uint8_t>(255 - i);
    const std::string text = saved(matrix);
    // The 9 is the length of the CDATA opening mark, so the text taken starts at the first base64
    // character.
    const size_t start = text.find("<![CDATA[") + 9;
    const std::string base64 = text.substr(start, text.find("]]>") - start);
    // 64 bytes are 21 groups of three and one byte over. The resulting 22 groups of four
    // characters make 88, and the last one ends in two equal signs.
    EXPECT_EQ(base64.size(), 88u);
    EXPECT_EQ(base64.substr(86), "==");
    const Matrix back = loaded<Matrix>(text);
    EXPECT_EQ(std::memcmp(back.values, matrix.values, 64), 0);
}

TEST(SessionXml, DocumentsNeedTheirTwoElementsAndSayWhyTheyDoNotParse)
{
    LogCapture log;
    EXPECT_EQ(SessionDocument::createEmpty()->print(),
              "<Brelvo version=\"1.2\">\n\t<Session closed=\"false\"/>\n</Brelvo>\n\n");
    // Well-formed XML that lacks one of the expected elements gives null without a log line; a
    // text the parser rejects gives null and a message.
    EXPECT_EQ(SessionDocument::parse("<Other><Session/></Other>"), nullptr);
    EXPECT_EQ(SessionDocument::parse("<Brelvo><Sessions/></Brelvo>"), nullptr);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(SessionDocument::parse("<Brelvo><Session>"), nullptr);
    EXPECT_EQ(log.count("Error loading session data. Parse error ("), 1u);
    EXPECT_EQ(SessionDocument::parse(std::string(100000, '<')), nullptr);
    // The root element need not come first: another element before it is passed over.
    EXPECT_NE(SessionDocument::parse("<x/><Brelvo><Session/></Brelvo>"), nullptr);
}

TEST(SessionXml, RepeatedSavesDoNotGrowTheDocument)
{
    Documents documents;
    Leaf leaf = sampleLeaf();
    leaf.blob.assign(200000, 0x5a);  // beyond the pool's fixed part
    size_t afterFirst = 0;
    std::string firstText;
    for (int save = 0; save < 500; ++save) {
        documents.mainRoot.serializeObject("PhotoEditor", &leaf, false);
        // Measured after the second save, the first one that replaces existing entries. From then
        // on each save must free as much as it takes, and 498 more follow, so even a small
        // leftover would add up.
        if (save == 1) {
            afterFirst = SessionDocument::poolBytesInUse();
            firstText = documents.main->print();
        }
    }
    EXPECT_EQ(SessionDocument::poolBytesInUse(), afterFirst);
    EXPECT_EQ(documents.main->print(), firstText);
}

TEST(SessionStorage, ADamagedDocumentCannotGiveOneObjectTwoOwners)
{
    // "owned" and a shared handle both name the object of "leaves"' first item.
    const std::string text = R"x(<Brelvo version="1.2"><Session closed="false">
        <object name="PhotoEditor" type="TestNode" id="0x100">
          <leaves type="vector(TestLeaf)"><size type="ulong" value="1"/>
            <object name="item_0" type="TestLeaf" id="0x200"><number type="int" value="1"/></object></leaves>
          <object name="owned" type="TestLeaf" id="0x200"/>
          <object name="view" type="TestLeaf" id="0x200"/>
          <object name="derived" type="TestLeaf" id="0x300"/>
          <ref_object name="first" type="TestLeaf" id="0x200"/>
          <ref_object name="second" type="TestNode" id="0x100"/>
        </object></Session></Brelvo>)x";
    LogCapture log;
    Documents documents(text, std::string(SessionDocument::kEmptySession));
    {
        Node node;
        // leaves is read first and claims object 0x200. owned and the handle first then ask for it
        // too and are refused; otherwise ~Node() would delete the leaf more than once.
        documents.mainRoot.serializeObject("PhotoEditor", &node, false);
        ASSERT_EQ(node.leaves.size(), 1u);
        EXPECT_EQ(node.owned, nullptr);
        EXPECT_EQ(node.view, node.leaves[0]);  // a view may share
        EXPECT_EQ(node.derived, nullptr);      // a leaf is no Derived
        EXPECT_FALSE(node.first);
        EXPECT_FALSE(node.second);             // the root is owned by its caller
        // Cleared while node still lives, so the registry has let go of the leaf before ~Node()
        // deletes it.
        documents.registry.clearAll();
    }
    // These two are owned and first, while derived and second fail on their type: a TestLeaf for a
    // Derived and a TestNode for a Leaf handle. Values the text leaves out are logged as well, so
    // the test counts by message.
    EXPECT_EQ(log.count("is owned by another member already"), 2u);
    EXPECT_EQ(log.count("which its member cannot hold"), 2u);
}

}  // namespace
