#pragma once

#include "opengl/glutils/matrix4.h"
#include "opengl/glutils/my_gl.h"

#include <array>
#include <climits>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class DataArchive;
class PhotoEditorLayer;

/// One of the twelve pictures of a frame size. Parts are numbered clockwise
/// from the top-left corner: 0 corner, 1 top edge, 2 corner, 3–5 right side
/// from the top, 6 corner, 7 bottom edge, 8 corner, 9–11 left side from the
/// bottom.
struct BorderPart {
    /// Position of `fileName` among the image resources; −1 when absent.
    int resourceIndex = -1;
    GLuint texture = 0;
    /// The loaded picture's size; before loading, the decoration size + 1.
    int textureWidth = 0;
    int textureHeight = 0;
    /// The part's size in layout units.
    int decorationWidth = 0;
    int decorationHeight = 0;
    /// Where inside the part the photo starts or stops showing, part pixels:
    /// left, top, right, bottom.
    std::array<int, 4> visibleArea{};
    std::string fileName;
};

/// One size of a frame.
struct BorderVariant {
    /// The share of the photo's height that the top and bottom edges take at
    /// the initial size.
    float effectiveSize = 1.0f;
    /// The smallest frame size the size slider reaches.
    float minimumSize = 0.0f;
    std::array<BorderPart, 12> parts{};
    /// The parts lie in the downloaded archive.
    bool isLarge = false;
};

inline constexpr int kNoVariant = INT_MIN;

/// A frame: its sizes (variants) of twelve parts, laid around a photo of a
/// given size for a size setting in [0, 1], drawn live over the photo and
/// rendered into its tiles.
///
/// Used by one thread at a time, which holds the GL context for every call
/// that loads, draws or releases textures.
class Border {
public:
    virtual ~Border() = default;

    virtual void setSmallArchive(DataArchive* archive) = 0;
    virtual void setLargeArchive(DataArchive* archive) = 0;
    [[nodiscard]] virtual const std::string& getName() const = 0;
    [[nodiscard]] virtual const std::string& getGroupName() const = 0;
    virtual void setGroupName(const std::string& name) = 0;
    [[nodiscard]] virtual float getSize() const = 0;
    /// Values outside [0, 1] are ignored; otherwise the layout is made again.
    virtual void setSize(float size) = 0;
    [[nodiscard]] virtual std::array<float, 4> getFrameColor() const = 0;
    /// r, g, b, a on 0..255; the alpha is how strongly the parts are recoloured.
    virtual void setFrameColor(float r, float g, float b, float a) = 0;
    [[nodiscard]] virtual std::array<float, 4> getBackgroundColor() const = 0;
    virtual void setBackgroundColor(float r, float g, float b, float a) = 0;
    [[nodiscard]] virtual const Matrix4& getContentTransform() const = 0;
    virtual void setContentTransform(const Matrix4& m) = 0;
    [[nodiscard]] virtual bool containsBackground() const = 0;
    virtual void setContainsBackground(bool value) = 0;
    [[nodiscard]] virtual bool ignoresBlackColor() const = 0;
    virtual void setIgnoreBlackColor(bool value) = 0;
    [[nodiscard]] virtual int getSelectionCount() const = 0;
    virtual void countSelection() = 0;
    /// The corners of the part of the photo the frame leaves visible, image
    /// pixels; zeros while no variant is current.
    virtual void getVisibleArea(float* min, float* max) const = 0;
    /// Takes `variant`; false (and the variant is deleted) when `id` is taken.
    virtual bool addVariant(int id, std::unique_ptr<BorderVariant> variant) = 0;
    [[nodiscard]] virtual std::unique_ptr<BorderVariant> removeVariant(int id) = 0;
    [[nodiscard]] virtual int getTag() const = 0;
    [[nodiscard]] virtual std::vector<int> getVariantIds() const = 0;
    [[nodiscard]] virtual BorderVariant* getVariant(int id) = 0;
    virtual void fetchVariant(int id) = 0;
    virtual void loadPartTextures(BorderVariant* variant) = 0;
    virtual void releaseVariantTextures(int id) = 0;
    virtual void releaseTextures(BorderVariant* variant) = 0;
    virtual void releaseCurrentVariant() = 0;
    /// Makes `id` current for a photo of width × height; `kNoVariant` for
    /// none. False for an unknown id, keeping the current variant.
    virtual bool selectVariant(int id, int width, int height) = 0;
    [[nodiscard]] virtual int getCurrentVariantId() const = 0;
    /// The largest variant that fits a photo of width × height, or `kNoVariant`.
    [[nodiscard]] virtual int chooseVariant(int width, int height) const = 0;
    /// The size at which the edges take the variant's effective share.
    virtual void applyInitialSize() = 0;
    /// New textures for every loaded part, after the GL context was made again.
    virtual void reloadTextures() = 0;
    [[nodiscard]] virtual bool isDirty() const = 0;
    /// Draws the frame in image coordinates with the current transforms.
    virtual void drawPreview() = 0;
    /// Draws the frame into the layer's tiles; alpha is left as it was.
    virtual void renderIntoLayer(PhotoEditorLayer* layer) = 0;
};

/// The only frame implementation.
class BorderImpl final : public Border {
public:
    explicit BorderImpl(std::string name);
    ~BorderImpl() override;

    void setSmallArchive(DataArchive* archive) override { m_smallArchive = archive; }
    void setLargeArchive(DataArchive* archive) override { m_largeArchive = archive; }
    const std::string& getName() const override { return m_name; }
    const std::string& getGroupName() const override { return m_groupName; }
    void setGroupName(const std::string& name) override { m_groupName = name; }
    float getSize() const override { return m_size; }
    void setSize(float size) override;
    std::array<float, 4> getFrameColor() const override { return m_frameColor; }
    void setFrameColor(float r, float g, float b, float a) override;
    std::array<float, 4> getBackgroundColor() const override { return m_backgroundColor; }
    void setBackgroundColor(float r, float g, float b, float a) override;
    const Matrix4& getContentTransform() const override { return m_contentTransform; }
    void setContentTransform(const Matrix4& m) override { m_contentTransform = m; }
    bool containsBackground() const override { return m_containsBackground; }
    void setContainsBackground(bool value) override { m_containsBackground = value; }
    bool ignoresBlackColor() const override { return m_ignoreBlackColor; }
    void setIgnoreBlackColor(bool value) override { m_ignoreBlackColor = value; }
    int getSelectionCount() const override { return m_selectionCount; }
    void countSelection() override { ++m_selectionCount; }
    void getVisibleArea(float* min, float* max) const override;
    bool addVariant(int id, std::unique_ptr<BorderVariant> variant) override;
    std::unique_ptr<BorderVariant> removeVariant(int id) override;
    int getTag() const override { return m_tag; }
    std::vector<int> getVariantIds() const override;
    BorderVariant* getVariant(int id) override;
    void fetchVariant(int id) override;
    void loadPartTextures(BorderVariant* variant) override;
    void releaseVariantTextures(int id) override;
    void releaseTextures(BorderVariant* variant) override;
    void releaseCurrentVariant() override { selectVariant(kNoVariant, 0, 0); }
    bool selectVariant(int id, int width, int height) override;
    int getCurrentVariantId() const override { return m_currentVariantId; }
    int chooseVariant(int width, int height) const override;
    void applyInitialSize() override;
    void reloadTextures() override;
    bool isDirty() const override { return m_changed; }
    void drawPreview() override;
    void renderIntoLayer(PhotoEditorLayer* layer) override;

    /// The laid-out cells of a part: places in layout units, texture
    /// coordinates in 16.16 fixed point. Places are not fixed point: a long
    /// side of repeated pieces (a panorama's) passes 32,768 units.
    struct Cells {
        std::vector<float> x, y, width, height;
        std::vector<std::int32_t> u0, v0, u1, v1;
    };
    [[nodiscard]] const Cells& cells(int part) const { return m_layout[static_cast<std::size_t>(part)]; }
    [[nodiscard]] float scaleX() const { return m_scaleX; }
    [[nodiscard]] float scaleY() const { return m_scaleY; }

    /// A part's picture as its archive holds it, straight RGBA rows.
    struct Picture {
        int width = 0, height = 0;
        std::vector<std::uint8_t> rgba;
    };
    /// The picture of `part` from the large or the small archive, decoded as
    /// for its texture; empty (logged) when it is missing or does not decode.
    [[nodiscard]] Picture readPartPicture(const BorderPart& part, bool large);

private:
    /// Loads a part's picture from its archive into a new texture; 0 on failure.
    GLuint loadPartTexture(BorderPart& part, bool large);
    /// Decodes a part's picture into the decode buffer; false, logged, on failure.
    bool decodePart(const BorderPart& part, bool large, int& width, int& height);
    void layout();
    void computeVisibleArea();
    void drawCells(int part, int textureUnit) const;

    std::map<int, std::unique_ptr<BorderVariant>> m_variants;
    int m_tag = 0;
    std::string m_name;
    std::string m_groupName;
    int m_currentVariantId = kNoVariant;
    BorderVariant* m_currentVariant = nullptr;
    int m_imageWidth = 0;
    int m_imageHeight = 0;
    std::array<Cells, 12> m_layout;
    float m_scaleX = 1;
    float m_scaleY = 1;
    float m_visibleMin[2] = {0, 0};
    float m_visibleMax[2] = {0, 0};
    bool m_changed = false;
    float m_size = 0.5f;
    std::array<float, 4> m_frameColor{255, 255, 255, 255};
    std::array<float, 4> m_backgroundColor{255, 255, 255, 255};
    Matrix4 m_contentTransform = matrixIdentity();
    bool m_containsBackground = false;
    bool m_ignoreBlackColor = false;
    std::vector<std::uint8_t> m_decodeBuffer;
    int m_selectionCount = 0;
    DataArchive* m_smallArchive = nullptr;
    DataArchive* m_largeArchive = nullptr;
};
