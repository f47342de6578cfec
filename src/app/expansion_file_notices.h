#pragma once

#include "app/download_manager.h"

#include <functional>
#include <string>

namespace app {

/// The main view controller's side of the download manager: a finished file
/// tells the editor, which lets the tools look for their archives again; a
/// failure is shown briefly over the canvas. Registers itself as the shared
/// manager's delegate for its lifetime. Main thread only.
class ExpansionFileNotices final : public iPhoneDownloadManagerDelegate {
public:
    struct Hooks {
        std::function<void()> fileDownloaded;
        std::function<void(const std::string&)> showMessage;
    };
    ExpansionFileNotices(iPhoneDownloadManager& manager, Hooks hooks);
    ~ExpansionFileNotices() override;
    ExpansionFileNotices(const ExpansionFileNotices&) = delete;
    ExpansionFileNotices& operator=(const ExpansionFileNotices&) = delete;

    void downloadingFinished(iPhoneDownloadManager& manager, const std::string& fileName) override;
    void downloadingError(iPhoneDownloadManager& manager, const std::string& message,
                          const std::string& fileName) override;

private:
    iPhoneDownloadManager& m_manager;
    Hooks m_hooks;
};

} // namespace app
