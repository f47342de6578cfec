#pragma once

#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/scroll_view.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

struct IndexPath {
    int section = 0;
    int row = 0;
    constexpr bool operator==(const IndexPath&) const = default;
    constexpr auto operator<=>(const IndexPath&) const = default;
};

enum class TableStyle : int { KPlain = 0, KGrouped = 1 };
enum class CellStyle : int { KDefault = 0, KValue1 = 1, KSubtitle = 2 };
enum class CellAccessory : int { KNone = 0, KDisclosure = 1, KCheckmark = 2 };
/// Where `TableView::scrollToRow` leaves the row in the table's view.
enum class TableScrollPosition : int { KNone = 0, KTop = 1, KMiddle = 2, KBottom = 3 };

/// A row of a table: an image, a text and a detail text laid out by style,
/// an accessory on the right, and a highlight while pressed or selected.
/// Cells are reused: `prepareForReuse` runs before a cell shows another row.
class TableViewCell : public View {
public:
    explicit TableViewCell(std::string reuseIdentifier, CellStyle style = CellStyle::KDefault);

    const std::string& reuseIdentifier() const { return m_reuseIdentifier; }
    Label& textLabel() const { return *m_text; }
    Label& detailTextLabel() const { return *m_detail; }
    ImageView& imageView() const { return *m_image; }
    /// Where custom content goes; it leaves room for the accessory.
    View& contentView() const { return *m_content; }
    void setAccessory(CellAccessory accessory);
    CellAccessory accessory() const { return m_accessory; }
    /// A view of its own on the right, in place of the accessory.
    void setAccessoryView(std::shared_ptr<View> view);
    void setSelectionEnabled(bool enabled) { m_selectable = enabled; }
    bool isSelectionEnabled() const { return m_selectable; }
    void setSelectedBackgroundColor(const Color& color) { m_selectedColor = color; }
    void setAccessoryColor(const Color& color);
    /// A view behind the row's content, as large as the cell; null for none.
    void setBackgroundView(std::shared_ptr<View> view);
    View* backgroundView() const { return m_backgroundView.get(); }
    /// A view shown over the background while the row is pressed or
    /// selected, in place of the selected colour; null for the colour.
    void setSelectedBackgroundView(std::shared_ptr<View> view);
    View* selectedBackgroundView() const { return m_selectedBackgroundView.get(); }

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    void setHighlighted(bool highlighted);

    virtual void prepareForReuse();

protected:
    void layoutSubviews() override;
    void draw(Painter& painter, const Rect& dirty) override;

private:
    void refreshHighlight();

    std::string m_reuseIdentifier;
    CellStyle m_style;
    std::shared_ptr<View> m_content;
    std::shared_ptr<Label> m_text;
    std::shared_ptr<Label> m_detail;
    std::shared_ptr<ImageView> m_image;
    std::shared_ptr<View> m_accessoryView;
    std::shared_ptr<View> m_backgroundView;
    std::shared_ptr<View> m_selectedBackgroundView;
    CellAccessory m_accessory = CellAccessory::KNone;
    Color m_accessoryColor = Color::rgb(192, 222, 255);
    Color m_selectedColor = Color::rgb(79, 93, 114);
    bool m_selectable = true;
    bool m_selected = false;
    bool m_highlighted = false;
};

class TableView;

/// What a table shows. The table asks only for rows it is about to show.
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSections(TableView&) { return 1; }
    virtual int numberOfRows(TableView& table, int section) = 0;
    /// A cell for the row: from `TableView::dequeueReusableCell` or new.
    virtual std::shared_ptr<TableViewCell> cellForRow(TableView& table, IndexPath path) = 0;
    virtual std::string titleForHeader(TableView&, int) { return {}; }
    virtual std::string titleForFooter(TableView&, int) { return {}; }
};

/// What a table tells and asks about its rows beyond their content.
class TableViewDelegate {
public:
    virtual ~TableViewDelegate() = default;
    /// A negative answer takes the table's `rowHeight`.
    virtual double heightForRow(TableView&, IndexPath) { return -1; }
    virtual void didSelectRow(TableView&, IndexPath) {}
    virtual void willDisplayCell(TableView&, TableViewCell&, IndexPath) {}
    /// Negative answers keep the table's own heights of a section's header
    /// and footer areas.
    virtual double heightForHeader(TableView&, int /*section*/) { return -1; }
    virtual double heightForFooter(TableView&, int /*section*/) { return -1; }
    /// A view shown at the top of a section's header or footer area, as wide
    /// as the table and as high as its own frame, in place of the title;
    /// null for none. Asked again on every reload.
    virtual std::shared_ptr<View> viewForHeader(TableView&, int /*section*/) { return nullptr; }
    virtual std::shared_ptr<View> viewForFooter(TableView&, int /*section*/) { return nullptr; }
};

/// Rows in sections, scrolled vertically. Only the rows in view have cells;
/// a row that leaves the view gives its cell back for reuse. Grouped tables
/// separate their sections with space and headers.
class TableView : public ScrollView {
public:
    explicit TableView(const Rect& frame = {}, TableStyle style = TableStyle::KPlain);

    TableStyle style() const { return m_style; }
    /// Not owned; must outlive the table or be reset to null first.
    void setDataSource(TableViewDataSource* source);
    void setDelegate(TableViewDelegate* delegate) { m_delegate = delegate; }
    void setRowHeight(double height);
    double rowHeight() const { return m_rowHeight; }
    void setSeparatorColor(const Color& color);
    /// Rows and sections drawn without the lines between them.
    void setSeparatorsHidden(bool hidden);
    void setHeaderTextColor(const Color& color) { m_headerColor = color; }

    void reloadData();
    /// A cell set aside with this identifier, or null.
    std::shared_ptr<TableViewCell> dequeueReusableCell(const std::string& identifier);

    int numberOfSections() const { return static_cast<int>(m_sections.size()); }
    int numberOfRows(int section) const;
    /// Content points of a row.
    Rect rectForRow(IndexPath path) const;
    std::optional<IndexPath> indexPathForRow(Point contentPoint) const;
    /// The cell showing the row, or null when it is out of view.
    TableViewCell* cellForRow(IndexPath path) const;
    std::vector<IndexPath> indexPathsForVisibleRows() const;

    void selectRow(IndexPath path);
    void deselectRow(IndexPath path, bool animated);
    std::optional<IndexPath> indexPathForSelectedRow() const { return m_selected; }
    /// Scrolls as little as shows the row whole, or so that the row is at
    /// the top, in the middle or at the bottom, as near as the ends allow.
    void scrollToRow(IndexPath path, bool animated);
    void scrollToRow(IndexPath path, TableScrollPosition position, bool animated);

    void touchesBegan(const std::vector<Touch>& touches) override;
    void touchesMoved(const std::vector<Touch>& touches) override;
    void touchesEnded(const std::vector<Touch>& touches) override;
    void touchesCancelled(const std::vector<Touch>& touches) override;

protected:
    void didScroll() override { tile(); }
    void layoutSubviews() override;
    void draw(Painter& painter, const Rect& dirty) override;

private:
    struct Section {
        double top = 0;
        double headerHeight = 0;
        double footerHeight = 0;
        std::string header;
        std::string footer;
        std::vector<double> rowTops;
        std::vector<double> rowHeights;
        std::shared_ptr<View> headerView;
        std::shared_ptr<View> footerView;
        double footerTop() const
        {
            return rowTops.empty() ? top + headerHeight : rowTops.back() + rowHeights.back();
        }
    };
    void measure();
    void placeSectionViews();
    void tile();
    void enqueue(std::shared_ptr<TableViewCell> cell);

    TableStyle m_style;
    TableViewDataSource* m_dataSource = nullptr;
    TableViewDelegate* m_delegate = nullptr;
    double m_rowHeight = 44;
    Color m_separatorColor = Color::rgb(79, 93, 114);
    bool m_separatorsHidden = false;
    Color m_headerColor = Color::rgb(192, 222, 255);
    std::vector<Section> m_sections;
    std::map<IndexPath, std::shared_ptr<TableViewCell>> m_visible;
    std::map<std::string, std::vector<std::shared_ptr<TableViewCell>>> m_reusable;
    std::optional<IndexPath> m_selected;
    std::optional<IndexPath> m_pressed;
    int m_pressTouch = -1;
    double m_tiledWidth = -1;
};

}  // namespace ui
