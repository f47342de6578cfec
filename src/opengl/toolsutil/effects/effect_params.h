#pragma once

#include <memory>

class ToolDescriptionList;

/// Reads the current values of one filter's parameters from the Filters
/// tool's effect list, where entry k holds effect k's parameters "1" to "4"
/// and "vignette_param". What each key means for each effect is written down
/// here once, as named getters over the effect's table row.
///
/// A missing parameter reads 0 and is appended to the entry (so it is there
/// from then on). Nothing is cached: every call reads the list. Accessors
/// hold the list without owning it and never outlive it; the list must hold
/// all 25 entries. Main (GL) thread, like the list.
class EffectParamsGS {
public:
    EffectParamsGS(int effectId, ToolDescriptionList* list) : m_effectId(effectId), m_list(list) {}
    virtual ~EffectParamsGS() = default;

    [[nodiscard]] virtual int effectId() const { return m_effectId; }

    /// value[0] of the parameter `key` of this effect's entry.
    [[nodiscard]] float value(const char* key) const;
    /// The five values of a colour-range parameter; good until the entry's
    /// parameter list next grows.
    [[nodiscard]] const float* colorRange(const char* key) const;

    // The named readings, by effect (see the table in the source).
    [[nodiscard]] float strength() const { return value("1"); }

protected:
    int m_effectId;
    ToolDescriptionList* m_list;
};

/// The effects darkened by the shared vignette mask (8, 10, 11, 12, 18, 19,
/// 20, 22, 23).
class VignetteMaskParamsGS : public virtual EffectParamsGS {
public:
    using EffectParamsGS::EffectParamsGS;
    /// "vignette_param".
    [[nodiscard]] float vignette() const { return value("vignette_param"); }
};

/// An effect whose own shape is a gradient (Tilt Shift).
class GradientsMaskParamsGS : public virtual EffectParamsGS {
public:
    using EffectParamsGS::EffectParamsGS;
    /// "2" truncated toward zero: 0, 1, 2, 3 give the mask types 0, 2, 4, 5
    /// (none, single linear, double linear, circle); anything else 0.
    [[nodiscard]] int maskType() const;
    /// "3".
    [[nodiscard]] float bandWidth() const { return value("3"); }
};

class TiltShiftParamsGS final : public GradientsMaskParamsGS {
public:
    explicit TiltShiftParamsGS(ToolDescriptionList* list);
};

class VignetteParamsGS final : public virtual EffectParamsGS {
public:
    explicit VignetteParamsGS(ToolDescriptionList* list);
    [[nodiscard]] float tone() const { return value("1"); }
    [[nodiscard]] float shape() const { return value("2"); }
    [[nodiscard]] float size() const { return value("3"); }
    /// "4" above 0.5: the centre may be dragged.
    [[nodiscard]] bool editable() const { return value("4") > 0.5f; }
};

class TinyPlanetParamsGS final : public virtual EffectParamsGS {
public:
    explicit TinyPlanetParamsGS(ToolDescriptionList* list);
    [[nodiscard]] float angle() const { return value("1"); }
    /// "3" exactly 0: the planet is centred.
    [[nodiscard]] bool centreFlag() const { return value("3") == 0.0f; }
};

class FogParamsGS final : public virtual EffectParamsGS {
public:
    explicit FogParamsGS(ToolDescriptionList* list);
    /// "2": the width of the fog's line, 0 for fog over the whole picture.
    [[nodiscard]] float lineWidth() const { return value("2"); }
};

class HalftoneParamsGS final : public virtual EffectParamsGS {
public:
    explicit HalftoneParamsGS(ToolDescriptionList* list);
    [[nodiscard]] float dotSize() const { return value("2"); }
    /// The screen angle, fixed.
    [[nodiscard]] float angle() const { return 0.5f; }
};

/// A new accessor for ids 1 to 24: a `VignetteMaskParamsGS` for the
/// vignette-capable effects, the named classes above for 2, 3, 4, 13 and
/// 17, the plain accessor for the rest; null for 0 and every other id.
[[nodiscard]] std::unique_ptr<EffectParamsGS> createEffectParamsGS(int effectId, ToolDescriptionList* list);
