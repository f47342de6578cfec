/*
 * Lays out the text first, sizes the panel picture round it and starts the pop-in from the
 * constructor. Dimming and content are sibling views, so the dimming can fade while panel and text
 * are scaled together. A touch fades the whole overlay and takes it out of its superview. That
 * fade uses `shared_from_this`, so the overlay must be owned by a shared pointer before touches
 * reach it.
 */
#include "settings/widgets/greeting_view.h"

#include "platform/localization.h"
#include "platform/ui/font.h"
#include "settings/bundle_images.h"

#include <cmath>

namespace settings {

namespace {

// The text is also the key handed to the localization, so a changed wording asks for a different
// entry.
constexpr const char* kWelcome =
    "Welcome to Brelvo, your personal collection of powerful photo editing tools! Thank you for buying the app and "
    "wish you the very best experience with it.\n\nWith kind regards,\nBrelvo Development Team";
/// The widest the text is laid out.
constexpr double kTextWidth = 270;
constexpr double kDimmedAlpha = 0.35;
constexpr double kNoticePanelAlpha = 0.7;
/// The panel pops from this scale.
constexpr double kStartScale = 0.3;

ui::Point truncated(ui::Point p) { return {std::trunc(p.x), std::trunc(p.y)}; }

}  // namespace

GreetingView::GreetingView(const ui::Rect& frame, std::optional<std::string> title) : ui::View(frame)
{
    setAutoresizingMask(ui::KFlexibleSize | ui::KFlexibleMargins);
    const bool tablet = PictureDevice::current().tablet;

    m_blackBackground = ui::make<ui::View>(bounds());
    m_blackBackground->setBackgroundColor(ui::Color::white(0));
    m_blackBackground->setAlpha(0);
    m_blackBackground->setAutoresizingMask(ui::KFlexibleSize | ui::KFlexibleMargins);
    addSubview(m_blackBackground);

    m_contentView = ui::make<ui::View>(bounds());
    m_contentView->setCenter(bounds().center());
    m_contentView->setAutoresizingMask(ui::KFlexibleMargins);
    addSubview(m_contentView);

    m_panel = ui::make<ui::ImageView>(imageNamed("settings_bg.png"));
    m_panel->setAutoresizingMask(ui::KFlexibleMargins);
    m_panel->setContentMode(ui::ContentMode::KScaleToFill);
    m_panel->setFrame(m_contentView->bounds());
    m_panel->setAlpha(title ? kNoticePanelAlpha : 1);
    m_contentView->addSubview(m_panel);

    m_text = ui::make<ui::Label>(ui::Rect{0, 0, kTextWidth, 0});
    m_text->setFont(ui::Font::named("HelveticaNeue", 16));
    m_text->setTextColor(ui::Color::white(1));
    m_text->setTextShadow(ui::Color::white(0), {1, 1});
    m_text->setAlignment(ui::TextAlignment::KCenter);
    m_text->setNumberOfLines(0);
    m_text->setText(title ? *title : platform::Localization::shared().localizedString(kWelcome));
    // The height limit is far beyond a real message, so a long text wraps at 270 and grows
    // downwards.
    const ui::Size text = m_text->sizeThatFits({kTextWidth, 10000});
    m_text->setFrame({0, 0, std::min(kTextWidth, text.width), text.height});
    m_contentView->addSubview(m_text);
    const ui::Point middle = m_contentView->bounds().center();
    m_text->setCenter(middle);
    m_text->setFrame({truncated(m_text->frame().origin()), m_text->frame().size()});

    // The margin is split between two sides: on a phone a text of 200 by 57 gets a panel of 265 by
    // 122, which is 32.5 beyond it at each edge.
    const double m = margin(tablet);
    m_panel->setFrame({0, 0, m + m_text->frame().width, m + m_text->frame().height});
    m_panel->setCenter(middle);
    m_panel->setFrame({truncated(m_panel->frame().origin()), m_panel->frame().size()});

    m_contentView->setTransform(ui::Transform::scale(kStartScale, kStartScale));
    appear();
}

void GreetingView::appear()
{
    ui::animate(0.7, [this] { m_blackBackground->setAlpha(kDimmedAlpha); });
    // The constructor calls this method, when `shared_from_this` cannot work yet, so the callbacks
    // hold the content view rather than the overlay.
    const std::shared_ptr<ui::View> content = m_contentView;
    // Grows from 0.3 past full size to 1.1, dips to 0.98 and settles at 1; each step starts in the
    // callback of the one before, 0.53 s in total.
    ui::animate(0.35, [content] { content->setTransform(ui::Transform::scale(1.1, 1.1)); }, [content](bool) {
        ui::animate(0.11, [content] { content->setTransform(ui::Transform::scale(0.98, 0.98)); }, [content](bool) {
            ui::animate(0.07, [content] { content->setTransform(ui::Transform::identity()); });
        });
    });
}

void GreetingView::touchesBegan(const std::vector<ui::Touch>&)
{
    const std::shared_ptr<ui::View> self = shared_from_this();
    // A later touch fades it again; whichever fade ends takes it away.
    ui::animate(0.5, [self] { self->setAlpha(0); }, [self](bool finished) {
        // After two touches, the fade that ends second finds no superview and does nothing.
        if (finished && self->superview())
            self->removeFromSuperview();
    });
}

}  // namespace settings
