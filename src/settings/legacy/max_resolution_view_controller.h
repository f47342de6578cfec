#pragma once

#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"

#include <memory>
#include <vector>

namespace settings {

/// The working-resolution cap as a list of the sizes the device offers,
/// the current one checked; a choice stores the cap at once. The older
/// settings screens push it onto their navigation stack; its back button
/// pops it. On a phone it brings its own background, hand and logo; on a
/// tablet it lies inside the panel that pushed it. Main thread.
class MaxResolutionViewController final : public ui::ViewController,
                                          private ui::TableViewDataSource,
                                          private ui::TableViewDelegate {
public:
    explicit MaxResolutionViewController(bool tablet);
    ~MaxResolutionViewController() override;

    /// The row of the current cap; the row count when it is not offered.
    int selectedRow() const { return m_selectedRow; }
    void selectRow(int row);
    void backBtnPressed();
    /// Asked to refresh the panel it lies in on a tablet.
    std::function<void()> onUpdate;

    ui::TableView& tableView() { view(); return *m_table; }

protected:
    void loadView() override;
    void viewWillAppear(bool animated) override;

private:
    int numberOfRows(ui::TableView&, int) override { return static_cast<int>(m_tableData.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath path) override;
    double heightForHeader(ui::TableView&, int) override { return m_tablet ? 0 : m_header->frame().height; }
    std::shared_ptr<ui::View> viewForHeader(ui::TableView&, int) override { return m_header; }
    double heightForRow(ui::TableView&, ui::IndexPath) override { return m_tablet ? 40 : 45; }
    void didSelectRow(ui::TableView&, ui::IndexPath path) override { selectRow(path.row); }

    bool m_tablet;
    std::vector<float> m_tableData;
    int m_selectedRow = 0;
    std::shared_ptr<ui::TableView> m_table;
    /// The phone's heading; none on the tablet.
    std::shared_ptr<ui::View> m_header;
};

}  // namespace settings
