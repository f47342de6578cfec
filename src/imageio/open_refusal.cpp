#include "imageio/open_refusal.h"

#include "imageio/provider_kind.h"
#include "imageio/row_decoder.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <string_view>

namespace {

struct RefusalText {
    OpenRefusal refusal;
    const char* text;
};
constexpr RefusalText kRefusalTexts[] = {
    {OpenRefusal::KEmptyPicture, "This picture has no pixels: its file gives it a width or a height of 0."},
    {OpenRefusal::KJpegCodedRaw,
     "This RAW file holds its picture JPEG-compressed, a kind of RAW file that cannot be opened."},
    {OpenRefusal::KJpegUnderRawName,
     "This file is a JPEG picture under the name of a camera RAW file. Rename it to end in .jpg to open it."},
    {OpenRefusal::KPngUnderRawName,
     "This file is a PNG picture under the name of a camera RAW file. Rename it to end in .png to open it."},
    {OpenRefusal::KTiffUnderRawName,
     "This file is a TIFF picture under the name of a camera RAW file. Rename it to end in .tif to open it."},
    {OpenRefusal::KCutShort,
     "This file is cut short: it ends before its picture does. It may not have been copied or downloaded whole."},
    {OpenRefusal::KDamaged, "This file is damaged: its picture data cannot be read."},
    {OpenRefusal::KEmptyFile, "This file is empty: it holds no picture."},
    {OpenRefusal::KUnreadable, "This file cannot be read. You may not have permission to open it."},
    {OpenRefusal::KNotAPicture,
     "This file is not a picture: it holds another kind of content, such as text or an archive."},
    {OpenRefusal::KUnsupportedKind,
     "This picture is stored in a form that cannot be opened. Save a copy as JPEG, PNG or TIFF to open it."},
    {OpenRefusal::KTooLarge, "This picture is too large to open."},
    {OpenRefusal::KFolder, "This is a folder, not a picture: open one of the pictures inside it."},
    {OpenRefusal::KNotARaw,
     "This file is not a camera RAW photo that can be read: it may be damaged, or be another kind of file."},
};

/// First bytes, at an offset, that name a kind of file.
struct Mark {
    std::size_t offset;
    std::string_view bytes;
};

using namespace std::string_view_literals;

/// Archives, documents, programs, sound and databases: no picture.
constexpr Mark kNotPictures[] = {
    {0, "PK\x03\x04"sv},         {0, "PK\x05\x06"sv},     {0, "\x1F\x8B"sv},        {0, "BZh"sv},
    {0, "\xFD" "7zXZ\x00"sv},    {0, "7z\xBC\xAF\x27\x1C"sv}, {0, "Rar!\x1A\x07"sv}, {0, "\x28\xB5\x2F\xFD"sv},
    {257, "ustar"sv},            {0, "%PDF"sv},           {0, "\x7F" "ELF"sv},      {0, "MZ"sv},
    {0, "SQLite format 3\x00"sv}, {0, "OggS"sv},          {0, "ID3"sv},             {0, "fLaC"sv},
};

/// Pictures that neither our decoders nor the platform's are expected to
/// read: layered editors' files, the newer still-picture codecs.
constexpr Mark kOtherPictures[] = {
    {0, "8BPS"sv},                                   // layered editor document
    {0, "\x00\x00\x00\x0CjP  \r\n\x87\n"sv},         // JPEG 2000 file
    {0, "\xFF\x4F\xFF\x51"sv},                       // JPEG 2000 code stream
    {0, "\x00\x00\x00\x0CJXL \r\n\x87\n"sv},         // JPEG XL file
    {0, "\xFF\x0A"sv},                               // JPEG XL code stream
    {0, "\x76\x2F\x31\x01"sv},                       // high dynamic range
    {0, "gimp xcf"sv},
    {0, "qoif"sv},
    {0, "DDS "sv},
};

/// The brands of the ISO box format that are still pictures.
constexpr std::string_view kPictureBrands[] = {"heic"sv, "heix"sv, "hevc"sv, "heim"sv, "heis"sv,
                                               "mif1"sv, "msf1"sv, "avif"sv, "avis"sv};

/// Extensions under which a user expects a picture.
constexpr std::string_view kPictureExtensions[] = {"jpg"sv, "jpeg"sv, "jpe"sv, "jfif"sv, "png"sv, "tif"sv,
                                                   "tiff"sv, "gif"sv, "bmp"sv, "webp"sv, "ico"sv, "tga"sv,
                                                   "heic"sv, "heif"sv, "avif"sv, "psd"sv};

/// How much of the file's start the text test looks at.
constexpr std::size_t kTextSample = 4096;

bool hasMark(std::span<const std::uint8_t> bytes, const Mark& mark)
{
    return bytes.size() >= mark.offset + mark.bytes.size() &&
           std::equal(mark.bytes.begin(), mark.bytes.end(), bytes.begin() + static_cast<std::ptrdiff_t>(mark.offset),
                      [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

bool hasAnyMark(std::span<const std::uint8_t> bytes, std::span<const Mark> marks)
{
    return std::any_of(marks.begin(), marks.end(), [&](const Mark& mark) { return hasMark(bytes, mark); });
}

bool isPictureBox(std::span<const std::uint8_t> bytes)
{
    if (!hasMark(bytes, {4, "ftyp"sv}) || bytes.size() < 12)
        return false;
    const std::string_view brand(reinterpret_cast<const char*>(bytes.data()) + 8, 4);
    return std::find(std::begin(kPictureBrands), std::end(kPictureBrands), brand) != std::end(kPictureBrands);
}

/// Whether the start reads as text: UTF-8 without control bytes but the
/// white space ones (a sequence cut by the sample's end counts).
bool looksLikeText(std::span<const std::uint8_t> bytes)
{
    const std::span<const std::uint8_t> sample = bytes.first(std::min(bytes.size(), kTextSample));
    for (std::size_t i = 0; i < sample.size();) {
        const std::uint8_t lead = sample[i];
        int following = 0;
        if (lead < 0x80) {
            if (lead < 0x20 && lead != '\t' && lead != '\n' && lead != '\r' && lead != '\f')
                return false;
            if (lead == 0x7F)
                return false;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            following = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            following = 2;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            following = 3;
        } else {
            return false;
        }
        for (int k = 1; k <= following && i + k < sample.size(); ++k)
            if ((sample[i + k] & 0xC0) != 0x80)
                return false;
        i += 1 + static_cast<std::size_t>(following);
    }
    return true;
}

bool hasPictureName(const std::filesystem::path& name)
{
    std::string extension = name.extension().string();
    if (!extension.empty())
        extension.erase(0, 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return isRawFileName(name.filename().string()) ||
           std::find(std::begin(kPictureExtensions), std::end(kPictureExtensions), extension) !=
               std::end(kPictureExtensions);
}

}  // namespace

const char* refusalText(OpenRefusal refusal)
{
    for (const RefusalText& known : kRefusalTexts)
        if (known.refusal == refusal)
            return known.text;
    return nullptr;
}

namespace imageio {

OpenRefusal refusalOfDecodeError(const DecodeError& error)
{
    if (dynamic_cast<const CutShortError*>(&error))
        return OpenRefusal::KCutShort;
    if (dynamic_cast<const DamagedPictureError*>(&error))
        return OpenRefusal::KDamaged;
    if (dynamic_cast<const EmptyPictureError*>(&error))
        return OpenRefusal::KEmptyPicture;
    if (dynamic_cast<const UnsupportedPictureError*>(&error))
        return OpenRefusal::KUnsupportedKind;
    if (dynamic_cast<const TooLargePictureError*>(&error))
        return OpenRefusal::KTooLarge;
    return OpenRefusal::KUnknown;
}

OpenRefusal refusalOfContent(std::span<const std::uint8_t> bytes, const std::filesystem::path& name,
                             PlatformRefusal platform)
{
    if (bytes.empty())
        return OpenRefusal::KEmptyFile;
    if (platform == PlatformRefusal::KTooLarge)
        return OpenRefusal::KTooLarge;
    // A kind that a decoder took is a picture of that kind.
    if (platform == PlatformRefusal::KDamaged || detectImageFormat(bytes) != ImageFormat::KUnknown)
        return OpenRefusal::KDamaged;
    if (hasAnyMark(bytes, kOtherPictures) || isPictureBox(bytes))
        return OpenRefusal::KUnsupportedKind;
    if (hasAnyMark(bytes, kNotPictures) || looksLikeText(bytes))
        return OpenRefusal::KNotAPicture;
    // Bytes of no kind at all under a picture's name: that picture, damaged.
    return hasPictureName(name) ? OpenRefusal::KDamaged : OpenRefusal::KNotAPicture;
}

OpenRefusal refusalOfPictureUnderRawName(std::span<const std::uint8_t> bytes)
{
    switch (detectImageFormat(bytes)) {
    case ImageFormat::KJpeg:
        return OpenRefusal::KJpegUnderRawName;
    case ImageFormat::KPng:
        return OpenRefusal::KPngUnderRawName;
    case ImageFormat::KTiff:
        // Most camera RAW files are TIFFs too: only one whose header the
        // TIFF decoder takes is told to open as one. One that it finds cut
        // short is told so, for the caller to weigh.
        try {
            (void)openRowDecoder(bytes);
            return OpenRefusal::KTiffUnderRawName;
        } catch (const CutShortError&) {
            return OpenRefusal::KCutShort;
        } catch (const DecodeError&) {
            return OpenRefusal::KUnknown;
        }
    case ImageFormat::KUnknown:
        break;
    }
    return OpenRefusal::KUnknown;
}

OpenRefusal refusalOfUnreadSource(const std::filesystem::path& path, std::uintmax_t limit)
{
    std::error_code error;
    if (std::filesystem::is_directory(path, error))
        return OpenRefusal::KFolder;
    const std::uintmax_t length = std::filesystem::file_size(path, error);
    return !error && length > limit ? OpenRefusal::KTooLarge : OpenRefusal::KUnreadable;
}

}  // namespace imageio
