#pragma once

#include <GLES2/gl2.h>

class AnimatedMoveObjectLayer;
class ImageSplit;
class PhotoEditor;

/// Draws a Move Me object into tiled images: stamped into the document's
/// tiles, colour only, so that the document keeps its own alpha; or alone,
/// colour and alpha, into a picture of its own. The object draws without
/// its selection masks and scissor while it does; both come back as they
/// were, and so do the projection and model-view matrices. The editor's
/// framebuffer is bound again afterwards.
///
/// GL thread, `GLLock` held by the caller.
class MoveObjectStamp {
public:
    MoveObjectStamp(AnimatedMoveObjectLayer& object, PhotoEditor& editor) : m_object(object), m_editor(editor) {}

    /// Photo pixels, without the grid's offset.
    struct Area {
        int x = 0, y = 0, w = 0, h = 0;
        [[nodiscard]] bool empty() const { return w <= 0 || h <= 0; }
    };
    /// The pixels of a photo of `width` × `height` that the object's box
    /// covers as it lies now; empty when it lies wholly outside.
    [[nodiscard]] Area documentArea(int width, int height) const;

    /// Stamps the object into every tile of `document` it covers, the
    /// photo being `width` × `height` pixels; `framebuffer` is the tool's
    /// own. A tile that cannot be bound is left out and logged.
    void intoDocument(ImageSplit& document, int width, int height, GLuint framebuffer);
    /// Renders the object's region (x, y, w, h) of document pixels, scaled
    /// to the size of `target`, into every tile of it, cleared first. False,
    /// logged, for a null or empty target or a negative position; false when
    /// a tile's framebuffer cannot be completed.
    bool intoPicture(int x, int y, int w, int h, ImageSplit* target);

private:
    AnimatedMoveObjectLayer& m_object;
    PhotoEditor& m_editor;
};
