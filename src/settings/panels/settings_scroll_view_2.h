#pragma once

#include "settings/panels/option_button.h"
#include "settings/widgets/custom_scroll_view.h"

#include <vector>

namespace settings {

/// What the tablet strip asks of its panel.
class SettingsStripDelegate {
public:
    virtual ~SettingsStripDelegate() = default;
    /// Max Resolution was tapped.
    virtual void showOrHideExpandedList() = 0;
    /// Keep History was tapped: the panel asks, then switches.
    virtual void onHistoryBtnValueChanged_2() = 0;
    /// The history was switched: Clear History follows.
    virtual void enableHistoryBtn(bool enabled) = 0;
};

/// The tablet's strip of option buttons, scrolling sideways, each button as
/// large as "horizontal_cell.png" with 10 points between them. A tap
/// switches its option at once; Max Resolution and Keep History go through
/// the delegate. The tags are the tablet's, which do not follow the order on
/// the screen. A drag that starts on a button scrolls the strip. Main thread.
class SettingsScrollView_2 final : public CustomScrollView {
public:
    explicit SettingsScrollView_2(const ui::Rect& frame);

    void setDelegate(SettingsStripDelegate* delegate) { m_delegate = delegate; }
    void settingsButtonPressed(int tag);
    void setMaxResolutionLabelValue(float megapixels);
    /// After a confirmed switch: Clear History and the Keep History text follow.
    void enableHistory_2(bool enabled);

    ui::Button* optionButton(int tag) const;
    const ui::Label& valueLabel(int tag) const;

private:
    OptionButton& button(int tag);

    SettingsStripDelegate* m_delegate = nullptr;
    std::vector<OptionButton> m_buttons;
};

}  // namespace settings
