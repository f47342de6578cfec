/*
 * Builds the list of mask modes a tool carries, maps option indexes to mask types and back,
 * classifies mask types, and reads and writes the settings in that list. The builder gives every
 * setting the same current and default value. The setter then changes current values only, so a
 * reset can copy the defaults back through a getter on the same list. Both classes hold a bare
 * pointer to the list, which has to outlive them. Both also send gradient options through one
 * mapping, so a write and the matching read meet at the same entry.
 */
#include "opengl/toolsutil/masks/partial_apply_options.h"

#include <array>
#include <initializer_list>
#include <utility>

namespace {

constexpr const char* kWidth = "PA_Gradient_Width";
constexpr const char* kInverse = "PA_Inverse";
constexpr const char* kCircleType = "PA_Circle_Gradient_type";
constexpr const char* kHistogram = "PA_Histogram";
constexpr const char* kBrushRadius = "Brush Radius";
constexpr const char* kBrushSmoothness = "Brush Smoothness";
constexpr const char* kBrushOpacity = "Brush Opacity";
constexpr const char* kColorMask = "PA_Color_Mask";
constexpr const char* kBrush = "PA_Brush";
constexpr const char* kSmartBrush = "PA_Smart_Brush";
constexpr const char* kEraser = "PA_Eraser";
constexpr const char* kId = "PA_Id";
constexpr const char* kUndoSelection = "UndoSelection";

// Exactly 0.5 counts as on: isOn() tests with >=, and the direct comparisons use < for the off
// side, so both split the range at the same point.
constexpr float kFlagThreshold = 0.5f;

// Indexed by option number. Option 6, the brush entry, gives type 9, and option 9, the mask entry,
// gives type 8.
constexpr std::array<int, 10> kIndexToType = {1, 5, 6, 7, 2, 4, 9, 0, 3, 8};
// The inverse of kIndexToType, so the two tables have to change together: type 5 gives option 1
// here, and slot 1 above gives 5 back.
constexpr std::array<int, 10> kTypeToIndex = {7, 0, 4, 8, 5, 1, 2, 3, 9, 6};

using Setting = std::pair<const char*, float>;

struct OptionSpec {
    const char* name;
    // Refers to an array without owning it, so entries made from kGradientSettings or
    // kBrushSettings share their elements. The arrays last because the lists are namespace-scope
    // constants.
    std::initializer_list<Setting> settings;
};

// Each entry only names the keys it sets; the builder carries the keys of the
// earlier entries on, so the later entries hold all of them.
const std::initializer_list<Setting> kGradientSettings = {{kWidth, 0.25f}, {kInverse, 0.0f},
    {kCircleType, 0.0f}, {kHistogram, 0.0f}};
// The builder applies the pairs from left to right, so for a key listed more than once, as
// kInverse is here, the last value stands.
const std::initializer_list<Setting> kBrushSettings = {{kWidth, 0.25f}, {kInverse, 0.0f}, {kCircleType, 0.0f},
    {kHistogram, 0.0f}, {kBrushRadius, 0.4f}, {kBrushSmoothness, 0.4f}, {kBrushOpacity, 1.0f},
    {"PA_Brush_Type", 0.0f}, {kColorMask, 0.0f}, {"PA_Brush_Selector", 0.0f}, {kBrush, 1.0f},
    {kSmartBrush, 0.0f}, {kEraser, 0.0f}, {kInverse, 0.0f}};

// The order has to match PartialApplyOption, because the getter and the setter use option numbers
// as positions in the built list. Swapping two rows would still compile, but the settings would
// then be read from another mode's entry.
const OptionSpec kOptionSpecs[KPartialApplyOptionCount] = {
    {"Color Selection", {}},
    {"Single circle gradient", {{kWidth, 0.5f}, {kInverse, 0.0f}, {kCircleType, 0.0f}}},
    {"Point circle gradient", {{kWidth, 0.5f}, {kInverse, 0.0f}, {kCircleType, 0.0f}}},
    {"Histogram circle gradient", {{kWidth, 0.3f}, {kInverse, 0.0f}, {kCircleType, 0.0f}}},
    {"Single linear gradient", kGradientSettings},
    {"Double linear gradient", kGradientSettings},
    {"Brush/Eraser", kBrushSettings},
    {"Solid", kBrushSettings},
    {"Single linear gradient with histograms", kBrushSettings},
    {"Mask", kBrushSettings},
    {kUndoSelection, kBrushSettings},
};

// The entry that holds a gradient option's width and inversion.
int gradientEntry(int option)
{
    // Options 1 and 2 go to entry 3, so their default width reads as 0.3 from there and not as the
    // 0.5 in their own entries.
    if (option == KSingleCircleOption || option == KPointCircleOption)
        return KHistogramCircleOption;
    if (option == KLinearHistogramOption)
        return KSingleLinearOption;
    // The double linear option keeps its own entry and so does not follow changes made to the
    // single linear one.
    return option;
}

bool isOn(float value) { return value >= kFlagThreshold; }

} // namespace

// The range tests here, in isBrushMask() and in isGradientMask() rely on the enum's consecutive
// numbers: 2 to 4 are linear, 5 to 7 circles, 8 to 10 painted. A renumbered type could slip into
// or out of a range.
bool isCircleGradient(int t) { return t >= KSingleCircleGradientMask && t <= KHistogramCircleGradientMask; }
bool usesColorHistogram(int t)
{
    return t == KColorSelectionMask || t == KLinearHistogramGradientMask || t == KHistogramCircleGradientMask;
}
bool isPlainGradientType(int t)
{
    // Not a subset of isGradientMask(): the solid type 0 passes here and fails there, while types
    // 3, 6 and 7 do the opposite.
    return t == KSolidMask || t == KSingleLinearGradientMask || t == KDoubleLinearGradientMask
        || t == KSingleCircleGradientMask;
}
bool isPointCircleGradient(int t) { return t == KPointCircleGradientMask; }
bool isBrushMask(int t) { return t >= KEraserMask && t <= KLassoMask; }
bool isGradientMask(int t) { return t >= KSingleLinearGradientMask && t <= KHistogramCircleGradientMask; }
bool isLinearGradient(int t) { return t == KSingleLinearGradientMask || t == KLinearHistogramGradientMask; }
bool isDoubleLinearGradient(int t) { return t == KDoubleLinearGradientMask; }
bool isWholeImageMask(int t) { return t == KSolidMask || t == KColorSelectionMask; }
// Of the two whole-image types only the colour selection passes; solid and the painted types 8 to
// 10 do not.
bool takesMaskStrengths(int t) { return isGradientMask(t) || t == KColorSelectionMask; }

int partialApplyIndexToMaskType(int index)
{
    // UndoSelection, index 10, lies past the table and gives -1, the value of KNoMaskType.
    return index >= 0 && index < static_cast<int>(kIndexToType.size()) ? kIndexToType[index] : -1;
}

int maskTypeToPartialApplyIndex(int type)
{
    // KNoMaskType and KLassoMask both give -1, so the result needs a check before it is used as a
    // position in the options.
    return type >= 0 && type < static_cast<int>(kTypeToIndex.size()) ? kTypeToIndex[type] : -1;
}

std::unique_ptr<PartialApplyOptions> createPartialApplyOptions()
{
    auto options = std::make_unique<PartialApplyOptions>();
    // Lives outside the loop, which is what carries the keys on: entry 4 replaces the width 0.3
    // left by entry 3 with 0.25 and adds the histogram key. Entry 0 is stored before any key is
    // set.
    ToolItemDescription working;
    working.iconIndex = 0;
    for (const OptionSpec& spec : kOptionSpecs) {
        working.name = spec.name;
        for (const auto& [key, value] : spec.settings) {
            ToolParameterDescription& parameter = working.parameters.get(key);
            // Current and default start equal, so the three AtDefaults checks hold for a new list.
            parameter.value[0] = value;
            parameter.defaultValue[0] = value;
        }
        // UndoSelection is the last spec, so the extra id key is not carried on into another mode.
        // The id starts at 7, the solid option.
        if (working.name == kUndoSelection) {
            ToolParameterDescription& id = working.parameters.get(kId);
            id.value[0] = static_cast<float>(KSolidOption);
            id.defaultValue[0] = static_cast<float>(KSolidOption);
        }
        options->items.push_back(working);
    }
    options->declaredItemCount = static_cast<int>(options->items.size());
    return options;
}

// --- getter

float GradientMaskParamsGetter::value(int entry, const char* key) const
{
    // The entry is used as a position without a range check, so it has to be 0 to 10.
    const ToolParameterDescription* p = m_options->items[static_cast<std::size_t>(entry)].parameters.find(key);
    // A key the entry lacks reads as 0. Entry 0 has no settings, so the colour selection option
    // reports width 0 and no inversion.
    return p ? p->value[0] : 0.0f;
}

float GradientMaskParamsGetter::defaultValue(int entry, const char* key) const
{
    const ToolParameterDescription* p = m_options->items[static_cast<std::size_t>(entry)].parameters.find(key);
    return p ? p->defaultValue[0] : 0.0f;
}

float GradientMaskParamsGetter::gradientWidth(int option) const { return value(gradientEntry(option), kWidth); }
float GradientMaskParamsGetter::defaultGradientWidth(int option) const
{
    return defaultValue(gradientEntry(option), kWidth);
}
float GradientMaskParamsGetter::inverseFactor(int option) const
{
    // The complement of inverse(): both compare the same value with the same threshold, so a
    // stored 0 gives 1 here and 0 there.
    return value(gradientEntry(option), kInverse) < kFlagThreshold ? 1.0f : 0.0f;
}
float GradientMaskParamsGetter::defaultInverseFactor(int option) const
{
    return defaultValue(gradientEntry(option), kInverse) < kFlagThreshold ? 1.0f : 0.0f;
}
float GradientMaskParamsGetter::inverse(int option) const
{
    return value(gradientEntry(option), kInverse) < kFlagThreshold ? 0.0f : 1.0f;
}
float GradientMaskParamsGetter::defaultInverse(int option) const
{
    return defaultValue(gradientEntry(option), kInverse) < kFlagThreshold ? 0.0f : 1.0f;
}

// The brush getters read entry 6 only, although the setter writes the brush modes to the
// UndoSelection entry as well.
float GradientMaskParamsGetter::brushRadius() const { return value(KBrushEraserOption, kBrushRadius); }
float GradientMaskParamsGetter::brushSmoothness() const { return value(KBrushEraserOption, kBrushSmoothness); }
float GradientMaskParamsGetter::brushOpacity() const { return value(KBrushEraserOption, kBrushOpacity); }
bool GradientMaskParamsGetter::isEraser() const { return isOn(value(KBrushEraserOption, kEraser)); }
bool GradientMaskParamsGetter::defaultIsEraser() const { return isOn(defaultValue(KBrushEraserOption, kEraser)); }
bool GradientMaskParamsGetter::isBrush() const { return isOn(value(KBrushEraserOption, kBrush)); }
bool GradientMaskParamsGetter::isSmartBrush() const { return isOn(value(KBrushEraserOption, kSmartBrush)); }
bool GradientMaskParamsGetter::isColorMaskShown() const { return isOn(value(KBrushEraserOption, kColorMask)); }
bool GradientMaskParamsGetter::defaultIsColorMaskShown() const
{
    return isOn(defaultValue(KBrushEraserOption, kColorMask));
}
bool GradientMaskParamsGetter::isBrushInverse() const { return isOn(value(KBrushEraserOption, kInverse)); }
bool GradientMaskParamsGetter::defaultIsBrushInverse() const
{
    return isOn(defaultValue(KBrushEraserOption, kInverse));
}
bool GradientMaskParamsGetter::isSolidHistogram() const { return isOn(value(KSolidOption, kHistogram)); }
bool GradientMaskParamsGetter::isLinearHistogram() const { return isOn(value(KSingleLinearOption, kHistogram)); }
bool GradientMaskParamsGetter::defaultIsLinearHistogram() const
{
    return isOn(defaultValue(KSingleLinearOption, kHistogram));
}
bool GradientMaskParamsGetter::isHistogramCircle() const
{
    // The sense is reversed: 0 stands for the histogram circle and 1 for the plain one, so a new
    // list starts with the histogram circle.
    return value(KHistogramCircleOption, kCircleType) < kFlagThreshold;
}
bool GradientMaskParamsGetter::defaultIsHistogramCircle() const
{
    return defaultValue(KHistogramCircleOption, kCircleType) < kFlagThreshold;
}

bool GradientMaskParamsGetter::isCircleAtDefaults() const
{
    // Any circle option would do, since all three lead to entry 3. The exact float comparison
    // holds after a reset, because the default width is copied unchanged.
    const int o = KSingleCircleOption;
    return gradientWidth(o) == defaultGradientWidth(o) && inverseFactor(o) == defaultInverseFactor(o)
        && inverse(o) == defaultInverse(o) && isHistogramCircle() == defaultIsHistogramCircle();
}

bool GradientMaskParamsGetter::isLinearAtDefaults() const
{
    // Covers options 4 and 8, which share this entry; a changed double linear option does not
    // count.
    const int o = KSingleLinearOption;
    return gradientWidth(o) == defaultGradientWidth(o) && inverseFactor(o) == defaultInverseFactor(o)
        && inverse(o) == defaultInverse(o) && isLinearHistogram() == defaultIsLinearHistogram();
}

bool GradientMaskParamsGetter::isBrushAtDefaults() const
{
    // Only these three flags count: with the smart brush selected or another radius, the result
    // can still be true.
    return isColorMaskShown() == defaultIsColorMaskShown() && isBrushInverse() == defaultIsBrushInverse()
        && isEraser() == defaultIsEraser();
}

// --- setter

void GradientMaskParamsSetter::set(int entry, const char* key, float v)
{
    // get() also serves the builder for keys that are not there yet, so a write is not limited to
    // the keys find() would return.
    m_options->items[static_cast<std::size_t>(entry)].parameters.get(key).value[0] = v;
}

void GradientMaskParamsSetter::setUndoSelectionId(int index)
{
    // The builder puts this entry last, so the search from the back ends at its first step.
    for (auto it = m_options->items.rbegin(); it != m_options->items.rend(); ++it) {
        if (it->name == kUndoSelection) {
            it->parameters.get(kId).value[0] = static_cast<float>(index);
            return;
        }
    }
}

void GradientMaskParamsSetter::setGradientWidth(int option, float width) { set(gradientEntry(option), kWidth, width); }
// Writes a single entry. The brush inversion has setBrushInverse(), which writes the UndoSelection
// entry too.
void GradientMaskParamsSetter::setInverse(int option, bool on) { set(gradientEntry(option), kInverse, on ? 1.0f : 0.0f); }
void GradientMaskParamsSetter::setLinearHistogram() { set(KSingleLinearOption, kHistogram, 1.0f); }
void GradientMaskParamsSetter::clearLinearHistogram() { set(KSingleLinearOption, kHistogram, 0.0f); }
// Acts on the solid entry, which isSolidHistogram() reads; the linear entry's flag belongs to
// setLinearHistogram().
void GradientMaskParamsSetter::setHistogramLinearFlag() { set(KSolidOption, kHistogram, 1.0f); }
void GradientMaskParamsSetter::clearHistogramLinearFlag() { set(KSolidOption, kHistogram, 0.0f); }
void GradientMaskParamsSetter::setHistogramCircle() { set(KHistogramCircleOption, kCircleType, 0.0f); }
void GradientMaskParamsSetter::setPlainCircle() { set(KHistogramCircleOption, kCircleType, 1.0f); }

// The modes are three separate flags, and they exclude each other only because each select method
// passes a single 1.
void GradientMaskParamsSetter::setBrushModes(float brush, float smart, float eraser)
{
    // The UndoSelection entry has its own copy of the brush settings, so both are written to stay
    // in step.
    for (int entry : {KBrushEraserOption, KUndoSelectionOption}) {
        set(entry, kBrush, brush);
        set(entry, kSmartBrush, smart);
        set(entry, kEraser, eraser);
    }
}

void GradientMaskParamsSetter::selectBrush() { setBrushModes(1.0f, 0.0f, 0.0f); }
void GradientMaskParamsSetter::selectSmartBrush() { setBrushModes(0.0f, 1.0f, 0.0f); }
void GradientMaskParamsSetter::selectEraser() { setBrushModes(0.0f, 0.0f, 1.0f); }

void GradientMaskParamsSetter::setBrushInverse()
{
    set(KBrushEraserOption, kInverse, 1.0f);
    set(KUndoSelectionOption, kInverse, 1.0f);
}
void GradientMaskParamsSetter::clearBrushInverse()
{
    set(KBrushEraserOption, kInverse, 0.0f);
    set(KUndoSelectionOption, kInverse, 0.0f);
}
void GradientMaskParamsSetter::showColorMask()
{
    set(KBrushEraserOption, kColorMask, 1.0f);
    set(KUndoSelectionOption, kColorMask, 1.0f);
}
void GradientMaskParamsSetter::hideColorMask()
{
    set(KBrushEraserOption, kColorMask, 0.0f);
    set(KUndoSelectionOption, kColorMask, 0.0f);
}

void GradientMaskParamsSetter::resetCircleParams()
{
    const GradientMaskParamsGetter get(m_options);
    const int o = KSingleCircleOption;
    // Lands on entry 3 and so resets all three circle options, to width 0.3 in a list from the
    // builder.
    setGradientWidth(o, get.defaultGradientWidth(o));
    // The exact comparison works because defaultInverse() returns either 0 or 1.
    setInverse(o, get.defaultInverse(o) == 1.0f);
    if (get.defaultIsHistogramCircle())
        setHistogramCircle();
    else
        setPlainCircle();
}

void GradientMaskParamsSetter::resetLinearParams()
{
    const GradientMaskParamsGetter get(m_options);
    const int o = KSingleLinearOption;
    // Lands on entry 4, so the linear histogram option is reset along with the single linear one.
    setGradientWidth(o, get.defaultGradientWidth(o));
    setInverse(o, get.defaultInverse(o) == 1.0f);
    if (get.defaultIsLinearHistogram())
        setLinearHistogram();
    else
        clearLinearHistogram();
}

void GradientMaskParamsSetter::resetBrush()
{
    const GradientMaskParamsGetter get(m_options);
    // Set without reading the stored defaults, but equal to them: a new list has the brush at 1
    // and the other two at 0. Radius, smoothness and opacity keep their current values.
    selectBrush();
    if (get.defaultIsBrushInverse())
        setBrushInverse();
    else
        clearBrushInverse();
    if (get.defaultIsColorMaskShown())
        showColorMask();
    else
        hideColorMask();
}
