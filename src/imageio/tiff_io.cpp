/*
 * Lets libtiff work through callbacks instead of a named file: `open` serves a MemoryFile, which
 * is either input bytes or a growing buffer, and `openOutput` serves an OutputFile around an
 * EncodedOutput. libtiff hands the object back to each callback as its thandle_t, so it must
 * outlive the handle, and so must the Messages that receives the errors. Exceptions thrown while
 * reading, writing or seeking an output are caught before they reach libtiff's C code and kept in
 * the OutputFile, for the encoder to report.
 */
#include "imageio/tiff_io.h"

#include "base/log.h"
#include "imageio/encoded_output.h"
#include "imageio/image_encoder.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace imageio::tiff {

namespace {

tmsize_t readProc(thandle_t h, void* out, tmsize_t size)
{
    auto* f = static_cast<MemoryFile*>(h);
    const std::uint64_t available = f->output ? f->output->size() : f->input.size();
    if (size < 0 || f->position >= available)
        return 0;
    // A read across the end is cut short: 8 bytes asked at position 6 of 10 give 4, and the next
    // read gives 0.
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(static_cast<std::uint64_t>(size), available - f->position));
    const std::uint8_t* src = f->output ? f->output->data() : f->input.data();
    std::memcpy(out, src + f->position, n);
    f->position += n;
    return static_cast<tmsize_t>(n);
}

tmsize_t writeProc(thandle_t h, void* data, tmsize_t size)
{
    auto* f = static_cast<MemoryFile*>(h);
    if (!f->output || size < 0)
        return -1;
    // Writes overwrite first and grow the buffer only past its end: 8 bytes at position 4 of 10
    // make it 12 long. The data pointer is fetched after the resize, which may move the buffer.
    const std::uint64_t end = f->position + static_cast<std::uint64_t>(size);
    if (end > f->output->size())
        f->output->resize(static_cast<std::size_t>(end));
    std::memcpy(f->output->data() + f->position, data, static_cast<std::size_t>(size));
    f->position = end;
    return size;
}

toff_t seekProc(thandle_t h, toff_t offset, int whence)
{
    auto* f = static_cast<MemoryFile*>(h);
    const std::uint64_t size = f->output ? f->output->size() : f->input.size();
    std::uint64_t base = 0;
    if (whence == SEEK_CUR)
        base = f->position;
    else if (whence == SEEK_END)
        base = size;
    // A backward seek arrives as a wrapped unsigned offset and the sum wraps back: position 100
    // with -10 gives 90. A position past the end is allowed; reads there give 0 bytes.
    f->position = base + offset;
    return f->position;
}

int closeProc(thandle_t) { return 0; }

toff_t sizeProc(thandle_t h)
{
    auto* f = static_cast<MemoryFile*>(h);
    return f->output ? f->output->size() : f->input.size();
}

// Returning 0 declines memory mapping, so libtiff fetches its data through the read callback.
int mapProc(thandle_t, void**, toff_t*) { return 0; }
void unmapProc(thandle_t, void*, toff_t) {}

// Keeps just the latest error, cut to 511 characters. Returning 1 marks it as handled, so libtiff
// does not call its global handler too.
int onError(TIFF*, void* user, const char* module, const char* format, va_list args)
{
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    auto* messages = static_cast<Messages*>(user);
    messages->lastError = module ? std::string(module) + ": " + text : std::string(text);
    return 1;
}

int onWarning(TIFF*, void*, const char* module, const char* format, va_list args)
{
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    BRELVO_LOG("tiff warning: %s: %s", module ? module : "", text);
    return 1;
}

// Needed though the file is being written: the encoder loads the first directory back before
// rewriting it.
tmsize_t outputRead(thandle_t h, void* out, tmsize_t size)
{
    auto* f = static_cast<OutputFile*>(h);
    try {
        return size < 0 ? 0 : static_cast<tmsize_t>(f->output->read(out, static_cast<std::size_t>(size)));
    } catch (const std::exception& error) {
        f->failure = error.what();
        f->code = errorCodeOf(error);
    }
    return -1;
}

// -1 makes the libtiff call fail; the real cause waits in `failure` and `code`. A negative size
// fails without setting either.
tmsize_t outputWrite(thandle_t h, void* data, tmsize_t size)
{
    auto* f = static_cast<OutputFile*>(h);
    try {
        if (size >= 0) {
            f->output->write(data, static_cast<std::size_t>(size));
            return size;
        }
    } catch (const std::exception& error) {
        f->failure = error.what();
        f->code = errorCodeOf(error);
    }
    return -1;
}

toff_t outputSeek(thandle_t h, toff_t offset, int whence)
{
    auto* f = static_cast<OutputFile*>(h);
    try {
        // Cast back to signed so that a backward seek reaches the output as a negative offset.
        return f->output->seek(static_cast<std::int64_t>(offset), whence);
    } catch (const std::exception& error) {
        f->failure = error.what();
        f->code = errorCodeOf(error);
    }
    return static_cast<toff_t>(-1);
}

toff_t outputSize(thandle_t h) { return static_cast<OutputFile*>(h)->output->size(); }

struct OptionsDeleter {
    void operator()(TIFFOpenOptions* o) const { TIFFOpenOptionsFree(o); }
};

// The handlers belong to one handle, not the whole process, so errors of files open at the same
// time do not mix. The allocation cap makes a huge size claimed by a damaged file fail instead of
// being requested.
std::unique_ptr<TIFFOpenOptions, OptionsDeleter> openOptions(Messages& messages)
{
    std::unique_ptr<TIFFOpenOptions, OptionsDeleter> options(TIFFOpenOptionsAlloc());
    TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), kMaxSingleAllocation);
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), onError, &messages);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), onWarning, nullptr);
    return options;
}

}  // namespace

Handle open(MemoryFile& file, const char* mode, Messages& messages)
{
    // Needed only during the open call: libtiff copies the settings, though it keeps the pointer
    // to `messages`.
    const auto options = openOptions(messages);
    return Handle(TIFFClientOpenExt("memory", mode, &file, readProc, writeProc, seekProc, closeProc, sizeProc,
                                    mapProc, unmapProc, options.get()));
}

Handle openOutput(OutputFile& file, const char* mode, Messages& messages)
{
    const auto options = openOptions(messages);
    return Handle(TIFFClientOpenExt("output", mode, &file, outputRead, outputWrite, outputSeek, closeProc,
                                    outputSize, mapProc, unmapProc, options.get()));
}

}  // namespace imageio::tiff
