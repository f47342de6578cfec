/*
 * Keeps a photo's EXIF data twice, through libexif: the source as loaded, which the text,
 * orientation and GPS readers use, and a copy that the save rewrites. Each load replaces the
 * source, takes over its byte order and rebuilds the copy through prepareNewExifData, which drops
 * earlier rewriting. A save then calls updateForSave and after it savePayload or saveToJpegHeader.
 * Between these steps m_new_byte_order must match the order the copy's values are stored in,
 * because addEntry converts by it. libexif objects are reference-counted, and the class holds one
 * reference to each of its two.
 */
#include "imageio/exif_block.h"

#include "base/log.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>

#include <libexif/exif-content.h>
#include <libexif/exif-entry.h>
#include <libexif/exif-mem.h>
#include <libexif/exif-mnote-data.h>
#include <libexif/exif-utils.h>
#include <libexif/exif-utils.h>

namespace {

constexpr const char* kSoftwareName = "Brelvo";
/// An APP1 segment's length field counts itself: 65535 − 2 bytes of payload.
constexpr std::size_t kMaxSegmentPayload = 65533;
// The two entries that say where an embedded JPEG preview lies and how long it is;
// prepareNewExifData passes over them in IFD 1.
constexpr ExifTag kTagThumbnailOffset = EXIF_TAG_JPEG_INTERCHANGE_FORMAT;
constexpr ExifTag kTagThumbnailLength = EXIF_TAG_JPEG_INTERCHANGE_FORMAT_LENGTH;
constexpr ExifTag kTagMakerNote = EXIF_TAG_MAKER_NOTE;

// Gives back one reference rather than freeing outright, so a local owner can go out of scope
// while libexif objects still use the allocator.
struct ExifMemDeleter {
    void operator()(ExifMem* m) const { exif_mem_unref(m); }
};
struct ExifEntryDeleter {
    void operator()(ExifEntry* e) const { exif_entry_unref(e); }
};

/// The machine's own byte order, in which addEntry takes its values.
constexpr ExifByteOrder kValueByteOrder = EXIF_BYTE_ORDER_INTEL;

// Answers null for missing data, directory or entry, so callers test only the result. The entry
// still belongs to its directory and must not be unreferenced by the caller.
ExifEntry* entryIn(ExifData* data, ExifIfd ifd, ExifTag tag)
{
    return data && data->ifd[ifd] ? exif_content_get_entry(data->ifd[ifd], tag) : nullptr;
}

// libexif formats the value as readable text, cut to fit the buffer. The buffer starts zeroed, so
// an entry that yields nothing gives an empty string.
std::string valueText(ExifEntry* e)
{
    char buffer[1024] = {};
    exif_entry_get_value(e, buffer, sizeof buffer);
    return buffer;
}

void copyEntryInto(ExifContent* target, ExifEntry* source, ExifMem* mem)
{
    // A directory takes a tag only once, so a repeated tag overwrites the value already there and
    // the later one wins.
    ExifEntry* existing = exif_content_get_entry(target, source->tag);
    if (existing) {
        // The new bytes are ready before the old ones are freed. A null answer is a failure only
        // when bytes were asked for, since an empty value needs none.
        void* data = exif_mem_alloc(mem, source->size);
        if (!data && source->size)
            base::fatal("%s: Cant create EXIF entry.", "static ExifEntry *ExifBlock::copyEntry(ExifEntry *)");
        if (source->size)
            std::memcpy(data, source->data, source->size);
        exif_mem_free(mem, existing->data);
        existing->data = static_cast<unsigned char*>(data);
        existing->size = source->size;
        existing->format = source->format;
        existing->components = source->components;
        return;
    }
    std::unique_ptr<ExifEntry, ExifEntryDeleter> entry(exif_entry_new_mem(mem));
    if (!entry)
        base::fatal("%s: Cant create EXIF entry.", "static ExifEntry *ExifBlock::copyEntry(ExifEntry *)");
    entry->tag = source->tag;
    entry->format = source->format;
    entry->components = source->components;
    entry->size = source->size;
    if (source->size) {
        entry->data = static_cast<unsigned char*>(exif_mem_alloc(mem, source->size));
        if (!entry->data)
            base::fatal("%s: Cant create EXIF entry.", "static ExifEntry *ExifBlock::copyEntry(ExifEntry *)");
        std::memcpy(entry->data, source->data, source->size);
    }
    // The directory takes its own reference here, and the local one is dropped on return.
    exif_content_add_entry(target, entry.get());
}

std::vector<std::uint8_t> serialise(ExifData* data)
{
    // libexif allocates the buffer and the caller frees it. If saving fails, the pointer stays
    // null and the size 0, which makes an empty vector.
    unsigned char* bytes = nullptr;
    unsigned int size = 0;
    exif_data_save_data(data, &bytes, &size);
    std::vector<std::uint8_t> out(bytes, bytes + size);
    std::free(bytes);
    return out;
}

bool readRational3(ExifEntry* e, ExifByteOrder order, double& value)
{
    if (!e || e->format != EXIF_FORMAT_RATIONAL || e->components < 1 || !e->data)
        return false;
    const unsigned unit = exif_format_get_size(EXIF_FORMAT_RATIONAL);
    double parts[3] = {0, 0, 0};
    // Reads up to three fractions (degrees, minutes, seconds) and stops at the end of the stored
    // bytes, whatever the component count claims. Missing parts and zero denominators count as 0.
    for (unsigned i = 0; i < 3 && i < e->components && (i + 1) * unit <= e->size; ++i) {
        const ExifRational r = exif_get_rational(e->data + i * unit, order);
        parts[i] = r.denominator ? double(r.numerator) / double(r.denominator) : 0.0;
    }
    // 48 degrees, 30 minutes, 36 seconds: 36 ÷ 60 = 0.6, 30.6 ÷ 60 = 0.51, so the value is 48.51.
    value = parts[0] + (parts[1] + parts[2] / 60.0) / 60.0;
    return true;
}

// Compares the first byte only. A missing reference answers false, which leaves the coordinate
// positive.
bool refIs(ExifEntry* e, char letter)
{
    return e && e->data && e->size >= 1 && (e->data[0] == static_cast<unsigned char>(letter));
}

/// Most photos without EXIF data are no fault (PNG, TIFF, pictures from
/// other programs): their steps are noted for debugging only.
void noteAbsent(const char* signature, const char* what)
{
    base::logMessage(base::LogLevel::KDebug, "%s: %s", signature, what);
}

}  // namespace

ExifBlock::ExifBlock() = default;

ExifBlock::~ExifBlock()
{
    if (m_exif_data)
        exif_data_unref(m_exif_data);
    if (m_new_exif_data)
        exif_data_unref(m_new_exif_data);
}

int ExifBlock::loadFromFile(const std::filesystem::path& path)
{
    if (m_exif_data)
        exif_data_unref(m_exif_data);
    m_exif_data = exif_data_new_from_file(path.c_str());
    // Must be set before the copy is built, because prepareNewExifData gives the copy this byte
    // order.
    m_new_byte_order = m_exif_data ? exif_data_get_byte_order(m_exif_data) : EXIF_BYTE_ORDER_MOTOROLA;
    return prepareNewExifData();
}

int ExifBlock::loadFromMemory(const std::uint8_t* bytes, std::size_t size)
{
    if (m_exif_data)
        exif_data_unref(m_exif_data);
    // An object is made even when the bytes hold nothing usable, so the source is then empty but
    // present, and the copy can still take new entries.
    m_exif_data = exif_data_new();
    if (m_exif_data && bytes && size)
        exif_data_load_data(m_exif_data, bytes, static_cast<unsigned>(std::min<std::size_t>(size, UINT32_MAX)));
    m_new_byte_order = m_exif_data ? exif_data_get_byte_order(m_exif_data) : EXIF_BYTE_ORDER_MOTOROLA;
    return prepareNewExifData();
}

int ExifBlock::loadFromBlock(const ExifBlock& other)
{
    // Both failure answers come before anything of this block is touched, so its earlier data
    // stays.
    if (!other.m_exif_data)
        return -1;
    unsigned char* bytes = nullptr;
    unsigned size = 0;
    // The source is serialised and parsed again, which gives this block data of its own, sharing
    // nothing with `other`.
    exif_data_save_data(other.m_exif_data, &bytes, &size);
    const std::unique_ptr<unsigned char, decltype(&std::free)> owned(bytes, &std::free);
    if (!bytes || size == 0)
        return -1;
    return loadFromMemory(bytes, size);
}

int ExifBlock::prepareNewExifData()
{
    // The old copy goes first, even when there is no source, so that a failed load can't leave the
    // previous photo's data to be saved.
    if (m_new_exif_data) {
        exif_data_unref(m_new_exif_data);
        m_new_exif_data = nullptr;
    }
    if (!m_exif_data) {
        noteAbsent("int ExifBlock::prepareNewExifData()", "m_exif_data == NULL");
        return -1;
    }
    std::unique_ptr<ExifMem, ExifMemDeleter> mem(exif_mem_new_default());
    m_new_exif_data = exif_data_new_mem(mem.get());
    if (!m_new_exif_data)
        base::fatal("%s: Cant create EXIF entry.", "static ExifEntry *ExifBlock::copyEntry(ExifEntry *)");
    exif_data_set_option(m_new_exif_data, EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    exif_data_set_data_type(m_new_exif_data, EXIF_DATA_TYPE_COMPRESSED);
    // Set before the entries come in: their bytes are copied raw, in the source's order, so the
    // copy must already be marked with that order. Setting it afterwards would swap them.
    exif_data_set_byte_order(m_new_exif_data, m_new_byte_order);
    for (int ifd = 0; ifd < EXIF_IFD_COUNT; ++ifd) {
        ExifContent* from = m_exif_data->ifd[ifd];
        for (unsigned i = 0; from && i < from->count; ++i) {
            ExifEntry* e = from->entries[i];
            // The embedded preview is not carried over: it would show the
            // photo before editing.
            if (ifd == EXIF_IFD_1 && (e->tag == kTagThumbnailOffset || e->tag == kTagThumbnailLength))
                continue;
            copyEntryInto(m_new_exif_data->ifd[ifd], e, mem.get());
        }
    }
    return 0;
}

int ExifBlock::getOrientation() const
{
    if (!m_exif_data)
        return 0;
    constexpr ExifIfd kSearched[] = {EXIF_IFD_0, EXIF_IFD_1, EXIF_IFD_EXIF, EXIF_IFD_INTEROPERABILITY};
    const ExifByteOrder order = exif_data_get_byte_order(m_exif_data);
    // The first directory with a usable entry decides. An entry too short for a number is passed
    // over, but a value out of range ends the search with 0.
    for (ExifIfd ifd : kSearched) {
        ExifEntry* e = entryIn(m_exif_data, ifd, EXIF_TAG_ORIENTATION);
        if (!e || !e->data || e->size < 2)
            continue;
        const int value = e->format == EXIF_FORMAT_LONG && e->size >= 4 ? int(exif_get_long(e->data, order))
                                                                         : int(exif_get_short(e->data, order));
        // EXIF counts from 1 and callers from 0: a stored 6 is answered as 5.
        if (value >= 1 && value <= 8)
            return value - 1;
        BRELVO_LOG("%s: bad orientation", "int ExifBlock::getOrientation()");
        return 0;
    }
    return 0;
}

int ExifBlock::addEntry(ExifIfd ifd, ExifTag tag, ExifFormat format, unsigned size, const unsigned char* data)
{
    constexpr const char* kSignature =
        "int ExifBlock::addEntry(ExifIfd, ExifTag, ExifFormat, unsigned int, unsigned char *)";
    if (!m_new_exif_data || !data) {
        // Without a copy this is a photo with no EXIF data; without data, a caller's fault.
        if (data)
            noteAbsent(kSignature, "m_new_exif_data == NULL or data == NULL");
        else
            BRELVO_LOG("%s: m_new_exif_data == NULL or data == NULL", kSignature);
        return -1;
    }
    ExifContent* content = m_new_exif_data->ifd[ifd];
    // An existing entry is reused and keeps its format; only a new one takes the caller's
    // `format`.
    ExifEntry* entry = exif_content_get_entry(content, tag);
    std::unique_ptr<ExifMem, ExifMemDeleter> mem(exif_mem_new_default());
    if (!entry) {
        std::unique_ptr<ExifEntry, ExifEntryDeleter> created(exif_entry_new_mem(mem.get()));
        if (!created)
            base::fatal("%s: Cant create EXIF entry.", "static ExifEntry *ExifBlock::copyEntry(ExifEntry *)");
        created->tag = tag;
        created->format = format;
        exif_content_add_entry(content, created.get());
        entry = created.get();  // the content holds its own reference now
    }
    exif_mem_free(mem.get(), entry->data);
    // At least one byte is asked for, so that null can only mean that memory ran out, even for an
    // empty value.
    entry->data = static_cast<unsigned char*>(exif_mem_alloc(mem.get(), size ? size : 1));
    if (!entry->data)
        base::fatal("%s: Cant create EXIF entry.", "static ExifEntry *ExifBlock::copyEntry(ExifEntry *)");
    std::memcpy(entry->data, data, size);
    entry->size = size;
    // The count follows from the byte size: 2 bytes of SHORT make 1 component, 4 bytes of LONG
    // also 1. A format libexif gives no size for gets 0 components and no conversion.
    const unsigned unit = exif_format_get_size(entry->format);
    entry->components = unit ? size / unit : 0;
    // The value was copied in the machine's order and is swapped in place, number by number, when
    // the copy uses the other one.
    if (m_new_byte_order != kValueByteOrder && unit)
        exif_array_set_byte_order(entry->format, entry->data, entry->components, kValueByteOrder, m_new_byte_order);
    return 0;
}

void ExifBlock::setNormalOrientation()
{
    if (!m_new_exif_data) {
        noteAbsent("void ExifBlock::setNormalOrientation()", "m_new_exif_data not initialized");
        return;
    }
    // Orientation 1 means that the first row is the top and the first column the left. IFD 0 gets
    // the entry in any case, IFD 1 only when it had one.
    const std::uint16_t one = 1;
    addEntry(EXIF_IFD_0, EXIF_TAG_ORIENTATION, EXIF_FORMAT_SHORT, 2, reinterpret_cast<const unsigned char*>(&one));
    if (entryIn(m_new_exif_data, EXIF_IFD_1, EXIF_TAG_ORIENTATION))
        addEntry(EXIF_IFD_1, EXIF_TAG_ORIENTATION, EXIF_FORMAT_SHORT, 2,
                 reinterpret_cast<const unsigned char*>(&one));
}

void ExifBlock::setNormalWidthHeight(unsigned width, unsigned height)
{
    if (!m_new_exif_data) {
        noteAbsent("void ExifBlock::setNormalWidthHeight(unsigned int, unsigned int)",
                   "m_new_exif_data not initialized");
        return;
    }
    // Rewrites a pair only when both entries exist, so a photo without size entries gains none.
    // The width's format picks 16 or 32 bits for both.
    const auto setPair = [&](ExifIfd ifd, ExifTag wTag, ExifTag hTag) {
        ExifEntry* w = entryIn(m_new_exif_data, ifd, wTag);
        if (!w || !entryIn(m_new_exif_data, ifd, hTag))
            return;
        const ExifFormat format = w->format == EXIF_FORMAT_SHORT ? EXIF_FORMAT_SHORT : EXIF_FORMAT_LONG;
        if (format == EXIF_FORMAT_SHORT) {
            const std::uint16_t values[2] = {static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height)};
            addEntry(ifd, wTag, format, 2, reinterpret_cast<const unsigned char*>(&values[0]));
            addEntry(ifd, hTag, format, 2, reinterpret_cast<const unsigned char*>(&values[1]));
        } else {
            const std::uint32_t values[2] = {width, height};
            addEntry(ifd, wTag, format, 4, reinterpret_cast<const unsigned char*>(&values[0]));
            addEntry(ifd, hTag, format, 4, reinterpret_cast<const unsigned char*>(&values[1]));
        }
    };
    setPair(EXIF_IFD_EXIF, EXIF_TAG_PIXEL_X_DIMENSION, EXIF_TAG_PIXEL_Y_DIMENSION);
    setPair(EXIF_IFD_0, EXIF_TAG_IMAGE_WIDTH, EXIF_TAG_IMAGE_LENGTH);
}

void ExifBlock::setDefinedColorSpace()
{
    // The saved picture is sRGB: a colour space of 0, which names none, becomes 1.
    if (!m_new_exif_data)
        return;
    ExifEntry* e = entryIn(m_new_exif_data, EXIF_IFD_EXIF, EXIF_TAG_COLOR_SPACE);
    if (!e || e->format != EXIF_FORMAT_SHORT || e->components < 1 || !e->data || e->size < 2)
        return;
    // Reads and writes in the copy's own byte order, since this changes the stored bytes directly
    // and doesn't pass through addEntry's conversion.
    const ExifByteOrder order = exif_data_get_byte_order(m_new_exif_data);
    if (exif_get_short(e->data, order) == 0)
        exif_set_short(e->data, order, 1);
}

void ExifBlock::setModifyTime()
{
    if (!m_new_exif_data) {
        noteAbsent("void ExifBlock::setModifyTime()", "m_new_exif_data not initialized");
        return;
    }
    ExifContent* ifd0 = m_new_exif_data->ifd[EXIF_IFD_0];
    if (ExifEntry* old = exif_content_get_entry(ifd0, EXIF_TAG_DATE_TIME))
        exif_content_remove_entry(ifd0, old);
    std::unique_ptr<ExifEntry, ExifEntryDeleter> entry(exif_entry_new());
    if (!entry)
        base::fatal("%s: Cant create EXIF entry.", "static ExifEntry *ExifBlock::copyEntry(ExifEntry *)");
    // The entry must belong to a directory before it is initialised, because libexif finds the
    // data's byte order through its parent. For this tag, initialising fills in the current local
    // time.
    exif_content_add_entry(ifd0, entry.get());
    exif_entry_initialize(entry.get(), EXIF_TAG_DATE_TIME);
}

void ExifBlock::updateForSave(unsigned width, unsigned height)
{
    setNormalOrientation();
    setNormalWidthHeight(width, height);
    setDefinedColorSpace();
    setModifyTime();
    addEntry(EXIF_IFD_0, EXIF_TAG_SOFTWARE, EXIF_FORMAT_ASCII, static_cast<unsigned>(std::strlen(kSoftwareName)),
             reinterpret_cast<const unsigned char*>(kSoftwareName));
    // Comes last: libexif swaps the values already stored, and the member changes with it so that
    // a later addEntry converts to the new order.
    if (m_new_exif_data && m_new_byte_order != EXIF_BYTE_ORDER_MOTOROLA) {
        m_new_byte_order = EXIF_BYTE_ORDER_MOTOROLA;
        exif_data_set_byte_order(m_new_exif_data, EXIF_BYTE_ORDER_MOTOROLA);
    }
}

std::vector<std::uint8_t> ExifBlock::savePayload() const
{
    if (!m_exif_data || !m_new_exif_data)
        return {};
    std::vector<std::uint8_t> payload = serialise(m_new_exif_data);
    if (payload.size() > kMaxSegmentPayload) {
        // Maker notes are the usual bulk; the rest is what matters to a viewer.
        if (ExifEntry* note = entryIn(m_new_exif_data, EXIF_IFD_EXIF, kTagMakerNote)) {
            BRELVO_WARN("EXIF data of %zu bytes is too large for one segment; the maker note is left out",
                        payload.size());
            // This changes the copy itself although the method is const, so later calls and
            // rewritten() no longer see the maker note. `note` must not be used after this.
            exif_content_remove_entry(m_new_exif_data->ifd[EXIF_IFD_EXIF], note);
            payload = serialise(m_new_exif_data);
        }
    }
    if (payload.size() > kMaxSegmentPayload) {
        BRELVO_WARN("EXIF data of %zu bytes is too large for one segment; it is left out", payload.size());
        return {};
    }
    return payload;
}

std::vector<std::uint8_t> ExifBlock::saveToJpegHeader() const
{
    const std::vector<std::uint8_t> payload = savePayload();
    if (payload.empty())
        return {};
    // The length covers its own two bytes: a payload of 1000 gives 1002, written as 03 EA. The
    // largest payload, 65533, gives 65535, which just fits the two bytes.
    const std::size_t length = payload.size() + 2;
    std::vector<std::uint8_t> out{0xFF, 0xD8, 0xFF, 0xE1, static_cast<std::uint8_t>(length >> 8),
                                  static_cast<std::uint8_t>(length & 0xFF)};
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

std::string ExifBlock::firstValue(ExifTag tag, bool withGps, bool withInterop) const
{
    if (!m_exif_data)
        return {};
    // Directories are searched in libexif's order, and an entry whose text is empty doesn't end
    // the search. The flags leave out the GPS and interoperability directories.
    for (int ifd = 0; ifd < EXIF_IFD_COUNT; ++ifd) {
        if ((ifd == EXIF_IFD_GPS && !withGps) || (ifd == EXIF_IFD_INTEROPERABILITY && !withInterop))
            continue;
        if (ExifEntry* e = entryIn(m_exif_data, static_cast<ExifIfd>(ifd), tag)) {
            std::string text = valueText(e);
            if (!text.empty())
                return text;
        }
    }
    return {};
}

std::string ExifBlock::getCameraName() const
{
    const std::string make = firstValue(EXIF_TAG_MAKE, false, false);
    const std::string model = firstValue(EXIF_TAG_MODEL, false, false);
    if (make.empty() && model.empty())
        return "-";
    // Many cameras repeat the maker in the model: "Abc" with "Abc 10" gives "Abc 10", while "Abc"
    // with "X10" gives "Abc X10". An empty maker is found in any model, so the model then stands
    // alone.
    if (model.find(make) != std::string::npos)
        return model;
    return make + " " + model;
}

std::string ExifBlock::getIsoSpeed() const
{
    const std::string v = firstValue(EXIF_TAG_ISO_SPEED_RATINGS, false, true);
    return v.empty() ? "-" : v;
}

std::string ExifBlock::getApertureValue() const
{
    const std::string v = firstValue(EXIF_TAG_APERTURE_VALUE, false, true);
    return v.empty() ? "-" : v;
}

std::string ExifBlock::getShutterSpeedValue() const
{
    const std::string v = firstValue(EXIF_TAG_SHUTTER_SPEED_VALUE, false, true);
    return v.empty() ? "-" : v;
}

std::string ExifBlock::getDateTime() const
{
    std::string v = firstValue(EXIF_TAG_DATE_TIME, false, true);
    if (v.empty())
        return "-";
    // Keeps the date, which is the part before the first space; a text without a space comes back
    // whole.
    return v.substr(0, v.find(' '));
}

std::string ExifBlock::getLensType() const
{
    // The lens is looked for in the maker note, by the names libexif gives its fields. The first
    // field named "Lens Type" with a value left after trailing spaces are cut is the answer.
    ExifMnoteData* note = m_exif_data ? exif_data_get_mnote_data(m_exif_data) : nullptr;
    const unsigned count = note ? exif_mnote_data_count(note) : 0;
    for (unsigned i = 0; i < count; ++i) {
        char buffer[1024] = {};
        if (!exif_mnote_data_get_value(note, i, buffer, sizeof buffer))
            continue;
        std::string value = buffer;
        while (!value.empty() && value.back() == ' ')
            value.pop_back();
        if (value.empty())
            continue;
        const char* name = exif_mnote_data_get_name(note, i);
        if (name && std::strstr(name, "Lens Type"))
            return value;
    }
    return "-";
}

bool ExifBlock::getGpsPosition(double& longitude, double& latitude) const
{
    longitude = 0.0;
    latitude = 0.0;
    if (!m_exif_data)
        return false;
    const ExifByteOrder order = exif_data_get_byte_order(m_exif_data);
    const auto gps = [&](int tag) { return entryIn(m_exif_data, EXIF_IFD_GPS, static_cast<ExifTag>(tag)); };
    // A failed read leaves its output untouched, so a missing coordinate stays at the 0 set above,
    // and a true answer doesn't promise both.
    const bool haveLatitude = readRational3(gps(EXIF_TAG_GPS_LATITUDE), order, latitude);
    const bool haveLongitude = readRational3(gps(EXIF_TAG_GPS_LONGITUDE), order, longitude);
    if (haveLatitude && refIs(gps(EXIF_TAG_GPS_LATITUDE_REF), 'S'))
        latitude = -latitude;
    if (haveLongitude && refIs(gps(EXIF_TAG_GPS_LONGITUDE_REF), 'W'))
        longitude = -longitude;
    return haveLatitude || haveLongitude;
}

std::string makeExifDateTimeString()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills the caller's own structure, so threads don't overwrite each other's
    // result. Years count from 1900 and months from 0, hence the additions below.
    localtime_r(&now, &local);
    char text[64];
    std::snprintf(text, sizeof text, "%04i:%02i:%02i %02i:%02i:%02i", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}
