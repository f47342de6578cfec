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
