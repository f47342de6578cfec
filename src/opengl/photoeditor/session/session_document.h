#pragma once

#include <rapidxml/rapidxml.hpp>

#include <atomic>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace session {

using XmlNode = rapidxml::xml_node<char>;
using XmlDocument = rapidxml::xml_document<char>;

/// One session document in memory: the top-level "Brelvo" element with its
/// "Session" element, below which the serialisation framework writes. The
/// document owns every node and string of its tree in one memory pool;
/// storages only point into it.
class SessionDocument {
public:
    /// The text of a new, empty session.
    static constexpr std::string_view kEmptySession =
        R"(<Brelvo version="1.2"><Session closed="false"></Session></Brelvo>)";

    /// A document of a new, empty session.
    [[nodiscard]] static std::unique_ptr<SessionDocument> createEmpty();
    /// Parses a saved document. Null for text that does not parse (logged)
    /// and, silently, for one without the "Brelvo" and "Session" elements.
    [[nodiscard]] static std::unique_ptr<SessionDocument> parse(std::string_view text);

    ~SessionDocument();
    SessionDocument(const SessionDocument&) = delete;
    SessionDocument& operator=(const SessionDocument&) = delete;

    XmlNode* sessionElement() const { return m_session; }
    XmlDocument& xml() { return *m_document; }

    /// The whole document as printed text, indented.
    std::string print() const;
    /// The "closed" attribute of the Session element.
    void setClosed(bool closed);
    bool isClosed() const;

    /// A copy in a fresh pool of everything below the Session element except
    /// the "object" elements named `objectName`: the next save of that
    /// object then starts from a document that does not hold the old one.
    [[nodiscard]] std::unique_ptr<SessionDocument> rebuiltWithout(std::string_view objectName) const;

    /// Bytes that the pools of all documents hold beyond their fixed part.
    static size_t poolBytesInUse();

private:
    SessionDocument();

    std::unique_ptr<XmlDocument> m_document;
    XmlNode* m_session = nullptr;
};

/// The first child element of `parent` with exactly this name.
XmlNode* firstChildElement(const XmlNode* parent, std::string_view name);
/// The first child element named `elementName` whose attribute "name" is `key`.
XmlNode* findNamedElement(const XmlNode* parent, std::string_view elementName, std::string_view key);
/// The value of an attribute, or nothing when the element has none of that name.
std::optional<std::string_view> attributeValue(const XmlNode* element, std::string_view name);
/// Appends a child element, its name copied into the document's pool.
XmlNode* appendElement(XmlDocument& document, XmlNode* parent, std::string_view name);
/// Appends an attribute, name and value copied into the pool.
void appendAttribute(XmlDocument& document, XmlNode* element, std::string_view name, std::string_view value);
/// Sets an attribute, appending it when the element has none of that name.
void setAttribute(XmlDocument& document, XmlNode* element, std::string_view name, std::string_view value);
/// Copies `text` into the pool; the copy is NUL-terminated.
char* poolString(XmlDocument& document, std::string_view text);
size_t childElementCount(const XmlNode* parent);

}  // namespace session
