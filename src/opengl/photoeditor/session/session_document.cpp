/*
 * Loads, builds, edits and prints session documents as rapidxml trees. Parsing checks the nesting,
 * copies the text into the document's pool and lets rapidxml build the tree over that copy. The
 * free functions search a tree or add to it, and what they add is copied into the pool first, so a
 * tree does not depend on its callers' strings. Pool blocks pass through a counting allocator,
 * which keeps one total for all documents.
 */
#include "opengl/photoeditor/session/session_document.h"

#include "base/log.h"

#include <rapidxml/rapidxml_print.hpp>

#include <cstring>
#include <iterator>
#include <new>

namespace session {
namespace {

// Deeper nesting than any session has is damage, refused before the
// recursive parser can exhaust the stack.
constexpr int kMaxNesting = 512;

// Relaxed order is enough for this total, since no other data is published through it.
std::atomic<size_t> g_poolBytes{0};

// One full alignment unit goes in front of each block to hold its size, so the address handed out
// stays aligned for any standard type.
constexpr size_t kHeader = alignof(std::max_align_t);

void* countedAllocate(std::size_t size)
{
    auto* block = static_cast<unsigned char*>(::operator new(size + kHeader));
    std::memcpy(block, &size, sizeof size);
    g_poolBytes.fetch_add(size, std::memory_order_relaxed);
    return block + kHeader;
}

// rapidxml passes only the pointer when it frees a block, so the size to subtract is read back
// from the header that countedAllocate wrote.
void countedFree(void* pointer)
{
    auto* block = static_cast<unsigned char*>(pointer) - kHeader;
    std::size_t size = 0;
    std::memcpy(&size, block, sizeof size);
    g_poolBytes.fetch_sub(size, std::memory_order_relaxed);
    ::operator delete(block);
}

// Scans the raw text without recursion. An opening tag adds a level, while "</" and "/>" each take
// one away: "<a><b/></a>" runs through 1, 2, 1, 0. Level 512 still passes and 513 is refused. Tags
// starting with "<!" or "<?" open no level.
bool nestingWithinLimit(std::string_view text)
{
    int depth = 0;
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '<') {
            const char next = text[i + 1];
            if (next == '/')
                --depth;
            else if (next != '!' && next != '?' && ++depth > kMaxNesting)
                return false;
        } else if (text[i] == '/' && text[i + 1] == '>') {
            --depth;
        }
    }
    return true;
}

std::string_view nameOf(const XmlNode* node) { return {node->name(), node->name_size()}; }

void copyChildren(XmlDocument& into, XmlNode* target, const XmlNode* source, std::string_view skipObject)
{
    for (const XmlNode* child = source->first_node(); child; child = child->next_sibling()) {
        if (child->type() == rapidxml::node_element) {
            // An element without a "name" attribute never matches, because an empty optional
            // differs from any string.
            if (!skipObject.empty() && nameOf(child) == "object" && attributeValue(child, "name") == skipObject)
                continue;
            XmlNode* copy = appendElement(into, target, nameOf(child));
            for (auto* attribute = child->first_attribute(); attribute; attribute = attribute->next_attribute())
                appendAttribute(into, copy, {attribute->name(), attribute->name_size()},
                                {attribute->value(), attribute->value_size()});
            // The empty name limits skipping to the first level: an object of the same name nested
            // deeper is copied.
            copyChildren(into, copy, child, {});
        } else if (child->type() == rapidxml::node_data || child->type() == rapidxml::node_cdata) {
            const std::string_view value{child->value(), child->value_size()};
            target->append_node(into.allocate_node(child->type(), nullptr, poolString(into, value), 0, value.size()));
        }
    }
}

}  // namespace

SessionDocument::SessionDocument() : m_document(std::make_unique<XmlDocument>())
{
    // This has to come before anything is allocated, since rapidxml requires an unused pool when
    // its allocator is changed.
    m_document->set_allocator(countedAllocate, countedFree);
}

SessionDocument::~SessionDocument()
{
    // The pool's blocks go back through the counting allocator.
    m_document->clear();
}

std::unique_ptr<SessionDocument> SessionDocument::createEmpty() { return parse(kEmptySession); }

std::unique_ptr<SessionDocument> SessionDocument::parse(std::string_view text)
{
    // The text may arrive with its terminating NUL; the parser stops there anyway.
    if (const size_t nul = text.find('\0'); nul != std::string_view::npos)
        text = text.substr(0, nul);
    if (!nestingWithinLimit(text)) {
        BRELVO_WARN("Error loading session data. Parse error (%s).", "elements nested too deeply");
        return nullptr;
    }
    std::unique_ptr<SessionDocument> document(new SessionDocument);
    // rapidxml parses in place: it writes into the buffer, and names and values point into it. The
    // copy in the pool therefore lives exactly as long as the tree, and the caller's text is
    // neither changed nor needed afterwards.
    char* buffer = poolString(*document->m_document, text);
    try {
        document->m_document->parse<rapidxml::parse_default>(buffer);
    } catch (const rapidxml::parse_error& error) {
        BRELVO_WARN("Error loading session data. Parse error (%s).", error.what());
        return nullptr;
    }
    XmlNode* top = firstChildElement(document->m_document.get(), "Brelvo");
    document->m_session = top ? firstChildElement(top, "Session") : nullptr;
    // Every document handed out has a session element; setClosed, isClosed and rebuiltWithout use
    // it unchecked.
    if (!document->m_session)
        return nullptr;
    return document;
}

std::string SessionDocument::print() const
{
    std::string text;
    rapidxml::print(std::back_inserter(text), *m_document);
    return text;
}

void SessionDocument::setClosed(bool closed)
{
    setAttribute(*m_document, m_session, "closed", closed ? "true" : "false");
}

// A missing attribute counts as not closed.
bool SessionDocument::isClosed() const { return attributeValue(m_session, "closed") == "true"; }

// A rapidxml pool gives memory back only as a whole, so removing the object's node in place would
// free nothing. Copying what remains lets the old pool go together with the old document. The
// closed flag is set separately because copyChildren copies what is below the session element, not
// its own attributes.
std::unique_ptr<SessionDocument> SessionDocument::rebuiltWithout(std::string_view objectName) const
{
    std::unique_ptr<SessionDocument> copy = createEmpty();
    copy->setClosed(isClosed());
    copyChildren(*copy->m_document, copy->m_session, m_session, objectName);
    return copy;
}

size_t SessionDocument::poolBytesInUse() { return g_poolBytes.load(std::memory_order_relaxed); }

XmlNode* firstChildElement(const XmlNode* parent, std::string_view name)
{
    for (XmlNode* child = parent->first_node(); child; child = child->next_sibling())
        if (child->type() == rapidxml::node_element && nameOf(child) == name)
            return child;
    return nullptr;
}

XmlNode* findNamedElement(const XmlNode* parent, std::string_view elementName, std::string_view key)
{
    for (XmlNode* child = parent->first_node(); child; child = child->next_sibling())
        if (child->type() == rapidxml::node_element && nameOf(child) == elementName &&
            attributeValue(child, "name") == key)
            return child;
    return nullptr;
}

// The view points into the document's pool and must not outlive it. An attribute that is present
// but empty gives an empty view, not nullopt.
std::optional<std::string_view> attributeValue(const XmlNode* element, std::string_view name)
{
    for (auto* attribute = element->first_attribute(); attribute; attribute = attribute->next_attribute())
        if (std::string_view(attribute->name(), attribute->name_size()) == name)
            return std::string_view(attribute->value(), attribute->value_size());
    return std::nullopt;
}

char* poolString(XmlDocument& document, std::string_view text)
{
    // The extra character keeps the requested size above 0 even for an empty text; rapidxml would
    // take 0 as a request to measure the source, which is null here.
    char* copy = document.allocate_string(nullptr, text.size() + 1);
    if (!text.empty())
        std::memcpy(copy, text.data(), text.size());
    // The terminator is needed for empty strings too: given a length of 0, the node and attribute
    // allocators measure the string themselves.
    copy[text.size()] = '\0';
    return copy;
}

XmlNode* appendElement(XmlDocument& document, XmlNode* parent, std::string_view name)
{
    XmlNode* element = document.allocate_node(rapidxml::node_element, poolString(document, name), nullptr,
                                              name.size(), 0);
    parent->append_node(element);
    return element;
}

void appendAttribute(XmlDocument& document, XmlNode* element, std::string_view name, std::string_view value)
{
    element->append_attribute(document.allocate_attribute(poolString(document, name), poolString(document, value),
                                                          name.size(), value.size()));
}

void setAttribute(XmlDocument& document, XmlNode* element, std::string_view name, std::string_view value)
{
    for (auto* attribute = element->first_attribute(); attribute; attribute = attribute->next_attribute()) {
        if (std::string_view(attribute->name(), attribute->name_size()) == name) {
            // The former value stays in the pool until the document is cleared, so each call takes
            // a little more memory.
            attribute->value(poolString(document, value), value.size());
            return;
        }
    }
    appendAttribute(document, element, name, value);
}

// Text between elements is not counted: "<a>text<b/></a>" gives 1 for a.
size_t childElementCount(const XmlNode* parent)
{
    size_t count = 0;
    for (const XmlNode* child = parent->first_node(); child; child = child->next_sibling())
        if (child->type() == rapidxml::node_element)
            ++count;
    return count;
}

}  // namespace session
