#pragma once

#include "help/help_screen_header.h"
#include "help/key_takers.h"
#include "platform/ui/view_controller.h"

#include <memory>

namespace help {

/// What the two big help screens share: the header with "Help", the back
/// button that closes the screen (as does Escape), and the styled rows of
/// their table. The wheel scrolls the table; a resize stretches everything
/// but the corner pictures. Main thread.
class BigHelpScreen : public ui::ViewController, public ui::TableViewDataSource, public ui::TableViewDelegate,
                      public KeyTaker {
public:
    explicit BigHelpScreen(bool tablet) : m_tablet(tablet) {}

    void cancelButtonPressed() { dismissViewController(true); }
    const HelpScreenHeader& header() const { return m_header; }

    int numberOfRows(ui::TableView&, int) override { return kRows; }
    double heightForRow(ui::TableView&, ui::IndexPath) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath path) override;
    void didSelectRow(ui::TableView& table, ui::IndexPath path) override;

    void takeKey(const ui::KeyEvent& key) override;
    bool takesKeys() const override;

    static constexpr int kRows = 10;

protected:
    void loadView() override;
    /// Fills a styled cell for `row`; the default leaves it empty.
    virtual void fillCell(ui::TableViewCell&, int) {}
    /// Builds the header; `centredTitle` for the centred title of the
    /// Getting Started screen.
    void buildHeader(bool centredTitle);

    bool m_tablet;
    HelpScreenHeader m_header;
};

/// The help topics, one row per tool, with the tool's icon and title.
class BigHelpMainViewController final : public BigHelpScreen {
public:
    using BigHelpScreen::BigHelpScreen;
    ui::TableView& helpTableView() const { return *m_helpTableView; }

protected:
    void viewDidLoad() override;
    void fillCell(ui::TableViewCell& cell, int row) override;

private:
    std::shared_ptr<ui::TableView> m_helpTableView;
};

/// "Getting Started": a heading and one paragraph.
class BigHelpMagicCropViewController final : public BigHelpScreen {
public:
    using BigHelpScreen::BigHelpScreen;
    const ui::Label& heading() const { return *m_heading; }
    const ui::Label& paragraph() const { return *m_paragraph; }

protected:
    void viewDidLoad() override;

private:
    std::shared_ptr<ui::Label> m_heading;
    std::shared_ptr<ui::Label> m_paragraph;
};

}  // namespace help
