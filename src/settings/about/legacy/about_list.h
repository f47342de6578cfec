#pragma once

#include "platform/ui/table_view.h"
#include "settings/about/about_items.h"

#include <functional>
#include <optional>

namespace settings::about {

/// The grouped list of the older About panel and screen: the description,
/// the Facebook and Twitter rows, and the web-site and mail rows with the
/// version line under them. The two differ in a few heights, fonts and
/// captions, given by `Kind`; what a row leads to is its owner's. Main
/// thread.
class FirstGenerationAboutList final : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    enum class Kind : int {
        /// The panel over another screen.
        KPanel,
        /// The full screen.
        KScreen,
    };
    /// The row chosen: an item, or nothing for the description.
    using Chosen = std::function<void(std::optional<AboutItem> item)>;

    FirstGenerationAboutList(Kind kind, Chosen chosen);

    /// The list in portrait measures the description; in landscape the
    /// screen estimates it from the number of characters.
    void setPortrait(bool portrait) { m_portrait = portrait; }
    bool isPortrait() const { return m_portrait; }

    int numberOfSections(ui::TableView&) override { return 3; }
    int numberOfRows(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath path) override;
    double heightForRow(ui::TableView& table, ui::IndexPath path) override;
    double heightForHeader(ui::TableView& table, int section) override;
    double heightForFooter(ui::TableView& table, int section) override;
    std::shared_ptr<ui::View> viewForHeader(ui::TableView& table, int section) override;
    std::shared_ptr<ui::View> viewForFooter(ui::TableView& table, int section) override;
    void didSelectRow(ui::TableView& table, ui::IndexPath path) override;

    /// The item of a row; nothing for the description.
    static std::optional<AboutItem> itemAt(ui::IndexPath path);
    /// The description's localisation key.
    static const char* descriptionKey() { return blurbKey(Blurb::KFirstGeneration); }

private:
    Kind m_kind;
    Chosen m_chosen;
    bool m_portrait = true;
};

}  // namespace settings::about
