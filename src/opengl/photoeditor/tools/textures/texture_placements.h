#pragma once

#include <map>
#include <utility>

struct TexturesBlendSourceData;

/// Where each texture lies over the photo: a square of scale × the longer
/// photo side, shifted so that it always covers the photo, remembered per
/// texture (category item, texture number). One finger pans it, two fingers
/// scale it between 1 and 4 about their midpoint.
class TexturePlacements {
public:
    static constexpr float kMinScale = 1.0f;
    static constexpr float kMaxScale = 4.0f;

    struct Placement {
        float shiftX = 0.0f;
        float shiftY = 0.0f;
        float scale = 1.0f;
        bool operator==(const Placement&) const = default;
    };
    using Key = std::pair<int, int>;

    void setImageSize(int width, int height);
    void setTarget(TexturesBlendSourceData* target) { m_target = target; }

    /// Keeps the current placement and takes the one remembered for `key`
    /// (at rest when new); category 0 only records the key.
    void select(Key key);
    [[nodiscard]] Key key() const { return m_key; }
    [[nodiscard]] Placement current() const { return m_current; }
    /// Stores and applies a placement for `key`.
    void set(Key key, Placement placement);
    /// Every remembered placement of `category`, the current one included, back to rest.
    void resetCategory(int category);
    void clear();

    /// Moves the texture by (dx, dy) image pixels.
    void pan(float dx, float dy);
    /// Scales by `ratio` about the image point (cx, cy), then moves it by (dx, dy).
    void pinch(float ratio, float cx, float cy, float dx, float dy);

private:
    void clampAndApply();

    std::map<Key, Placement> m_remembered;
    Key m_key{0, -1};
    Placement m_current;
    int m_width = 0;
    int m_height = 0;
    TexturesBlendSourceData* m_target = nullptr;
};
