/*
 * Lets the user gather several photos or documents in a column at the right of the browsing
 * screens and finish with Done. The album list makes one ListView and shares it with the grids it
 * opens, and each screen puts it on itself when it appears, so the choice survives moving between
 * them. A click goes through GridChoosing, which works out the items meant, and chooseInto, which
 * posts them to ListView::addObject. Done and the Return key end in finishSelection, which tells
 * the list's delegate. Additions are posted to the main run loop, so finishing by key is posted
 * behind them.
 */
#include "browse/multiselect.h"

#include "app/presets.h"
#include "platform/run_loop.h"
#include "platform/ui/animation.h"
#include "settings/bundle_images.h"

#include <algorithm>
#include <cmath>

namespace browse {

namespace {

// The column's look: navy-blue strip, tiles one under another.
constexpr double kTabletColumn = 160;
constexpr double kPhoneColumn = 100;
constexpr double kTabletTile = 95;
constexpr double kPhoneTile = 72;
constexpr double kTabletGap = 38;
constexpr double kPhoneGap = 15;
constexpr double kBottomMargin = 10;
// A new tile's flight starts when the scroll has ended, so it is in place after 0.25 + 0.5 = 0.75.
constexpr double kScrollTime = 0.25;
constexpr double kFlyTime = 0.5;

bool isTablet() { return settings::PictureDevice::current().tablet; }

/// A picture of the column. An item chosen before its tile had a picture
/// (by a key, or in a Shift-click's range) asks for its own preview, and
/// shows the placeholder only when none can be made.
class ColumnPreview final : public ui::ImageView, public LoadFullScreenImageOperationDelegate {
public:
    using ui::ImageView::ImageView;
    // A preview still being made is of no use once its tile is gone.
    ~ColumnPreview() override
    {
        if (m_job)
            m_job->cancel();
    }
    void request(const std::filesystem::path& path, double side)
    {
        // A cached picture is shown at once, and no job is started for it.
        const ui::Image cached = PreviewCache::shared().find(path, side);
        if (!cached.isNull()) {
            setImage(cached);
            return;
        }
        // shared_from_this needs an owner, so this can be called only after the tile was made
        // through a shared pointer, not from its constructor. The job holds the tile weakly and
        // does not keep it alive.
        const auto self = std::static_pointer_cast<ColumnPreview>(shared_from_this());
        m_job = LoadFullScreenImageOperation::withAsset(
            platform::Asset{path, {}, {}}, std::weak_ptr<LoadFullScreenImageOperationDelegate>(self), side);
        m_job->enqueue();
    }
    void showLoadedImage(const ui::Image& image) override
    {
        // The job is over; letting it go leaves the destructor nothing to cancel.
        m_job.reset();
        setImage(image.isNull() ? settings::imageNamed("filter_none.png") : image);
    }

private:
    std::shared_ptr<LoadFullScreenImageOperation> m_job;
};

/// The tile that shows the item at `path` in `grid`, or null.
PreviewImage* tileFor(const PreviewViewController& grid, const std::filesystem::path& path)
{
    // Only tiles now on screen are searched, so an item that is scrolled out of view gives null
    // and callers have to allow for that.
    for (PreviewImage* tile : grid.visibleTiles()) {
        // A document tile is matched by its file info alone; its asset path is not tried when that
        // does not match.
        if (auto* document = dynamic_cast<DocPreviewImage*>(tile)) {
            if (document->fileInfo() && document->fileInfo()->fileName == path)
                return tile;
        } else if (tile->asset().path == path) {
            return tile;
        }
    }
    return nullptr;
}

/// Hands the clicked item to the column, flying from where its tile is.
void chooseInto(ListView& list, const PreviewViewController& grid, const ChosenItem& item)
{
    PreviewImage* tile = tileFor(grid, pathOf(item));
    // Used when the item has no visible tile: a rectangle of no size at the middle of the column's
    // top edge, from which the picture grows. `picture` then stays null, which makes addObject
    // request a preview.
    ui::Rect rect{list.bounds().width / 2, 0, 0, 0};
    ui::Image picture;
    if (tile) {
        // Converted to the column's coordinates now, while the tile is known to exist; the posted
        // call below only carries the numbers.
        rect = tile->convert(tile->bounds(), &list);
        // A tile draws its placeholder at the tile's size; the column has
        // its own size and takes the placeholder itself.
        picture = tile->showsPlaceholder() ? settings::imageNamed("filter_none.png") : tile->photoView().image();
    }
    // The column changes after the tap has been handled, as the tile pulses.
    std::weak_ptr<ui::View> weak = list.shared_from_this();
    // Item, picture and rectangle are captured by value, as the grid may have scrolled or closed
    // by then. The weak pointer was taken from a ListView, which is what makes the cast below
    // valid.
    platform::RunLoop::main().after(0, [weak, item, picture, rect] {
        if (const auto view = weak.lock())
            static_cast<ListView&>(*view).addObject(item, picture, rect);
    });
}

/// The choosing of the item at `index` and, with Shift, of those since the
/// anchor; the clicked item comes last.
std::vector<int> clickedRange(int anchor, int index, unsigned modifiers, int count)
{
    // Without Shift, or without a usable anchor, the click means just its own item.
    if (!(modifiers & ui::KShiftModifier) || anchor < 0 || anchor >= count || anchor == index)
        return {index};
    std::vector<int> range;
    // Walks towards the click in either direction: anchor 2 and index 5 give 2, 3, 4, 5, while
    // anchor 5 and index 2 give 5, 4, 3, 2. The order matters because the picker opens the last
    // item of the column.
    const int step = index > anchor ? 1 : -1;
    for (int i = anchor; i != index + step; i += step)
        range.push_back(i);
    return range;
}

/// The column stands at the right of the screen in front, under its bar.
void placeColumn(ui::View& screen, double top, ListView& list)
{
    const ui::Rect area = screen.bounds();
    // The column keeps its own width and takes the height left under the bar. On a screen of 1000
    // by 768 with a bar of 60, a column of 160 stands at x 840 and is 708 high.
    list.setFrame({area.width - list.bounds().width, top, list.bounds().width, area.height - top});
    list.setAutoresizingMask(ui::KFlexibleLeftMargin | ui::KFlexibleHeight);
    screen.addSubview(list.shared_from_this());
}

/// The Done button's action: the column finishes, if it is still there.
std::function<void()> finishingWith(const std::shared_ptr<ListView>& list)
{
    // The header's action may outlive the column, so it holds it weakly. Made from a null list,
    // the action does nothing.
    return [weak = std::weak_ptr<ListView>(list)] {
        if (const auto column = weak.lock())
            column->finishSelection();
    };
}

}  // namespace

// Gives the path that identifies an item of either kind. A null file info gives an empty path,
// which addObject refuses.
std::filesystem::path pathOf(const ChosenItem& item)
{
    if (const auto* asset = std::get_if<platform::Asset>(&item))
        return asset->path;
    const auto& info = std::get<std::shared_ptr<FileInfo>>(item);
    return info ? info->fileName : std::filesystem::path();
}

// Choosing in a grid.

void GridChoosing::clicked(ListView& list, const PreviewViewController& grid, const std::vector<ChosenItem>& items,
                           int index, unsigned modifiers)
{
    // An index that does not fit the current items is ignored and leaves the anchor as it was.
    if (index < 0 || index >= static_cast<int>(items.size()))
        return;
    // The range may include items chosen earlier, such as the anchor itself; addObject drops
    // those, and they keep their place in the column.
    for (const int i : clickedRange(m_anchor, index, modifiers, static_cast<int>(items.size())))
        chooseInto(list, grid, items[static_cast<std::size_t>(i)]);
    // A plain click moves the anchor and a Shift-click keeps it. Clicking 2, then Shift-clicking 5
    // and 8, asks for 2 to 5 and then 2 to 8. A first click with Shift sets the anchor, as there
    // is none yet.
    if (!(modifiers & ui::KShiftModifier) || m_anchor < 0)
        m_anchor = index;
}

bool GridChoosing::handleKey(ListView& list, const PreviewViewController& grid, const std::vector<ChosenItem>& items,
                             const ui::KeyEvent& key)
{
    // Only the press acts; the release is reported as not taken.
    if (!key.pressed)
        return false;
    // Keeps just these four modifiers, so other bits in the event cannot spoil the exact
    // comparisons below. Ctrl+Shift+A, for one, is not taken as Ctrl+A.
    const unsigned modifiers = key.modifiers & (ui::KControlModifier | ui::KShiftModifier | ui::KAltModifier |
                                                ui::KMetaModifier);
    if (key.key == ui::Key::KLetter && key.text == "a" && modifiers == ui::KControlModifier) {
        // Items are added in the grid's order, and those without a visible tile are included. The
        // anchor does not move.
        for (const ChosenItem& item : items)
            chooseInto(list, grid, item);
        return true;
    }
    if ((key.key == ui::Key::KReturn || key.key == ui::Key::KEnter) && modifiers == ui::KNoModifier) {
        // The column may still be taking the last click's item.
        std::weak_ptr<ui::View> weak = list.shared_from_this();
        platform::RunLoop::main().after(0, [weak] {
            if (const auto view = weak.lock())
                static_cast<ListView&>(*view).finishSelection();
        });
        return true;
    }
    return false;
}

// The column.

double ListView::width(bool tablet) { return tablet ? kTabletColumn : kPhoneColumn; }

// The kind of device is read once here and decides the tile sizes for the column's whole life. The
// background is added before the scroll view, so that the tiles are drawn over it.
ListView::ListView(const ui::Rect& frame) : ui::View(frame), m_isPad(isTablet())
{
    m_backgroundView = ui::make<ui::View>();
    m_backgroundView->setBackgroundColor(ui::Color::rgb(14, 64, 127).withAlpha(0.25));
    addSubview(m_backgroundView);
    m_scrollView = ui::make<ui::ScrollView>(bounds());
    m_scrollView->setAutoresizingMask(ui::KFlexibleSize);
    addSubview(m_scrollView);
}

void ListView::layoutSubviews()
{
    m_backgroundView->setFrame(bounds());
    m_scrollView->setFrame(bounds());
}

bool ListView::objectAlreadyExists(const ChosenItem& item) const
{
    const std::filesystem::path path = pathOf(item);
    // The kind counts as well as the path: a library photo and a document with the same path are
    // two different items.
    return std::any_of(m_items.begin(), m_items.end(), [&](const ChosenItem& chosen) {
        return chosen.index() == item.index() && pathOf(chosen) == path;
    });
}

bool ListView::addObject(const ChosenItem& item, const ui::Image& picture, ui::Rect rect)
{
    // The same item can be asked for again by a repeated click, an overlapping range or Ctrl+A. It
    // is added once, and false tells that nothing changed.
    if (pathOf(item).empty() || objectAlreadyExists(item))
        return false;
    const double side = m_isPad ? kTabletTile : kPhoneTile;
    const double gap = m_isPad ? kTabletGap : kPhoneGap;
    // Each tile stands one gap below the one before. On a phone, with tiles of 72 and gaps of 15,
    // the tops are 15, 102 and 189.
    const double top = m_previews.empty() ? gap : m_previews.back()->frame().bottom() + gap;
    // Centred, with the left edge rounded down to a whole point: a tablet's (160 - 95) / 2 = 32.5
    // becomes 32.
    const ui::Rect place{std::floor((bounds().width - side) / 2), top, side, side};

    auto preview = ui::make<ColumnPreview>(picture);
    preview->setContentMode(ui::ContentMode::KAspectFit);
    // The grids' own previews (small tiles, the default) serve from the cache.
    if (picture.isNull())
        preview->request(pathOf(item), PreviewImage::previewSide(m_isPad, false));
    // The tile takes its final frame at once but stays hidden, so an item added right after it is
    // placed below it without waiting for the animation.
    preview->setFrame(place);
    preview->setHidden(true);
    m_scrollView->addSubview(preview);
    m_scrollView->setContentSize({bounds().width, place.bottom() + kBottomMargin});
    // Items and previews grow together, so the same index means the same choice in both.
    m_items.push_back(item);
    m_previews.push_back(preview);

    // The offset that brings the new tile's end into view. A third phone tile ends at 261, plus
    // the margin of 10 makes 271: a column 200 high scrolls to 71, while one 400 high stays at 0.
    const double end = std::max(0.0, place.bottom() + kBottomMargin - m_scrollView->bounds().height);
    std::weak_ptr<ui::ImageView> weak = preview;
    const ui::ScrollView* scroll = m_scrollView.get();
    ui::animate(
        kScrollTime, [&] { m_scrollView->setContentOffset({0, end}); },
        [weak, scroll, rect, place](bool) {
            // The column may have been closed while it scrolled, and the flight is then skipped.
            const auto tile = weak.lock();
            if (!tile)
                return;
            // From where it was clicked, in the column's scrolled points.
            const ui::Point offset = scroll->contentOffset();
            // The tile jumps to its starting place without animation, or the jump itself would be
            // seen. `rect` is in the column's own coordinates and the tile lies in the scrolled
            // content, so the offset is added: y 50 with an offset of 71 becomes 121.
            ui::performWithoutAnimation([&] {
                tile->setFrame({rect.x + offset.x, rect.y + offset.y, rect.width, rect.height});
                tile->setHidden(false);
            });
            ui::animate(kFlyTime, [&] { tile->setFrame(place); });
        });
    return true;
}

void ListView::finishSelection()
{
    // With nothing chosen, Done has no effect and the screens stay up. The choice is not cleared
    // here.
    if (m_delegate && !m_items.empty())
        m_delegate->onSelectDone(*this);
}

// The album list.

AlbumsMultiselectViewController::AlbumsMultiselectViewController(AlbumsViewControllerDelegate* delegate,
                                                                 ListViewDelegate* listViewDelegate,
                                                                 std::uint16_t selectionMode,
                                                                 platform::PhotoLibrary library,
                                                                 DocumentsFolders documents)
    : AlbumsViewController(delegate, selectionMode, std::move(library), std::move(documents)),
      m_offset(ListView::width(isTablet())), m_listViewDelegate(listViewDelegate)
{
}

void AlbumsMultiselectViewController::viewWillAppear(bool animated)
{
    AlbumsViewController::viewWillAppear(animated);
    // Made at the first appearance only, so coming back from a grid finds the earlier choices
    // still there. The grids receive this same list when they are made, which is why it has to
    // exist before one is opened.
    if (!m_listView)
        m_listView = ui::make<ListView>(ui::Rect{0, 0, m_offset, view().bounds().height});
    m_listView->setDelegate(m_listViewDelegate);
    // Repeated at each appearance, because a grid that was opened in between has put the column on
    // its own screen.
    placeColumn(view(), header().height(), *m_listView);
}

std::shared_ptr<ui::ViewController> AlbumsMultiselectViewController::makeAlbumGrid(const platform::Album* album)
{
    // A null album asks for one grid over the groups of the whole list. Either way the grid shares
    // the column and has this list as its parent delegate.
    auto grid = album ? std::make_shared<PreviewMultiselectViewController>(*album, m_selectionMode, this, m_iconSize,
                                                                           m_listView)
                      : std::make_shared<PreviewMultiselectViewController>(assetGroups(), m_selectionMode, this,
                                                                           m_iconSize, m_listView);
    grid->setDelegate_2(m_delegate);
    return grid;
}

std::shared_ptr<ui::ViewController> AlbumsMultiselectViewController::makeDocumentsGrid()
{
    // Documents go into the same column as photos, so one choice can mix both kinds.
    return std::make_shared<DocumentsMultiselectViewController>(documentsManager(), this, m_selectionMode,
                                                                m_delegate, m_listView);
}

// The grids.

PreviewMultiselectViewController::PreviewMultiselectViewController(platform::Album album,
                                                                   std::uint16_t selectionMode,
                                                                   PreviewViewControllerDelegate* delegate,
                                                                   int iconSize, std::shared_ptr<ListView> listView)
    : PreviewViewController(std::move(album), selectionMode, delegate, iconSize), m_listView(std::move(listView))
{
}

PreviewMultiselectViewController::PreviewMultiselectViewController(std::vector<platform::Album> groups,
                                                                   std::uint16_t selectionMode,
                                                                   PreviewViewControllerDelegate* delegate,
                                                                   int iconSize, std::shared_ptr<ListView> listView)
    : PreviewViewController(std::move(groups), selectionMode, delegate, iconSize), m_listView(std::move(listView))
{
}

void PreviewMultiselectViewController::viewWillAppear(bool animated)
{
    PreviewViewController::viewWillAppear(animated);
    // Puts the shared column on this screen each time it comes to the front. A grid made without a
    // column goes on without one.
    if (m_listView)
        placeColumn(view(), header().height(), *m_listView);
}

std::vector<ChosenItem> PreviewMultiselectViewController::chosenItems() const
{
    // Wraps each asset as a ChosenItem in the grid's order, so an index from a click is valid in
    // the result too.
    return {assets().begin(), assets().end()};
}

bool PreviewMultiselectViewController::handleKey(const ui::KeyEvent& key)
{
    // Without a column no key is taken, and the caller may use it elsewhere.
    return m_listView && m_choosing.handleKey(*m_listView, *this, chosenItems(), key);
}

bool PreviewMultiselectViewController::imageSelectedWithAsset(int index, const platform::Asset& asset, ui::Rect, int)
{
    if (m_listView) {
        // The modifiers held during the tap are kept by the tile. If no visible tile shows the
        // asset, the click counts as one without modifiers.
        const PreviewImage* tile = tileFor(*this, asset.path);
        m_choosing.clicked(*m_listView, *this, chosenItems(), index, tile ? tile->tapModifiers() : 0);
    }
    // The tile deselects and pulses; nothing opens, and the next click counts.
    setIsSelected(false);
    return false;
}

void PreviewMultiselectViewController::addHeaderActions(BrowseHeader::Actions& actions)
{
    // The action holds the column weakly, so the header does not keep it alive.
    actions.done = finishingWith(m_listView);
}

double PreviewMultiselectViewController::sideColumnWidth() const
{
    // Follows the column's real width, and is 0 for a grid without one.
    return m_listView ? m_listView->bounds().width : 0;
}

// The column is shared, not copied: choices made here show up in the photo grids as well.
DocumentsMultiselectViewController::DocumentsMultiselectViewController(
    DocumentsManager* manager, PreviewViewControllerDelegate* parentDelegate, std::uint16_t selectionMode,
    AlbumsViewControllerDelegate* albumsDelegate, std::shared_ptr<ListView> listView)
    : DocumentsViewController(manager, parentDelegate, selectionMode, albumsDelegate), m_listView(std::move(listView))
{
}

void DocumentsMultiselectViewController::viewWillAppear(bool animated)
{
    DocumentsViewController::viewWillAppear(animated);
    // The column moves to this screen after the base class has prepared it, since its top is the
    // header's height.
    if (m_listView)
        placeColumn(view(), header().height(), *m_listView);
}

std::vector<ChosenItem> DocumentsMultiselectViewController::chosenItems() const
{
    // Copies the shared pointers in the order of the grid, so positions match the index that a
    // click reports.
    return {items().begin(), items().end()};
}

bool DocumentsMultiselectViewController::handleKey(const ui::KeyEvent& key)
{
    // Each grid has its own m_choosing, so the anchor of a Shift range does not carry over from
    // another grid.
    return m_listView && m_choosing.handleKey(*m_listView, *this, chosenItems(), key);
}

bool DocumentsMultiselectViewController::imageSelectedWithFileInfo(int index, const std::shared_ptr<FileInfo>& info,
                                                                   ui::Rect, int)
{
    // A document without file info has no path to be identified by, so the click adds nothing.
    if (m_listView && info) {
        const PreviewImage* tile = tileFor(*this, info->fileName);
        m_choosing.clicked(*m_listView, *this, chosenItems(), index, tile ? tile->tapModifiers() : 0);
    }
    // Cleared even when nothing was added, so the next click is not taken for a second one on an
    // open selection.
    setIsSelected(false);
    return false;
}

void DocumentsMultiselectViewController::addHeaderActions(BrowseHeader::Actions& actions)
{
    // Uses the same finish as the photo grids: the list's delegate is told whichever screen Done
    // was pressed on.
    actions.done = finishingWith(m_listView);
}

double DocumentsMultiselectViewController::sideColumnWidth() const
{
    return m_listView ? m_listView->bounds().width : 0;
}

}  // namespace browse
