#pragma once

#include "platform/run_loop.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"
#include "settings/about/about_cell.h"
#include "settings/about/about_visit.h"
#include "settings/about/small_horizontal_about_view.h"

#include <memory>

namespace settings::about {

/// What the phone About screen tells its presenter.
class SmallAboutViewDelegate {
public:
    virtual ~SmallAboutViewDelegate() = default;
    /// The screen turns to `orientation` (1 portrait, 3 or 4 landscape).
    virtual void rotateFirstScreenView(int orientation) = 0;
};

/// The phone's About screen: a header strip with the logo and the close
/// button; below it, in portrait, the About list (title and blurb, the
/// social buttons, the support links and the version) and, in landscape,
/// the two-column panel. Every item used is recorded in one timed usage
/// event from building to closing. Only the close button closes it.
/// Main thread.
class SmallAboutViewController final : public ui::ViewController,
                                       public ui::TableViewDataSource,
                                       public ui::TableViewDelegate,
                                       public AboutSocialBtnDelegate,
                                       public SmallAboutViewHorizontalDelegate {
public:
    /// `orientation`: 1 portrait, 3 or 4 landscape.
    explicit SmallAboutViewController(int orientation);
    ~SmallAboutViewController() override;

    /// Not owned.
    void setDelegate(SmallAboutViewDelegate* delegate) { m_delegate = delegate; }

    void viewWillAppear(bool animated) override;
    /// The window's resize: the screen turns when it changes between higher
    /// and wider.
    void viewWillTransitionToSize(ui::Size size) override;

    /// Ends the usage event and closes the screen.
    void cancelButtonPressed();

    // The social buttons.
    void goToFacebookPage() override;
    void goToTwitterPage() override;
    void emailUs() override;
    // The landscape panel.
    void visitFacebookSite() override;
    void visitTwitterSite() override;
    void visitCompanySite() override;
    void sendEmailToDevelopers() override;
    void showPrivacyPolicy() override;
    /// Records the mail and composes it.
    void contactDevelopers();
    /// Records the web site and opens it after the link's short flash.
    void webLblPressed();

    // The list.
    int numberOfSections(ui::TableView&) override;
    int numberOfRows(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath path) override;
    double heightForRow(ui::TableView& table, ui::IndexPath path) override;
    double heightForHeader(ui::TableView& table, int section) override;
    double heightForFooter(ui::TableView& table, int section) override;
    std::shared_ptr<ui::View> viewForHeader(ui::TableView& table, int section) override;
    std::shared_ptr<ui::View> viewForFooter(ui::TableView& table, int section) override;
    void didSelectRow(ui::TableView& table, ui::IndexPath path) override;
    /// The support links' buttons: tags 0 web site, 1 mail, 2 privacy.
    void onSupportBtnsPressed(int tag);
    /// The list's measures by tag (title, blurb, captions, rows).
    double getHeightOfTextLabelByTag(int tag);

    bool isPortraitOrientation() const { return m_isPortaitOrientation; }
    ui::TableView* tableView() const { return m_tableView.get(); }
    SmallHorizontalAboutView* horizontalAboutView() const { return m_horizontalAboutView.get(); }
    const AboutVisit& visit() const { return m_visit; }

protected:
    void viewDidLoad() override;

private:
    void makeHeader(ui::View& view, bool phone);
    void makeList(ui::View& view);
    void makePanel(ui::View& view);
    /// Shows the panel in landscape and the list in portrait.
    void showOrientation();
    void reloadLater();
    /// The screen's size (the window's) and its smaller or larger side.
    ui::Rect getScreenSize() const;
    double getSmallScreenSideWidth(bool smaller) const;
    bool tallScreen() const;
    /// Opens a page after the 0.6 s flash that the links show.
    void openAfterFlash(AboutItem item);
    std::shared_ptr<ui::Button> createButtonWithTitle(const std::string& title, const ui::Rect& frame, int tag);

    bool m_isPortaitOrientation = true;
    ui::Size m_lastSize;
    std::shared_ptr<SmallHorizontalAboutView> m_horizontalAboutView;
    std::shared_ptr<ui::TableView> m_tableView;
    std::shared_ptr<ui::View> m_spacer;
    SmallAboutViewDelegate* m_delegate = nullptr;
    AboutVisit m_visit;
    bool m_visitRunning = false;
    platform::DelayedCalls m_delayed;
};

}  // namespace settings::about
