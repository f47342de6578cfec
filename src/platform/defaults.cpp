/*
 * Keeps settings in memory as typed values and carries them to and from one JSON file. The
 * constructor fills m_values from the file, getters convert a copy taken through object(), and
 * setters go through set(), which changes m_values at once and notes the change in m_pending.
 * Nothing reaches the disk until synchronize() replays m_pending over a fresh reading of the file,
 * writes the result and reloads m_values from it. One non-recursive mutex guards both maps, so
 * code holding it must not call object(), contains() or set().
 */
#include "platform/defaults.h"

#include "base/files.h"
#include "base/log.h"
#include "platform/folders.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QVariant>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>

namespace platform {
namespace {

// 16 << 20 is 16777216 bytes, or 16 MiB; readObject hands it to base::readFile as the limit.
constexpr std::uint64_t kLargestSettingsFile = 16u << 20;

// Absent and damaged are kept apart for the constructor, which sets m_damaged only for the second;
// synchronize() treats both as nothing to merge with.
enum class ReadResult { KRead, KAbsent, KDamaged };

/// The file's top-level object. Absent and damaged files give an empty one.
ReadResult readObject(const std::filesystem::path& file, QJsonObject& object, bool quiet = false)
{
    object = {};
    std::error_code error;
    // Only a clear "not there" counts as absent. When the check itself fails, for instance on a
    // folder that may not be searched, the code goes on to the read and lets that decide.
    if (!std::filesystem::exists(file, error) && !error)
        return ReadResult::KAbsent;
    const auto bytes = base::readFile(file, kLargestSettingsFile);
    if (!bytes) {
        if (!quiet)
            BRELVO_WARN("The settings file %s cannot be read; the defaults are used", file.c_str());
        return ReadResult::KDamaged;
    }
    QJsonParseError parseError {};
    const QJsonDocument document = QJsonDocument::fromJson(
        QByteArray(reinterpret_cast<const char*>(bytes->data()), static_cast<qsizetype>(bytes->size())),
        &parseError);
    // Valid JSON is not enough: a file holding [1, 2] parses without error but has no keys, so it
    // counts as damaged too.
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        if (!quiet)
            BRELVO_WARN("The settings file %s is damaged (%s); the defaults are used", file.c_str(),
                parseError.error != QJsonParseError::NoError ? parseError.errorString().toUtf8().constData()
                                                             : "not an object");
        return ReadResult::KDamaged;
    }
    object = document.object();
    return ReadResult::KRead;
}

/// A JSON value in the kinds the store keeps; nothing for null and objects.
std::optional<DefaultsValue> fromJson(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        return DefaultsValue(value.toBool());
    case QJsonValue::Double: {
        const QVariant variant = value.toVariant();
        // A number that Qt holds as a 64-bit integer stays one. Through a double, 9007199254740993
        // (2^53 + 1) would come back as 9007199254740992.
        if (variant.typeId() == QMetaType::LongLong)
            return DefaultsValue(static_cast<std::int64_t>(variant.toLongLong()));
        return DefaultsValue(value.toDouble());
    }
    case QJsonValue::String:
        return DefaultsValue(value.toString().toStdString());
    case QJsonValue::Array: {
        std::vector<double> numbers;
        for (const QJsonValue& item : value.toArray()) {
            // One item that is not a number refuses the whole list, so [1, "a"] gives nothing
            // rather than [1]. An empty array gives an empty list.
            if (!item.isDouble())
                return std::nullopt;
            numbers.push_back(item.toDouble());
        }
        return DefaultsValue(std::move(numbers));
    }
    default:
        return std::nullopt;
    }
}

QJsonValue toJson(const DefaultsValue& value)
{
    struct Visitor {
        QJsonValue operator()(bool v) const { return v; }
        // Where std::int64_t is long, it matches none of QJsonValue's constructors exactly and the
        // call would be ambiguous; the cast picks the integer one.
        QJsonValue operator()(std::int64_t v) const { return static_cast<qint64>(v); }
        // JSON has no NaN or infinity. Qt would write null, which fromJson drops, and the key
        // would be lost on the next reading; 0 keeps it present.
        QJsonValue operator()(double v) const { return std::isfinite(v) ? QJsonValue(v) : QJsonValue(0.0); }
        QJsonValue operator()(const std::string& v) const { return QString::fromStdString(v); }
        QJsonValue operator()(const std::vector<double>& v) const
        {
            QJsonArray array;
            for (double item : v)
                array.append(std::isfinite(item) ? item : 0.0);
            return array;
        }
    };
    return std::visit(Visitor {}, value);
}

/// A text read as a truth value: leading blanks, signs and zeros skipped, then
/// Y, y, T, t or a digit 1 to 9 means true.
bool textAsBool(const std::string& text)
{
    // For " -007" the three loops pass the blank, the sign and both zeros, and the 7 gives true.
    // "0" runs out of characters and is false; "0.5" stops at the point and is false as well.
    size_t i = 0;
    // The cast matters: std::isspace is undefined for negative values, which a plain char can have
    // for bytes above 127.
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    while (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    while (i < text.size() && text[i] == '0')
        ++i;
    if (i == text.size())
        return false;
    const char c = text[i];
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

// Cuts the fraction towards zero, so 2.9 gives 2 and -2.9 gives -2. NaN and values out of range
// are caught first because casting them is undefined.
std::int64_t clampToInteger(double value)
{
    if (std::isnan(value))
        return 0;
    // The bound is 2^63. The largest integer, 2^63 - 1, has no exact double, so the comparison
    // must include the bound itself: a value equal to it already overflows.
    if (value >= 9.2233720368547758e18)
        return std::numeric_limits<std::int64_t>::max();
    if (value <= -9.2233720368547758e18)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);
}

// Goes through text to drop the digits that plain widening brings in: 0.1f widened directly is
// 0.10000000149011612, but to_chars writes "0.1" for the float and from_chars reads that as the
// double 0.1. Narrowing the result gives the same float again. NaN and infinity become 0.
double shortestFloat(float value)
{
    if (!std::isfinite(value))
        return 0.0;
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    double widened = value;
    std::from_chars(text, result.ptr, widened);
    return widened;
}

// Writes UTC in whole seconds, so the epoch gives "1970-01-01T00:00:00Z"; any fraction of a second
// is lost.
std::string isoDate(std::chrono::system_clock::time_point when)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm utc {};
    ::gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

} // namespace

std::filesystem::path UserDefaults::standardFile()
{
    return privateFolderPath(PrivateFolder::KConfig) / "settings.json";
}

UserDefaults::UserDefaults(std::filesystem::path file)
    : m_file(std::move(file))
{
    QJsonObject object;
    m_damaged = readObject(m_file, object) == ReadResult::KDamaged;
    for (auto it = object.begin(); it != object.end(); ++it) {
        // Null and nested objects have no kind here and are skipped, so their keys read as absent.
        // They remain in the file, since synchronize() merges into the file's own object.
        if (auto value = fromJson(it.value()))
            m_values.emplace(it.key().toStdString(), std::move(*value));
    }
}

bool UserDefaults::contains(std::string_view key) const
{
    const std::lock_guard lock(m_mutex);
    return m_values.find(key) != m_values.end();
}

// Returns a copy made under the lock, so the typed getters can convert it after the lock is
// released while another thread changes the same key.
std::optional<DefaultsValue> UserDefaults::object(std::string_view key) const
{
    const std::lock_guard lock(m_mutex);
    const auto found = m_values.find(key);
    if (found == m_values.end())
        return std::nullopt;
    return found->second;
}

bool UserDefaults::boolForKey(std::string_view key) const
{
    const auto value = object(key);
    if (!value)
        return false;
    struct Visitor {
        bool operator()(bool v) const { return v; }
        bool operator()(std::int64_t v) const { return v != 0; }
        bool operator()(double v) const { return v != 0.0; }
        bool operator()(const std::string& v) const { return textAsBool(v); }
        bool operator()(const std::vector<double>&) const { return false; }
    };
    return std::visit(Visitor {}, *value);
}

std::int64_t UserDefaults::integerForKey(std::string_view key) const
{
    const auto value = object(key);
    if (!value)
        return 0;
    struct Visitor {
        std::int64_t operator()(bool v) const { return v ? 1 : 0; }
        std::int64_t operator()(std::int64_t v) const { return v; }
        std::int64_t operator()(double v) const { return clampToInteger(v); }
        // Reads the leading number and ignores the rest: "12px" gives 12, and "px" gives 0.
        // Numbers out of range stop at the limits of the type.
        std::int64_t operator()(const std::string& v) const { return std::strtoll(v.c_str(), nullptr, 10); }
        std::int64_t operator()(const std::vector<double>&) const { return 0; }
    };
    return std::visit(Visitor {}, *value);
}

float UserDefaults::floatForKey(std::string_view key) const
{
    const auto value = object(key);
    if (!value)
        return 0.0f;
    struct Visitor {
        double operator()(bool v) const { return v ? 1.0 : 0.0; }
        double operator()(std::int64_t v) const { return static_cast<double>(v); }
        double operator()(double v) const { return v; }
        double operator()(const std::string& v) const { return std::strtod(v.c_str(), nullptr); }
        double operator()(const std::vector<double>&) const { return 0.0; }
    };
    const double number = std::visit(Visitor {}, *value);
    // Narrowing a double beyond float's range is undefined, so such a value reads as 0 and not as
    // the largest float: 1e39 gives 0. This also catches texts such as "inf" and "nan", which
    // strtod accepts.
    if (!std::isfinite(number) || std::fabs(number) > std::numeric_limits<float>::max())
        return 0.0f;
    return static_cast<float>(number);
}

std::optional<std::string> UserDefaults::stringForKey(std::string_view key) const
{
    const auto value = object(key);
    if (!value)
        return std::nullopt;
    if (const auto* text = std::get_if<std::string>(&*value))
        return *text;
    // Integers are the one other kind given as text, 42 as "42"; a bool, a double or a list gives
    // nothing.
    if (const auto* integer = std::get_if<std::int64_t>(&*value))
        return std::to_string(*integer);
    return std::nullopt;
}

std::optional<std::vector<double>> UserDefaults::numberListForKey(std::string_view key) const
{
    const auto value = object(key);
    if (!value)
        return std::nullopt;
    if (const auto* list = std::get_if<std::vector<double>>(&*value))
        return *list;
    return std::nullopt;
}

void UserDefaults::set(std::string_view key, std::optional<DefaultsValue> value)
{
    const std::lock_guard lock(m_mutex);
    // The value is copied here because the last line still needs it and moves it into m_pending.
    if (value)
        m_values.insert_or_assign(std::string(key), *value);
    else if (const auto found = m_values.find(key); found != m_values.end())
        m_values.erase(found);
    // A removal is noted even when the key is not in m_values, since another process may have put
    // it in the file meanwhile. Repeated changes to a key leave only the last one.
    m_pending.insert_or_assign(std::string(key), std::move(value));
}

void UserDefaults::setBool(std::string_view key, bool value)
{
    set(key, DefaultsValue(value));
}
void UserDefaults::setInteger(std::string_view key, std::int64_t value)
{
    set(key, DefaultsValue(value));
}
void UserDefaults::setFloat(std::string_view key, float value)
{
    set(key, DefaultsValue(shortestFloat(value)));
}
void UserDefaults::setString(std::string_view key, std::string value)
{
    set(key, DefaultsValue(std::move(value)));
}
void UserDefaults::setNumberList(std::string_view key, std::vector<double> value)
{
    set(key, DefaultsValue(std::move(value)));
}
void UserDefaults::setFloatList(std::string_view key, const std::vector<float>& value)
{
    std::vector<double> numbers;
    numbers.reserve(value.size());
    for (float item : value)
        numbers.push_back(shortestFloat(item));
    set(key, DefaultsValue(std::move(numbers)));
}
void UserDefaults::setDate(std::string_view key, std::chrono::system_clock::time_point value)
{
    set(key, DefaultsValue(isoDate(value)));
}
void UserDefaults::remove(std::string_view key)
{
    set(key, std::nullopt);
}

std::error_code UserDefaults::synchronize()
{
    // Held through the reading and writing of the file, so a change from another thread waits and
    // cannot be lost when m_pending is cleared.
    const std::lock_guard lock(m_mutex);
    // With no change pending the file is not even read, so this call does not pick up what other
    // processes wrote.
    if (m_pending.empty())
        return {};

    const auto folder = m_file.parent_path();
    std::error_code error;
    if (!folder.empty() && !std::filesystem::is_directory(folder, error)) {
        // create_directories returns true only when it made the folder, so the access rights of an
        // existing folder are left alone.
        if (std::filesystem::create_directories(folder, error))
            std::filesystem::permissions(folder, std::filesystem::perms::owner_all, error);
        if (error) {
            BRELVO_WARN("The settings folder %s cannot be made: %s", folder.c_str(), error.message().c_str());
            return error;
        }
    }

    // Merge over the file as it is now, so that another process's keys are
    // kept. When it cannot be read, what this store holds is written whole.
    QJsonObject merged;
    if (readObject(m_file, merged, true) != ReadResult::KRead) {
        merged = {};
        for (const auto& [key, value] : m_values)
            merged.insert(QString::fromStdString(key), toJson(value));
    }
    // Applied last so that this store's changes win. If the file holds a=1, b=2 and the pending
    // changes are a=5 and b removed, the result is a=5, with other keys untouched.
    for (const auto& [key, value] : m_pending) {
        if (value)
            merged.insert(QString::fromStdString(key), toJson(*value));
        else
            merged.remove(QString::fromStdString(key));
    }
    const QByteArray text = QJsonDocument(merged).toJson(QJsonDocument::Indented);
    error = base::writeFileAtomically(
        m_file, std::string_view(text.constData(), static_cast<size_t>(text.size())));
    if (error) {
        BRELVO_WARN("The settings file %s cannot be written: %s", m_file.c_str(), error.message().c_str());
        return error;
    }
    // Reached only after a successful write; the earlier returns keep m_pending for the next
    // attempt.
    m_pending.clear();
    // Reloading from the merged object makes keys written by other processes visible to the
    // getters from now on.
    m_values.clear();
    for (auto it = merged.begin(); it != merged.end(); ++it) {
        if (auto value = fromJson(it.value()))
            m_values.emplace(it.key().toStdString(), std::move(*value));
    }
    m_damaged = false;
    return {};
}

} // namespace platform
