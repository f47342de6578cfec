#pragma once

#include "platform/run_loop.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {
class ImageView;
}

namespace app {

class TextureMenuView;

/// Who hears of a chosen row.
class TextureMenuViewDelegate {
public:
    virtual ~TextureMenuViewDelegate() = default;
    virtual void didSelectRowWithMenu(TextureMenuView& menu) = 0;
};

/// The strip of one texture category's icons beside the Textures menu: a
/// panel with a column of icons, the chosen one marked. The first icon is a
/// bundle picture; the others come from the category's icon archive while it
/// is there, and until then show the stand-in with a spinner and refuse taps.
/// Main thread only.
class TextureMenuView final : public ui::View, private ui::TableViewDataSource, private ui::TableViewDelegate {
public:
    TextureMenuView(const ui::Rect& frame, std::vector<std::string> items, ui::Size imageSize, bool tablet);
    ~TextureMenuView() override;

    void addItem(std::string name);
    /// Nothing for no items; otherwise the items, the category and a scroll to the chosen row.
    void recreateWithItems(const std::vector<std::string>* items, int categoryIndex);
    void setSelectedIndex(int index);
    [[nodiscard]] int selectedIndex() const { return m_selectedIndex; }
    void setIsVertical(bool vertical);
    [[nodiscard]] bool isVertical() const { return m_vertical; }
    void rotateToVertical(bool vertical, ui::Point origin);
    void changeFrame(const ui::Rect& frame);
    void setBorder(int border);
    void setIsExpansionFilesExist(bool exist);
    [[nodiscard]] bool isExpansionFilesExist() const { return m_filesExist; }
    /// Hiding is at once; showing follows 0.25 s later unless hidden again.
    void setHidden(bool hidden) override;

    void setDelegate(TextureMenuViewDelegate* delegate) { m_delegate = delegate; }
    void setImgSize(int size) { m_imgSize = size; }
    [[nodiscard]] int imgSize() const { return m_imgSize; }
    void setCategoryIndex(int index) { m_categoryIndex = index; }
    [[nodiscard]] int categoryIndex() const { return m_categoryIndex; }
    [[nodiscard]] const std::vector<std::string>& items() const { return m_items; }
    [[nodiscard]] ui::TableView& tableView() const { return *m_table; }
    /// Picks the row as a tap would.
    void selectRow(int row);

private:
    int numberOfRows(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath path) override;
    double heightForRow(ui::TableView& table, ui::IndexPath path) override;
    void didSelectRow(ui::TableView& table, ui::IndexPath path) override;
    void layOutPanel(bool phoneExtra);
    void scrollToSelected(bool animated);
    void showIcon(ui::ImageView& icon, int row);

    std::vector<std::string> m_items;
    int m_selectedIndex = -1;
    int m_categoryIndex = -1;
    int m_border = 5;
    ui::Size m_imageSize;
    int m_imgSize = 0;
    bool m_vertical = true;
    bool m_filesExist = false;
    bool m_tablet;
    double m_topOffset = 0;
    double m_bottomOffset = 0;
    TextureMenuViewDelegate* m_delegate = nullptr;
    std::shared_ptr<ui::ImageView> m_top;
    std::shared_ptr<ui::ImageView> m_body;
    std::shared_ptr<ui::ImageView> m_bottom;
    std::shared_ptr<ui::TableView> m_table;
    platform::TimerHandle m_pendingShow;
    platform::TimerHandle m_pendingSelection;
};

}  // namespace app
