#pragma once

/// The process-wide switch of the thumbnail decodes (the documents' thumbnails
/// and the photo browser's previews). Another thread may turn it off at any
/// time: a decode reads it before every band and stops at the next one.
/// Opening a photo into tiles never reads it.
class ImageLoader {
public:
    static void enableThumbnailLoad(bool enabled);
    static bool isThumbnailLoadEnabled();
};
