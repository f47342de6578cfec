#pragma once

#include "imageio/save_size.h"
#include "platform/ui/view.h"
#include "platform/ui/view_controller.h"
#include "share/save_choices.h"

#include <functional>
#include <memory>

namespace share {

/// Receives the tablet and phone panels' choices.
class SaveViewContainerDelegate {
public:
    virtual ~SaveViewContainerDelegate() = default;
    /// The library row: save at most `size` large in `format`.
    virtual void SaveToLibraryWithSize(ImageSizeType size, ImageFormatType format) = 0;
    /// The panel closed without a choice; the controls it hid come back.
    virtual void showAllHiddenMenus_2() = 0;
    /// The mail row: the picture attached to a new mail.
    virtual void SendEmail() = 0;
    /// A network row: the picture to `network`.
    virtual void PostToSocialNetwork(SocialNetworkType network) = 0;
};

/// Hands a share row's choice to the delegate's mail or network entry.
void deliverShareChoice(SaveViewContainerDelegate& delegate, ShareChoice choice);

/// The tablet's save panel: the window dimmed and a card in its middle with
/// the choices. It closes itself after a choice; its close button (and
/// Escape) fades it out and then tells the delegate. The delegate is not
/// owned and must outlive the panel. Main thread.
class SaveView_2 final : public ui::View {
public:
    SaveView_2(const ui::Rect& frame, SaveViewContainerDelegate* delegate, ImageFormatType format);

    /// Brings the card to the front and slides it in from below.
    void showViewSlider();
    /// Fades the panel out, removes it and tells the delegate.
    void close();

    const ui::View& card() const { return *m_card; }
    SaveChoicesView& choices() { return *m_choices; }
    /// The least window height in points that holds the card.
    static double minimumHeight();

protected:
    void layoutSubviews() override;
    void touchesEnded(const std::vector<ui::Touch>& touches) override;

private:
    void choose(ImageSizeType size, ImageFormatType format);
    void chooseShare(ShareChoice choice);
    /// The first choice only: the panel goes at once, then `tell` hears the
    /// delegate, when there is one.
    void removeThenTell(const std::function<void(SaveViewContainerDelegate&)>& tell);

    SaveViewContainerDelegate* m_delegate;
    bool m_closing = false;
    std::shared_ptr<ui::View> m_card;
    PanelHeader m_header;
    std::shared_ptr<SaveChoicesView> m_choices;
};

/// The phone's save screen, presented over the whole window. After a choice
/// it dismisses itself and then calls the delegate as the tablet panel does.
class SaveiPhoneViewController final : public ui::ViewController {
public:
    /// `portrait` lays the screen out for a tall window.
    SaveiPhoneViewController(ImageFormatType format, bool portrait);

    void setSaveDelegate(SaveViewContainerDelegate* delegate) { m_delegate = delegate; }
    SaveChoicesView& choices();
    /// Dismisses the screen, then tells the delegate.
    void close();

protected:
    void loadView() override;

private:
    class Screen;
    void choose(ImageSizeType size, ImageFormatType format);
    void chooseShare(ShareChoice choice);
    /// The first call only: the screen is dismissed, then `tell` hears the
    /// delegate, when there is one.
    void dismissThenTell(std::function<void(SaveViewContainerDelegate&)> tell);

    ImageFormatType m_format;
    bool m_portrait;
    bool m_done = false;
    SaveViewContainerDelegate* m_delegate = nullptr;
    std::shared_ptr<Screen> m_screen;
};

/// Receives the compact panel's choice.
class SaveSmallShareViewDelegate {
public:
    virtual ~SaveSmallShareViewDelegate() = default;
    /// Saves with what was chosen last.
    virtual void SaveToLibrary_2() = 0;
    /// Saves at most `size` large in `format`; a delegate that does not keep
    /// the choice saves as `SaveToLibrary_2` does.
    virtual void SaveToLibraryWithSizeiPhone(ImageSizeType size, ImageFormatType format)
    {
        (void)size;
        (void)format;
        SaveToLibrary_2();
    }
    /// The share row's entries.
    virtual void SendEmail_2() = 0;
    virtual void PostToSocialNetwork_2(SocialNetworkType network) = 0;
    virtual void openInOtherApps_2() = 0;
    virtual void saveToClipboard_2() = 0;
};

/// The compact save panel: a narrow card centred in its frame over the
/// dimmed window, for windows too small for the tablet's card. Removes
/// itself after a choice or when closed. The delegate is not owned. Main
/// thread.
class SaveViewSmall final : public ui::View {
public:
    SaveViewSmall(const ui::Rect& frame, ImageFormatType format);

    void setDelegate(SaveSmallShareViewDelegate* delegate) { m_delegate = delegate; }
    const ui::View& card() const { return *m_card; }
    SaveChoicesView& choices() { return *m_choices; }
    void close();

protected:
    void layoutSubviews() override;

private:
    SaveSmallShareViewDelegate* m_delegate = nullptr;
    std::shared_ptr<ui::View> m_card;
    PanelHeader m_header;
    std::shared_ptr<SaveChoicesView> m_choices;
};

}  // namespace share
