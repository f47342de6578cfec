/*
 * Feeds damaged session texts to the loader and passes if the process lives through them; no
 * result is compared. Each test starts from one valid document with shared and owned objects in
 * it, damages a copy by cutting, by random edits or by replacing whole attributes, and loads it
 * into a new node. The random choices use fixed seeds, so a failing round comes back when the same
 * build runs again.
 */
#include "opengl/photoeditor/session/session_document.h"
#include "opengl/photoeditor/session/session_storage_impl.h"
#include "session_test_objects.h"

#include <gtest/gtest.h>

#include <random>
#include <regex>

namespace {

using namespace session_test;

// Builds a node that reaches one leaf by two ways, twice over: view points at leaves[2], and
// second shares the leaf of first. That puts links between objects into the text, not just values,
// for the tests to break.
std::string savedNode()
{
    registerTestCreators();
    Node node;
    for (int i = 0; i < 3; ++i) {
        auto* leaf = new Leaf;
        leaf->number = i;
        leaf->text = "leaf & co";
        leaf->list = {i, i + 1};
        leaf->table = {{i, i * 2}};
        leaf->blob.assign(10 + static_cast<size_t>(i), static_cast<std::uint8_t>(i));
        node.leaves.push_back(leaf);
    }
    node.owned = new Leaf;
    node.view = node.leaves[2];
    node.derived = new Derived;
    node.derived->baseValue = 5;
    node.first = ref_ptr<Leaf>(new Leaf);
    node.second = node.first;

    session::SessionRegistry registry;
    auto main = session::SessionDocument::createEmpty();
    MainSessionStorage root(main, registry);
    root.serializeObject("PhotoEditor", &node, false);
    return main->print();
}

/// Loads a document into a fresh node and lets everything go again; damage
/// must show as log lines, never as a crash or a second owner (which the
/// node's destructor would turn into a double deletion).
void loadDamaged(const std::string& text)
{
    session::SessionRegistry registry;
    auto main = session::SessionDocument::parse(text);
    // Text that does not parse ends here; the rest tries text that parses but is wrong inside.
    if (!main)
        return;
    MainSessionStorage root(main, registry);
    root.setLoading(true);
    Node node;
    root.serializeObject("PhotoEditor", &node, false);
    // Cleared while the node still lives, so the node's destructor runs after the registry has let
    // go.
    registry.clearAll();
}

std::string replaceAll(const std::string& text, const std::regex& pattern, const std::string& with)
{
    // A $ in the replacement would be read as a group mark, while & is plain text under the
    // default format, so value="&&&&" goes in as written.
    return std::regex_replace(text, pattern, with);
}

TEST(SessionDamage, CutDocumentsNeverCrash)
{
    const std::string text = savedNode();
    base::setLogLevel(base::LogLevel::KError);
    for (size_t length = 0; length < text.size(); length += 3)
        loadDamaged(text.substr(0, length));
    base::setLogLevel(base::LogLevel::KInfo);
}

TEST(SessionDamage, RandomByteChangesNeverCrash)
{
    const std::string text = savedNode();
    std::mt19937 random(20261228);
    const char alphabet[] = "<>/=\"' &;0123456789x-()abcdefghijklmnopqrstuvwxyz";
    base::setLogLevel(base::LogLevel::KError);
    for (int round = 0; round < 1500; ++round) {
        std::string damaged = text;
        const int changes = 1 + static_cast<int>(random() % 4);
        for (int c = 0; c < changes; ++c) {
            // At most three erasures of 16 characters come before the last pick, so a text longer
            // than 48 characters never makes this a modulo by zero.
            const size_t at = random() % damaged.size();
            switch (random() % 3) {
            case 0:
                // The 1 taken off keeps the string's closing null out of the choice.
                damaged[at] = alphabet[random() % (sizeof alphabet - 1)];
                break;
            case 1:
                damaged.erase(at, 1 + random() % 16);
                break;
            default:
                damaged.insert(at, damaged.substr(random() % damaged.size(), 1 + random() % 40));
                break;
            }
        }
        loadDamaged(damaged);
    }
    base::setLogLevel(base::LogLevel::KInfo);
}

TEST(SessionDamage, WrongTypesHugeCountsAndStrayIdsNeverCrash)
{
    const std::string text = savedNode();
    const std::regex value(R"x(value="[^"]*")x");
    const std::regex id(R"x(id="[^"]*")x");
    const std::regex type(R"x(type="Test[A-Za-z]*")x");
    const std::regex size(R"x(size="[0-9]+")x");
    const std::string values[] = {
        R"x(value="")x",          R"x(value="-1")x",
        R"x(value="99999999999999999999999")x", R"x(value="( 4000000000000 1 2")x",
        R"x(value="( -5 )")x",    R"x(value="(1;")x",
        R"x(value="&&&&")x",      R"x(value="nan")x",
    };
    const std::string ids[] = {R"x(id="0x1")x", R"x(id="zz")x", R"x(id="")x", R"x(id="0xffffffffffffffff")x"};
    const std::string types[] = {R"x(type="TestNode")x", R"x(type="TestLeaf")x", R"x(type="TestDerived")x",
                                 R"x(type="Nothing")x"};
    const std::string sizes[] = {R"x(size="99999999999999")x", R"x(size="-3")x", R"x(size="1")x"};
    base::setLogLevel(base::LogLevel::KError);
    for (const auto& with : values)
        loadDamaged(replaceAll(text, value, with));
    for (const auto& with : ids)
        loadDamaged(replaceAll(text, id, with));
    for (const auto& with : types)
        loadDamaged(replaceAll(text, type, with));
    for (const auto& with : sizes)
        loadDamaged(replaceAll(text, size, with));
    // One element at a time, to reach the combinations a global replace hides.
    std::mt19937 random(7);
    for (int round = 0; round < 400; ++round) {
        std::string damaged = text;
        const std::regex* patterns[] = {&value, &id, &type, &size};
        const std::regex& pattern = *patterns[random() % 4];
        // The matches point into text, which stays unchanged, so their positions also hold in this
        // round's fresh copy.
        std::vector<std::smatch> matches;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator(); ++it)
            matches.push_back(*it);
        if (matches.empty())
            continue;
        const std::smatch& match = matches[random() % matches.size()];
        const std::string* pool = &pattern == &value ? values : &pattern == &id ? ids : &pattern == &type ? types : sizes;
        // pattern refers to one of the four named objects, so comparing addresses tells which. The
        // 4 is the length of both ids and types and must change with them, or the pick would run
        // past the array or miss entries.
        const size_t poolSize = &pattern == &value ? std::size(values) : &pattern == &size ? std::size(sizes) : 4;
        damaged.replace(static_cast<size_t>(match.position()), static_cast<size_t>(match.length()),
                        pool[random() % poolSize]);
        loadDamaged(damaged);
    }
    base::setLogLevel(base::LogLevel::KInfo);
}

}  // namespace
