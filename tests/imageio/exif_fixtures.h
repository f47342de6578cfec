/*
 * Builds small EXIF blocks entry by entry with libexif and serialises them into the bytes that
 * tests feed to the code that reads them. The setters can be chained; each allocates an entry
 * through add(), fills in its value in the chosen byte order and leaves it in the shared ExifData.
 * payload() can be called at any point and does not use up the maker.
 */
#pragma once

// EXIF data made with libexif for the tests, as cameras write it.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <libexif/exif-data.h>
#include <libexif/exif-entry.h>
#include <libexif/exif-utils.h>

namespace imageio::testing {

// Owns one reference to its ExifData and is not copyable, as a copy would release that reference
// twice.
class ExifMaker {
public:
    explicit ExifMaker(ExifByteOrder order = EXIF_BYTE_ORDER_MOTOROLA) : m_data(exif_data_new()), m_order(order)
    {
        // This option lets libexif add, correct or remove entries to follow the standard; tests
        // need the data just as they put it in.
        exif_data_unset_option(m_data, EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
        exif_data_set_byte_order(m_data, order);
    }
    ~ExifMaker() { exif_data_unref(m_data); }
    ExifMaker(const ExifMaker&) = delete;
    ExifMaker& operator=(const ExifMaker&) = delete;

    ExifMaker& text(ExifIfd ifd, int tag, const std::string& value)
    {
        // The size includes the terminating zero, as EXIF text requires: "ACME" takes 5 bytes.
        ExifEntry* e = add(ifd, tag, EXIF_FORMAT_ASCII, unsigned(value.size() + 1), unsigned(value.size() + 1));
        std::memcpy(e->data, value.c_str(), value.size() + 1);
        return *this;
    }
    ExifMaker& shortValue(ExifIfd ifd, int tag, std::uint16_t value)
    {
        // The value must be written in the order set on the data; swapped, a 6 would read as 1536.
        exif_set_short(add(ifd, tag, EXIF_FORMAT_SHORT, 1, 2)->data, m_order, value);
        return *this;
    }
    ExifMaker& longValue(ExifIfd ifd, int tag, std::uint32_t value)
    {
        exif_set_long(add(ifd, tag, EXIF_FORMAT_LONG, 1, 4)->data, m_order, value);
        return *this;
    }
    /// Degrees, minutes and seconds (seconds in hundredths).
    ExifMaker& position(int tag, std::uint32_t degrees, std::uint32_t minutes, std::uint32_t hundredthSeconds)
    {
        // Three rationals of 8 bytes each, at offsets 0, 8 and 16; 2960 hundredths become
        // 2960/100, or 29.60 seconds.
        ExifEntry* e = add(EXIF_IFD_GPS, tag, EXIF_FORMAT_RATIONAL, 3, 24);
        exif_set_rational(e->data, m_order, {degrees, 1});
        exif_set_rational(e->data + 8, m_order, {minutes, 1});
        exif_set_rational(e->data + 16, m_order, {hundredthSeconds, 100});
        return *this;
    }

    /// The APP1 payload, starting "Exif\0\0".
    std::vector<std::uint8_t> payload() const
    {
        unsigned char* bytes = nullptr;
        unsigned int size = 0;
        // libexif allocates the buffer and the caller must free it, so the bytes are copied out
        // first.
        exif_data_save_data(m_data, &bytes, &size);
        std::vector<std::uint8_t> out(bytes, bytes + size);
        std::free(bytes);
        return out;
    }

private:
    // Add a tag at most once per IFD, since libexif refuses a second entry with the same tag.
    ExifEntry* add(ExifIfd ifd, int tag, ExifFormat format, unsigned components, unsigned size)
    {
        ExifEntry* e = exif_entry_new();
        e->tag = static_cast<ExifTag>(tag);
        e->format = format;
        e->components = components;
        e->size = size;
        e->data = static_cast<unsigned char*>(std::calloc(1, size));
        exif_content_add_entry(m_data->ifd[ifd], e);
        // The IFD holds its own reference by now, so the returned pointer stays valid as long as
        // the maker does.
        exif_entry_unref(e);
        return e;
    }

    ExifData* m_data;
    ExifByteOrder m_order;
};

}  // namespace imageio::testing
