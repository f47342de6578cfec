#pragma once

#include "platform/ui/table_view.h"
#include "platform/ui/view.h"
#include "settings/widgets/alternative_dialog_box.h"

#include <memory>
#include <string>
#include <vector>

namespace settings {

/// The first choice dialog: the choice dialog's panel and title over a
/// column of choices drawn as buttons in a table that does not scroll, so
/// a long list makes a tall panel. A choice tells the delegate first, then
/// the dialog shrinks, swells and fades away. With hide-on-touch a touch
/// beside the choices cancels it (index −1). Main thread.
class DialogBox final : public ui::View, private ui::TableViewDataSource, private ui::TableViewDelegate {
public:
    DialogBox(const ui::Rect& frame, std::vector<std::string> data, std::string title);
    ~DialogBox() override;

    void ShowViewAnimatedInView(ui::View& view);
    void setHideOnTouch(bool hide) { m_hideOnTouch = hide; }
    void setDelegate(AlternativeDialogBoxDelegate* delegate) { m_delegate = delegate; }
    void setSizes(std::vector<base::Size> sizes) { m_sizes = std::move(sizes); }
    const std::vector<base::Size>& sizes() const { return m_sizes; }
    /// A choice, as a tap on its row makes it.
    void choose(int row);

    const ui::View& panel() const { return *m_panel; }
    ui::TableView& table() const { return *m_table; }

    void touchesBegan(const std::vector<ui::Touch>& touches) override;
    void touchesEnded(const std::vector<ui::Touch>&) override {}

private:
    int numberOfRows(ui::TableView&, int) override { return static_cast<int>(m_tableData.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath path) override;
    void didSelectRow(ui::TableView&, ui::IndexPath path) override { choose(path.row); }

    std::vector<std::string> m_tableData;
    std::string m_tableTitle;
    bool m_hideOnTouch = false;
    bool m_answered = false;
    AlternativeDialogBoxDelegate* m_delegate = nullptr;
    std::vector<base::Size> m_sizes;
    std::shared_ptr<ui::View> m_panel;
    std::shared_ptr<ui::TableView> m_table;
};

}  // namespace settings
