/*
 * Builds the thumbnail tiles of the photo and document grids and reports taps on them. Building a
 * tile asks the virtual getImage for a picture and hands the answer to setPicture, which records
 * its size and asks for layout. Without a picture, the tile queues a job once it is in a window,
 * and the result comes back through showLoadedImage or updateImage. A tap highlights the tile
 * first and calls the delegate on a later turn of the main run loop; a refusal takes the selection
 * back. Tiles must be held by a shared pointer before they enter a window, because the jobs take
 * weak references to them.
 */
#include "browse/preview_image.h"

#include "browse/browse_layout.h"
#include "imageio/thumbnail_creator.h"
#include "platform/run_loop.h"
#include "platform/ui/font.h"
#include "platform/ui/gesture_recognizer.h"
#include "settings/bundle_images.h"
#include "settings/settings.h"

#include <cmath>

namespace browse {

namespace {

constexpr const char* kLabelFont = "NeoSansW1G-Medium";
constexpr double kLabelFontSize = 12;
/// The white border round the photo.
constexpr double kBorder = 2;
/// How much a tapped tile's background grows.
constexpr double kSelectedScale = 1.05;
constexpr double kHighlightSeconds = 0.4;
/// The tile's plate is drawn from its corners and edges at their own pixels
/// whatever the tile's size: its rounded rim stays as sharp and as thin on
/// a large tile as on a small one.
constexpr double kPlateCaps = 10;
/// The placeholder drawn for the picture area of a small and of a large
/// tile, each at the size it shows there.
constexpr const char* kPlaceholders[] = {"filter_none_small.png", "filter_none_large.png"};

ui::Image picture(const char* name) { return settings::imageNamed(name); }

ui::Image plate(const char* name)
{
    return picture(name).resizable({kPlateCaps, kPlateCaps, kPlateCaps, kPlateCaps});
}

/// The placeholder's picture that suits a picture area `side` points wide.
ui::Image placeholderFor(double side)
{
    ui::Image best;
    for (const char* name : kPlaceholders) {
        ui::Image image = picture(name);
        // The nearest width wins and a missing picture is skipped. With pictures 100 and 200 wide,
        // a side of 160 takes the second (40 away against 60); at 150 the strict comparison keeps
        // the first.
        if (!image.isNull() &&
            (best.isNull() || std::abs(image.size().width - side) < std::abs(best.size().width - side)))
            best = std::move(image);
    }
    return best.isNull() ? picture("filter_none.png") : best;
}

}  // namespace

// The tile's longer side in pixels, rounded up: 130 points at scale 2 are 260 pixels and give 300,
// while 150 points are exactly 300 and stay there.
double PreviewImage::previewSide(bool deviceEqualsPad, bool largeIcons)
{
    const layout::TileFrame tile = layout::photoTile(deviceEqualsPad, largeIcons);
    const double scale = settings::PictureDevice::current().retina ? 2 : 1;
    // Whole hundreds, so that tiles of a size share their cache entries.
    return std::ceil(std::max(tile.width, tile.height) * scale / 100) * 100;
}

PreviewImage::PreviewImage(platform::Asset asset, std::int64_t index, bool deviceEqualsPad, int row, bool aspectRatio,
                           double previewSide)
    : m_index(index), m_row(row), m_deviceEqualsPad(deviceEqualsPad), m_isAspectRatio(aspectRatio),
      m_previewSide(previewSide), m_asset(std::move(asset))
{
    // This creates the label, so the extension can be set only after it. Called from this
    // constructor, getImage is this class's own version, which needs m_asset and m_previewSide
    // already set.
    loadImageWithAspectRatio();
    m_extensionLabel->setText(m_asset.extension);
}

// Builds no subviews: a virtual call from here would not reach the derived getImage. The derived
// constructor calls loadImageWithAspectRatio itself once its own fields are set.
PreviewImage::PreviewImage(std::int64_t index, bool deviceEqualsPad, int row)
    : m_index(index), m_row(row), m_deviceEqualsPad(deviceEqualsPad)
{
}

PreviewImage::~PreviewImage()
{
    // Set only between the request and its delivery, since showLoadedImage drops it.
    if (m_loadOperation)
        m_loadOperation->cancel();
}

double PreviewImage::labelHeight() const { return settings::PictureDevice::current().tablet ? 30 : 26; }

void PreviewImage::loadImageWithAspectRatio()
{
    // Neighbouring indexes alternate between two plates: index 3 gets the first, index 4 the
    // second. The highlighted plate is the same for both.
    const ui::Image background = plate(m_index % 2 != 0 ? "picture_bg_1.png" : "picture_bg_2.png");
    m_blueBgImageView = ui::make<ui::ImageView>(background);
    m_blueBgImageView->setHighlightedImage(plate("picture_bg_2_highlighted.png"));
    m_blueBgImageView->setFrame({{0, 0}, background.size()});
    addSubview(m_blueBgImageView);

    m_backgroundView = ui::make<ui::View>();
    m_backgroundView->setBackgroundColor(ui::Color::white(1));
    m_imgView = ui::make<ui::ImageView>();
    m_imgView->setContentMode(ui::ContentMode::KScaleToFill);
    m_blueBgImageView->addSubview(m_backgroundView);
    m_blueBgImageView->addSubview(m_imgView);

    m_extensionLabel = ui::make<ui::Label>();
    m_extensionLabel->setFont(ui::Font::named(kLabelFont, kLabelFontSize));
    m_extensionLabel->setTextColor(ui::Color::white(1));
    m_extensionLabel->setAlignment(ui::TextAlignment::KLeft);
    m_blueBgImageView->addSubview(m_extensionLabel);

    setPicture(getImage());

    auto tap = std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer& recognizer) {
        // Stored before the tap is handled, so that tapModifiers already answers for this click
        // when the delegate is called.
        m_tapModifiers = static_cast<ui::TapGestureRecognizer&>(recognizer).modifiers();
        imageSelected();
    });
    addGestureRecognizer(tap);
}

// Null here leads to requestPreview, which passes the same side to its job.
ui::Image PreviewImage::getImage() { return readyPreview(m_asset, m_previewSide); }

void PreviewImage::setPicture(const ui::Image& image)
{
    m_imgView->setImage(image);
    // A zero size marks a tile without a picture; didMoveToWindow and the document tile's
    // constructor test for it.
    m_imgSize = image.isNull() ? ui::Size{} : image.size();
    // The placeholder stands on the tile without the photo's white border.
    m_backgroundView->setHidden(image.isNull() || m_placeholder);
    setNeedsLayout();
}

void PreviewImage::didMoveToWindow()
{
    // m_requested is never cleared, so a tile that leaves and re-enters a window does not ask
    // twice.
    if (window() && m_imgSize.width <= 0 && !m_requested)
        requestPreview();
}

void PreviewImage::requestPreview()
{
    m_requested = true;
    // shared_from_this works only once a shared pointer owns the tile, so this cannot run from the
    // constructor. The job gets a weak pointer and does not keep the tile alive.
    const auto self = std::static_pointer_cast<PreviewImage>(shared_from_this());
    m_loadOperation = LoadFullScreenImageOperation::withAsset(
        m_asset, std::weak_ptr<LoadFullScreenImageOperationDelegate>(self), m_previewSide);
    m_loadOperation->enqueue();
}

void PreviewImage::showLoadedImage(const ui::Image& image)
{
    m_loadOperation.reset();
    // Set before setPicture, which reads it to decide whether the white border shows.
    m_placeholder = image.isNull();
    setPicture(m_placeholder ? picture("filter_none.png") : image);
}

void PreviewImage::layoutSubviews()
{
    const ui::Size size = bounds().size();
    // The background takes the tile's bounds, also while the highlight has
    // grown it: its frame then is only the grown box.
    m_blueBgImageView->setBounds({{0, 0}, size});
    m_blueBgImageView->setCenter({size.width / 2, size.height / 2});
    const double label = labelHeight();
    // Also writes m_cut, which picks the content mode below, so this call has to come first.
    const ui::Rect photo = layout::previewFrame(size, m_imgSize, m_deviceEqualsPad, label, &m_cut);
    m_imgView->setFrame(photo);
    m_imgView->setContentMode(m_cut ? ui::ContentMode::KAspectFit : ui::ContentMode::KScaleToFill);
    // The placeholder keeps the size it was recorded with; what is drawn is
    // the same picture made for the area it fills, not a small one enlarged.
    if (m_placeholder) {
        ui::Image shown = placeholderFor(photo.width);
        // Replaced only when the data differs, so repeated layouts at one size do not set the same
        // picture again. m_imgSize is left alone, which keeps the frame computed above stable.
        if (shown.data() != m_imgView->image().data())
            m_imgView->setImage(std::move(shown));
    }
    // The border is a white view behind the photo, larger on every side: a photo of 100 by 80 at
    // (10, 12) gets a box of 104 by 84 at (8, 10).
    m_backgroundView->setFrame(
        {photo.x - kBorder, photo.y - kBorder, photo.width + 2 * kBorder, photo.height + 2 * kBorder});
    m_extensionLabel->setFrame({10, size.height - label, size.width - 20, label});
    if (m_pulse)
        m_pulse->setFrame(m_blueBgImageView->frame());
}

void PreviewImage::imageSelected()
{
    // The first test covers this tile, the second the whole grid; both must be clear for a tap to
    // count.
    if (m_isSelected || (m_delegate && m_delegate->getIsSelected()))
        return;
    // The highlighted plate grows past the tile, so it has to lie above its neighbours: 100 points
    // become 105, 2.5 over each edge.
    if (superview())
        superview()->bringSubviewToFront(this);
    if (m_delegate)
        m_delegate->setIsSelected(true);
    Settings& settings = Settings::sharedSettings();
    // Recorded before the delegate is asked, so a refused tap changes these settings too.
    settings.setLastSelectedImageRow(m_row);
    settings.setLastSelectedImageIndex(static_cast<int>(m_index));
    select();
    // The grid's answer comes once the highlight has started.
    const auto self = std::static_pointer_cast<PreviewImage>(shared_from_this());
    // Only a weak pointer is kept: if the grid drops the tile before this runs, nothing is
    // reported.
    platform::RunLoop::main().after(0, [weak = std::weak_ptr<PreviewImage>(self)] {
        const std::shared_ptr<PreviewImage> tile = weak.lock();
        if (!tile)
            return;
        // On true the tile stays selected and ignores further taps until deselect is called.
        if (!tile->selectImage()) {
            tile->deselect();
            tile->pulseAnimated();
        }
    });
}

bool PreviewImage::selectImage()
{
    breakSharedThumbnailCreator();
    if (!m_delegate)
        return false;
    // The size comes from the bounds, which the highlight's scaling leaves alone; the plate's
    // frame would be 5% too large.
    const ui::Rect rect{frame().x, frame().y, m_blueBgImageView->bounds().width, m_blueBgImageView->bounds().height};
    return m_delegate->imageSelectedWithAsset(static_cast<int>(m_index), m_asset, rect, m_row);
}

void PreviewImage::select()
{
    m_isSelected = true;
    startAnimate();
}

void PreviewImage::startAnimate()
{
    if (!m_blueBgImageView)
        return;
    // Only the plate is scaled, with the photo and label inside it; the tile's own frame keeps its
    // place in the row.
    ui::animate(0.2, [this] { m_blueBgImageView->setTransform(ui::Transform::scale(kSelectedScale, kSelectedScale)); });
    // The highlighted picture comes without a transition, inside a 0.4 s
    // animation repeated once: two cycles.
    ui::AnimationOptions twice;
    twice.repeatCount = 2;
    ui::animate(kHighlightSeconds, [this] { m_blueBgImageView->setHighlighted(true); }, {}, twice);
}

void PreviewImage::deselect()
{
    setAlpha(1);
    if (m_blueBgImageView) {
        m_blueBgImageView->setHidden(false);
        // After a refused tap the growth and highlight have only just started, so they are removed
        // before the resting state is set. Only the tile's own flag is cleared here, not the
        // delegate's.
        m_blueBgImageView->removeAllAnimations();
        m_blueBgImageView->setTransform(ui::Transform::identity());
        m_blueBgImageView->setHighlighted(false);
    } else {
        removeAllAnimations();
    }
    m_isSelected = false;
}

void PreviewImage::pulseAnimated()
{
    if (!m_pulse) {
        m_pulse = ui::make<ui::View>();
        m_pulse->setBackgroundColor(ui::Color::white(0));
        m_pulse->setUserInteractionEnabled(false);
        addSubview(m_pulse);
    }
    m_pulse->setFrame(m_blueBgImageView->frame());
    m_pulse->setAlpha(0);
    m_blueBgImageView->setHighlighted(true);
}

// Documents.

DocPreviewImage::DocPreviewImage(std::shared_ptr<FileInfo> info, std::int64_t index, bool deviceEqualsPad, int row,
                                 std::filesystem::path thumbnailCache, double pixelBudget)
    : PreviewImage(index, deviceEqualsPad, row), m_fileInfo(std::move(info)), m_cache(std::move(thumbnailCache)),
      m_pixelBudget(pixelBudget)
{
    // Runs in this body, when m_fileInfo and m_pixelBudget are set and getImage resolves to the
    // document version.
    m_isAspectRatio = true;
    loadImageWithAspectRatio();
    if (m_imgSize.width <= 0) {
        m_actView = ui::make<ui::ActivityIndicator>(20);
        m_blueBgImageView->addSubview(m_actView);
        m_actView->startAnimating();
        m_backgroundView->setHidden(true);
    }
    m_extensionLabel->setText(m_fileInfo->fileExtension);
}

ui::Image DocPreviewImage::getImage()
{
    switch (decideThumbnailSource(*m_fileInfo, m_pixelBudget)) {
    case ThumbnailSource::KCached: {
        ui::Image image = ui::Image::fromFile(m_fileInfo->thumbnailName);
        if (!image.isNull())
            return image;
        // Gone or damaged since the scan: made again.
        m_fileInfo->thumbnailExists = false;
        // The answer is dropped, as a thumbnail is requested in either case. The call follows the
        // cleared flag, so it judges the file as having no thumbnail, and queueThumbnail later
        // reads its name and scale from this same record.
        decideThumbnailSource(*m_fileInfo, m_pixelBudget);
        m_needsThumbnail = true;
        return {};
    }
    case ThumbnailSource::KPlaceholder:
        // setPicture runs right after this returns and needs the flag to leave out the border.
        m_placeholder = true;
        return picture("filter_none.png");
    case ThumbnailSource::KItself: {
        ui::Image image = ui::Image::fromFile(m_fileInfo->fileName);
        if (!image.isNull())
            return image;
        // The file could not be shown as a picture, so it goes the way of KMake.
        m_fileInfo->showsItself = false;
        m_needsThumbnail = true;
        return {};
    }
    case ThumbnailSource::KMake:
        // Only noted here: queueing needs shared_from_this, which is not available during
        // construction.
        m_needsThumbnail = true;
        return {};
    }
    return {};
}

void DocPreviewImage::didMoveToWindow()
{
    // Replaces the base version without calling it, so a document tile never starts the photo job,
    // for which it has no asset.
    if (window() && m_needsThumbnail)
        queueThumbnail();
}

void DocPreviewImage::queueThumbnail()
{
    m_needsThumbnail = false;
    const auto self = std::static_pointer_cast<DocPreviewImage>(shared_from_this());
    ThumbnailBackgroundCreator::Request request;
    request.fileName = m_fileInfo->fileName;
    request.thumbnailName = m_fileInfo->thumbnailName;
    request.scaleFactor = static_cast<float>(m_fileInfo->scaleFactor);
    // The record is held strongly and the tile weakly: the thumbnail's outcome is noted even when
    // the tile is gone.
    request.update = [weak = std::weak_ptr<DocPreviewImage>(self), info = m_fileInfo](const imageio::RgbaImage* made) {
        ui::Image image;
        // The pixels become an image here, so the posted task does not carry the `made` pointer
        // beyond this call.
        if (made)
            image = ui::Image::fromRGBA(made->size.width, made->size.height, made->pixels);
        platform::RunLoop::main().post([weak, info, image] {
            info->thumbnailExists = !image.isNull();
            if (const std::shared_ptr<DocPreviewImage> tile = weak.lock())
                tile->updateImage(image);
        });
    };
    sharedThumbnailCreator(m_cache).addFile(std::move(request));
}

void DocPreviewImage::updateImage(const ui::Image& image)
{
    m_placeholder = image.isNull();
    setPicture(m_placeholder ? picture("filter_none.png") : image);
    // Exists only if the tile was built without a picture.
    if (m_actView) {
        m_actView->stopAnimating();
        m_actView->setHidden(true);
    }
    m_backgroundView->setHidden(m_placeholder);
    setNeedsLayout();
}

void DocPreviewImage::layoutSubviews()
{
    PreviewImage::layoutSubviews();
    if (m_actView) {
        const ui::Size size = bounds().size();
        // The spinner is centred in the space above the label: a tile of 120 by 146 with a
        // 26-point label leaves 100 by 100 at (10, 10), which puts it at (50, 50).
        const ui::Rect area{10, 10, size.width - 20, size.height - 20 - labelHeight()};
        m_actView->setFrame({area.x + (area.width - 20) / 2, area.y + (area.height - 20) / 2, 20, 20});
    }
}

bool DocPreviewImage::selectImage()
{
    // Opening comes first: the thumbnail maker stops after its current file.
    breakSharedThumbnailCreator();
    if (!m_delegate)
        return false;
    const ui::Rect rect{frame().x, frame().y, m_backgroundView->bounds().width, m_backgroundView->bounds().height};
    return m_delegate->imageSelectedWithFileInfo(static_cast<int>(m_index), m_fileInfo, rect, m_row);
}

}  // namespace browse
