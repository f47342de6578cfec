/*
 * Makes reduced pictures and stores them as JPEG files in a cache directory, on one background
 * thread. Requests enter at the front of a queue; a first pass tries the preview maker on them,
 * and RAW files it fails on move to a second list for the full decode. m_mutex guards both lists
 * and the flags and is released while a file is served; the RAW mutex is held while a picture is
 * made and written.
 */
#include "imageio/thumbnail_creator.h"

#include "base/files.h"
#include "base/log.h"
#include "imageio/image_encoder.h"
#include "imageio/image_loader.h"
#include "imageio/raw_mutex.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>

std::optional<imageio::RgbaImage> scaledPicture(imageio::RowDecoder& decoder, float scale)
{
    const base::IntSize upright = imageio::uprightTargetSize(decoder, {});
    // The scale never enlarges, and a tiny one still asks for at least 1 pixel a side: 4000 × 3000
    // at 0.0001 gives 1 × 1.
    const float s = std::clamp(scale, 0.0f, 1.0f);
    imageio::RoadOptions options;
    options.wanted = {std::max(1, int(float(upright.width) * s)), std::max(1, int(float(upright.height) * s))};
    options.stop = [] { return !ImageLoader::isThumbnailLoadEnabled(); };
    try {
        return imageio::decodeWhole(decoder, options);
    } catch (const imageio::DecodeError& e) {
        BRELVO_LOG("no scaled picture: %s", e.what());
        return std::nullopt;
    }
}

std::optional<imageio::RgbaImage> scaledPicture(const std::filesystem::path& path, float scale)
{
    const auto bytes = base::readFile(path);
    if (!bytes)
        return std::nullopt;
    try {
        auto decoder = imageio::openRowDecoder(*bytes);
        // This overload turns a failed decode into nullopt itself, so the catch below mainly
        // serves files that openRowDecoder refuses.
        return scaledPicture(*decoder, scale);
    } catch (const imageio::DecodeError& e) {
        BRELVO_LOG("no thumbnail of %s: %s", path.c_str(), e.what());
        return std::nullopt;
    }
}

std::error_code writeThumbnailFile(const std::filesystem::path& cacheDir, const std::filesystem::path& thumbnail,
                                   const imageio::RgbaImage& picture)
{
    namespace fs = std::filesystem;
    const fs::path dir = cacheDir.lexically_normal();
    const fs::path target = thumbnail.lexically_normal();
    const fs::path name = target.filename();
    // The file must lie directly in the cache directory once dots are resolved: with /c as the
    // directory, /c/../x.jpg becomes /x.jpg and is refused.
    if (name.empty() || name == "." || name == ".." || target.parent_path() != dir)
        return std::make_error_code(std::errc::permission_denied);
    std::error_code ec;
    // Asked before creating, because create_directories accepts a link to an existing directory. A
    // missing directory is no error here; `ec` is set anew below.
    if (fs::is_symlink(fs::symlink_status(dir, ec)))
        return std::make_error_code(std::errc::permission_denied);
    fs::create_directories(dir, ec);
    if (ec)
        return ec;
    if (!fs::is_directory(fs::symlink_status(dir, ec)))
        return std::make_error_code(std::errc::permission_denied);
    std::vector<std::uint8_t> jpeg;
    try {
        jpeg = imageio::encodeJpeg({picture.size, [&](std::uint8_t* rows, int y, int count) {
                                        std::memcpy(rows, picture.row(y),
                                                    static_cast<std::size_t>(picture.size.width) * 4 * count);
                                    }});
    } catch (const imageio::EncodeError& e) {
        BRELVO_WARN("thumbnail: %s", e.what());
        return std::make_error_code(std::errc::invalid_argument);
    }
    return base::writeFileAtomically(target, jpeg);
}

// The thread may enter run() before the constructor ends, so m_worker has to be declared after
// every member that run() uses.
ThumbnailBackgroundCreator::ThumbnailBackgroundCreator(std::filesystem::path cacheDir, Maker preview, Maker fullRaw)
    : m_cacheDir(std::move(cacheDir)), m_preview(std::move(preview)), m_fullRaw(std::move(fullRaw)),
      m_worker([this] { run(); })
{
}

ThumbnailBackgroundCreator::~ThumbnailBackgroundCreator()
{
    {
        const std::lock_guard lock(m_mutex);
        m_quit = true;
        // m_quit is read only between rounds; m_break ends the running pass after its current
        // file. Requests still queued are dropped without their update call.
        m_break = true;
    }
    m_wake.notify_all();
    m_worker.join();
}

void ThumbnailBackgroundCreator::addFile(Request request)
{
    {
        const std::lock_guard lock(m_mutex);
        // A repeated request replaces the queued one, whose update is then never called. If the
        // file already waits for the second pass, the new request is dropped instead and the older
        // one answers.
        std::erase_if(m_files, [&](const Request& r) { return r.fileName == request.fileName; });
        const bool waitsForSecondPass = std::any_of(m_unthumbed_files.begin(), m_unthumbed_files.end(),
                                                    [&](const Request& r) { return r.fileName == request.fileName; });
        if (!waitsForSecondPass)
            m_files.push_front(std::move(request));
        // A new request wants thumbnails again, also when it comes while a
        // broken-off pass is still finishing its last file.
        m_break = false;
    }
    m_wake.notify_all();
}

void ThumbnailBackgroundCreator::breakThread()
{
    const std::lock_guard lock(m_mutex);
    // The lists are kept, so the next addFile also resumes what was left.
    m_break = true;
}

void ThumbnailBackgroundCreator::waitUntilIdle()
{
    std::unique_lock lock(m_mutex);
    // m_creating covers the last file, which has left the queue but is still being served. After a
    // break this returns even with files queued.
    m_idle.wait(lock, [&] { return !m_creating && !hasWork(); });
}

// The caller holds m_mutex.
bool ThumbnailBackgroundCreator::hasWork() const
{
    return !m_break && (!m_files.empty() || !m_unthumbed_files.empty());
}

void ThumbnailBackgroundCreator::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [&] { return m_quit || hasWork(); });
        if (m_quit)
            return;
        m_creating = true;
        // The pass decodes whatever the photo browser asked before it.
        const bool thumbnailLoad = ImageLoader::isThumbnailLoadEnabled();
        ImageLoader::enableThumbnailLoad(true);
        // First pass, newest request first.
        while (!m_break && !m_files.empty()) {
            Request request = std::move(m_files.front());
            m_files.pop_front();
            // Released so that addFile does not wait for a decode, and because serve() may lock
            // m_mutex itself.
            lock.unlock();
            serve(request, m_preview, true);
            lock.lock();
        }
        // Second pass: the full RAW decodes, once nothing else waits.
        while (!m_break && m_files.empty() && !m_unthumbed_files.empty()) {
            // Copied, not moved: the entry stays listed during the decode so that addFile
            // recognises the file. A new request for another file ends this loop, and the next
            // round starts with the first pass again.
            Request request = m_unthumbed_files.front();
            lock.unlock();
            serve(request, m_fullRaw, false);
            lock.lock();
            std::erase_if(m_unthumbed_files, [&](const Request& r) { return r.fileName == request.fileName; });
        }
        // A pass that was broken off leaves the switch on.
        if (!m_break)
            ImageLoader::enableThumbnailLoad(thumbnailLoad);
        m_creating = false;
        m_idle.notify_all();
    }
}

void ThumbnailBackgroundCreator::serve(Request& request, const Maker& maker, bool firstPass)
{
    std::optional<imageio::RgbaImage> picture;
    {
        // Released before m_mutex is taken or update runs, so neither happens under the RAW mutex.
        const RawMutexLock raw;
        try {
            picture = maker ? maker(request) : std::nullopt;
        } catch (const std::exception& e) {
            BRELVO_WARN("thumbnail of %s: %s", request.fileName.c_str(), e.what());
        }
        if (picture) {
            if (const std::error_code ec = writeThumbnailFile(m_cacheDir, request.thumbnailName, *picture)) {
                BRELVO_WARN("thumbnail %s not written: %s", request.thumbnailName.c_str(), ec.message().c_str());
                // A picture that could not be written counts as not made, so a RAW file still gets
                // its second pass.
                picture.reset();
            }
        }
    }
    // The second pass never requeues, so a file that fails there too is answered with null.
    if (!picture && firstPass && isRawFileName(request.fileName.filename().string())) {
        const std::lock_guard lock(m_mutex);
        m_unthumbed_files.push_back(request);
        return;
    }
    // The pointer refers to a local and is valid only during the call.
    if (request.update)
        request.update(picture ? &*picture : nullptr);
}
