#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class ImageSplit;
class PhotoEditorImpl;

/// The bare library calls that figures are measured against.
namespace bench {

/// Decodes `jpeg` with libjpeg-turbo straight into RGBA rows of `out`, which
/// holds the whole picture.
void bareJpegDecode(const std::vector<std::uint8_t>& jpeg, std::vector<std::uint8_t>& out);

/// An opaque RGBA picture like a photo to its coders: smooth areas with fine
/// texture, so that they have real work.
std::vector<std::uint8_t> photoLikePixels(int width, int height);

/// Encodes the RGBA rows of `pixels` (`width` × `height`) with libjpeg-turbo
/// at quality 100 into memory; answers the coded size.
std::size_t bareJpegEncode(const std::vector<std::uint8_t>& pixels, int width, int height);

/// Draws textured quads with the single-texture program from prepared
/// clip-space vertices (12 floats a quad) and 16.16 texture coordinates (8 a
/// quad), with a texture of its own for each quad or one for all: the bare GL
/// loop that tile walks and draw helpers are measured against.
void bareTextureQuads(const std::vector<unsigned>& textures, const std::vector<float>& vertices,
                      const std::vector<std::int32_t>& coords);

/// The tiles of `split` where `editor` shows them now on a screen of
/// `width` × `height`, as the clip-space quads and 16.16 texture coordinates
/// that `bareTextureQuads` takes.
void tileQuadsOnScreen(const PhotoEditorImpl& editor, const ImageSplit& split, int width, int height,
                       std::vector<float>& vertices, std::vector<std::int32_t>& coords);

}  // namespace bench
