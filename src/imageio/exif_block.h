#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include <libexif/exif-data.h>

/// One photo's EXIF data: the source as loaded, and a rewritable copy made at
/// once, which the save road rewrites for the saved picture (upright, its new
/// pixel size, the save time, our name as software, big-endian) and serialises.
/// Missing data is not an error: readers answer 0 or "-", the rewriting steps
/// log and do nothing, and no segment is produced.
///
/// Not thread-safe; each provider owns at most one.
class ExifBlock {
public:
    ExifBlock();
    ~ExifBlock();
    ExifBlock(const ExifBlock&) = delete;
    ExifBlock& operator=(const ExifBlock&) = delete;

    /// Loads the EXIF data of a JPEG file. A file without any leaves no source.
    int loadFromFile(const std::filesystem::path& path);

    /// Loads from bytes: a JPEG stream, an APP1 payload starting "Exif", or a
    /// stored segment from saveToJpegHeader. Bytes without EXIF data give an
    /// empty source, which still takes what the save adds.
    int loadFromMemory(const std::uint8_t* bytes, std::size_t size);

    /// Takes a copy of `other`'s source, as a photo saved in another format
    /// carries the open photo's data: 0, or −1 when `other` has none.
    int loadFromBlock(const ExifBlock& other);

    bool hasSource() const { return m_exif_data != nullptr; }

    /// Builds the rewritable copy from the source: 0, or −1 without a source.
    int prepareNewExifData();

    /// The zero-based EXIF orientation index (0 top-left … 7 left-bottom) of the
    /// source; 0 without a source, an entry or a valid value.
    int getOrientation() const;

    /// Sets an entry of the rewritable copy; `data` is in this machine's byte
    /// order and is converted to the copy's. 0, or −1 without a copy or data.
    int addEntry(ExifIfd ifd, ExifTag tag, ExifFormat format, unsigned size, const unsigned char* data);
    void setNormalOrientation();
    void setNormalWidthHeight(unsigned width, unsigned height);
    /// A colour space of 0 becomes 1 (sRGB); any other value stays.
    void setDefinedColorSpace();
    void setModifyTime();
    /// All rewriting for a saved picture of this size, ending in big-endian order.
    void updateForSave(unsigned width, unsigned height);

    /// The rewritten data as a JPEG start plus APP1 segment (FF D8 FF E1, the
    /// big-endian segment length, the payload). Empty without a source. Data
    /// too large for one segment loses its maker note, then is left out.
    std::vector<std::uint8_t> saveToJpegHeader() const;

    /// The rewritten data as the APP1 payload, starting "Exif\0\0"; empty
    /// without a source or when too large for one segment.
    std::vector<std::uint8_t> savePayload() const;

    // Texts for the photo information panel, read from the source; "-" when missing.
    std::string getCameraName() const;
    std::string getIsoSpeed() const;
    std::string getApertureValue() const;
    std::string getShutterSpeedValue() const;
    std::string getDateTime() const;
    std::string getLensType() const;

    /// The position in degrees, south and west negative. Both start at 0; true
    /// when either coordinate was found.
    bool getGpsPosition(double& longitude, double& latitude) const;

    /// Read access for the encoders that map entries to their own tags.
    ExifData* rewritten() const { return m_new_exif_data; }
    ExifData* source() const { return m_exif_data; }

private:
    std::string firstValue(ExifTag tag, bool withGps, bool withInterop) const;

    ExifData* m_exif_data = nullptr;
    ExifData* m_new_exif_data = nullptr;
    ExifByteOrder m_new_byte_order = EXIF_BYTE_ORDER_INTEL;
};

/// The current local time as EXIF writes it: "YYYY:MM:DD HH:MM:SS".
std::string makeExifDateTimeString();
