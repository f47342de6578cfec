#pragma once

#include "app/main_menu_item_id.h"
#include "platform/ui/table_view.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace app {

/// What the start menu asks and tells.
class MainMenuViewDelegate {
public:
    virtual ~MainMenuViewDelegate() = default;
    /// Whether the Continue row is listed.
    virtual bool shouldShowContinueButton() = 0;
    /// A row's button was pressed.
    virtual void onMainMenuPress(std::uint16_t item) = 0;
};

/// The start menu in list form: a column of picture buttons, one a row, for
/// Continue (when the delegate lists it), Gallery, Camera (when there is a
/// camera) and Tutorials. It keeps itself centred in its superview and
/// lists its rows afresh each time it is shown. Main thread.
class MainMenuView final : public ui::View, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    explicit MainMenuView(const ui::Rect& frame);
    ~MainMenuView() override;

    /// Not owned.
    void setDelegate(MainMenuViewDelegate* delegate) { m_delegate = delegate; }
    const std::vector<MainMenuItemId>& items() const { return m_items; }
    ui::TableView& tableView() const { return *m_tableView; }
    double rowHeight() const { return m_rowHeight; }

    /// Lists the rows again.
    void updateItems();
    /// Showing lists the rows afresh and centres the menu first.
    void setHidden(bool hidden) override;

    // TableViewDataSource, TableViewDelegate
    int numberOfRows(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath path) override;
    double heightForRow(ui::TableView&, ui::IndexPath) override { return m_rowHeight; }

private:
    void onButtonPressed(MainMenuItemId item);

    MainMenuViewDelegate* m_delegate = nullptr;
    bool m_tablet;
    double m_width;
    double m_rowHeight;
    std::vector<MainMenuItemId> m_items;
    std::shared_ptr<ui::TableView> m_tableView;
};

}  // namespace app
