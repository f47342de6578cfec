#pragma once

#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "settings/settings_rows.h"

#include <memory>
#include <string>

namespace settings {

/// How an option button of a settings panel is laid out: its picture, and
/// the boxes and fonts of its caption and value.
struct OptionButtonStyle {
    const char* background;
    const char* highlightedBackground;
    ui::Size size;
    /// The caption's box as made, before it is fitted to its text.
    ui::Rect captionBox;
    double captionFont;
    /// The value's box as made; the phone's is stretched and moved after fitting.
    ui::Rect valueBox;
    double valueFont;
    double unitFont;
    /// Phone: the fitted value is stretched to the button's width and set at
    /// this y; the caption is centred in the top half.
    bool phoneLayout;
    double phoneValueY;
};

/// An option button with its caption and value label (and for Max
/// Resolution its unit label), tagged by the row.
struct OptionButton {
    std::shared_ptr<ui::Button> button;
    std::shared_ptr<ui::Label> caption;
    std::shared_ptr<ui::Label> value;
    std::shared_ptr<ui::Label> unit;

    static OptionButton make(const SettingsRow& row, int tag, const ui::Rect& frame, const OptionButtonStyle& style,
                             double captionFont);
    /// Shows the option's value: "ON"/"OFF", or the cap with its unit.
    void show(bool on);
    void showResolution(float megapixels);

private:
    void centreResolutionPair();
    OptionButtonStyle m_style;
};

}  // namespace settings
