#pragma once

#include "opengl/glmenucontrols/gl_drawable_element.h"
#include "opengl/glutils/matrix4.h"

#include <array>
#include <optional>

/// A text drawn on the canvas: item names under ring buttons, panel titles,
/// tool names around the main menu. The host renders and localises each
/// text into a texture from its localisation key; the caption draws all its
/// texts at its origin. Captions let touches through and show no tooltip.
/// One that follows its radial menu turns to stand across the line to the
/// menu's centre, and is not drawn outside a radial menu.
class GLCaption : public GLDrawableElement {
public:
    GLCaption(const std::string& name, int alignmentFlags, float x, float y, float width, float height);

    void draw() override;
    /// Appends the text of `key`, rendered within width × height.
    virtual void addText(const std::string& key, bool resizeToText, float width, float height);

    /// Set by the code that builds a ring's captions.
    bool followsRadialMenu = false;

    /// The share (0 to 1) of its look the caption is drawn with; a turning
    /// ring lowers it as the caption leaves the ring's arc.
    void setShownShare(float share) { m_shownShare = share; }
    [[nodiscard]] float shownShare() const { return m_shownShare; }

    /// The turn about the caption's own origin that stands it across the
    /// line to its radial menu's centre: identity for a caption that does
    /// not follow a menu, none for one that follows no menu (and is not drawn).
    [[nodiscard]] virtual std::optional<Matrix4> turn() const;
    /// The corners of the largest text as drawn, in screen pixels: top left,
    /// top right, bottom right, bottom left. All at the screen position for a
    /// caption that is not drawn.
    [[nodiscard]] std::array<GLVec2, 4> drawnCorners() const;

protected:
    /// The centre of the radial menu the caption lies on; none without one.
    [[nodiscard]] std::optional<GLVec2> menuCentre() const;
    /// Draws every loaded text texture at the origin with `alpha` (a byte).
    void drawTexts(int alpha, bool clampToEdge);
    /// `alpha` lowered by the shown share.
    [[nodiscard]] int sharedAlpha(float alpha) const { return static_cast<int>(alpha * m_shownShare); }

private:
    float m_shownShare = 1.0f;
};

/// A caption that can also lay a text along a circle, for texts that follow
/// the rim of a radial menu; circular texts are rendered at twice the size.
class GLRoundedCaption : public GLCaption {
public:
    GLRoundedCaption(const std::string& name, int alignmentFlags, float x, float y, float width, float height);

    void addText(const std::string& key, bool resizeToText, float width, float height) override;
    /// The text centre, not half the size.
    [[nodiscard]] GLVec2 getHalfSize() const override { return m_textCentre; }
    void draw() override;
    /// About the text centre, from the line through it to the menu's centre.
    [[nodiscard]] std::optional<Matrix4> turn() const override;

    [[nodiscard]] virtual bool isClockwise() const { return m_clockwise; }
    virtual void setClockwise(bool clockwise) { m_clockwise = clockwise; }
    /// Lays the text of `key` along a circle of `radius` over at most
    /// `sweepDegrees` of arc (1024 texture pixels at most).
    virtual void addCircularText(const std::string& key, bool resizeToText, bool uppercase, float radius,
        float sweepDegrees);

    [[nodiscard]] int renderScale() const { return m_renderScale; }

private:
    GLVec2 m_textCentre{};
    bool m_clockwise = true;
    int m_renderScale = 2;
};

/// The longest circular text, in texture pixels.
inline constexpr int kMaxCircularTextWidth = 1024;
