#pragma once

#include "platform/run_loop.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "settings/panels/settings_scroll_view_2.h"
#include "settings/panels/settings_view_small.h"
#include "settings/widgets/settings_expanded_button.h"

#include <memory>

namespace settings {

/// What the tablet panel asks of the container.
class SettingsViewDelegate_ipad {
public:
    virtual ~SettingsViewDelegate_ipad() = default;
    virtual void clearHistory_2() = 0;
    virtual void onHistoryValueChanged_2() = 0;
    virtual void closeSettingsPanel() = 0;
};

/// The tablet's settings panel. It covers the whole container; its artwork
/// is centred with the title, the strip of option buttons, the list of
/// sizes that opens under Max Resolution and, while the history is kept,
/// Clear History with the history's size. A touch on anything that is not a
/// button closes the list when it is open and the settings when it is not.
/// Main thread.
class SettingsView_2 final : public ui::View,
                             public SettingsViewDelegate_2,
                             private SettingsStripDelegate,
                             private ExpandedListItemDelegate {
public:
    explicit SettingsView_2(const ui::Rect& frame);

    void setDelegate(SettingsViewDelegate_ipad* delegate) { m_delegate = delegate; }

    void showOrHideExpandedList() override;
    void showExpandedList();
    void hideExpandedList();
    /// Shows the strip's scroll indicators a moment after opening.
    void showViewSlider();
    void historyBtnPressed();
    void enableHistoryBtn(bool enabled) override;

    // SettingsViewDelegate_2
    void enableHistory_2(bool enabled) override;
    std::string getHistoryValue() const override;
    void setHistoryValue() override;

    // For tests and pictures.
    bool isExpandedListVisible() const { return m_expandedListIsVisible; }
    bool isClearHistoryButtonVisible() const { return m_clearHistoryBtnIsVisible; }
    SettingsScrollView_2& strip() const { return *m_strip; }
    SettingsExpandedButton& expandedList() const { return *m_expandedList; }
    ui::Button& clearHistoryButton() const { return *m_clearHistoryButton; }
    /// The artwork's frame.
    ui::Rect panelFrame() const { return m_background->frame(); }
    /// The shorter artwork's frame, shown while the history is off.
    ui::Rect shortPanelFrame() const { return m_background_2->frame(); }

    void touchesBegan(const std::vector<ui::Touch>& touches) override;
    void touchesMoved(const std::vector<ui::Touch>&) override {}
    void touchesEnded(const std::vector<ui::Touch>&) override {}

protected:
    void layoutSubviews() override;

private:
    void onHistoryBtnValueChanged_2() override;
    void selectListItem(float megapixels) override;
    void buildClearHistoryButton(double stripHeight);

    SettingsViewDelegate_ipad* m_delegate = nullptr;
    bool m_clearHistoryBtnIsVisible = false;
    bool m_expandedListIsVisible = false;
    ui::Rect m_tableSize;
    std::shared_ptr<ui::ImageView> m_background;
    std::shared_ptr<ui::ImageView> m_background_2;
    std::shared_ptr<ui::View> m_prevView;
    std::shared_ptr<SettingsExpandedButton> m_expandedList;
    std::shared_ptr<ui::View> m_addView;
    std::shared_ptr<SettingsScrollView_2> m_strip;
    std::shared_ptr<ui::View> m_bandOverStrip;
    std::shared_ptr<ui::Button> m_clearHistoryButton;
    std::shared_ptr<ui::Label> m_historyValueLabel;
    platform::DelayedCalls m_delayed;
};

}  // namespace settings
