/*
 * Builds a page from a table of rows and lays it out by letting the rows' rules pull one another
 * into place. A layout pass stores the page's size, raises the pass number and resolves each
 * element. A rule that asks the layout object for another element's frame enters the same
 * resolving step again, so whatever it reads is placed on demand, in whatever order the rows
 * stand. Views are made on first use and kept, while frames are worked out anew in each pass. Once
 * all frames stand, captions that run too wide give way to their text boxes.
 */
#include "help/help_page_view.h"

#include "help/help_ui_element_maker.h"
#include "platform/localization.h"
#include "platform/ui/image_view.h"
#include "settings/image_util.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

namespace help {

namespace {

constexpr char kBackdrop[] = "bg_gradient.png";
constexpr char kIconUnit[] = "history.png";
/// The picture whose width is the distance from the page's right edge to
/// the axis of the tool's side panel.
constexpr char kHandCentre[] = "main_hand_simple_help_center.png";
/// The backdrop's tint.
constexpr ui::Color kBackdropTint = ui::Color::rgb(6, 40, 88);

bool isText(HelpElementKind kind)
{
    return kind != HelpElementKind::KImage && kind != HelpElementKind::KMeasure;
}

// For KPhone the comparison is false on the left, so it matches when `tablet` is false too.
bool madeOn(HelpDevice device, bool tablet)
{
    return device == HelpDevice::KAll || (device == HelpDevice::KTablet) == tablet;
}

// Cuts toward zero, each value by itself: x 10.6 with width 20.6 becomes 10 and 20, so the right
// edge lands on 30, not 31.
ui::Rect truncated(const ui::Rect& r)
{
    return {std::trunc(r.x), std::trunc(r.y), std::trunc(r.width), std::trunc(r.height)};
}

}  // namespace

// May run the place rule of `id` before it returns; this is how one rule makes another run first.
ui::Rect HelpPageLayout::r(std::string_view id) const
{
    const HelpPageView::Element* element = m_page ? m_page->find(id) : nullptr;
    // A missing element counts as an empty one at the origin.
    return element ? m_page->resolve(*element).frame : ui::Rect{};
}

ui::Size HelpPageLayout::size(std::string_view id) const
{
    const HelpPageView::Element* element = m_page ? m_page->find(id) : nullptr;
    if (!element)
        return {};
    // Made but not placed, so two elements can depend on each other's sizes without reading
    // unfinished frames.
    if (!element->made)
        m_page->make(const_cast<HelpPageView::Element&>(*element));
    return element->own;
}

double HelpPageLayout::C() const { return m_page ? m_page->m_handCentre : 0; }

std::optional<double> HelpPageLayout::drawnEdge(std::string_view id, double top, double bottom, bool rightmost) const
{
    const HelpPageView::Element* found = m_page ? m_page->find(id) : nullptr;
    if (!found)
        return std::nullopt;
    auto& element = const_cast<HelpPageView::Element&>(m_page->resolve(*found));
    // The columns are kept in picture pixels, not page points, so one scan serves every later
    // layout. A view that is no image view stores an empty list, which ends in the `rows == 0`
    // test below. For a picture on a plate the view is the plate, so the plate's pixels are
    // measured.
    if (!element.drawnColumns) {
        // The rings' plates are faint: any pixel not clear counts.
        constexpr std::uint8_t kDrawn = 8;
        std::vector<std::pair<int, int>> columns;
        if (const auto* view = dynamic_cast<const ui::ImageView*>(element.view.get()); view && !view->image().isNull()) {
            const ui::Image& image = view->image();
            const auto px = image.pixelSize();
            const std::vector<std::uint8_t> rgba = image.toRGBA();
            columns.assign(static_cast<std::size_t>(std::max(0, px.height)), {-1, -1});
            for (int y = 0; y < px.height; ++y)
                for (int x = 0; x < px.width; ++x)
                    if (rgba[(static_cast<std::size_t>(y) * px.width + x) * 4 + 3] > kDrawn) {
                        auto& [first, last] = columns[static_cast<std::size_t>(y)];
                        if (first < 0)
                            first = x;
                        last = x;
                    }
        }
        element.drawnColumns = std::move(columns);
    }
    // The picture is drawn stretched to its frame.
    const ui::Rect f = element.frame;
    const int rows = static_cast<int>(element.drawnColumns->size());
    if (rows == 0 || f.height <= 0)
        return std::nullopt;
    // Pixels per point, taken from the heights and used for x as well, so it relies on the frame
    // keeping the picture's proportions. With 200 rows in a frame 100 high at y 50, k is 2, and
    // the page rows 60 to 70.2 cover the pixel rows 20 to 40.
    const double k = rows / f.height;
    const int y0 = std::max(0, static_cast<int>(std::floor((top - f.y) * k)));
    const int y1 = std::min(rows, static_cast<int>(std::ceil((bottom - f.y) * k)));
    std::optional<double> edge;
    for (int y = y0; y < y1; ++y) {
        const auto [first, last] = (*element.drawnColumns)[static_cast<std::size_t>(y)];
        if (first < 0)
            continue;
        // The right edge is the far side of the last column, hence the +1: column 59 at k 2 and
        // f.x 10 ends at 40.
        const double x = rightmost ? f.x + (last + 1) / k : f.x + first / k;
        edge = !edge ? x : rightmost ? std::max(*edge, x) : std::min(*edge, x);
    }
    return edge;
}

HelpPageView::HelpPageView(const ui::Rect& frame, std::span<const HelpRow> rows, bool tablet) : ui::View(frame)
{
    const HelpUIElementMaker& maker = HelpUIElementMaker::sharedHelpLabelMaker(tablet);
    m_layout.m_page = this;
    m_layout.tablet = tablet;
    m_layout.I = maker.picture(kIconUnit).size();
    m_layout.F = maker.getFontHeight();
    m_handCentre = std::trunc(maker.picture(kHandCentre).size().width);
    setUserInteractionEnabled(false);
    setClipsToBounds(true);

    m_backdrop = ui::make<ui::ImageView>(UIImageUtil::blendImage(maker.picture(kBackdrop), kBackdropTint));
    m_backdrop->setBackgroundColor(kBackdropTint);
    addSubview(m_backdrop);
    // Elements point at the caller's rows, so the table must outlive the page. No element is added
    // after this loop, which keeps the references handed out by `resolve` valid.
    for (const HelpRow& row : rows)
        if (madeOn(row.device, tablet))
            m_elements.push_back({&row});
    // Must come before the loop below, since this first pass makes the views that the loop adds.
    setElementsPos(frame);
    for (const Element& element : m_elements)
        if (element.row->kind != HelpElementKind::KMeasure)
            addSubview(element.view);
}

HelpPageView::~HelpPageView() = default;

void HelpPageView::changeFrame(const ui::Rect& frame) { setElementsPos(frame); }

void HelpPageView::setElementsPos(const ui::Rect& frame)
{
    setFrame(frame);
    m_backdrop->setFrame({0, 0, frame.width, frame.height});
    m_layout.W = frame.width;
    m_layout.H = frame.height;
    // A new number makes all stored frames stale at once. The size has to be set before it is used
    // here, because the rules read W and H.
    ++m_pass;
    for (const Element& element : m_elements)
        resolve(element);
    chooseStandIns();
}

// The first match wins. Rows for the other device were dropped at construction, so a tablet row
// and a phone row may share an id.
const HelpPageView::Element* HelpPageView::find(std::string_view id) const
{
    for (const Element& element : m_elements)
        if (id == element.row->id)
            return &element;
    return nullptr;
}

// When A reads B and B reads A, A is already marked for this pass and still placing while
// `m_placing` is B, so the read is counted and B gets A's previous frame. In the first pass that
// is the frame at the origin set by `make`.
HelpPageView::Element& HelpPageView::resolve(const Element& constElement) const
{
    Element& element = const_cast<Element&>(constElement);
    if (!element.made)
        make(element);
    if (element.placedIn != m_pass) {
        // Marked first, so that a rule reading itself sees its last frame.
        element.placedIn = m_pass;
        // The outer element is put back afterwards, so nested placements unwind like a stack.
        const Element* outer = std::exchange(m_placing, &element);
        element.placing = true;
        place(element);
        element.placing = false;
        m_placing = outer;
    } else if (element.placing && &element != m_placing) {
        // Two rules that read each other: this one sees the last frame.
        ++m_unplacedReads;
    }
    return element;
}

void HelpPageView::make(Element& element) const
{
    // Set before the size rule runs, so a rule asking for its own element's size gets the empty
    // one instead of making it again without end.
    element.made = true;
    const HelpRow& row = *element.row;
    const HelpUIElementMaker& maker = HelpUIElementMaker::sharedHelpLabelMaker(m_layout.tablet);
    const std::string text = row.text ? (row.localised ? platform::localized(row.text) : std::string(row.text))
                                      : std::string();
    const ui::Size given = row.size ? row.size(m_layout) : ui::Size{};
    const ui::Rect provisional{0, 0, std::trunc(given.width), std::trunc(given.height)};
    switch (row.kind) {
    case HelpElementKind::KImage:
    case HelpElementKind::KMeasure: {
        auto view = ui::make<ui::ImageView>(maker.picture(row.picture));
        element.own = view->image().size();
        if (row.plate) {
            // The button as the program's panel draws it: its picture on the plate.
            auto plate = ui::make<ui::ImageView>(maker.picture(row.plate));
            const ui::Size outer = plate->image().size();
            const ui::Size inner = element.own;
            // A 35 by 41 picture on a 60 by 60 plate goes to 12, 9: the halves 12.5 and 9.5 are
            // cut.
            view->setFrame({std::trunc((outer.width - inner.width) / 2), std::trunc((outer.height - inner.height) / 2),
                            inner.width, inner.height});
            plate->addSubview(view);
            element.own = outer;
            element.view = plate;
            break;
        }
        element.view = view;
        break;
    }
    case HelpElementKind::KCaption:
        element.view = maker.createLabel(provisional, text);
        break;
    case HelpElementKind::KTextBox:
        element.view = maker.createTexView(provisional, text);
        break;
    case HelpElementKind::KSmallTextBox:
        element.view = maker.createSmallTexView(provisional, text);
        break;
    case HelpElementKind::KBalloon:
        element.view = maker.createInfoElement(row.picture, text, provisional);
        break;
    case HelpElementKind::KBalloonTextFirst:
        element.view = maker.createLTInfoElement(row.picture, text, provisional);
        break;
    }
    // Text takes the size of the view the maker returned, not the size asked for.
    if (isText(row.kind))
        element.own = {std::trunc(element.view->frame().width), std::trunc(element.view->frame().height)};
    element.view->setUserInteractionEnabled(false);
    element.frame = {0, 0, element.own.width, element.own.height};
}

void HelpPageView::place(Element& element) const
{
    const HelpRow& row = *element.row;
    ui::Size size = element.own;
    // A picture with a size rule is stretched to it on every layout.
    if (!isText(row.kind) && row.size)
        size = row.size(m_layout);
    ui::Point origin = row.place ? row.place(m_layout, size) : ui::Point{};
    // Kept from before the clamping below, which would hide that a caption runs past the edge.
    element.wanted = isText(row.kind) ? truncated({origin.x, origin.y, size.width, size.height})
                                      : ui::Rect{origin.x, origin.y, size.width, size.height};
    // Pictures of our own sizes could carry an element past the page's edge;
    // it is moved back inside, so that no text leaves its page.
    // One larger than the page keeps its place.
    if (size.width <= m_layout.W)
        origin.x = std::clamp(origin.x, 0.0, m_layout.W - size.width);
    // The test also keeps the clamp's upper bound from falling below 0, which std::clamp does not
    // allow. On a page 300 high, an element 80 high wanted at y 250 moves to 220.
    if (size.height <= m_layout.H)
        origin.y = std::clamp(origin.y, 0.0, m_layout.H - size.height);
    ui::Rect frame{origin.x, origin.y, size.width, size.height};
    if (isText(row.kind))
        frame = truncated(frame);
    element.frame = frame;
    element.view->setFrame(frame);
    if (row.shown)
        element.view->setAlpha(row.shown(m_layout) ? 1 : 0);
}

// Needs every caption's `wanted` from the current pass, so it runs after all elements are
// resolved. Both flags are set each time, so a wider page brings the caption back.
void HelpPageView::chooseStandIns()
{
    for (Element& box : m_elements) {
        if (!box.row->replaces)
            continue;
        const Element* caption = find(box.row->replaces);
        if (!caption)
            continue;
        // With W 400 and margin 10, a caption wanted at x 300 and 95 wide ends at 395, past 390,
        // so the box shows instead.
        const bool tooLong = caption->wanted.x + caption->wanted.width > m_layout.W - box.row->margin;
        caption->view->setHidden(tooLong);
        box.view->setHidden(!tooLong);
    }
}

// A measured picture has a view, but it is never added to the page, so it counts as absent here.
ui::View* HelpPageView::element(std::string_view id) const
{
    const Element* element = find(id);
    return element && element->row->kind != HelpElementKind::KMeasure ? element->view.get() : nullptr;
}

bool HelpPageView::shows(std::string_view id) const
{
    const ui::View* view = element(id);
    return view && !view->isHidden() && view->alpha() > 0;
}

}  // namespace help
