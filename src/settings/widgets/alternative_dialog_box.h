#pragma once

#include "base/geometry.h"
#include "platform/ui/view.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {
class Button;
class Label;
}  // namespace ui

namespace settings {

/// Receives a choice dialog's answer.
class AlternativeDialogBoxDelegate {
public:
    virtual ~AlternativeDialogBoxDelegate() = default;
    /// `tag` is the dialog's; `index` the button's position, −1 when the
    /// dialog was cancelled by a touch beside its buttons.
    virtual void DidSelectElementInDialogBox(int tag, int index) = 0;
};

/// The program's own choice dialog: a panel in the middle of the view with
/// a title and a column of buttons, one per choice, over a clear view that
/// takes every other touch. A button tells the delegate and removes the
/// dialog; with hide-on-touch, so does a touch beside the buttons (index
/// −1). Exactly one answer per dialog. The delegate is not owned. Escape
/// cancels a dialog that may be cancelled. Main thread.
class AlternativeDialogBox final : public ui::View {
public:
    /// The whole dialog, laid out over `frame` (the bounds of the view that
    /// will hold it) with `data` as the button titles and `title` above them.
    AlternativeDialogBox(const ui::Rect& frame, std::vector<std::string> data, std::string title);
    ~AlternativeDialogBox() override;

    /// Adds the dialog to `view` and fades it in.
    void ShowViewAnimatedInView(ui::View& view);

    void setHideOnTouch(bool hide) { m_hideOnTouch = hide; }
    bool hideOnTouch() const { return m_hideOnTouch; }
    void setDelegate(AlternativeDialogBoxDelegate* delegate) { m_delegate = delegate; }
    AlternativeDialogBoxDelegate* delegate() const { return m_delegate; }
    /// Sizes carried for the caller, one per button.
    void setSizes(std::vector<base::Size> sizes) { m_sizes = std::move(sizes); }
    const std::vector<base::Size>& sizes() const { return m_sizes; }

    /// The kind of a button title, by the whole localised title: 1 gallery,
    /// 0 camera, 6 Apply, 7 Cancel, 2 Low, 3 Medium, 4 High, 5 Original,
    /// 0 anything else.
    static int defineButtonType(const std::string& title);

    const ui::View& panel() const { return *m_panel; }
    const std::vector<std::shared_ptr<ui::Button>>& buttons() const { return m_buttons; }
    const std::string& title() const { return m_tableTitle; }

    /// The dialog shown last and still open, or null: for Escape.
    static AlternativeDialogBox* topmost();
    /// Cancels a dialog that may be cancelled; true when the key was taken.
    bool handleEscape();

protected:
    void touchesEnded(const std::vector<ui::Touch>& touches) override;

private:
    void viewDidLoad();
    void buttonPressed(int index);
    void cancelBtnPressed();
    void finish(int index);

    std::vector<std::string> m_tableData;
    std::string m_tableTitle;
    bool m_hideOnTouch = false;
    bool m_answered = false;
    AlternativeDialogBoxDelegate* m_delegate = nullptr;
    std::vector<base::Size> m_sizes;
    std::shared_ptr<ui::View> m_panel;
    std::shared_ptr<ui::Label> m_titleLabel;
    std::vector<std::shared_ptr<ui::Button>> m_buttons;
};

}  // namespace settings
