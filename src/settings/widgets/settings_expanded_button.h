#pragma once

#include "platform/ui/image_view.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view.h"

#include <memory>
#include <vector>

namespace settings {

/// Receives the size chosen in the drop-down list.
class ExpandedListItemDelegate {
public:
    virtual ~ExpandedListItemDelegate() = default;
    /// `megapixels` is the chosen size itself, already stored as the cap.
    virtual void selectListItem(float megapixels) = 0;
};

/// The drop-down list under the Max Resolution button of both settings
/// panels: the sizes the device offers, in megapixels, with the current cap
/// marked (a check on a tablet, a lit row on a phone). Choosing a size
/// stores it as the cap and then tells the delegate, which closes the list;
/// the panels slide it in and out themselves. Main thread.
class SettingsExpandedButton final : public ui::View,
                                     private ui::TableViewDataSource,
                                     private ui::TableViewDelegate {
public:
    /// `tablet` picks the tablet's backdrop, row height and check mark.
    SettingsExpandedButton(const ui::Rect& frame, bool tablet);
    ~SettingsExpandedButton() override;

    void setListItemDelegate(ExpandedListItemDelegate* delegate) { m_delegate = delegate; }
    void flashScrollIndicators();
    /// Brings the marked size to the middle of the list.
    void scrollAlbumTableView();

    ui::TableView& tableView() const { return *m_table; }
    /// The index of the marked size.
    int selectedIndex() const { return m_selectedIndex; }
    const std::vector<float>& sizes() const { return m_sizes; }
    /// Chooses the size at `index`, as a tap on its row does.
    void choose(int index);

private:
    void reload();
    int numberOfSections(ui::TableView&) override;
    int numberOfRows(ui::TableView&, int) override { return 1; }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath path) override;
    double heightForRow(ui::TableView&, ui::IndexPath) override;
    void didSelectRow(ui::TableView& table, ui::IndexPath path) override;

    bool m_tablet;
    std::vector<float> m_sizes;
    int m_selectedIndex = 0;
    ExpandedListItemDelegate* m_delegate = nullptr;
    std::shared_ptr<ui::ImageView> m_backdrop;
    std::shared_ptr<ui::TableView> m_table;
};

}  // namespace settings
