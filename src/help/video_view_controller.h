#pragma once

#include "help/help_screen_header.h"
#include "help/key_takers.h"
#include "help/tutorial_topics.h"
#include "platform/ui/view_controller.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace help {

/// The table form of the tutorials: the header with the "Tutorials" title
/// in a gradient, and a grouped table of the ten tutorials, a thumbnail, a
/// title and a description a row, each row as high as its texts need.
/// Selecting a row opens the tutorial's guide page. No statistics are kept.
/// The back button and Escape close it; the wheel scrolls the table.
class VideoViewController final : public ui::ViewController, public ui::TableViewDataSource,
                                  public ui::TableViewDelegate, public KeyTaker {
public:
    explicit VideoViewController(bool tablet);

    /// Opens a guide page; the default presents it over this screen.
    std::function<void(TutorialTopic)> openTopic;

    ui::TableView& settingsTableView() const { return *m_settingsTableView; }
    const HelpScreenHeader& header() const { return m_header; }

    void cancelButtonPressed() { dismissViewController(true); }
    /// The guide page of the general overview.
    void ShowVideo();

    double getImageSizeForRow(int row) const;
    double getTextHight(int row) const;
    double getRowHeight(int row) const;

    int numberOfRows(ui::TableView&, int) override { return kTutorialTopicCount; }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath path) override;
    double heightForRow(ui::TableView&, ui::IndexPath path) override { return getRowHeight(path.row); }
    void didSelectRow(ui::TableView& table, ui::IndexPath path) override;

    void takeKey(const ui::KeyEvent& key) override;
    bool takesKeys() const override;

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    void open(TutorialTopic topic);

    bool m_tablet;
    HelpScreenHeader m_header;
    std::shared_ptr<ui::TableView> m_settingsTableView;
    std::vector<std::string> m_titlesData;
    std::vector<std::string> m_textsData;
    ui::Size m_imageSize;
};

}  // namespace help
