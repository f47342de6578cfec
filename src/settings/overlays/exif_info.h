#pragma once

#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/view.h"

#include <array>
#include <cfloat>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace settings {

/// A title and its value, as the properties list shows them.
using ExifRow = std::pair<std::string, std::string>;

/// The coordinates that mean "no position".
inline constexpr double kNoPosition = FLT_MIN;

/// The 256 counts of an image's histogram as vertical white lines one point
/// apart, the tallest reaching the top. An all-zero histogram draws nothing.
class HistogramView final : public ui::View {
public:
    HistogramView(const ui::Rect& frame, std::span<const int> histogram);
    float scale() const { return m_scale; }

protected:
    void draw(ui::Painter& painter, const ui::Rect& dirty) override;

private:
    std::array<int, 256> m_histogram{};
    float m_scale = 0;
};

/// The map of the position a photo was taken at, drawn without any map
/// data: a graticule over 3 km around the position, its lines labelled in
/// degrees, with the pin in the middle and the coordinates written under it.
class PositionMapView final : public ui::View {
public:
    PositionMapView(const ui::Rect& frame, double latitude, double longitude);
    /// "48.85837° N, 2.29448° E".
    static std::string coordinatesText(double latitude, double longitude);
    /// The spacing of the graticule's lines in degrees for `span` degrees in view.
    static double lineSpacing(double span);
    double latitude() const { return m_latitude; }
    double longitude() const { return m_longitude; }

protected:
    void draw(ui::Painter& painter, const ui::Rect& dirty) override;

private:
    double m_latitude;
    double m_longitude;
    std::shared_ptr<ui::ImageView> m_pin;
    std::shared_ptr<ui::Label> m_coordinates;
};

/// The photo's properties over the editor: a panel with the list of rows
/// (size, resolution, date, aperture, shutter speed, ISO, lens, camera) and
/// the histogram, and, when the photo carries a GPS position, a Map tab with
/// the position. A touch beside the panel (or on its 30-point border), or
/// Escape, closes it. Main thread.
class ExifInfo final : public ui::View {
public:
    /// `latitude` and `longitude` in degrees; `kNoPosition` in either means none.
    ExifInfo(const ui::Rect& frame, const std::vector<ExifRow>& rows, std::span<const int> histogram,
             double latitude, double longitude, bool tablet);
    ~ExifInfo() override;

    void InfoBtnPressed();
    void MapBtnPressed();
    void close();

    bool hasPosition() const { return static_cast<bool>(m_mapButton); }
    bool isInfoShown() const { return m_isInfoBtnActive; }
    const ui::ImageView& panel() const { return *m_panel; }
    const ui::ScrollView& dataArea() const { return *m_dataScrollView; }
    const ui::ImageView& histogramFrame() const { return *m_histogramFrame; }
    const PositionMapView& map() const { return *m_map; }
    ui::Button* infoButton() const { return m_infoButton.get(); }
    ui::Button* mapButton() const { return m_mapButton.get(); }
    /// The labels of the rows, title then value, in order.
    const std::vector<std::shared_ptr<ui::Label>>& rowLabels() const { return m_rowLabels; }

    /// The overlay shown last and still open, or null: for Escape.
    static ExifInfo* topmost();

    void touchesBegan(const std::vector<ui::Touch>& touches) override;
    void touchesEnded(const std::vector<ui::Touch>&) override {}

private:
    std::shared_ptr<ui::Button> makeTab(const ui::Rect& frame, const char* caption, bool active,
                                        std::shared_ptr<ui::Label>& captionLabel);
    /// The rows into the list; the bottom of each row in the list's points.
    std::vector<double> buildRows(const std::vector<ExifRow>& rows);

    bool m_isInfoBtnActive = true;
    ui::Image m_activeImage;
    ui::Image m_inactiveImage;
    std::shared_ptr<ui::ImageView> m_panel;
    std::shared_ptr<ui::Button> m_infoButton;
    std::shared_ptr<ui::Label> m_infoTitle;
    std::shared_ptr<ui::Button> m_mapButton;
    std::shared_ptr<ui::Label> m_mapTitle;
    std::shared_ptr<ui::ScrollView> m_dataScrollView;
    std::vector<std::shared_ptr<ui::Label>> m_rowLabels;
    std::shared_ptr<ui::ImageView> m_histogramFrame;
    std::shared_ptr<PositionMapView> m_map;
};

}  // namespace settings
