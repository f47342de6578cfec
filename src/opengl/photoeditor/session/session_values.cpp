/*
 * Converts typed values to the text a SessionStorage keeps under a key, and back. Each
 * serializeValue overload picks a type name and a helper, and all of them end in serializeAs,
 * which asks the storage whether it is loading and so runs either the print or the parse step.
 * Streams come from writer() and reader(), so both directions share the classic locale. Unreadable
 * text raises no error: numbers and pairs keep their old value, while vectors and maps keep what
 * was read before the stop.
 */
#include "opengl/photoeditor/session/session_values.h"

#include "base/log.h"
#include "opengl/photoeditor/session/session_storage.h"

#include <locale>
#include <sstream>

namespace session {

void improperWriteOnlyValue() { base::fatal("Improper call of serializeValue."); }

namespace {

// `code` holds two letters and the closing NUL, so it can be appended to a std::string or compared
// with a string_view directly. The decoder counts on exactly two letters.
struct Code {
    char character;
    char code[3];
};
constexpr Code kCodes[] = {{' ', "dm"}, {'"', "qt"}, {'&', "am"}, {'\'', "ap"},
                           {'\0', "nb"}, {'<', "lt"}, {'>', "gt"}};

// The classic locale keeps a decimal comma or digit grouping out of the document, and the high
// precision lets a float come back as the same float: 0.1f is written as
// 0.100000001490116119384765625.
std::ostringstream writer()
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out.precision(53);
    return out;
}

std::istringstream reader(const std::string& text)
{
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    return in;
}

// The writeItem and readItem overloads must stand above the templates that call them. For built-in
// types, lookup at instantiation searches only std, the stream's namespace, so an overload
// declared further down would not be found.
void writeItem(std::ostream& out, float value) { out << static_cast<double>(value); }
void writeItem(std::ostream& out, int value) { out << value; }
void writeItem(std::ostream& out, bool value) { out << (value ? 1 : 0); }

bool readItem(std::istream& in, float& value) { return static_cast<bool>(in >> value); }
bool readItem(std::istream& in, int& value) { return static_cast<bool>(in >> value); }
bool readItem(std::istream& in, bool& value) { return static_cast<bool>(in >> value); }
bool readItem(std::istream& in, unsigned int& value) { return static_cast<bool>(in >> value); }
bool readItem(std::istream& in, unsigned long& value) { return static_cast<bool>(in >> value); }
bool readItem(std::istream& in, unsigned long long& value) { return static_cast<bool>(in >> value); }
void writeItem(std::ostream& out, unsigned int value) { out << value; }
void writeItem(std::ostream& out, unsigned long value) { out << value; }
void writeItem(std::ostream& out, unsigned long long value) { out << value; }

// Writes the value's text, or reads the entry's text back through `parse`,
// which changes the value only when the text reads.
template <class T, class Print, class Parse>
void serializeAs(SessionStorage* storage, const std::string& key, const char* type, T& value, Print print,
                 Parse parse)
{
    if (!storage->isLoading()) {
        std::ostringstream out = writer();
        print(out, value);
        std::string text = out.str();
        storage->serializeValue(key, type, text, text);
        return;
    }
    std::string text;
    // Text that stays empty still goes to `parse`: a number or pair is then left alone, while a
    // string, vector or map becomes empty.
    storage->serializeValue(key, type, text, std::string());
    parse(text, value);
}

template <class T>
void serializeNumber(SessionStorage* storage, const std::string& key, const char* type, T& value)
{
    serializeAs(
        storage, key, type, value, [](std::ostream& out, const T& v) { writeItem(out, v); },
        [](const std::string& text, T& v) {
            std::istringstream in = reader(text);
            // A failed extraction can still store something, such as 0 for letters or the nearest
            // limit for 99999999999 into an int, so the number goes into a local first and `v`
            // sees only a good read.
            T read{};
            if (readItem(in, read))
                v = read;
        });
}

template <class T>
void serializePair(SessionStorage* storage, const std::string& key, const char* type, std::pair<T, T>& value)
{
    serializeAs(
        storage, key, type, value,
        [](std::ostream& out, const std::pair<T, T>& v) {
            out << '(';
            writeItem(out, v.first);
            out << ';';
            writeItem(out, v.second);
            out << ')';
        },
        [](const std::string& text, std::pair<T, T>& v) {
            std::istringstream in = reader(text);
            char open = 0, separator = 0;
            T first{}, second{};
            // Both items have to read before `v` changes, so "(3;" leaves the old pair whole. The
            // bracket and separator may be any non-blank characters, and the closing bracket is
            // not looked at.
            if (in >> open && readItem(in, first) && in >> separator && readItem(in, second))
                v = {first, second};
        });
}

// "( count item item ... )". Reading stops at the first item that does not
// read, keeping those before it; the count alone never drives the loop.
template <class T>
void serializeVector(SessionStorage* storage, const std::string& key, const char* type, std::vector<T>& value)
{
    serializeAs(
        storage, key, type, value,
        [](std::ostream& out, const std::vector<T>& v) {
            out << "( " << v.size();
            for (const T item : v) {
                out << ' ';
                writeItem(out, item);
            }
            out << " )";
        },
        [](const std::string& text, std::vector<T>& v) {
            // Clearing comes first, so text without a readable count empties the vector instead of
            // keeping old items.
            v.clear();
            std::istringstream in = reader(text);
            char open = 0;
            unsigned long count = 0;
            if (!(in >> open >> count))
                return;
            // The vector {7, 9} is written as "( 2 7 9 )". Had the count been 3, the third read
            // would meet the bracket and stop with {7, 9}; had it been 1, the 9 would be ignored.
            // No space is reserved from `count`, since a damaged count would then set the size of
            // the allocation.
            for (unsigned long i = 0; i < count; ++i) {
                T item{};
                if (!readItem(in, item))
                    return;
                v.push_back(item);
            }
        });
}

}  // namespace

// The ampersand is coded too, which keeps the result unambiguous: the literal "&lt" becomes
// "&amlt", which decodes to an ampersand followed by "lt" and not to a less-than sign.
std::string encodeSessionString(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const Code* code = nullptr;
        for (const Code& candidate : kCodes)
            if (candidate.character == c)
                code = &candidate;
        if (code) {
            out += '&';
            out += code->code;
        } else {
            out += c;
        }
    }
    return out;
}

std::string decodeSessionString(std::string_view text)
{
    std::istringstream in = reader(std::string(text));
    std::string word;
    in >> word;
    std::string out;
    out.reserve(word.size());
    for (size_t i = 0; i < word.size(); ++i) {
        // A code needs two characters after the ampersand, so an ampersand in either of the last
        // two places is copied as it is. In "a&dmb" the code "dm" is found at i = 1 and gives a
        // blank; skipping two then lets the loop's own step reach "b".
        if (word[i] == '&' && i + 2 < word.size()) {
            const std::string_view code(word.data() + i + 1, 2);
            // An unknown code stands for the first of its two characters.
            char decoded = code[0];
            for (const Code& candidate : kCodes)
                if (code == candidate.code)
                    decoded = candidate.character;
            out += decoded;
            i += 2;
            continue;
        }
        out += word[i];
    }
    return out;
}

}  // namespace session

void serializeValue(SessionStorage* storage, const std::string& key, int& value)
{
    session::serializeNumber(storage, key, "int", value);
}

void serializeValue(SessionStorage* storage, const std::string& key, unsigned int& value)
{
    session::serializeNumber(storage, key, "uint", value);
}

void serializeValue(SessionStorage* storage, const std::string& key, unsigned long& value)
{
    session::serializeNumber(storage, key, "ulong", value);
}

void serializeValue(SessionStorage* storage, const std::string& key, unsigned long long& value)
{
    session::serializeNumber(storage, key, "ull", value);
}

void serializeValue(SessionStorage* storage, const std::string& key, bool& value)
{
    session::serializeNumber(storage, key, "bool", value);
}

void serializeValue(SessionStorage* storage, const std::string& key, float& value)
{
    session::serializeNumber(storage, key, "float", value);
}

void serializeValue(SessionStorage* storage, const std::string& key, std::pair<int, int>& value)
{
    session::serializePair(storage, key, "ivect2", value);
}

void serializeValue(SessionStorage* storage, const std::string& key, std::pair<float, float>& value)
{
    session::serializePair(storage, key, "fvect2", value);
}

void serializeValue(SessionStorage* storage, const std::string& key, std::string& value)
{
    session::serializeAs(
        storage, key, "str", value, [](std::ostream& out, const std::string& v) { out << session::encodeSessionString(v); },
        [](const std::string& text, std::string& v) { v = session::decodeSessionString(text); });
}

void serializeValue(SessionStorage* storage, const std::string& key, std::vector<int>& value)
{
    session::serializeVector(storage, key, "vector(int)", value);
}

void serializeValue(SessionStorage* storage, const std::string& key, std::vector<bool>& value)
{
    session::serializeVector(storage, key, "vector(bool)", value);
}

void serializeValue(SessionStorage* storage, const std::string& key, std::vector<float>& value)
{
    session::serializeVector(storage, key, "vector(float)", value);
}

void serializeValue(SessionStorage* storage, const std::string& key, std::map<int, int>& value)
{
    session::serializeAs(
        storage, key, "map(int,int)", value,
        [](std::ostream& out, const std::map<int, int>& v) {
            out << "( " << v.size();
            for (const auto& [k, item] : v)
                out << ' ' << k << ' ' << item;
            out << " )";
        },
        [](const std::string& text, std::map<int, int>& v) {
            v.clear();
            std::istringstream in = session::reader(text);
            char open = 0;
            unsigned long count = 0;
            if (!(in >> open >> count))
                return;
            for (unsigned long i = 0; i < count; ++i) {
                int k = 0, item = 0;
                // Key and value must both read: "( 2 1 5 2 )" gives {1: 5} and drops the lone key
                // 2. When a key appears twice, the later value wins.
                if (!(in >> k >> item))
                    return;
                v[k] = item;
            }
        });
}
