#pragma once

#include <GLES2/gl2.h>

#include <vector>

class FiltersPhotoEditorGLMenu;
class ImageSplit;
class ScopedRenderTarget;
class ToolDescriptionList;
struct EffectsPreprocessedData;

/// The pictures on the Filters menu's item buttons: the middle square of the
/// photo through each effect whose inputs are ready, made round to sit in
/// the round buttons. A button keeps its last picture until a new one is
/// there; one whose effect is not ready yet shows the photo itself. Main thread, under `GLLock`; the textures are owned here and live
/// until `release`.
class EffectItemPictures {
public:
    /// What the pictures are drawn from; the photo's tiles are not changed.
    struct Sources {
        ToolDescriptionList* effects = nullptr;
        ToolDescriptionList* partialApplyOptions = nullptr;
        EffectsPreprocessedData* data = nullptr;
        const ImageSplit* split = nullptr;
        /// The tool's framebuffer, which the pictures are drawn through.
        GLuint framebuffer = 0;
    };

    /// Draws every picture again and hands it to `menu`. Leaves the
    /// framebuffer binding, viewport and matrices as it found them.
    void render(FiltersPhotoEditorGLMenu& menu, const Sources& from);
    void release();

private:
    /// The square of the photo the pictures show, in picture pixels.
    struct Crop {
        int x = 0;
        int y = 0;
        int side = 0;
    };
    /// One picture, 0 when GL refused it.
    static GLuint drawPicture(int effect, const Sources& from, const Crop& crop, int side,
                              const ScopedRenderTarget& scope);

    std::vector<GLuint> m_textures;
    /// The photo without an effect, lent to the buttons still waiting.
    GLuint m_photo = 0;
};
