/*
 * Builds the older panel as a picture centred in the frame, with the title and the table inside
 * it, and turns a chosen row into a page or a mail request. The list is a member and the table
 * points back to it, so the destructor cuts that link before members go. A choice removes the
 * panel at once; a touch removes it when the fade ends.
 */
#include "settings/about/legacy/about_view.h"

#include "platform/localization.h"
#include "platform/ui/animation.h"
#include "settings/about/about_visit.h"
#include "settings/about/about_widgets.h"

#include <algorithm>
#include <cmath>

namespace settings::about {

namespace {

constexpr double kFadeOut = 0.5;
const ui::Color kSeparator{0.007, 0.219, 0.419, 0.9};
constexpr double kScreenMargin = 8;

}  // namespace

AboutView::AboutView(const ui::Rect& frame)
    : ui::View(frame), m_list(FirstGenerationAboutList::Kind::KPanel, [this](std::optional<AboutItem> item) { chosen(item); })
{
    setAutoresizingMask(ui::KFlexibleMargins | ui::KFlexibleSize);
    const ui::Image picture = about::picture("settings_bg.png");
    const ui::Size p = picture.size();
    m_bgImageView = ui::make<ui::ImageView>(picture);
    m_bgImageView->setAutoresizingMask(ui::KFlexibleMargins);
    // The picture keeps inside a screen narrower than it.
    const double width = std::min(double(int(p.width * 1.2)), frame.width - 2 * kScreenMargin);
    // Only the size lasts, as `setCenter` replaces the position. In a frame 320 wide, a picture of
    // 300 would grow to 360 but is held to 304, which leaves 8 points on each side.
    m_bgImageView->setFrame({double(int((frame.width - p.width) / 2.2)), double(int((frame.height - p.height) / 2)), width,
                             double(int(p.height * 1.4))});
    m_bgImageView->setCenter({frame.width / 2, frame.height / 2});
    const ui::Rect f = m_bgImageView->frame();
    // Centring can give half points, such as x = 7.5 for a width of 305 in 320; cutting them to 7
    // keeps the picture on whole points.
    m_bgImageView->setFrame({std::trunc(f.x), std::trunc(f.y), f.width, f.height});
    m_bgImageView->setUserInteractionEnabled(true);
    addSubview(m_bgImageView);

    auto title = textLabel(platform::localized(kAboutBrelvo), ui::Font::named("HelveticaNeue-Bold", 20),
                           ui::Color::white(1), ui::TextAlignment::KCenter);
    title->setNumberOfLines(2);
    title->setTextShadow(ui::Color::white(0), {1, 1});
    title->setFrame({50, 45, width - 100, 36});
    m_bgImageView->addSubview(title);

    m_saveTableView = ui::make<ui::TableView>(ui::Rect{32, 76, width - 64, 378}, ui::TableStyle::KGrouped);
    m_saveTableView->setBackgroundColor(ui::Color::clear());
    m_saveTableView->setSeparatorsHidden(true);
    m_saveTableView->setSeparatorColor(kSeparator);
    m_bgImageView->addSubview(m_saveTableView);
    m_saveTableView->setDelegate(&m_list);
    m_saveTableView->setDataSource(&m_list);
}

// Members are destroyed in reverse order, so the list goes before the table. Clearing the pointers
// first keeps the table from calling a list that is gone.
AboutView::~AboutView()
{
    m_saveTableView->setDelegate(nullptr);
    m_saveTableView->setDataSource(nullptr);
}

void AboutView::chosen(std::optional<AboutItem> item)
{
    if (item == AboutItem::KEmailUs) {
        if (m_delegate)
            m_delegate->EmailUs();
    } else {
        // The description, like the company row, leads to the web site.
        openPage(item.value_or(AboutItem::KCompanyWebsite));
    }
    // Stays last, since leaving the superview may release the panel along with the list that made
    // this call.
    removeFromSuperview();
}

void AboutView::touchesBegan(const std::vector<ui::Touch>&)
{
    // The flag is never reset, so further touches during the fade don't start a second one.
    if (m_fading)
        return;
    m_fading = true;
    // A row chosen during the fade can remove the panel early; the weak pointer then finds nothing
    // and the completion does nothing.
    const std::weak_ptr<ui::View> self = weak_from_this();
    ui::animate(kFadeOut, [this] { setAlpha(0); }, [self](bool) {
        if (auto me = self.lock())
            me->removeFromSuperview();
    });
}

}  // namespace settings::about
