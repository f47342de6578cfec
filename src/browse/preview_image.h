#pragma once

#include "browse/documents_manager.h"
#include "browse/preview_loading.h"
#include "platform/photo_library.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"

#include <cstdint>
#include <memory>

namespace browse {

/// What a thumbnail tile tells the grid it lies in. Main thread.
class PreviewImageDelegate {
public:
    virtual ~PreviewImageDelegate() = default;
    /// A library photo was tapped; `rect` is the tile's frame in its row.
    /// False makes the tile give up its selection and pulse.
    virtual bool imageSelectedWithAsset(int index, const platform::Asset& asset, ui::Rect rect, int row)
    {
        (void)index, (void)asset, (void)rect, (void)row;
        return true;
    }
    /// A document was tapped.
    virtual bool imageSelectedWithFileInfo(int index, const std::shared_ptr<FileInfo>& info, ui::Rect rect, int row)
    {
        (void)index, (void)info, (void)rect, (void)row;
        return true;
    }
    /// Whether a tile is being handled already.
    virtual bool getIsSelected() = 0;
    virtual void setIsSelected(bool selected) = 0;
};

/// One thumbnail of a photo grid: the photo framed in white on the tile's
/// background, with the file's extension under it. The picture comes from
/// the preview cache at once when it is there, else from a queued job; the
/// tile shows its frame and label meanwhile. A tap starts opening through
/// the delegate and highlights the tile. Main thread.
class PreviewImage : public ui::View, public LoadFullScreenImageOperationDelegate {
public:
    PreviewImage(platform::Asset asset, std::int64_t index, bool deviceEqualsPad, int row, bool aspectRatio,
                 double previewSide);
    ~PreviewImage() override;

    void setDelegate(PreviewImageDelegate* delegate) { m_delegate = delegate; }
    const platform::Asset& asset() const { return m_asset; }
    std::int64_t index() const { return m_index; }
    int row() const { return m_row; }
    bool isSelected() const { return m_isSelected; }
    /// The keyboard modifiers held at the last click on the tile.
    unsigned tapModifiers() const { return m_tapModifiers; }
    /// The size of the picture shown; zero while there is none.
    ui::Size imageSize() const { return m_imgSize; }
    /// No picture could be made: the placeholder shows.
    bool showsPlaceholder() const { return m_placeholder; }
    /// The tile's background picture, which grows while the tile is selected.
    const ui::ImageView& backgroundPicture() const { return *m_blueBgImageView; }
    const ui::ImageView& photoView() const { return *m_imgView; }
    const ui::View& frameView() const { return *m_backgroundView; }
    const ui::Label& extensionLabel() const { return *m_extensionLabel; }

    /// The tap: ignored while this or another tile is being handled.
    void imageSelected();
    void select();
    void deselect();
    void pulseAnimated();
    void showLoadedImage(const ui::Image& image) override;

    /// The side in pixels of the previews the grid's tiles ask for.
    static double previewSide(bool deviceEqualsPad, bool largeIcons);

protected:
    /// For the document tile, which has no asset.
    PreviewImage(std::int64_t index, bool deviceEqualsPad, int row);
    void layoutSubviews() override;
    void didMoveToWindow() override;
    /// Builds the subviews and shows what `getImage` answers.
    void loadImageWithAspectRatio();
    /// The picture to show now, or null while one is being made.
    virtual ui::Image getImage();
    /// Reports the tap to the delegate.
    virtual bool selectImage();
    void setPicture(const ui::Image& image);
    double labelHeight() const;

    PreviewImageDelegate* m_delegate = nullptr;
    std::int64_t m_index = 0;
    int m_row = 0;
    bool m_deviceEqualsPad = false;
    bool m_isAspectRatio = true;
    bool m_isSelected = false;
    unsigned m_tapModifiers = 0;
    bool m_cut = false;
    bool m_placeholder = false;
    ui::Size m_imgSize;
    double m_previewSide = 400;
    std::shared_ptr<ui::ImageView> m_blueBgImageView;
    std::shared_ptr<ui::View> m_backgroundView;
    std::shared_ptr<ui::ImageView> m_imgView;
    std::shared_ptr<ui::Label> m_extensionLabel;
    std::shared_ptr<ui::View> m_pulse;

private:
    void startAnimate();
    void requestPreview();

    platform::Asset m_asset;
    bool m_requested = false;
    std::shared_ptr<LoadFullScreenImageOperation> m_loadOperation;
};

/// A document's tile: its picture is the cached thumbnail, the file itself
/// when it is small, the placeholder when none can be made, or a spinner
/// until the background thumbnail maker delivers one. Main thread.
class DocPreviewImage final : public PreviewImage {
public:
    DocPreviewImage(std::shared_ptr<FileInfo> info, std::int64_t index, bool deviceEqualsPad, int row,
                    std::filesystem::path thumbnailCache, double pixelBudget);

    const std::shared_ptr<FileInfo>& fileInfo() const { return m_fileInfo; }
    bool isWaitingForThumbnail() const { return m_actView && m_actView->isAnimating(); }
    /// The thumbnail maker's delivery; null shows the placeholder.
    void updateImage(const ui::Image& image);

protected:
    void layoutSubviews() override;
    void didMoveToWindow() override;
    ui::Image getImage() override;
    bool selectImage() override;

private:
    void queueThumbnail();

    std::shared_ptr<FileInfo> m_fileInfo;
    std::filesystem::path m_cache;
    double m_pixelBudget;
    bool m_needsThumbnail = false;
    std::shared_ptr<ui::ActivityIndicator> m_actView;
};

}  // namespace browse
