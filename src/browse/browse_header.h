#pragma once

#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view.h"

#include <functional>
#include <memory>
#include <string>

namespace browse {

/// The bar across the top of the browsing screens: a title in the middle,
/// the close button at the right and, where given, the back button at the
/// left and the button that opens the file dialog beside the close button.
/// It keeps its height and follows the width of its superview. Main thread.
class BrowseHeader final : public ui::View {
public:
    struct Actions {
        std::function<void()> close;
        /// No back button without it.
        std::function<void()> back;
        /// No file-dialog button without it.
        std::function<void()> otherFile;
        /// No Done button without it (the multi-select grids).
        std::function<void()> done;
    };

    BrowseHeader(double width, std::string title, Actions actions);

    ui::Label& titleLabel() const { return *m_title; }
    ui::Button& closeButton() const { return *m_close; }
    ui::Button* backButton() const { return m_back.get(); }
    ui::Button* otherFileButton() const { return m_otherFile.get(); }
    ui::Button* doneButton() const { return m_done.get(); }
    /// The bar's height with the line under it.
    double height() const { return bounds().height; }

protected:
    void layoutSubviews() override;

private:
    bool m_tablet;
    double m_barHeight = 0;
    std::shared_ptr<ui::View> m_line;
    std::shared_ptr<ui::Label> m_title;
    std::shared_ptr<ui::Button> m_close;
    std::shared_ptr<ui::Button> m_back;
    std::shared_ptr<ui::Button> m_otherFile;
    std::shared_ptr<ui::Button> m_done;
};

/// Rows of a browsing screen: a clear table without separators from under
/// `header` to the foot of `screen`, leaving `sideWidth` free on the right
/// and following the screen's size, its rows `rowHeight` high below an inset
/// of `topInset`, fed by `source` and heard by `delegate`. It is added to
/// `screen`.
std::shared_ptr<ui::TableView> addRowsUnderHeader(ui::View& screen, const BrowseHeader& header, double sideWidth,
                                                  double topInset, double rowHeight, ui::TableViewDataSource* source,
                                                  ui::TableViewDelegate* delegate);

/// The browsing screens' colours.
namespace colours {
inline constexpr ui::Color kScreen = ui::Color::rgb(22, 32, 62);
inline constexpr ui::Color kBar = ui::Color::rgb(10, 45, 91);
inline constexpr ui::Color kBarLine = ui::Color::rgb(20, 45, 95);
}  // namespace colours

}  // namespace browse
