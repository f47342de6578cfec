/*
 * Lays the manifest's pictures out in a fixed grid on one image and saves it as a PNG. Each
 * manifest row takes one cell, filled left to right and then down, with its pictures side by side
 * above two lines of text. The pictures are read back from the bundle folder, so they must have
 * been built first.
 */
#include "sheet.h"

#include <QFont>
#include <QImage>
#include <QPainter>

#include "palette.h"

namespace assetbuilder {
namespace {

constexpr int kColumns = 6;
constexpr int kCellWidth = 220;
constexpr int kPictureBox = 120;
constexpr int kLabelHeight = 34;
constexpr int kMargin = 16;

// Two dark tones behind each picture, so that translucency shows.
void drawCheckerboard(QPainter& painter, QRect area)
{
    constexpr int kSquare = 8;
    const QColor dark(30, 41, 78);
    const QColor light(44, 58, 100);
    // The clip trims squares that overrun the area's right and bottom edges; restoring lifts it
    // again before the picture and labels are drawn.
    painter.save();
    painter.setClipRect(area);
    for (int y = area.top(); y < area.bottom(); y += kSquare)
        for (int x = area.left(); x < area.right(); x += kSquare)
            painter.fillRect(QRect(x, y, kSquare, kSquare),
                ((x - area.left()) / kSquare + (y - area.top()) / kSquare) % 2 ? light : dark);
    painter.restore();
}

} // namespace

bool writeContactSheet(const resources::Manifest& manifest, const std::filesystem::path& bundle,
    const std::filesystem::path& sheet)
{
    // Rounds up, so a partly filled last row still gets its height: 13 entries give (13 + 5) / 6 =
    // 3 rows.
    const int rows = (static_cast<int>(manifest.rows.size()) + kColumns - 1) / kColumns;
    const int cellHeight = kPictureBox + kLabelHeight;
    QImage image(kMargin * 2 + kColumns * kCellWidth, kMargin * 2 + std::max(rows, 1) * cellHeight,
        QImage::Format_ARGB32_Premultiplied);
    const Palette palette = normalPalette();
    image.fill(palette.navy);
    QPainter painter(&image);
    painter.setRenderHints(
        QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    QFont font(QStringLiteral("Inter"));
    font.setPixelSize(12);
    painter.setFont(font);

    for (std::size_t i = 0; i < manifest.rows.size(); ++i) {
        const auto& row = manifest.rows[i];
        const QRect cell(kMargin + static_cast<int>(i % kColumns) * kCellWidth,
            kMargin + static_cast<int>(i / kColumns) * cellHeight, kCellWidth, cellHeight);
        const auto pictures = row.pictureNames();
        // Two pictures get 110 pixels each, a single one the full 220.
        const int slot = kCellWidth / static_cast<int>(pictures.size());
        for (std::size_t p = 0; p < pictures.size(); ++p) {
            const QImage picture(
                QString::fromStdString((bundle / resources::doubleScaleName(pictures[p])).string()));
            // One unreadable picture abandons the whole sheet, and nothing is written.
            if (picture.isNull())
                return false;
            // Bounding by the picture's own size means small pictures are never enlarged. In a
            // 110-pixel slot, a 400 × 200 picture is bounded to 102 × 112 and then fitted as 102 ×
            // 51.
            const QSize size
                = picture.size().boundedTo(QSize(slot - 8, kPictureBox - 8)).expandedTo(QSize(1, 1));
            const QSize fitted = picture.size().scaled(size, Qt::KeepAspectRatio);
            const QRect target(cell.left() + static_cast<int>(p) * slot + (slot - fitted.width()) / 2,
                cell.top() + (kPictureBox - fitted.height()) / 2, fitted.width(), fitted.height());
            // The 4-pixel border uses up the 8 pixels held back above, so neighbouring backgrounds
            // don't overlap.
            drawCheckerboard(painter, target.adjusted(-4, -4, 4, 4));
            painter.drawImage(target, picture);
        }
        painter.setPen(palette.line);
        painter.drawText(QRect(cell.left(), cell.top() + kPictureBox, kCellWidth, kLabelHeight / 2),
            Qt::AlignHCenter | Qt::AlignTop, QString::fromStdString(row.name));
        painter.setPen(palette.divider);
        painter.drawText(
            QRect(cell.left(), cell.top() + kPictureBox + kLabelHeight / 2, kCellWidth, kLabelHeight / 2),
            Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("%1 × %2 pt").arg(row.width).arg(row.height));
    }
    painter.end();
    return image.save(QString::fromStdString(sheet.string()), "png");
}

} // namespace assetbuilder
