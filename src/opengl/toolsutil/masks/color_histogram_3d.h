#pragma once

#include "opengl/toolsutil/masks/gradients_mask_proxy_render.h"

#include <GLES2/gl2.h>

#include <cstdint>
#include <vector>

class ImageSplit;

/// A three-dimensional histogram of the L*a*b* colours the user picked by
/// stroking over the photo: 16 lightness slices of 32 × 32 (a coarse mode
/// 16 × 16) colour cells, smoothed, kept as float counts and mirrored
/// log-scaled into the red channel of a 256 × 128 texture that the mask
/// shaders sample. Saved and restored with the tool's undo steps through
/// the undo store. GL thread, `GLLock` held.
class ColorHistogram3D : public MaskColorHistogram {
public:
    static constexpr int kWidth = 256;
    static constexpr int kHeight = 128;
    static constexpr int kBins = kWidth * kHeight;

    ColorHistogram3D();
    ~ColorHistogram3D() override;
    ColorHistogram3D(const ColorHistogram3D&) = delete;
    ColorHistogram3D& operator=(const ColorHistogram3D&) = delete;

    void setImageSplit(ImageSplit* split) override { m_split = split; }
    void setCoarse(bool coarse) override { m_coarse = coarse; }
    [[nodiscard]] bool isCoarse() const override { return m_coarse; }
    /// Counts and texture to zero, empty, no undo id.
    void clear() override;
    /// Counts and texture to zero; the flags and the undo id stay.
    void clearCounts();
    void addPixels(const uint8_t* lab, int count) override;
    void addStrokeSamples(int x0, int y0, int x1, int y1, int halfWidth) override;
    /// Keeps in the texture only the colours present in both.
    void intersectWith(const MaskColorHistogram& other) override;
    [[nodiscard]] GLuint texture() override { return m_texture; }
    [[nodiscard]] bool isEmpty() const override { return m_empty; }
    [[nodiscard]] int undoId() const override { return m_undo_id; }
    void saveToUndo() override;
    void restoreFromUndo(int undoId) override;

    /// The bin of a Lab pixel (bytes) in the current mode.
    [[nodiscard]] int binOf(uint8_t l, uint8_t a, uint8_t b) const;
    [[nodiscard]] const std::vector<float>& counts() const { return m_counts; }

private:
    void accumulate(const uint8_t* lab, int count, float sign);
    void uploadTexture();

    GLuint m_framebuffer = 0;
    GLuint m_texture = 0;
    std::vector<float> m_counts;
    int m_undo_id = 0;
    bool m_empty = true;
    bool m_coarse = false;
    ImageSplit* m_split = nullptr;
    GLuint m_scratch = 0;
    int m_scratch_size[2] = {0, 0};
};
