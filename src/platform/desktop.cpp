/*
 * Hands work to the desktop: opening addresses and files, composing mail, starting programs and
 * choosing files. Opening, composing and choosing each look first for a replacement function, kept
 * in a static slot that the matching setter fills, and turn to Qt or an external program only when
 * the slot is empty. Mail and files are checked before that choice, so a replacement sees only
 * requests that passed. External programs go through startDetached, so true means started and not
 * finished.
 */
#include "platform/desktop.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QSysInfo>
#include <QUrl>

#include <string_view>

namespace platform {

namespace {

// The slot is built on first use and returned by reference, so setFileChooser can assign to it. It
// has no lock: setting and calling must not overlap on different threads. The three slots below
// work alike.
std::function<std::optional<std::filesystem::path>(const FileRequest&)>& chooser()
{
    static std::function<std::optional<std::filesystem::path>(const FileRequest&)> replacement;
    return replacement;
}

std::function<bool(const std::string&)>& opener()
{
    static std::function<bool(const std::string&)> replacement;
    return replacement;
}

std::function<bool(const MailRequest&)>& composer()
{
    static std::function<bool(const MailRequest&)> replacement;
    return replacement;
}

std::function<bool(const std::filesystem::path&)>& fileOpener()
{
    static std::function<bool(const std::filesystem::path&)> replacement;
    return replacement;
}

constexpr const char* kMailProgram = "xdg-email";
constexpr const char* kFileOpener = "xdg-open";

/// An absolute path never reads as an option of the program it goes to.
bool isHandOverFile(const std::filesystem::path& file)
{
    // With the error argument a failed lookup gives false instead of throwing. Links are followed,
    // so a link to a regular file passes and a folder does not.
    std::error_code error;
    return file.is_absolute() && std::filesystem::is_regular_file(file, error);
}

}  // namespace

bool openExternal(const std::string& url)
{
    if (opener())
        return opener()(url);
    // fromUserInput completes what a user might type: "example.com" becomes an http address and
    // "/tmp/a.png" a file URL.
    const QUrl address = QUrl::fromUserInput(QString::fromStdString(url));
    return address.isValid() && QDesktopServices::openUrl(address);
}

bool startDetached(const std::string& program, const std::vector<std::string>& arguments)
{
    QStringList list;
    // Each argument stays one entry of the list, so spaces or quotes in it do not split it.
    for (const auto& argument : arguments)
        list.push_back(QString::fromStdString(argument));
    return QProcess::startDetached(QString::fromStdString(program), list);
}

bool isMailAddress(const std::string& address)
{
    // Not a full syntax check: an "@" anywhere is enough. A leading "-" is refused because it
    // could read as an option.
    if (address.empty() || address.front() == '-' || address.find('@') == std::string::npos)
        return false;
    // Characters that a mail URI would read as more than the address (more
    // recipients, headers, escapes) are refused with the controls.
    constexpr std::string_view kRefused = "?&%,;:<>()[]\\\"/";
    for (const unsigned char c : address)
        if (c <= ' ' || c == 0x7f || kRefused.find(char(c)) != std::string_view::npos)
            return false;
    return true;
}

bool canComposeMail()
{
    // A replacement counts as a mail program, whether or not one is installed.
    return composer() || !QStandardPaths::findExecutable(kMailProgram).isEmpty();
}

bool composeMail(const MailRequest& mail)
{
    // An empty address is allowed here, though isMailAddress refuses it.
    if (!mail.to.empty() && !isMailAddress(mail.to))
        return false;
    for (const auto& file : mail.attachments)
        if (!isHandOverFile(file))
            return false;
    if (composer())
        return composer()(mail);
    std::vector<std::string> arguments{"--utf8", "--subject", mail.subject, "--body", mail.body};
    // The option is repeated for each file: two attachments give --attach, first path, --attach,
    // second path.
    for (const auto& file : mail.attachments) {
        arguments.emplace_back("--attach");
        arguments.push_back(file.string());
    }
    // The address goes last as a mail URI, so the program never reads it as
    // one of its options; without one the program asks the user.
    if (!mail.to.empty())
        arguments.push_back("mailto:" + mail.to);
    return startDetached(kMailProgram, arguments);
}

bool openFile(const std::filesystem::path& file)
{
    if (!isHandOverFile(file))
        return false;
    if (fileOpener())
        return fileOpener()(file);
    return startDetached(kFileOpener, {file.string()});
}

void setFileOpener(std::function<bool(const std::filesystem::path&)> replacement)
{
    fileOpener() = std::move(replacement);
}

std::string operatingSystemVersion()
{
    const QString version = QSysInfo::productVersion();
    // Both an empty answer and Qt's own "unknown" end as "unknown", so callers have one value to
    // test.
    return version.isEmpty() || version == QLatin1String("unknown") ? std::string("unknown") : version.toStdString();
}

void setExternalOpener(std::function<bool(const std::string& url)> replacement)
{
    opener() = std::move(replacement);
}

void setMailComposer(std::function<bool(const MailRequest&)> replacement)
{
    composer() = std::move(replacement);
}

std::optional<std::filesystem::path> chooseFileToOpen(const FileRequest& request)
{
    if (chooser())
        return chooser()(request);
    QStringList patterns;
    for (const auto& pattern : request.patterns)
        patterns.push_back(QString::fromStdString(pattern));
    // The patterns "*.jpg" and "*.png" give "Photos (*.jpg *.png)". With no patterns the filter
    // must stay empty, which lets the dialog show every file.
    const QString filter = patterns.isEmpty() ? QString() : QStringLiteral("Photos (%1)").arg(patterns.join(' '));
    const QString chosen = QFileDialog::getOpenFileName(nullptr, QString::fromStdString(request.title),
                                                        QString::fromStdString(request.folder.string()), filter);
    // Qt gives a null string when the user cancels, and isEmpty() is true for it.
    if (chosen.isEmpty())
        return std::nullopt;
    return std::filesystem::path(chosen.toStdString());
}

void setFileChooser(std::function<std::optional<std::filesystem::path>(const FileRequest&)> replacement)
{
    chooser() = std::move(replacement);
}

}  // namespace platform
