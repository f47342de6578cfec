/*
 * Shows a photo's properties in a centred panel, with a histogram and, if a position is given, a
 * map behind a second tab. The constructor does the layout in a fixed order: the rows are measured
 * first, their bottoms decide the list's height, that height places the histogram, and the panel's
 * own height comes last. The tabs afterwards only hide and show views that already exist.
 * Histogram and map draw themselves from values copied at construction. An open overlay is
 * registered from the end of its constructor until its destructor.
 */
#include "settings/overlays/exif_info.h"

#include "platform/localization.h"
#include "platform/ui/font.h"
#include "platform/ui/open_views.h"
#include "platform/ui/painter.h"
#include "platform/ui/palette.h"
#include "settings/bundle_images.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace settings {

namespace {

constexpr double kInset = 40;
constexpr double kTitleTop = 30;
/// The title's box; the list of a photo without a position starts under it.
constexpr double kTitleBox = 40;
constexpr double kInactiveCaption = 0.55;
constexpr double kCloseBorder = 30;
constexpr double kRowGap = 6;
/// The region the map shows, north–south and east–west.
constexpr double kRegionMetres = 3000;
// Metres in one degree of latitude; a degree of longitude is this times the cosine of the
// latitude.
constexpr double kMetresPerDegree = 111320;
constexpr double kHistogramAlpha = 0.6;
/// Below the histogram or the map, to the panel's foot.
constexpr double kPanelFoot = 30;
/// The panel keeps this far from the window's top and bottom.
constexpr double kWindowMargin = 10;
// Corner size kept unstretched when the panel picture is drawn taller or shorter than it is.
constexpr double kPanelCaps = 16;
/// The phone's list starts this far under the tabs (its rows would touch them higher up).
constexpr double kBelowTabs = 4;

// Interaction is off so that a caption lying on a tab does not take the touches meant for the
// button.
std::shared_ptr<ui::Label> makeLabel(const ui::Rect& frame, const ui::Font& font)
{
    auto label = ui::make<ui::Label>(frame);
    label->setFont(font);
    label->setTextColor(ui::Color::white(1));
    label->setTextShadow(ui::Color::white(0), {1, 1});
    label->setBackgroundColor(ui::Color::clear());
    label->setUserInteractionEnabled(false);
    return label;
}

// The sign becomes a letter: -33.8568 with "N" and "S" gives "33.85680° S", and zero takes the
// positive letter. Five decimals resolve about a metre of latitude.
std::string degrees(double value, const char* positive, const char* negative)
{
    char text[48];
    std::snprintf(text, sizeof text, "%.5f\u00b0 %s", std::fabs(value), value < 0 ? negative : positive);
    return text;
}

}  // namespace

// The histogram.

HistogramView::HistogramView(const ui::Rect& frame, std::span<const int> histogram) : ui::View(frame)
{
    // Copies at most 256 counts, so the caller's data need not outlive the view. A shorter input
    // leaves the remaining counts at zero, and a longer one is cut.
    int largest = 0;
    for (std::size_t i = 0; i < m_histogram.size() && i < histogram.size(); ++i) {
        m_histogram[i] = histogram[i];
        largest = std::max(largest, histogram[i]);
    }
    // Points per count: a height of 100 and a largest count of 400 give 0.25. With no positive
    // count the scale stays 0, which avoids a division by zero and tells draw() to stop.
    m_scale = largest > 0 ? static_cast<float>(frame.height / largest) : 0.0f;
    setUserInteractionEnabled(false);
}

void HistogramView::draw(ui::Painter& painter, const ui::Rect&)
{
    if (m_scale <= 0)
        return;
    const double h = std::trunc(bounds().height);
    for (std::size_t i = 0; i < m_histogram.size(); ++i) {
        if (m_histogram[i] <= 0)
            continue;
        // Vertical positions grow downwards, so the bar's length is taken from the height: at
        // scale 0.25 and height 100, a count of 200 reaches up to 50. A count of 1 gives 99.75,
        // truncated to 99, so it still shows as one point.
        const auto top = std::trunc(static_cast<float>(h) - static_cast<float>(m_histogram[i]) * m_scale);
        // The half point centres a line one point wide on its column, so bar 0 covers 0 to 1
        // instead of straddling the edge.
        const double x = static_cast<double>(i) + 0.5;
        painter.drawLine({x, h}, {x, top}, 1, ui::Color::white(1));
    }
}

// The map.

PositionMapView::PositionMapView(const ui::Rect& frame, double latitude, double longitude)
    : ui::View(frame), m_latitude(latitude), m_longitude(longitude)
{
    setBackgroundColor(ui::palette::kNavy);
    setBorder(1, ui::palette::kDivider);
    setClipsToBounds(true);
    m_pin = ui::make<ui::ImageView>(imageNamed("pin.png"));
    const ui::Size pin = m_pin->sizeThatFits({});
    // The pin's point stands on the position.
    m_pin->setFrame({std::trunc(frame.width / 2 - pin.width / 2), std::trunc(frame.height / 2 - pin.height), pin.width,
                     pin.height});
    m_pin->setAutoresizingMask(ui::KFlexibleMargins);
    addSubview(m_pin);
    // The box starts 6 points below the centre, where the pin's tip stands, so the text stays
    // clear of the pin.
    m_coordinates = ui::make<ui::Label>(ui::Rect{4, std::trunc(frame.height / 2 + 6), frame.width - 8, 18});
    m_coordinates->setFont(ui::Font::named("HelveticaNeue-Bold", 12));
    m_coordinates->setTextColor(ui::palette::kPaleBlue);
    m_coordinates->setAlignment(ui::TextAlignment::KCenter);
    m_coordinates->setText(coordinatesText(latitude, longitude));
    m_coordinates->setAdjustsFontSizeToFitWidth(true);
    m_coordinates->setMinimumScaleFactor(0.6);
    addSubview(m_coordinates);
}

std::string PositionMapView::coordinatesText(double latitude, double longitude)
{
    return degrees(latitude, "N", "S") + ", " + degrees(longitude, "E", "W");
}

// The span must be positive for the logarithm. The result is the first step of the ladder not
// below a quarter of the span: for 0.02695 degrees the quarter is 0.00674, the power of ten below
// it is 0.001, and 0.001, 0.002 and 0.005 are too small, so 0.01 is returned.
double PositionMapView::lineSpacing(double span)
{
    // About four lines across, on a 1, 2, 5 ladder of decimal degrees.
    const double wanted = span / 4;
    double step = std::pow(10.0, std::floor(std::log10(wanted)));
    for (double factor : {1.0, 2.0, 5.0, 10.0})
        if (step * factor >= wanted)
            return step * factor;
    // A factor of 10 normally suffices, since the quarter span lies below the next power of ten;
    // this covers a rounding error at that limit.
    return step * 10;
}

void PositionMapView::draw(ui::Painter& painter, const ui::Rect&)
{
    const ui::Rect b = bounds();
    const double latSpan = kRegionMetres / kMetresPerDegree;
    // Meridians draw together towards the poles, so the same 3000 metres span more degrees of
    // longitude: at 60° the cosine is 0.5 and the span doubles from 0.02695 to 0.0539. The lower
    // limit of 0.01 keeps the division finite at the poles.
    const double cosLat = std::max(0.01, std::cos(m_latitude * M_PI / 180));
    const double lonSpan = kRegionMetres / (kMetresPerDegree * cosLat);
    const ui::Font font = ui::Font::named("HelveticaNeue", 9);
    const ui::Color line = ui::palette::kDivider;
    const ui::Color text = ui::palette::kPaleBlue.withAlpha(0.7);
    char label[32];

    const double lonStep = lineSpacing(lonSpan);
    const double west = m_longitude - lonSpan / 2;
    // Rounding the west edge up to a multiple of the step puts the lines on round degrees. At
    // 48.85837 N, 2.29448 E the view runs from about 2.274 to 2.315 with a step of 0.02, so lines
    // fall at 2.28 and 2.30.
    for (double lon = std::ceil(west / lonStep) * lonStep; lon <= west + lonSpan; lon += lonStep) {
        const double x = std::round((lon - west) / lonSpan * b.width) + 0.5;
        painter.drawLine({x, 0}, {x, b.height}, 1, line);
        std::snprintf(label, sizeof label, "%.3f\u00b0", lon);
        painter.drawText(label, {x + 3, b.height - 4}, font, text);
    }
    const double latStep = lineSpacing(latSpan);
    const double south = m_latitude - latSpan / 2;
    for (double lat = std::ceil(south / latStep) * latStep; lat <= south + latSpan; lat += latStep) {
        // Latitude grows upwards but y grows downwards, hence the subtraction from the height: the
        // south edge maps to the bottom and the north edge to the top.
        const double y = std::round(b.height - (lat - south) / latSpan * b.height) + 0.5;
        painter.drawLine({0, y}, {b.width, y}, 1, line);
        std::snprintf(label, sizeof label, "%.3f\u00b0", lat);
        painter.drawText(label, {3, y - 3}, font, text);
    }
    // A ring of 500 m about the position gives the scale.
    const double radius = 500 / kRegionMetres * std::min(b.width, b.height);
    painter.strokeEllipse({b.width / 2 - radius, b.height / 2 - radius, 2 * radius, 2 * radius}, 1,
                          ui::palette::kAccent.withAlpha(0.6));
}

// The overlay.

ExifInfo::ExifInfo(const ui::Rect& frame, const std::vector<ExifRow>& rows, std::span<const int> histogram,
                   double latitude, double longitude, bool tablet)
    : ui::View(frame)
{
    setBackgroundColor(ui::Color::clear());
    setAutoresizingMask(ui::KFlexibleSize);
    // The marker is compared exactly, and one marked coordinate is enough to drop the position. A
    // latitude or longitude of 0 is a real position and passes.
    const bool withPosition = latitude != kNoPosition && longitude != kNoPosition;
    const bool phone = !tablet;

    // The picture's width sets the whole layout below. Its height is provisional, and the panel
    // gets its final height at the end of the constructor.
    const ui::Image background = imageNamed(tablet && withPosition ? "exif_bg.png" : "settings_bg.png");
    m_panel = ui::make<ui::ImageView>(background);
    const ui::Size size = background.size();
    m_panel->setFrame({std::trunc((frame.width - size.width) / 2), std::trunc((frame.height - size.height) / 2),
                       size.width, size.height});
    m_panel->setAutoresizingMask(ui::KFlexibleMargins);
    addSubview(m_panel);

    auto title = makeLabel({kInset, kTitleTop, size.width - 2 * kInset, kTitleBox},
                           ui::Font::named("HelveticaNeue-Bold", 16));
    title->setNumberOfLines(2);
    title->setText(platform::localized("Properties"));
    // The text stands at the top of its box, clear of the tabs under it.
    title->setFrame({kInset, kTitleTop, size.width - 2 * kInset,
                     std::min(kTitleBox, std::ceil(title->sizeThatFits({size.width - 2 * kInset, 0}).height))});
    m_panel->addSubview(title);

    double tabBottom = 0;
    // Without a position neither the tab pictures nor the buttons are made. The null buttons are
    // what hasPosition() and the two tab handlers test.
    if (withPosition) {
        m_activeImage = imageNamed("tab_active.png");
        m_inactiveImage = imageNamed("tab_inactive.png");
        const double tabY = phone ? 54 : 62;
        const ui::Size tab = m_activeImage.size();
        m_infoButton = makeTab({36, tabY, tab.width, tab.height}, "Info", true, m_infoTitle);
        m_infoButton->onTap([this] { InfoBtnPressed(); });
        m_mapButton = makeTab({169, tabY, tab.width, tab.height}, "Map", false, m_mapTitle);
        m_mapButton->onTap([this] { MapBtnPressed(); });
        tabBottom = tabY + tab.height;
    }

    // This is the starting box; its height may still change once the rows are measured.
    ui::Rect data{kInset, kTitleTop + kTitleBox, size.width - 2 * kInset, 120};
    if (withPosition)
        data = phone ? ui::Rect{kInset, tabBottom + kBelowTabs, data.width, 92} : ui::Rect{kInset, 120, data.width, 120};
    m_dataScrollView = ui::make<ui::ScrollView>(data);
    m_dataScrollView->setBackgroundColor(ui::Color::clear());
    m_panel->addSubview(m_dataScrollView);
    // Needs the scroll view in place, since the rows are laid out to its width and added to it.
    const std::vector<double> rowBottoms = buildRows(rows);
    m_isInfoBtnActive = true;

    const ui::Image frameImage = imageNamed("histogram.png");
    const ui::Size h = frameImage.size();
    // The list grows, and the panel with it, until every row shows whole or
    // the window holds no more; then it shows the rows that fit whole and
    // scrolls for the rest. No row is ever cut at rest.
    const double belowList = (withPosition && phone ? 7 : 10) + h.height + kPanelFoot;
    const double tallest = frame.height - 2 * kWindowMargin;
    double listHeight = data.height;
    // Takes the lowest row bottom that still leaves room for the histogram and foot. In a window
    // 768 high the panel may reach 748; with the list at 70 and 140 points needed below it, rows
    // ending at or above 538 fit. The starting height always counts as allowed, even in a window
    // too low for it.
    for (double bottom : rowBottoms)
        if (data.y + bottom + belowList <= std::max(tallest, data.y + data.height + belowList))
            listHeight = std::max(listHeight, bottom);
    // Handles a starting height that ends inside a row: with bottoms at 110 and 135 and a list of
    // 120, the list shrinks to 110. If even the first row is taller than the list, no whole row
    // can be shown and the height stays.
    if (!rowBottoms.empty() && listHeight < rowBottoms.back()) {
        double whole = 0;
        for (double bottom : rowBottoms)
            if (bottom <= listHeight)
                whole = bottom;
        listHeight = whole > 0 ? whole : listHeight;
    }
    const double grown = listHeight - data.height;
    data.height = listHeight;
    m_dataScrollView->setFrame(data);
    double histogramY = data.y + data.height + 10;
    // With a position on the tablet the histogram has a fixed place, moved by as much as the list
    // changed: a list grown from 120 to 200 moves it from 282 to 362.
    if (withPosition)
        histogramY = phone ? data.y + data.height + 7 : 282 + grown;
    m_histogramFrame = ui::make<ui::ImageView>(frameImage);
    m_histogramFrame->setFrame({std::trunc(size.width - h.width) * 0.5, histogramY, h.width, h.height});
    m_panel->addSubview(m_histogramFrame);
    // Leaves 4 points of the frame picture on the left, 3 on the right, 5 above and 3 below. The
    // bars' scale is fixed from this height.
    auto bars = ui::make<HistogramView>(ui::Rect{4, 5, h.width - 7, h.height - 8}, histogram);
    bars->setAlpha(kHistogramAlpha);
    m_histogramFrame->addSubview(bars);

    const double mapY = phone ? tabBottom : 130;
    const double mapHeight = phone ? 205 : 260;
    // Made even without a position, because map() returns a reference to it; with no Map tab to
    // show it, it then stays hidden.
    m_map = ui::make<PositionMapView>(ui::Rect{50, mapY, size.width - 100, mapHeight}, latitude, longitude);
    m_map->setHidden(true);
    m_panel->addSubview(m_map);

    // The panel is as tall as what it holds.
    const double height = std::max(histogramY + h.height + kPanelFoot, withPosition ? mapY + mapHeight + kPanelFoot : 0.0);
    // The height covers both the histogram and the map when there are tabs, so switching between
    // them never resizes the panel. The new height also means centring the panel again.
    m_panel->setImage(background.resizable({kPanelCaps, kPanelCaps, kPanelCaps, kPanelCaps}));
    m_panel->setFrame({std::trunc((frame.width - size.width) / 2), std::trunc((frame.height - height) / 2), size.width,
                       height});
    // Done last, so topmost() finds the overlay only once its views exist; the destructor takes it
    // out again.
    ui::OpenViews<ExifInfo>::add(this);
}

ExifInfo::~ExifInfo() { ui::OpenViews<ExifInfo>::remove(this); }

ExifInfo* ExifInfo::topmost() { return ui::OpenViews<ExifInfo>::topmost(); }

// Uses the tab pictures and the panel, so both must be set before the call. The caption's label is
// handed back through `captionLabel`, because the handlers later dim or brighten it along with the
// swap of pictures.
std::shared_ptr<ui::Button> ExifInfo::makeTab(const ui::Rect& frame, const char* caption, bool active,
                                              std::shared_ptr<ui::Label>& captionLabel)
{
    auto tab = ui::make<ui::Button>(frame);
    tab->setBackgroundImage(active ? m_activeImage : m_inactiveImage, ui::KStateNormal);
    tab->setBackgroundImage(m_activeImage, ui::KStateHighlighted);
    captionLabel = makeLabel({15, 1, frame.width - 25, frame.height - 1}, ui::Font::named("HelveticaNeue", 14));
    captionLabel->setAdjustsFontSizeToFitWidth(true);
    captionLabel->setText(platform::localized(caption));
    captionLabel->setAlpha(active ? 1 : kInactiveCaption);
    tab->addSubview(captionLabel);
    m_panel->addSubview(tab);
    return tab;
}

// Stacks the rows downwards, each as high as the taller of its two labels. A title 17 high beside
// a value 34 high gives a bottom of 34, and the next row starts at 40. No rows give an empty
// result, and the list then keeps its starting height.
std::vector<double> ExifInfo::buildRows(const std::vector<ExifRow>& rows)
{
    std::vector<double> bottoms;
    auto content = ui::make<ui::View>(m_dataScrollView->bounds());
    const ui::Font font = ui::Font::named("HelveticaNeue", 14);
    float y = 0;
    for (const ExifRow& row : rows) {
        auto title = makeLabel({10, y, 110, 0}, font);
        auto value = makeLabel({130, y, 115, 0}, font);
        // The pairs hold further references to the same two labels, so the frames set here are the
        // ones read for the row's height after the loop.
        for (auto& [label, text] : {std::pair{title, &row.first}, std::pair{value, &row.second}}) {
            label->setNumberOfLines(0);
            label->setText(*text);
            // The width is fixed and the height left open, so a long text wraps and the label
            // grows downwards.
            const ui::Size fitted = label->sizeThatFits({label->frame().width, 0});
            label->setFrame({label->frame().x, y, label->frame().width, fitted.height});
            content->addSubview(label);
            m_rowLabels.push_back(label);
        }
        // Recorded without the gap, so a list cut at this value ends exactly at the row's last
        // line.
        bottoms.push_back(y + std::max(title->frame().height, value->frame().height));
        y += static_cast<float>(std::max(title->frame().height, value->frame().height) + kRowGap);
    }
    content->setFrame({0, 0, m_dataScrollView->bounds().width, y});
    m_dataScrollView->addSubview(content);
    m_dataScrollView->setContentSize(content->bounds().size());
    return bottoms;
}

// Does its work only when the map is showing and tabs exist, so a second tap on the same tab
// changes nothing.
void ExifInfo::InfoBtnPressed()
{
    if (!m_isInfoBtnActive && m_infoButton) {
        m_infoButton->setBackgroundImage(m_activeImage, ui::KStateNormal);
        m_mapButton->setBackgroundImage(m_inactiveImage, ui::KStateNormal);
        m_infoTitle->setAlpha(1);
        m_mapTitle->setAlpha(kInactiveCaption);
        m_histogramFrame->setHidden(false);
        m_dataScrollView->setHidden(false);
        m_map->setHidden(true);
    }
    m_isInfoBtnActive = true;
}

// The mirror of InfoBtnPressed(): the list and histogram are hidden, not destroyed, so returning
// to them needs no new layout.
void ExifInfo::MapBtnPressed()
{
    if (m_isInfoBtnActive && m_mapButton) {
        m_infoButton->setBackgroundImage(m_inactiveImage, ui::KStateNormal);
        m_mapButton->setBackgroundImage(m_activeImage, ui::KStateNormal);
        m_infoTitle->setAlpha(kInactiveCaption);
        m_mapTitle->setAlpha(1);
        m_histogramFrame->setHidden(true);
        m_dataScrollView->setHidden(true);
        m_map->setHidden(false);
    }
    m_isInfoBtnActive = false;
}

void ExifInfo::close()
{
    // Removal may drop the last other owner, so this reference keeps the overlay alive until the
    // function returns.
    const std::shared_ptr<ui::View> self = shared_from_this();
    removeFromSuperview();
}

void ExifInfo::touchesBegan(const std::vector<ui::Touch>& touches)
{
    if (touches.empty())
        return;
    // Only the first touch is judged. The panel is a direct subview, so its frame and this point
    // share the same coordinates.
    const ui::Point p = touches.front().location(*this);
    const ui::Rect panel = m_panel->frame();
    // The border counts as outside: a panel at x 300 and 400 wide keeps the overlay open for x
    // from 330 up to, but not including, 670.
    const ui::Rect inner{panel.x + kCloseBorder, panel.y + kCloseBorder, panel.width - 2 * kCloseBorder,
                         panel.height - 2 * kCloseBorder};
    // The platform's containment: the left and top edges are inside, the right and bottom ones outside.
    const bool inside = p.x >= inner.x && p.y >= inner.y && p.x < inner.x + inner.width && p.y < inner.y + inner.height;
    if (!inside)
        close();
}

}  // namespace settings
