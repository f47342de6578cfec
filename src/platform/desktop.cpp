#include "platform/desktop.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QProcess>
#include <QStringList>
#include <QUrl>

namespace platform {

namespace {

std::function<std::optional<std::filesystem::path>(const FileRequest&)>& chooser()
{
    static std::function<std::optional<std::filesystem::path>(const FileRequest&)> replacement;
    return replacement;
}

}  // namespace

bool openExternal(const std::string& url)
{
    const QUrl address = QUrl::fromUserInput(QString::fromStdString(url));
    return address.isValid() && QDesktopServices::openUrl(address);
}

bool startDetached(const std::string& program, const std::vector<std::string>& arguments)
{
    QStringList list;
    for (const auto& argument : arguments)
        list.push_back(QString::fromStdString(argument));
    return QProcess::startDetached(QString::fromStdString(program), list);
}

std::optional<std::filesystem::path> chooseFileToOpen(const FileRequest& request)
{
    if (chooser())
        return chooser()(request);
    QStringList patterns;
    for (const auto& pattern : request.patterns)
        patterns.push_back(QString::fromStdString(pattern));
    const QString filter = patterns.isEmpty() ? QString() : QStringLiteral("Photos (%1)").arg(patterns.join(' '));
    const QString chosen = QFileDialog::getOpenFileName(nullptr, QString::fromStdString(request.title),
                                                        QString::fromStdString(request.folder.string()), filter);
    if (chosen.isEmpty())
        return std::nullopt;
    return std::filesystem::path(chosen.toStdString());
}

void setFileChooser(std::function<std::optional<std::filesystem::path>(const FileRequest&)> replacement)
{
    chooser() = std::move(replacement);
}

}  // namespace platform
