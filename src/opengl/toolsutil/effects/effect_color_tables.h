#pragma once

#include <GLES2/gl2.h>

#include <cstdint>
#include <memory>
#include <vector>

/// One row of the effect colour table: 256 RGBA entries, entry i the curve's
/// output for input i / 255.
class TabulationColor {
public:
    virtual ~TabulationColor() = default;
    /// Writes the row into `texture` at `row`; false for no texture or a row
    /// outside the table.
    virtual bool upload(GLuint texture, int side, int row);
    /// 256 × 4 bytes.
    [[nodiscard]] virtual std::vector<uint8_t> makeRow() const = 0;
};

class EffectTabulationColor : public virtual TabulationColor {};

/// Row 0: the warm curves of Golden.
class GoldenTabulationColor final : public EffectTabulationColor {
public:
    [[nodiscard]] std::vector<uint8_t> makeRow() const override;
};

/// Row 1: the cross-process curves.
class CrossProcessTabulationColor final : public EffectTabulationColor {
public:
    [[nodiscard]] std::vector<uint8_t> makeRow() const override;
};

class EffectTabulationColorCreator {
public:
    virtual ~EffectTabulationColorCreator() = default;
    /// Row 0 golden, 1 cross process, anything else null.
    [[nodiscard]] virtual std::unique_ptr<TabulationColor> create(int row) const;
};

/// The 256 × 256 RGBA table of curves some effects look colours up in (row
/// 0 golden, row 1 cross process, the rest black and clear). Its texture is
/// also Golden's sign of readiness. GL thread.
class EffectTabulationColorManager {
public:
    EffectTabulationColorManager() = default;
    virtual ~EffectTabulationColorManager();
    EffectTabulationColorManager(const EffectTabulationColorManager&) = delete;
    EffectTabulationColorManager& operator=(const EffectTabulationColorManager&) = delete;

    /// Makes the texture when it does not exist and writes rows 0 and 1;
    /// leaves `framebuffer` 0 bound.
    void fill(GLuint framebuffer);
    /// The texture, 0 before `fill`; `outRow` receives `row` when given.
    [[nodiscard]] GLuint getTexture(int row, int* outRow = nullptr) const;
    void release();
    [[nodiscard]] int side() const { return m_side; }

private:
    GLuint m_texture = 0;
    int m_side = 256;
};
