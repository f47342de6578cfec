#include "app/texture_menu_view.h"

#include "base/log.h"
#include "opengl/photoeditor/tools/textures/textures_icons_manager.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/image_view.h"
#include "resources/data_archive.h"
#include "settings/bundle_images.h"

#include <numbers>

namespace app {

namespace {

constexpr double kShowDelay = 0.25;
constexpr double kRowGap = 5;
constexpr double kPhoneBodyExtra = 3;
// Tags of the parts of a cell.
constexpr int kIconTag = 1;
constexpr int kMarkTag = 2;
constexpr int kSpinnerTag = 3;

const char* const kMissedIcon = "tex_missed_icon.png";
const char* const kSelectedMark = "tex_selected_3.png";

ui::View* taggedChild(ui::View& view, int tag)
{
    for (const auto& child : view.subviews())
        if (child->tag() == tag)
            return child.get();
    return nullptr;
}

}  // namespace

TextureMenuView::TextureMenuView(const ui::Rect& frame, std::vector<std::string> items, ui::Size imageSize,
                                 bool tablet)
    : ui::View(frame), m_items(std::move(items)), m_imageSize(imageSize), m_tablet(tablet)
{
    if (!m_items.empty())
        m_selectedIndex = 0;
    setBackgroundColor(ui::Color::clear());
    const ui::Image top = settings::imageNamed("tex_panel_top_3.png");
    const ui::Image body = settings::imageNamed("tex_panel_body_3.png");
    const ui::Image bottom = settings::imageNamed("tex_panel_bottom_3.png");
    m_topOffset = top.size().height;
    m_bottomOffset = bottom.size().height;
    m_top = std::make_shared<ui::ImageView>(top);
    m_body = std::make_shared<ui::ImageView>(body.resizable({body.size().height / 2, 0, body.size().height / 2, 0}));
    m_bottom = std::make_shared<ui::ImageView>(bottom);
    m_table = std::make_shared<ui::TableView>(ui::Rect{}, ui::TableStyle::KPlain);
    m_table->setSeparatorColor(ui::Color::clear());
    m_table->setBackgroundColor(ui::Color::clear());
    m_table->setShowsScrollIndicators(false);
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    layOutPanel(!m_tablet);
    for (const auto& view : {std::static_pointer_cast<ui::View>(m_top), std::static_pointer_cast<ui::View>(m_bottom),
                             std::static_pointer_cast<ui::View>(m_body), std::static_pointer_cast<ui::View>(m_table)})
        addSubview(view);
}

TextureMenuView::~TextureMenuView()
{
    m_pendingShow.cancel();
    m_pendingSelection.cancel();
    m_table->setDataSource(nullptr);
    m_table->setDelegate(nullptr);
}

void TextureMenuView::layOutPanel(bool phoneExtra)
{
    const double w = bounds().width;
    const double h = bounds().height;
    const double pw = m_top->image().size().width;
    const double x = std::floor((w - pw) / 2);
    m_top->setFrame({x, 0, pw, m_topOffset});
    const double bodyHeight = h - m_bottomOffset - m_topOffset + (phoneExtra ? kPhoneBodyExtra : 0);
    m_body->setFrame({x, m_topOffset, pw, bodyHeight});
    m_bottom->setFrame({x, m_topOffset + bodyHeight, pw, m_bottomOffset});
    m_table->setFrame({0, m_topOffset, w, bodyHeight});
}

void TextureMenuView::addItem(std::string name)
{
    m_items.push_back(std::move(name));
    m_table->reloadData();
}

void TextureMenuView::recreateWithItems(const std::vector<std::string>* items, int categoryIndex)
{
    if (!items)
        return;
    m_items = *items;
    m_categoryIndex = categoryIndex;
    m_table->reloadData();
    scrollToSelected(true);
}

void TextureMenuView::scrollToSelected(bool animated)
{
    if (m_selectedIndex >= 0 && m_selectedIndex < static_cast<int>(m_items.size()))
        m_table->scrollToRow({0, m_selectedIndex}, animated);
}

void TextureMenuView::setSelectedIndex(int index)
{
    m_selectedIndex = index;
    m_table->reloadData();
    scrollToSelected(false);
}

void TextureMenuView::setIsVertical(bool vertical)
{
    m_vertical = vertical;
    setTransform(vertical ? ui::Transform{} : ui::Transform::rotation(-std::numbers::pi / 2));
    m_table->reloadData();
}

void TextureMenuView::rotateToVertical(bool vertical, ui::Point origin)
{
    setIsVertical(vertical);
    const ui::Rect f = frame();
    setFrame({origin.x, origin.y, f.width, f.height});
    setTransform(vertical ? ui::Transform{} : ui::Transform::rotation(-std::numbers::pi / 2));
}

void TextureMenuView::changeFrame(const ui::Rect& frame)
{
    setFrame(frame);
    if (ui::View* parent = superview())
        setCenter({center().x, parent->bounds().height / 2});
    layOutPanel(false);
    scrollToSelected(true);
}

void TextureMenuView::setBorder(int border)
{
    m_border = border;
    const ui::Rect b = bounds();
    m_table->setFrame({static_cast<double>(border), static_cast<double>(border), b.width - 2.0 * border,
                       b.height - 2.0 * border});
}

void TextureMenuView::setIsExpansionFilesExist(bool exist)
{
    m_filesExist = exist;
    m_table->reloadData();
}

void TextureMenuView::setHidden(bool hidden)
{
    m_pendingShow.cancel();
    if (hidden) {
        ui::View::setHidden(true);
        return;
    }
    m_pendingShow = platform::RunLoop::main().after(kShowDelay, [this] { ui::View::setHidden(false); });
}

int TextureMenuView::numberOfRows(ui::TableView&, int) { return static_cast<int>(m_items.size()); }

double TextureMenuView::heightForRow(ui::TableView&, ui::IndexPath)
{
    const ui::Image missed = settings::imageNamed(kMissedIcon);
    return std::max(m_imageSize.height, missed.size().height) + kRowGap;
}

void TextureMenuView::showIcon(ui::ImageView& icon, int row)
{
    if (row == 0) {
        icon.setImage(settings::imageNamed(m_items[0]));
        return;
    }
    if (m_filesExist) {
        DataArchive* archive = TexturesIconsManager::exists() ? TexturesIconsManager::instance() : nullptr;
        if (archive && archive->isOpen()) {
            if (auto decoded = loadImageFromArchive(archive, m_items[static_cast<size_t>(row)]))
                icon.setImage(ui::Image::fromRGBA(decoded->width, decoded->height, decoded->rgba,
                                                  decoded->width > m_imageSize.width * 1.5 ? 2.0 : 1.0));
        } else {
            BRELVO_WARN("TexturesIconsManager is closed");
        }
        while (ui::View* spinner = taggedChild(icon, kSpinnerTag))
            spinner->removeFromSuperview();
        return;
    }
    icon.setImage(settings::imageNamed(kMissedIcon));
    if (auto* spinner = dynamic_cast<ui::ActivityIndicator*>(taggedChild(icon, kSpinnerTag))) {
        spinner->startAnimating();
        return;
    }
    auto spinner = std::make_shared<ui::ActivityIndicator>();
    spinner->setTag(kSpinnerTag);
    spinner->setCenter({icon.bounds().width / 2, icon.bounds().height / 2});
    spinner->startAnimating();
    icon.addSubview(spinner);
}

std::shared_ptr<ui::TableViewCell> TextureMenuView::cellForRow(ui::TableView& table, ui::IndexPath path)
{
    const std::string identifier = "Cell" + std::to_string(path.row);
    std::shared_ptr<ui::TableViewCell> cell = table.dequeueReusableCell(identifier);
    const ui::Image missed = settings::imageNamed(kMissedIcon);
    if (!cell) {
        cell = std::make_shared<ui::TableViewCell>(identifier);
        // Taps still choose the row; the mark shows the choice, not a highlight.
        cell->setSelectedBackgroundColor(ui::Color::clear());
        cell->setBackgroundColor(ui::Color::clear());
        auto icon = std::make_shared<ui::ImageView>();
        icon->setTag(kIconTag);
        const double iconWidth = m_tablet ? m_imageSize.width : missed.size().width;
        icon->setFrame({std::floor((table.bounds().width - iconWidth) / 2), 0, missed.size().width,
                        missed.size().height});
        cell->contentView().addSubview(icon);
    }
    auto* icon = dynamic_cast<ui::ImageView*>(taggedChild(cell->contentView(), kIconTag));
    if (icon && path.row < static_cast<int>(m_items.size()))
        showIcon(*icon, path.row);
    cell->setTransform(m_vertical ? ui::Transform{} : ui::Transform::rotation(std::numbers::pi / 2));
    ui::View* mark = taggedChild(cell->contentView(), kMarkTag);
    if (path.row == m_selectedIndex) {
        if (!mark) {
            const ui::Image selected = settings::imageNamed(kSelectedMark);
            auto view = std::make_shared<ui::ImageView>(selected);
            view->setTag(kMarkTag);
            const double width = m_tablet ? m_imageSize.width : selected.size().width;
            view->setFrame({std::floor((table.bounds().width - width) / 2), 0, width, m_imageSize.height});
            cell->contentView().addSubview(view);
        }
    } else if (mark) {
        mark->removeFromSuperview();
    }
    return cell;
}

void TextureMenuView::didSelectRow(ui::TableView& table, ui::IndexPath path)
{
    table.deselectRow(path, false);
    selectRow(path.row);
}

void TextureMenuView::selectRow(int row)
{
    if (!m_filesExist && row > 0) {
        BRELVO_WARN("texure at index: %i is not available", row);
        return;
    }
    m_selectedIndex = row;
    m_table->reloadData();
    if (m_delegate)
        m_pendingSelection = platform::RunLoop::main().after(0, [this] {
            if (m_delegate)
                m_delegate->didSelectRowWithMenu(*this);
        });
}

}  // namespace app
