/*
 * Carries pictures and text between the program and Qt's clipboard, converting them at the border;
 * no copy is kept here, so each call sees what the clipboard holds at that moment.
 */
#include "platform/clipboard.h"

#include "platform/ui/qt_bridge.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace platform {

bool clipboardHasImage()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // mimeData() may give a null pointer, hence the test before it is asked.
    return data && data->hasImage();
}

ui::Image clipboardImage()
{
    const QImage image = QGuiApplication::clipboard()->image();
    if (image.isNull())
        return {};
    return ui::imageFromQt(image);
}

void setClipboardImage(const ui::Image& image)
{
    QGuiApplication::clipboard()->setImage(ui::qtImage(image));
}

void setClipboardText(const std::string& text) { QGuiApplication::clipboard()->setText(QString::fromStdString(text)); }

std::string clipboardText() { return QGuiApplication::clipboard()->text().toStdString(); }

}  // namespace platform
