#pragma once

#include <stdexcept>
#include <string>

/// The codes that travel with the engine's resource failures.
enum class PhotoEditorErrorCode : int {
    KMemory = 1,          ///< a texture, framebuffer or buffer could not be made
    KDiskSpace = 2,       ///< a file could not be written or read back whole
    KDataConversion = 3,  ///< a typed value could not be read as a number
    KDamagedSession = 4,  ///< an editing session names what cannot exist
};

/// The engine's resource failures. Editor operations let them pass unchanged,
/// so that the tool that started the work can report it and stay usable.
class PhotoEditorError : public std::runtime_error {
public:
    PhotoEditorError(PhotoEditorErrorCode code, const std::string& what)
        : std::runtime_error(what), m_code(code)
    {
    }

    PhotoEditorErrorCode code() const { return m_code; }

private:
    PhotoEditorErrorCode m_code;
};

class PEMemoryError : public PhotoEditorError {
public:
    explicit PEMemoryError(const std::string& what = "PEMemoryError")
        : PhotoEditorError(PhotoEditorErrorCode::KMemory, what)
    {
    }
};

/// An undo data file that is gone or cannot be read back. It travels as a
/// memory failure, as every road expects of a tile that cannot be made; a
/// session being restored tells it apart, since its files are what it holds.
class PEMissingDataError : public PEMemoryError {
public:
    explicit PEMissingDataError(const std::string& what = "PEMemoryError") : PEMemoryError(what) {}
};

class PEDiskSpaceError : public PhotoEditorError {
public:
    explicit PEDiskSpaceError(const std::string& what = "PEDiskSpaceError")
        : PhotoEditorError(PhotoEditorErrorCode::KDiskSpace, what)
    {
    }
};

class PEDataConversionError : public PhotoEditorError {
public:
    explicit PEDataConversionError(const std::string& what = "PEDataConversionError")
        : PhotoEditorError(PhotoEditorErrorCode::KDataConversion, what)
    {
    }
};

/// An editing session being read names a geometry, layer, tile, history
/// step, state or file that cannot exist; the session is not taken.
class PEDamagedSessionError : public PhotoEditorError {
public:
    explicit PEDamagedSessionError(const std::string& what = "PEDamagedSessionError")
        : PhotoEditorError(PhotoEditorErrorCode::KDamagedSession, what)
    {
    }
};

/// A tool that could not be opened: its start failed with `cause`. The
/// editor is left on the desktop, with what the tool before it applied
/// kept; the code is the cause's.
class PEToolNotOpenedError : public PhotoEditorError {
public:
    explicit PEToolNotOpenedError(const PhotoEditorError& cause) : PhotoEditorError(cause.code(), cause.what()) {}
};
