/*
 * Keeps a small key-value store in memory as a libplist dictionary and moves it to and from an XML
 * property list on disk. A load swaps in a freshly parsed root, the typed getters and setters work
 * on that root, and a save turns it into text and writes it out. One mutex guards the root, and
 * each method that touches it takes the lock itself.
 */
#include "app/presets.h"

#include "base/files.h"
#include "platform/folders.h"

#include <plist/plist.h>

#include <cstdlib>

namespace app {

namespace {

// plist_t is a plain void pointer, so the owning pointer needs this deleter to free a node
// together with its children.
struct PlistDeleter {
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

}  // namespace

struct Presets::Dictionary {
    PlistPtr root{plist_new_dict()};
};

Presets::Presets() : m_dictionary(std::make_unique<Dictionary>()) {}
Presets::~Presets() = default;

Presets& Presets::shared()
{
    static Presets presets;
    return presets;
}

std::filesystem::path Presets::defaultPath()
{
    return platform::privateFolderPath(platform::PrivateFolder::KConfig) / "save.dat";
}

bool Presets::load(const std::filesystem::path& path)
{
    const std::lock_guard lock(m_mutex);
    // Emptied before the file is read, so that each early return below leaves a valid empty
    // dictionary and no old values.
    m_dictionary->root.reset(plist_new_dict());
    const auto bytes = base::readFile(path);
    // The limit is 16 MiB (16777216 bytes), which also keeps the size within the 32 bits the
    // parser takes.
    if (!bytes || bytes->empty() || bytes->size() > (1u << 24))
        return false;
    plist_t parsed = nullptr;
    plist_from_memory(reinterpret_cast<const char*>(bytes->data()), static_cast<uint32_t>(bytes->size()), &parsed);
    // Owned before its type is checked, so that a root that is an array or a string is freed on
    // the early return.
    PlistPtr owned(parsed);
    if (!owned || plist_get_node_type(owned.get()) != PLIST_DICT)
        return false;
    m_dictionary->root = std::move(owned);
    return true;
}

// Takes no lock here: contains and the setters each lock the mutex, which is not recursive.
void Presets::addLaunchDefaults(const std::string& uploadText)
{
    if (!contains("SocialNetworksUploadText"))
        setString("SocialNetworksUploadText", uploadText);
    if (!contains("ImageProportion"))
        setInteger("ImageProportion", 1);
}

bool Presets::save(const std::filesystem::path& path) const
{
    std::string text;
    {
        // The lock covers the conversion to text but not the slower disk work, so readers on other
        // threads don't wait for the disk.
        const std::lock_guard lock(m_mutex);
        char* xml = nullptr;
        uint32_t length = 0;
        plist_to_xml(m_dictionary->root.get(), &xml, &length);
        if (!xml)
            return false;
        text.assign(xml, length);
        plist_to_xml_free(xml);
    }
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    return !base::writeFileAtomically(path, text);
}

bool Presets::contains(const std::string& key) const
{
    const std::lock_guard lock(m_mutex);
    return plist_dict_get_item(m_dictionary->root.get(), key.c_str()) != nullptr;
}

long long Presets::integer(const std::string& key) const
{
    const std::lock_guard lock(m_mutex);
    plist_t item = plist_dict_get_item(m_dictionary->root.get(), key.c_str());
    if (!item)
        return 0;
    // Numbers of other kinds are converted: a real 2.9 gives 2 and a true gives 1, while a string
    // gives 0.
    switch (plist_get_node_type(item)) {
    case PLIST_UINT: {
        uint64_t value = 0;
        plist_get_uint_val(item, &value);
        return static_cast<long long>(value);
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(item, &value);
        return static_cast<long long>(value);
    }
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(item, &value);
        return value ? 1 : 0;
    }
    default:
        return 0;
    }
}

bool Presets::boolean(const std::string& key) const { return integer(key) != 0; }

std::string Presets::string(const std::string& key) const
{
    const std::lock_guard lock(m_mutex);
    plist_t item = plist_dict_get_item(m_dictionary->root.get(), key.c_str());
    if (!item || plist_get_node_type(item) != PLIST_STRING)
        return {};
    char* value = nullptr;
    plist_get_string_val(item, &value);
    std::string text = value ? value : "";
    std::free(value);
    return text;
}

void Presets::setInteger(const std::string& key, long long value)
{
    const std::lock_guard lock(m_mutex);
    // The dictionary takes over the new node and frees one already under the key. A negative value
    // is stored as its unsigned bit pattern, which integer() casts back.
    plist_dict_set_item(m_dictionary->root.get(), key.c_str(), plist_new_uint(static_cast<uint64_t>(value)));
}

void Presets::setString(const std::string& key, const std::string& value)
{
    const std::lock_guard lock(m_mutex);
    plist_dict_set_item(m_dictionary->root.get(), key.c_str(), plist_new_string(value.c_str()));
}

}  // namespace app
