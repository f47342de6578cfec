#pragma once

#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "settings/panels/option_button.h"
#include "settings/widgets/custom_scroll_view.h"
#include "settings/widgets/page_control.h"
#include "settings/widgets/settings_expanded_button.h"

#include <memory>
#include <vector>

namespace settings {

/// What the phone panel asks of the container it lies in.
class SettingsViewSmallDelegate_2 {
public:
    virtual ~SettingsViewSmallDelegate_2() = default;
    /// Clear History was tapped: ask, then clear.
    virtual void clearHistorySmall_2() = 0;
    /// Keep History was tapped: ask where needed, then switch.
    virtual void onHistoryValueChanged_2() = 0;
};

/// What the container tells a settings panel after a confirmed switch.
class SettingsViewDelegate_2 {
public:
    virtual ~SettingsViewDelegate_2() = default;
    virtual void enableHistory_2(bool enabled) = 0;
    /// The history size text; "0.0 KB" and the like.
    virtual std::string getHistoryValue() const = 0;
    /// Shows the history's size afresh (while it is kept).
    virtual void setHistoryValue() = 0;
};

/// The phone's settings panel: a 280 × 320 card centred in its frame with
/// the title, two pages of option buttons that scroll sideways with their
/// page dots, and, while the history is kept, Clear History with the
/// history's size. Each option button switches its option at once; Keep
/// History and Clear History ask through the delegate. Max Resolution opens
/// the list of sizes under itself. Touches on the card stay on it. Main
/// thread.
class SettingsViewSmall final : public ui::View,
                                public SettingsViewDelegate_2,
                                private ExpandedListItemDelegate {
public:
    static constexpr ui::Size kPanelSize{280, 320};

    /// `frame` is the container's bounds; the card centres itself in it.
    explicit SettingsViewSmall(const ui::Rect& frame);

    void setDelegate(SettingsViewSmallDelegate_2* delegate) { m_delegate = delegate; }

    void settingsButtonPressed(int tag);
    void showOrHideExpandedList();
    void showExpandedList();
    void hideExpandedList();
    void setMaxResolutionLabelValue(float megapixels);
    void historyBtnPressed();
    void enableHistoryBtn(bool enabled);

    // SettingsViewDelegate_2
    void enableHistory_2(bool enabled) override;
    std::string getHistoryValue() const override;
    void setHistoryValue() override;

    // For tests and pictures.
    bool isExpandedListVisible() const { return m_expandedListIsVisible; }
    bool isClearHistoryButtonVisible() const { return m_clearHistoryBtnIsVisible; }
    CustomScrollView& scrollView() const { return *m_scrollView; }
    PageControl& pageDots() const { return *m_pageDots; }
    SettingsExpandedButton& expandedList() const { return *m_expandedList; }
    ui::Button& clearHistoryButton() const { return *m_clearHistoryButton; }
    /// The button of the row whose phone tag is `tag`.
    ui::Button* optionButton(int tag) const;
    const ui::Label& valueLabel(int tag) const;

    void touchesBegan(const std::vector<ui::Touch>& touches) override;
    void touchesMoved(const std::vector<ui::Touch>&) override {}
    void touchesEnded(const std::vector<ui::Touch>&) override {}

private:
    void selectListItem(float megapixels) override;
    void buildButtons();
    void buildClearHistoryButton();
    void scrolled();
    OptionButton& button(int tag);

    SettingsViewSmallDelegate_2* m_delegate = nullptr;
    bool m_clearHistoryBtnIsVisible = false;
    bool m_expandedListIsVisible = false;
    ui::Rect m_tableSize;
    std::shared_ptr<ui::ImageView> m_background;
    std::shared_ptr<ui::ImageView> m_backgroundSmaller;
    std::shared_ptr<CustomScrollView> m_scrollView;
    std::vector<OptionButton> m_buttons;
    std::shared_ptr<SettingsExpandedButton> m_expandedList;
    std::shared_ptr<ui::View> m_addView;
    std::shared_ptr<PageControl> m_pageDots;
    std::shared_ptr<ui::Button> m_clearHistoryButton;
    std::shared_ptr<ui::Label> m_historyValueLabel;
};

}  // namespace settings
