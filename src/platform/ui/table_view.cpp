/*
 * Lays out table rows as cells and keeps cells only for the rows in view. `measure` asks the data
 * source and delegate for counts, titles and heights and turns them into tops in content points;
 * hit testing, drawing, scrolling and tiling then read those stored numbers. `tile` runs on each
 * scroll and layout, returns cells that left the view to a pool by identifier and asks the data
 * source for the missing ones. So `measure` has to run before `tile` whenever the data or the
 * width changes. Touches highlight one row at a time and end in a selection reported to the
 * delegate.
 */
#include "platform/ui/table_view.h"

#include "platform/ui/animation.h"
#include "platform/ui/painter.h"
#include "platform/ui/text_layout.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

constexpr double kSideMargin = 15;
// The strip at the right edge kept for a drawn accessory: `layoutSubviews` ends the content where
// it begins, and `draw` centres the symbol in it.
constexpr double kAccessoryWidth = 38;
constexpr double kPlainHeaderHeight = 28;
// Stands above a grouped section without a title, in place of the taller header height.
constexpr double kGroupedSectionGap = 35;
constexpr double kGroupedHeaderHeight = 55;
constexpr double kGroupedBottomGap = 10;
constexpr double kFooterHeight = 36;
constexpr double kDeselectDuration = 0.3;
const Color kPaleBlue = Color::rgb(192, 222, 255);

}  // namespace

// Cells --------------------------------------------------------------------

TableViewCell::TableViewCell(std::string reuseIdentifier, CellStyle style)
    : m_reuseIdentifier(std::move(reuseIdentifier)),
      m_style(style),
      m_content(make<View>()),
      m_text(make<Label>()),
      m_detail(make<Label>()),
      m_image(make<ImageView>())
{
    // The content takes no touches of its own; presses are followed by the table's touch methods.
    m_content->setUserInteractionEnabled(false);
    m_text->setFont(Font::system(17));
    m_text->setTextColor(kPaleBlue);
    m_detail->setFont(Font::system(style == CellStyle::KSubtitle ? 12 : 17));
    m_detail->setTextColor(kPaleBlue.withAlpha(0.6));
    m_detail->setAlignment(style == CellStyle::KValue1 ? TextAlignment::KRight : TextAlignment::KLeft);
    m_image->setContentMode(ContentMode::KCenter);
    addSubview(m_content);
    m_content->addSubview(m_image);
    m_content->addSubview(m_text);
    m_content->addSubview(m_detail);
}

void TableViewCell::setAccessory(CellAccessory accessory)
{
    m_accessory = accessory;
    // Both requests are needed: the accessory changes the width left for the labels, and the
    // symbol itself is painted in `draw`.
    setNeedsLayout();
    setNeedsDisplay();
}

void TableViewCell::setAccessoryColor(const Color& color)
{
    m_accessoryColor = color;
    setNeedsDisplay();
}

void TableViewCell::setAccessoryView(std::shared_ptr<View> view)
{
    if (m_accessoryView)
        m_accessoryView->removeFromSuperview();
    m_accessoryView = std::move(view);
    if (m_accessoryView)
        addSubview(m_accessoryView);
    setNeedsLayout();
}

void TableViewCell::setBackgroundView(std::shared_ptr<View> view)
{
    if (m_backgroundView)
        m_backgroundView->removeFromSuperview();
    m_backgroundView = std::move(view);
    if (m_backgroundView) {
        m_backgroundView->setUserInteractionEnabled(false);
        // Index 0 puts it behind the content view, which the constructor has already added.
        insertSubview(m_backgroundView, 0);
    }
    setNeedsLayout();
}

void TableViewCell::setSelectedBackgroundView(std::shared_ptr<View> view)
{
    if (m_selectedBackgroundView)
        m_selectedBackgroundView->removeFromSuperview();
    m_selectedBackgroundView = std::move(view);
    if (m_selectedBackgroundView) {
        m_selectedBackgroundView->setUserInteractionEnabled(false);
        // Just above the background, if there is one. Should the background be set later, its
        // insertion at 0 pushes this view up to 1, so either order of calls gives the same
        // stacking.
        insertSubview(m_selectedBackgroundView, m_backgroundView ? 1 : 0);
    }
    // Gives the new view the visibility that fits the present state, or brings the selected colour
    // back when the view was removed.
    refreshHighlight();
    setNeedsLayout();
}

void TableViewCell::setSelected(bool selected)
{
    m_selected = selected;
    refreshHighlight();
}

void TableViewCell::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    refreshHighlight();
}

void TableViewCell::refreshHighlight()
{
    // A cell with selection turned off shows no highlight, though the two flags keep their values.
    const bool shown = m_selectable && (m_selected || m_highlighted);
    if (m_selectedBackgroundView) {
        m_selectedBackgroundView->setHidden(!shown);
        // The view stands in for the colour, so a colour left from before it was set is cleared.
        setBackgroundColor(Color::clear());
        return;
    }
    setBackgroundColor(shown ? m_selectedColor : Color::clear());
}

// Resets the highlight state and the alpha only. Texts, image, accessory and background views stay
// as the last row left them, so a data source that reuses a cell has to set whatever differs
// between rows.
void TableViewCell::prepareForReuse()
{
    m_selected = false;
    m_highlighted = false;
    refreshHighlight();
    setAlpha(1);
}

void TableViewCell::layoutSubviews()
{
    const Rect b = bounds();
    for (View* behind : {m_backgroundView.get(), m_selectedBackgroundView.get()})
        if (behind)
            behind->setFrame(b);
    double right = b.width;
    if (m_accessoryView) {
        // The view keeps its own size and is centred vertically. In a cell 320 wide, a view 50
        // wide starts at 320 - 15 - 50 = 255, and the content ends 8 before it, at 247.
        const Size s = m_accessoryView->bounds().size();
        m_accessoryView->setFrame({b.width - kSideMargin - s.width, (b.height - s.height) / 2, s.width, s.height});
        right = m_accessoryView->frame().x - 8;
    } else if (m_accessory != CellAccessory::KNone) {
        right = b.width - kAccessoryWidth;
    }
    m_content->setFrame({0, 0, right, b.height});
    double x = kSideMargin;
    if (!m_image->image().isNull()) {
        const Size s = m_image->image().size();
        m_image->setFrame({x, (b.height - s.height) / 2, s.width, s.height});
        // The labels start after the image and one more margin: an image 30 wide moves them from
        // 15 to 60.
        x += s.width + kSideMargin;
    } else {
        m_image->setFrame({});
    }
    // The right margin is dropped when an accessory already keeps the labels off the edge. For a
    // cell 320 wide without an image this gives 320 - 15 - 15 = 290 with no accessory and 282 - 15
    // = 267 with a drawn one.
    const double width = std::max(0.0, right - x - kSideMargin * (m_accessoryView || m_accessory != CellAccessory::KNone ? 0 : 1));
    switch (m_style) {
    case CellStyle::KDefault:
        m_text->setFrame({x, 0, width, b.height});
        m_detail->setFrame({});
        break;
    case CellStyle::KValue1: {
        // The detail gets the width it asks for, but at most half. With 290 to share and a detail
        // of 80, the text is 290 - 80 - 8 = 202 wide and the detail takes the last 80.
        const double detailWidth = m_detail->text().empty() ? 0 : std::min(width / 2, m_detail->sizeThatFits({width, 0}).width);
        m_text->setFrame({x, 0, width - detailWidth - 8, b.height});
        m_detail->setFrame({x + width - detailWidth, 0, detailWidth, b.height});
        break;
    }
    case CellStyle::KSubtitle: {
        // A label that may wrap is as high as its lines; the two stand one
        // over the other in the middle of the row.
        const auto heightOf = [width](const Label& label) {
            // An empty label still counts as one line, so the other label keeps its place when one
            // text is missing.
            if (label.numberOfLines() == 1 || label.text().empty())
                return label.font().lineHeight();
            return std::max(label.font().lineHeight(), std::ceil(label.sizeThatFits({width, 0}).height));
        };
        const double textHeight = heightOf(*m_text);
        const double detailHeight = heightOf(*m_detail);
        const double top = (b.height - textHeight - detailHeight) / 2;
        m_text->setFrame({x, top, width, textHeight});
        m_detail->setFrame({x, top + textHeight, width, detailHeight});
        break;
    }
    }
}

void TableViewCell::draw(Painter& painter, const Rect&)
{
    const Rect b = bounds();
    if (m_accessoryView)
        return;
    // The middle of the accessory strip: in a cell 320 wide this is 301, and the disclosure arrow
    // runs from 298 to 304.
    const double cx = b.width - kAccessoryWidth / 2;
    const double cy = b.height / 2;
    if (m_accessory == CellAccessory::KDisclosure) {
        painter.strokePath(Path().moveTo({cx - 3, cy - 6}).lineTo({cx + 3, cy}).lineTo({cx - 3, cy + 6}), 2,
                           m_accessoryColor, LineCap::KRound);
    } else if (m_accessory == CellAccessory::KCheckmark) {
        painter.strokePath(Path().moveTo({cx - 7, cy}).lineTo({cx - 2, cy + 5}).lineTo({cx + 7, cy - 6}), 2.5,
                           m_accessoryColor, LineCap::KRound);
    }
}

// Table ---------------------------------------------------------------------

TableView::TableView(const Rect& frame, TableStyle style) : ScrollView(frame), m_style(style)
{
    setAlwaysBounceVertical(true);
}

void TableView::setDataSource(TableViewDataSource* source)
{
    m_dataSource = source;
    // A null source passes through here too: `measure` then finds no sections, and the old cells
    // have gone to the pool, so the table ends up empty.
    reloadData();
}

void TableView::setRowHeight(double height)
{
    m_rowHeight = height;
    reloadData();
}

void TableView::setSeparatorColor(const Color& color)
{
    m_separatorColor = color;
    setNeedsDisplay();
}

void TableView::setSeparatorsHidden(bool hidden)
{
    m_separatorsHidden = hidden;
    setNeedsDisplay();
}

// Answers from the last `measure`, not from the data source, so new data counts only after a
// reload.
int TableView::numberOfRows(int section) const
{
    if (section < 0 || section >= numberOfSections())
        return 0;
    return static_cast<int>(m_sections[size_t(section)].rowTops.size());
}

// Rebuilds all sections from scratch, with one running `y` through header, rows and footer. In a
// plain table, a titled section with two rows of 44 and a footer has its rows at 28 and 72, its
// footer at 116 and its end at 152.
void TableView::measure()
{
    // The old header and footer views must be detached before the sections are cleared, as the
    // table finds them only through that list.
    for (const Section& section : m_sections)
        for (const auto& view : {section.headerView, section.footerView})
            if (view)
                view->removeFromSuperview();
    m_sections.clear();
    double y = 0;
    const int sections = m_dataSource ? std::max(0, m_dataSource->numberOfSections(*this)) : 0;
    for (int s = 0; s < sections; ++s) {
        Section section;
        section.top = y;
        section.header = m_dataSource->titleForHeader(*this, s);
        section.footer = m_dataSource->titleForFooter(*this, s);
        if (m_style == TableStyle::KGrouped)
            section.headerHeight = section.header.empty() ? kGroupedSectionGap : kGroupedHeaderHeight;
        else
            section.headerHeight = section.header.empty() ? 0 : kPlainHeaderHeight;
        section.footerHeight = section.footer.empty() ? 0 : kFooterHeight;
        if (m_delegate) {
            // Zero is a valid answer and removes the area; only a negative one keeps the height
            // chosen above.
            if (const double h = m_delegate->heightForHeader(*this, s); h >= 0)
                section.headerHeight = h;
            if (const double h = m_delegate->heightForFooter(*this, s); h >= 0)
                section.footerHeight = h;
            section.headerView = m_delegate->viewForHeader(*this, s);
            section.footerView = m_delegate->viewForFooter(*this, s);
        }
        y += section.headerHeight;
        const int rows = std::max(0, m_dataSource->numberOfRows(*this, s));
        for (int r = 0; r < rows; ++r) {
            double h = m_delegate ? m_delegate->heightForRow(*this, {s, r}) : -1;
            if (h < 0)
                h = m_rowHeight;
            section.rowTops.push_back(y);
            section.rowHeights.push_back(h);
            y += h;
        }
        y += section.footerHeight;
        m_sections.push_back(std::move(section));
    }
    if (m_style == TableStyle::KGrouped && sections > 0)
        y += kGroupedBottomGap;
    // The content is as wide as the view, which is one reason why `layoutSubviews` measures again
    // after a change of width.
    setContentSize({bounds().width, y});
    placeSectionViews();
}

void TableView::placeSectionViews()
{
    const double width = bounds().width;
    for (const Section& section : m_sections) {
        const std::pair<const std::shared_ptr<View>&, double> placed[] = {
            {section.headerView, section.top}, {section.footerView, section.footerTop()}};
        for (const auto& [view, top] : placed) {
            if (!view)
                continue;
            // The view keeps its own height, which may differ from the height of the area it
            // stands in. Placing it without animation keeps it from sliding in when a reload
            // happens inside an animation.
            performWithoutAnimation([&] { view->setFrame({0, top, width, view->frame().height}); });
            if (view->superview() != this)
                addSubview(view);
        }
    }
}

void TableView::reloadData()
{
    // Walks a copy, which holds on to the cells while they are taken out of the table. All of them
    // go to the pool before `tile`, so the data source can reuse them for the new rows.
    for (auto& [path, cell] : std::map(m_visible))
        enqueue(cell);
    m_visible.clear();
    // The touch id is kept: when that touch ends, `touchesEnded` finds no pressed row and selects
    // nothing.
    m_pressed.reset();
    if (m_selected && (m_selected->section >= numberOfSections()))
        m_selected.reset();
    measure();
    // This has to follow `measure` to compare with the new counts. A section that is gone has 0
    // rows, so a selection in it is dropped here as well. A selection that survives is shown again
    // by `tile`.
    if (m_selected && m_selected->row >= numberOfRows(m_selected->section))
        m_selected.reset();
    tile();
    setNeedsDisplay();
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCell(const std::string& identifier)
{
    auto it = m_reusable.find(identifier);
    if (it == m_reusable.end() || it->second.empty())
        return nullptr;
    auto cell = std::move(it->second.back());
    it->second.pop_back();
    // The reset happens when a cell is taken out, not when it is put back, so a pooled cell still
    // carries its old state.
    cell->prepareForReuse();
    return cell;
}

void TableView::enqueue(std::shared_ptr<TableViewCell> cell)
{
    cell->removeFromSuperview();
    // A cell that was hidden while it showed its row would otherwise come back invisible for
    // another one.
    cell->setHidden(false);
    m_reusable[cell->reuseIdentifier()].push_back(std::move(cell));
}

Rect TableView::rectForRow(IndexPath path) const
{
    // An unknown path gives an empty rectangle, which `scrollToRow` takes as nothing to do.
    if (path.section < 0 || path.section >= numberOfSections() || path.row < 0 || path.row >= numberOfRows(path.section))
        return {};
    const Section& s = m_sections[size_t(path.section)];
    return {0, s.rowTops[size_t(path.row)], bounds().width, s.rowHeights[size_t(path.row)]};
}

std::optional<IndexPath> TableView::indexPathForRow(Point p) const
{
    for (int s = 0; s < numberOfSections(); ++s) {
        const Section& section = m_sections[size_t(s)];
        const auto& tops = section.rowTops;
        // Finds the first row that starts below the point, so the row before it is the candidate.
        // With tops 28 and 72 and rows of 44, y = 71 gives row 0 and y = 72 gives row 1.
        auto it = std::upper_bound(tops.begin(), tops.end(), p.y);
        if (it == tops.begin())
            continue;
        const size_t r = size_t(it - tops.begin()) - 1;
        // The candidate may end above the point, as for a point in the footer; the search then
        // goes on with the next section.
        if (p.y < tops[r] + section.rowHeights[r] && p.x >= 0 && p.x < bounds().width)
            return IndexPath{s, int(r)};
    }
    return std::nullopt;
}

TableViewCell* TableView::cellForRow(IndexPath path) const
{
    auto it = m_visible.find(path);
    return it == m_visible.end() ? nullptr : it->second.get();
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() const
{
    std::vector<IndexPath> paths;
    for (const auto& [path, cell] : m_visible)
        paths.push_back(path);
    return paths;
}

void TableView::tile()
{
    if (!m_dataSource)
        return;
    // The origin of the bounds is the scroll offset, so this is the visible part in content points
    // and compares directly with the row tops.
    const Rect visible = bounds();
    std::vector<IndexPath> wanted;
    for (int s = 0; s < numberOfSections(); ++s) {
        const Section& section = m_sections[size_t(s)];
        const auto& tops = section.rowTops;
        auto first = std::upper_bound(tops.begin(), tops.end(), visible.y);
        // Starts at the last row whose top is at or above the visible top, without walking the
        // rows before it. With tops 0, 44 and 88 and a view from 50 to 110, this is row 1, and
        // rows 1 and 2 are wanted.
        size_t r = first == tops.begin() ? 0 : size_t(first - tops.begin()) - 1;
        for (; r < tops.size() && tops[r] < visible.bottom(); ++r)
            if (tops[r] + section.rowHeights[r] > visible.y)
                wanted.push_back({s, int(r)});
    }
    // Rows that left the view give their cells back first, so the new rows can reuse them.
    for (auto it = m_visible.begin(); it != m_visible.end();) {
        if (std::find(wanted.begin(), wanted.end(), it->first) == wanted.end()) {
            enqueue(it->second);
            it = m_visible.erase(it);
        } else {
            ++it;
        }
    }
    for (const IndexPath& path : wanted) {
        // The lookup adds an empty entry for a row that has no cell yet, and the null test below
        // tells the two cases apart.
        auto& cell = m_visible[path];
        const Rect r = rectForRow(path);
        if (!cell) {
            cell = m_dataSource->cellForRow(*this, path);
            if (!cell) {
                // Takes the empty entry out again when the data source gives no cell, because the
                // loops over `m_visible` use its cells without a null check. The row is asked for
                // again at the next tiling.
                m_visible.erase(path);
                continue;
            }
            // Selection belongs to the path, not the cell, so a selected row that scrolls out and
            // back gets its highlight again.
            cell->setSelected(m_selected == path);
            // A reused cell still has the frame of its former row and would otherwise glide over
            // from there inside an animation.
            performWithoutAnimation([&] { cell->setFrame(r); });
            // Cells go to the back, beneath section views and other subviews of the table.
            insertSubview(cell, 0);
            if (m_delegate)
                m_delegate->willDisplayCell(*this, *cell, path);
        } else if (cell->frame() != r) {
            cell->setFrame(r);
        }
    }
    m_tiledWidth = bounds().width;
}

void TableView::layoutSubviews()
{
    ScrollView::layoutSubviews();
    // `m_tiledWidth` starts at -1, which no real width equals. Heights may depend on the width, so
    // they are all asked for again, and the cells already shown are moved to their new places
    // before `tile` decides which rows stay.
    if (bounds().width != m_tiledWidth) {
        measure();
        for (auto& [path, cell] : m_visible)
            cell->setFrame(rectForRow(path));
    }
    tile();
}

void TableView::draw(Painter& painter, const Rect& dirty)
{
    const double width = bounds().width;
    TextStyle header;
    header.font = Font::system(m_style == TableStyle::KGrouped ? 13 : 15, FontWeight::KMedium);
    header.color = m_headerColor;
    TextStyle footer = header;
    footer.font = Font::system(13);
    footer.color = m_headerColor.withAlpha(0.6);
    for (const Section& section : m_sections) {
        if (!section.header.empty() && !section.headerView) {
            const std::string text = m_style == TableStyle::KGrouped ? section.header : section.header;
            const TextLayout layout(text, header, width - 2 * kSideMargin);
            // Grouped titles stand 6 above the end of the header area: a text 16 high in an area
            // of 55 starts 33 below the section's top.
            const double y = section.top + section.headerHeight - layout.size().height - 6;
            if (m_style == TableStyle::KPlain)
                painter.fillRect({0, section.top, width, section.headerHeight}, m_separatorColor.withAlpha(0.35));
            layout.draw(painter, {kSideMargin, m_style == TableStyle::KPlain
                                                   ? section.top + (section.headerHeight - layout.size().height) / 2
                                                   : y});
        }
        for (size_t r = 0; r < section.rowTops.size(); ++r) {
            const double bottom = section.rowTops[r] + section.rowHeights[r];
            // The extra point on both sides keeps a line that touches the edge of the dirty area
            // from being skipped.
            if (bottom < dirty.y - 1 || bottom > dirty.bottom() + 1)
                continue;
            if (m_separatorsHidden)
                break;
            const bool last = r + 1 == section.rowTops.size();
            // Lines between rows begin at the text margin; the one under a grouped section's last
            // row spans the full width and, with the line over the first row, frames the section.
            const double inset = last && m_style == TableStyle::KGrouped ? 0 : kSideMargin;
            painter.fillRect({inset, bottom - 0.5, width - inset, 0.5}, m_separatorColor);
        }
        if (m_style == TableStyle::KGrouped && !section.rowTops.empty() && !m_separatorsHidden)
            painter.fillRect({0, section.rowTops.front(), width, 0.5}, m_separatorColor);
        if (!section.footer.empty() && !section.footerView) {
            TextLayout(section.footer, footer, width - 2 * kSideMargin)
                .draw(painter, {kSideMargin, section.footerTop() + 8});
        }
    }
}

void TableView::selectRow(IndexPath path)
{
    if (m_selected)
        if (auto* old = cellForRow(*m_selected))
            old->setSelected(false);
    // The path is kept even if the row is out of view and has no cell to mark. The delegate is not
    // told; only a tap does that.
    m_selected = path;
    if (auto* cell = cellForRow(path))
        cell->setSelected(true);
}

void TableView::deselectRow(IndexPath path, bool animated)
{
    // Another row's selection is left alone, though the cell at `path` loses its mark in either
    // case.
    if (m_selected == path)
        m_selected.reset();
    if (auto* cell = cellForRow(path)) {
        if (animated)
            animate(kDeselectDuration, [cell] { cell->setSelected(false); });
        else
            cell->setSelected(false);
    }
}

void TableView::scrollToRow(IndexPath path, bool animated) { scrollToRow(path, TableScrollPosition::KNone, animated); }

void TableView::scrollToRow(IndexPath path, TableScrollPosition position, bool animated)
{
    const Rect r = rectForRow(path);
    if (r.isEmpty())
        return;
    const double height = bounds().height;
    double y = 0;
    switch (position) {
    case TableScrollPosition::KNone: scrollRectToVisible(r, animated); return;
    case TableScrollPosition::KTop: y = r.y; break;
    // Puts the row's middle on the view's middle: a row at 440, 44 high, in a view of 300 gives
    // 440 + 22 - 150 = 312.
    case TableScrollPosition::KMiddle: y = r.y + r.height / 2 - height / 2; break;
    case TableScrollPosition::KBottom: y = r.bottom() - height; break;
    }
    const double lowest = minimumOffset().y;
    // `std::clamp` needs its lower limit not to exceed the upper one, so the range shrinks to a
    // single offset if the maximum lies below the minimum.
    const double highest = std::max(lowest, maximumOffset().y);
    setContentOffset({contentOffset().x, std::clamp(y, lowest, highest)}, animated);
}

void TableView::touchesBegan(const std::vector<Touch>& touches)
{
    // One touch is followed at a time, and -1 means none. The id is stored only once a selectable
    // row is hit, so a touch elsewhere leaves the table free for the next one.
    if (m_pressTouch >= 0)
        return;
    const auto path = indexPathForRow(touches.front().location(*this));
    if (!path)
        return;
    TableViewCell* cell = cellForRow(*path);
    if (!cell || !cell->isSelectionEnabled())
        return;
    m_pressTouch = touches.front().id;
    m_pressed = path;
    cell->setHighlighted(true);
}

void TableView::touchesMoved(const std::vector<Touch>& touches)
{
    for (const Touch& t : touches)
        if (t.id == m_pressTouch && m_pressed) {
            // The highlight goes out while the finger is off the pressed row and returns with it;
            // sliding onto another row does not press that one.
            if (auto* cell = cellForRow(*m_pressed))
                cell->setHighlighted(indexPathForRow(t.location(*this)) == m_pressed);
        }
}

void TableView::touchesEnded(const std::vector<Touch>& touches)
{
    for (const Touch& t : touches) {
        if (t.id != m_pressTouch)
            continue;
        // The press is cleared before the delegate is called, so a reload or a new touch started
        // from there finds no press in progress.
        m_pressTouch = -1;
        const auto pressed = m_pressed;
        m_pressed.reset();
        if (!pressed)
            return;
        if (auto* cell = cellForRow(*pressed))
            cell->setHighlighted(false);
        // Lifting the finger off the pressed row, or outside all rows, selects nothing.
        if (indexPathForRow(t.location(*this)) != pressed)
            return;
        // Comes before the delegate call, so the delegate already sees this row as selected and
        // can deselect it.
        selectRow(*pressed);
        auto keep = weak_from_this().lock();  // the delegate may close the table
        if (m_delegate)
            m_delegate->didSelectRow(*this, *pressed);
        return;
    }
}

void TableView::touchesCancelled(const std::vector<Touch>& touches)
{
    for (const Touch& t : touches) {
        if (t.id != m_pressTouch)
            continue;
        // Ends the press as a lifted finger would, but without a selection; this is how a drag
        // that takes over the touch keeps the row from being chosen.
        m_pressTouch = -1;
        if (m_pressed)
            if (auto* cell = cellForRow(*m_pressed))
                cell->setHighlighted(false);
        m_pressed.reset();
    }
}

}  // namespace ui
