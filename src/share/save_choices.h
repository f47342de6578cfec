#pragma once

#include "imageio/save_size.h"
#include "platform/ui/view.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>
#include <string>

namespace ui {
class Button;
class Label;
}  // namespace ui

namespace settings {
class SegmentedButton;
}

namespace share {

/// Where the panels send the picture instead of the library. The values are
/// the network codes the sharing road reads; mail has none.
enum class SocialNetworkType : int {
    KFacebook = 0,
    KTwitter = 1,
    KFlickr = 2,
    KInstagram = 4,
    KClipboard = 5,
    KOtherApp = 6,
    KTumblr = 7,
};

/// One button of the panels' share row.
enum class ShareChoice : int { KMail, KFacebook, KTwitter, KFlickr, KClipboard, KOpenIn };

/// The network a share choice posts to; none for mail.
std::optional<SocialNetworkType> networkOf(ShareChoice choice);

/// What every save panel shows: the size the photo is saved at, the format it
/// is written in (the photo's own preselected) and the button that saves it.
/// The panels around it differ only in where it stands and how it comes and
/// goes. The open one takes Enter (save) and Escape (close). Main thread.
class SaveChoicesView final : public ui::View {
public:
    /// `format` is preselected; a format the panel does not offer selects PNG.
    explicit SaveChoicesView(ImageFormatType format);
    ~SaveChoicesView() override;

    /// Called by the save button with the chosen size and format.
    std::function<void(ImageSizeType, ImageFormatType)> onSave;
    /// Called by Escape; the panel decides how it closes.
    std::function<void()> onClose;
    /// Called by a button of the share row.
    std::function<void(ShareChoice)> onShare;
    /// Presses a button of the share row.
    void share(ShareChoice choice);
    const ui::Button& shareButton(ShareChoice choice) const { return *m_shareButtons[size_t(choice)]; }

    ImageSizeType selectedSize() const;
    ImageFormatType selectedFormat() const;
    /// Presses the save button.
    void save();

    /// The height the choices take at `width` points.
    static double heightFor(double width);

    const settings::SegmentedButton& sizes() const { return *m_sizes; }
    const settings::SegmentedButton& formats() const { return *m_formats; }
    settings::SegmentedButton& sizes() { return *m_sizes; }
    settings::SegmentedButton& formats() { return *m_formats; }
    const ui::Button& saveButton() const { return *m_save; }

    /// The choices on screen, the one shown last; null when none is.
    static SaveChoicesView* topmost();
    /// Escape closes, Enter saves; true when the key was taken.
    bool handleKey(bool escape);

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Label> m_sizeCaption;
    std::shared_ptr<settings::SegmentedButton> m_sizes;
    std::shared_ptr<ui::Label> m_formatCaption;
    std::shared_ptr<settings::SegmentedButton> m_formats;
    std::shared_ptr<ui::Button> m_save;
    std::shared_ptr<ui::Label> m_shareCaption;
    std::vector<std::shared_ptr<ui::Button>> m_shareButtons;
};

/// A text of the panels in the user's language.
std::string localized(const char* key);

/// The title and close button the panels put above the choices.
struct PanelHeader {
    std::shared_ptr<ui::Label> title;
    std::shared_ptr<ui::Button> close;

    /// Both added to `parent`; the close button calls `onClose`.
    static PanelHeader make(ui::View& parent, std::function<void()> onClose);
    /// Lays the header out across the top `width` of its parent, `inset` in.
    void layout(double width, double inset) const;
    static constexpr double kHeight = 36;
};

}  // namespace share
