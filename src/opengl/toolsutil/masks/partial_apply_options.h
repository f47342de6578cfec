#pragma once

#include "menus/tool_description_list.h"

#include <memory>

/// The mask kinds of partial application. The numbers are stored in tool
/// states and shared by the effects, the mask renderers and the menus.
enum PartialApplyMaskType : int {
    KNoMaskType = -1,
    KSolidMask = 0,
    KColorSelectionMask = 1,
    KSingleLinearGradientMask = 2,
    KLinearHistogramGradientMask = 3,
    KDoubleLinearGradientMask = 4,
    KSingleCircleGradientMask = 5,
    KPointCircleGradientMask = 6,
    KHistogramCircleGradientMask = 7,
    KEraserMask = 8,
    KBrushMask = 9,
    /// The lasso fill of the painted mask; no option gives it.
    KLassoMask = 10,
};

/// Positions of the modes in a tool's partial-apply options (option indexes).
enum PartialApplyOption : int {
    KColorSelectionOption = 0,
    KSingleCircleOption = 1,
    KPointCircleOption = 2,
    KHistogramCircleOption = 3,
    KSingleLinearOption = 4,
    KDoubleLinearOption = 5,
    KBrushEraserOption = 6,
    KSolidOption = 7,
    KLinearHistogramOption = 8,
    KMaskOption = 9,
    KUndoSelectionOption = 10,
    KPartialApplyOptionCount = 11,
};

[[nodiscard]] bool isCircleGradient(int maskType);
[[nodiscard]] bool usesColorHistogram(int maskType);
/// The types an effect's own shape parameter can select.
[[nodiscard]] bool isPlainGradientType(int maskType);
[[nodiscard]] bool isPointCircleGradient(int maskType);
/// 8, 9 and the lasso fill 10.
[[nodiscard]] bool isBrushMask(int maskType);
[[nodiscard]] bool isGradientMask(int maskType);
[[nodiscard]] bool isLinearGradient(int maskType);
[[nodiscard]] bool isDoubleLinearGradient(int maskType);
[[nodiscard]] bool isWholeImageMask(int maskType);
/// The types that the mask proxy blends by an inner and an outer strength:
/// the gradients and the colour selection (whose picked colours are the
/// covered side).
[[nodiscard]] bool takesMaskStrengths(int maskType);

/// Option index 0..9 to mask type; -1 outside.
[[nodiscard]] int partialApplyIndexToMaskType(int index);
/// Mask type 0..9 to option index; -1 outside.
[[nodiscard]] int maskTypeToPartialApplyIndex(int type);

/// A tool's partial-apply modes: eleven entries in option order whose "PA_"
/// parameters carry the user's mask settings (value[0] now, default[0] what a
/// reset restores). Made once per tool by `createPartialApplyOptions`.
using PartialApplyOptions = ToolDescriptionList;

/// A new list of the eleven modes with their defaults, owned by the caller.
[[nodiscard]] std::unique_ptr<PartialApplyOptions> createPartialApplyOptions();

/// Reads the partial-apply settings of a tool's options. Some settings are
/// shared between modes: the width and inversion of the circle options live
/// on the histogram circle's entry, those of the linear histogram option on
/// the linear entry, and the brush settings on the brush entry. The options
/// must come from `createPartialApplyOptions`; option indexes are 0..10.
class GradientMaskParamsGetter {
public:
    explicit GradientMaskParamsGetter(const PartialApplyOptions* options) : m_options(options) {}
    virtual ~GradientMaskParamsGetter() = default;

    [[nodiscard]] float gradientWidth(int option) const;
    [[nodiscard]] float defaultGradientWidth(int option) const;
    /// 1 for a mask that is not inverted, else 0: the inner strength.
    [[nodiscard]] float inverseFactor(int option) const;
    [[nodiscard]] float defaultInverseFactor(int option) const;
    /// 1 for an inverted mask, else 0: the outer strength.
    [[nodiscard]] float inverse(int option) const;
    [[nodiscard]] float defaultInverse(int option) const;

    [[nodiscard]] float brushRadius() const;
    [[nodiscard]] float brushSmoothness() const;
    [[nodiscard]] float brushOpacity() const;
    [[nodiscard]] bool isEraser() const;
    [[nodiscard]] bool defaultIsEraser() const;
    [[nodiscard]] bool isBrush() const;
    [[nodiscard]] bool isSmartBrush() const;
    [[nodiscard]] bool isColorMaskShown() const;
    [[nodiscard]] bool defaultIsColorMaskShown() const;
    [[nodiscard]] bool isBrushInverse() const;
    [[nodiscard]] bool defaultIsBrushInverse() const;
    /// Colour selection is on for the whole-image mode.
    [[nodiscard]] bool isSolidHistogram() const;
    [[nodiscard]] bool isLinearHistogram() const;
    [[nodiscard]] bool defaultIsLinearHistogram() const;
    /// The circle options use the histogram circle.
    [[nodiscard]] bool isHistogramCircle() const;
    [[nodiscard]] bool defaultIsHistogramCircle() const;
    [[nodiscard]] int defaultMaskType() const { return KSolidMask; }

    [[nodiscard]] bool isCircleAtDefaults() const;
    [[nodiscard]] bool isLinearAtDefaults() const;
    [[nodiscard]] bool isBrushAtDefaults() const;

protected:
    [[nodiscard]] float value(int entry, const char* key) const;
    [[nodiscard]] float defaultValue(int entry, const char* key) const;

    const PartialApplyOptions* m_options;
};

/// Writes the current values of a tool's partial-apply settings; defaults
/// never change. Same requirements as the getter.
class GradientMaskParamsSetter {
public:
    explicit GradientMaskParamsSetter(PartialApplyOptions* options) : m_options(options) {}
    virtual ~GradientMaskParamsSetter() = default;

    /// Records the option the menus show as selected; nothing without an
    /// "UndoSelection" entry.
    void setUndoSelectionId(int index);
    void setGradientWidth(int option, float width);
    void setInverse(int option, bool on);
    void setLinearHistogram();
    void clearLinearHistogram();
    /// Colour selection of the whole-image mode on / off.
    void setHistogramLinearFlag();
    void clearHistogramLinearFlag();
    void setHistogramCircle();
    void setPlainCircle();
    void selectBrush();
    void selectSmartBrush();
    void selectEraser();
    void setBrushInverse();
    void clearBrushInverse();
    void showColorMask();
    void hideColorMask();
    void resetCircleParams();
    void resetLinearParams();
    void resetBrush();

protected:
    void set(int entry, const char* key, float value);
    void setBrushModes(float brush, float smart, float eraser);

    PartialApplyOptions* m_options;
};
