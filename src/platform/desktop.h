#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

/// Opens a web address or a file with the desktop's opener. False when the
/// desktop refused it.
bool openExternal(const std::string& url);

/// A mail for the desktop's mail program to open, ready to send.
struct MailRequest {
    /// One address, given as the recipient and never as an option; empty
    /// leaves the recipient to the user.
    std::string to;
    std::string subject;
    /// Plain text.
    std::string body;
    /// Files attached as they are; each path must be absolute.
    std::vector<std::filesystem::path> attachments = {};
};

/// Whether the desktop has a mail program to compose with.
bool canComposeMail();
/// Opens the mail program with the mail filled in; it does not wait. False
/// when a given address is not one (without "@", starting with "-", or with
/// spaces, controls or characters that a mail URI reads as more than the
/// address), an attachment is not an absolute path to a regular file, or
/// the program could not be started.
bool composeMail(const MailRequest& mail);
/// Whether `address` can be handed to the mail program as a recipient.
bool isMailAddress(const std::string& address);

/// Opens a file of ours with the application the desktop chooses for it
/// ("Open in"). The path must be absolute; it reaches the opener as one
/// argument whatever its characters. False when it could not be started.
bool openFile(const std::filesystem::path& file);

/// Replace the opener, the file opener and the mail program, for tests and
/// the harness; empty functions restore them.
void setExternalOpener(std::function<bool(const std::string& url)> opener);
void setFileOpener(std::function<bool(const std::filesystem::path&)> opener);
void setMailComposer(std::function<bool(const MailRequest&)> composer);

/// The version of the operating system ("12" on Debian 12); "unknown" when
/// the system does not tell.
std::string operatingSystemVersion();

/// Starts `program` with `arguments` as they are (no shell sees them) and
/// does not wait. False when it could not be started.
bool startDetached(const std::string& program, const std::vector<std::string>& arguments);

/// What the file dialog is asked for.
struct FileRequest {
    std::string title;
    std::filesystem::path folder;
    /// Name patterns such as "*.jpg"; empty allows every file.
    std::vector<std::string> patterns;
};

/// Lets the user choose an existing file. Blocks in the dialog's own loop;
/// nullopt when the user cancelled. Main thread only.
std::optional<std::filesystem::path> chooseFileToOpen(const FileRequest& request);

/// Replaces the dialog, for tests and the harness; an empty function
/// restores it.
void setFileChooser(std::function<std::optional<std::filesystem::path>(const FileRequest&)> chooser);

}  // namespace platform
