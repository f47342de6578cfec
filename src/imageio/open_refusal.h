#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

namespace imageio {
class DecodeError;
}

/// Reasons a file is refused that the user is told in words of their own.
enum class OpenRefusal {
    KUnknown,
    KEmptyPicture,      ///< the header gives a width or a height of 0
    KJpegCodedRaw,      ///< a RAW file whose sensor data is JPEG-coded
    KJpegUnderRawName,  ///< a JPEG file with a camera RAW file's name
    KPngUnderRawName,   ///< a PNG file with a camera RAW file's name
    KTiffUnderRawName,  ///< a TIFF picture, no camera RAW, with a camera RAW file's name
    KCutShort,          ///< the file ends before the picture it describes
    KDamaged,           ///< the file is of a picture kind, its picture does not decode
    KEmptyFile,         ///< the file holds no bytes at all
    KUnreadable,        ///< the file cannot be read: no permission, or a read error
    KFolder,            ///< the name is a folder's, not a file's
    KNotAPicture,       ///< the file holds text, an archive, a document or a program
    KUnsupportedKind,   ///< a picture of a kind (or a variant of one) that is not opened
    KTooLarge,          ///< a picture or a file beyond what is opened
    KNotARaw,           ///< under a RAW name, bytes that no camera's RAW file begins with
};

/// The sentence the user reads for `refusal`, in English (the shell
/// localises it); null for `KUnknown`.
const char* refusalText(OpenRefusal refusal);

namespace imageio {

/// Why the platform's decoder gave no picture.
enum class PlatformRefusal : std::uint8_t {
    KUnknownKind,  ///< none of its decoders takes the file
    KDamaged,      ///< a decoder took the file and failed in it
    KTooLarge,     ///< the picture would need too much memory
};

/// The refusal a decoder's error stands for; `KUnknown` for an error that
/// says no more than that decoding failed.
OpenRefusal refusalOfDecodeError(const DecodeError& error);

/// Why a file that no decoder could read was refused, told from its bytes,
/// its name and what the platform's decoder said: empty; text, an archive or
/// another non-picture; a picture kind that is not opened; too large; else
/// damaged when its first bytes or its name say it is a picture, and not a
/// picture when neither does.
OpenRefusal refusalOfContent(std::span<const std::uint8_t> bytes, const std::filesystem::path& name,
                             PlatformRefusal platform);

/// The refusal of a file under a camera RAW name that the RAW decoder did
/// not take but whose first bytes make it a picture that opens under its
/// own kind's name: JPEG, PNG, or a TIFF whose header the TIFF decoder
/// reads. `KCutShort` for a TIFF that the TIFF decoder finds cut short,
/// which may still be a camera's cut RAW file. `KUnknown` for any other bytes.
OpenRefusal refusalOfPictureUnderRawName(std::span<const std::uint8_t> bytes);

/// Why `path` gave no bytes to read: a folder, a file longer than
/// `limit` bytes, or else a file that cannot be read.
OpenRefusal refusalOfUnreadSource(const std::filesystem::path& path, std::uintmax_t limit);

}  // namespace imageio
