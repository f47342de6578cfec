#pragma once

#include "platform/ui/types.h"
#include "platform/ui/view.h"

#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace help {

class HelpPageLayout;

/// What an element of a help page is.
enum class HelpElementKind : int {
    KImage,              ///< a bundle picture at its own size
    KMeasure,            ///< a picture only measured, never shown
    KCaption,            ///< one line of text on a plate
    KTextBox,            ///< wrapped text on a plate
    KSmallTextBox,       ///< wrapped text, nearer the top, smaller corners
    KBalloon,            ///< gesture icon, then a text box
    KBalloonTextFirst,   ///< a text box, then the icon at the right edge
};

/// The devices an element is made on.
enum class HelpDevice : int { KAll, KTablet, KPhone };

/// A rule for a size: the rectangle given to the element maker for text
/// elements, or the size a picture is stretched to.
using HelpSizeRule = ui::Size (*)(const HelpPageLayout& page);
/// Where an element of size `own` goes.
using HelpPlaceRule = ui::Point (*)(const HelpPageLayout& page, ui::Size own);
/// Whether an element shows in this layout (alpha 0 otherwise).
using HelpShowRule = bool (*)(const HelpPageLayout& page);

/// One element of a page. Rows are listed in drawing order, later over
/// earlier; a rule may read any other row of the page by its id, which is
/// then placed first.
struct HelpRow {
    HelpElementKind kind;
    const char* id;
    /// The picture, or the balloon's icon; empty for captions and boxes.
    const char* picture;
    /// The English text, the key of the localisation table.
    const char* text;
    HelpDevice device;
    HelpPlaceRule place;
    HelpSizeRule size = nullptr;
    /// For a text box standing in for a one-line caption that would end
    /// past the page's width less `margin`: the caption's id.
    const char* replaces = nullptr;
    double margin = 0;
    HelpShowRule shown = nullptr;
    /// False for the few texts shown as they stand.
    bool localised = true;
    /// The button plate the program draws `picture` on, for a picture of
    /// one of its panel buttons; the element takes the plate's size.
    const char* plate = nullptr;
};

/// `row` with its picture drawn centred on `plate`.
constexpr HelpRow onPlate(HelpRow row, const char* plate)
{
    row.plate = plate;
    return row;
}

/// The values a page's rules read: the page's size, the device, the unit
/// sizes and the frames of the other elements.
class HelpPageLayout {
public:
    double W = 0;
    double H = 0;
    bool tablet = true;
    /// The size of the history button's picture: the unit of small offsets.
    ui::Size I;
    /// The line height of the maker's font.
    double F = 0;

    [[nodiscard]] bool portrait() const { return W < H; }
    /// 2 on a tablet, 1 on a phone; and the other per-device choices.
    [[nodiscard]] double pick(double onTablet, double onPhone) const { return tablet ? onTablet : onPhone; }
    /// The frame of the element `id`, placed for this layout first.
    [[nodiscard]] ui::Rect r(std::string_view id) const;
    /// The size of the element `id` as made, without placing it: for rules
    /// that measure the elements placed against them.
    [[nodiscard]] ui::Size size(std::string_view id) const;
    /// The sample photo's frame.
    [[nodiscard]] ui::Rect M() const { return r("photo"); }
    /// The distance from the page's right edge to the axis of its side panel.
    [[nodiscard]] double C() const;
    /// Where the drawn pixels of the picture `id` end between the page's
    /// rows `top` and `bottom`: the rightmost page x of them, or the
    /// leftmost; nothing where it draws nothing there.
    [[nodiscard]] std::optional<double> drawnEdge(std::string_view id, double top, double bottom, bool rightmost) const;

private:
    friend class HelpPageView;
    const class HelpPageView* m_page = nullptr;
};

/// An illustrated help page: a mock-up of a tool's screen with captions and
/// balloons over it, built from a table of rows. Every element is made once,
/// for the frame the page is created with; `changeFrame` places them again
/// for a new size and keeps their sizes. Main thread.
class HelpPageView : public ui::View {
public:
    HelpPageView(const ui::Rect& frame, std::span<const HelpRow> rows, bool tablet);
    ~HelpPageView() override;

    /// Lays the page out for a new frame (the window was resized).
    void changeFrame(const ui::Rect& frame);

    /// The element `id` when the page has it; null otherwise.
    [[nodiscard]] ui::View* element(std::string_view id) const;
    /// Whether the element `id` exists and shows.
    [[nodiscard]] bool shows(std::string_view id) const;
    [[nodiscard]] bool isTablet() const { return m_layout.tablet; }
    /// How often a rule read an element whose own rule was still running
    /// (and so got its last frame): 0 when every rule reads only elements
    /// it can place first, or itself.
    [[nodiscard]] int unplacedReads() const { return m_unplacedReads; }

private:
    friend class HelpPageLayout;
    struct Element {
        const HelpRow* row = nullptr;
        std::shared_ptr<ui::View> view;
        ui::Size own;
        ui::Rect frame;
        /// Where the rules put it, before it was kept inside the page.
        ui::Rect wanted;
        /// The first and last drawn pixel column of each pixel row of the
        /// picture (-1 for a row with none), once measured.
        std::optional<std::vector<std::pair<int, int>>> drawnColumns;
        int placedIn = -1;
        bool made = false;
        bool placing = false;
    };

    void setElementsPos(const ui::Rect& frame);
    const Element* find(std::string_view id) const;
    Element& resolve(const Element& element) const;
    void make(Element& element) const;
    void place(Element& element) const;
    void chooseStandIns();

    std::shared_ptr<ui::View> m_backdrop;
    mutable std::vector<Element> m_elements;
    HelpPageLayout m_layout;
    int m_pass = 0;
    mutable const Element* m_placing = nullptr;
    mutable int m_unplacedReads = 0;
    double m_handCentre = 0;
};

}  // namespace help
