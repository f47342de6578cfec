/*
 * Passes the manager's finished and error calls on to two optional hooks; the manager must outlive
 * this object, whose destructor still calls it.
 */
#include "app/expansion_file_notices.h"

namespace app {

ExpansionFileNotices::ExpansionFileNotices(iPhoneDownloadManager& manager, Hooks hooks)
    : m_manager(manager), m_hooks(std::move(hooks))
{
    m_manager.setDelegate(this);
}

ExpansionFileNotices::~ExpansionFileNotices() { m_manager.setDelegate(nullptr); }

void ExpansionFileNotices::downloadingFinished(iPhoneDownloadManager&, const std::string&)
{
    if (m_hooks.fileDownloaded)
        m_hooks.fileDownloaded();
}

void ExpansionFileNotices::downloadingError(iPhoneDownloadManager&, const std::string& message,
                                            const std::string& fileName)
{
    // A connection warning has no file name and is shown bare; otherwise the name follows in
    // brackets.
    if (m_hooks.showMessage)
        m_hooks.showMessage(fileName.empty() ? message : message + " (" + fileName + ")");
}

} // namespace app
