/*
 * Carries out what the About items lead to: it keeps the parameters of the visit's usage event,
 * opens outside pages and composes the support mail. The visit holds a map that is filled at the
 * start, changed as items are used and sent again at the end. Pages and mail take their addresses
 * from the settings, and each step that can fail ends in a notice to the user rather than an error
 * to the caller.
 */
#include "settings/about/about_visit.h"

#include "platform/desktop.h"
#include "platform/localization.h"
#include "platform/ui/alert_view.h"
#include "settings/settings.h"
#include "settings/sys_info.h"
#include "settings/usage_stats_manager.h"

#include <cstdio>
#include <cstdlib>

namespace settings::about {

namespace {

constexpr const char* kNo = "NO";
constexpr const char* kYes = "YES";

// The report is for the people who answer the mail and is not translated.
constexpr const char* kFullReport =
    "\n\n\n\n========================\nDevice platform: Linux\nSystem version: %@\nDevice model: %@\n"
    "Application: Brelvo\nApplication version: %@\n========================";
constexpr const char* kShortReport =
    "\n\n\n=========================\nSystem version: %@\nDevice platform: %@\n=========================";
constexpr const char* kMainScreenReport =
    "\n\n\n\n=========================\nSystem version: %@ \nDevice platform: %@\n=========================";

void showNotice(const std::string& title, const std::string& message)
{
    ui::make<ui::AlertView>(title, message, std::vector<std::string>{platform::localized("OK")}, 0)->show();
}

/// "12" as "12.0", "11.4" as "11.4": the version read as a number with one decimal.
std::string versionAsNumber(const std::string& version)
{
    // Reading stops at the first character that does not fit a number, so "11.4.2" gives "11.4";
    // text that does not begin with a number gives "0.0".
    char text[32];
    std::snprintf(text, sizeof text, "%1.1f", std::strtod(version.c_str(), nullptr));
    return text;
}

}  // namespace

std::string AboutVisit::eventName()
{
    return std::string(SysInfo::sharedInfo().getIsiPadDevice() ? "iPad" : "iPhone") + "_AboutView";
}

void AboutVisit::start()
{
    // Marks from an earlier showing are dropped, so an item recorded before the start is lost.
    m_parameters.clear();
    // The table of items decides which parameters exist; a row without a parameter name is left
    // out of the event.
    for (const AboutItemSpec& row : kAboutItems)
        if (row.usageParameter)
            m_parameters[row.usageParameter] = kNo;
    UsageStatsManager::startTimedEvent(eventName(), m_parameters);
}

// The name is worked out anew here, so the device answer must be the same as at the start for both
// calls to name the same event.
void AboutVisit::end() { UsageStatsManager::endTimedEvent(eventName(), m_parameters); }

void AboutVisit::record(AboutItem item)
{
    // Assigning makes repeated touches harmless: the second "YES" replaces the first.
    if (const char* parameter = spec(item).usageParameter)
        m_parameters[parameter] = kYes;
}

void openPage(AboutItem item)
{
    const AboutItemSpec& row = spec(item);
    // Items without an outside page are ignored silently, since the user has nothing to be told.
    if (!row.page)
        return;
    const std::string address = Settings::sharedSettings().aboutPageAddress(*row.page);
    if (address.empty()) {
        showNotice(title(item), platform::localized("The address of this page is not set up."));
        return;
    }
    if (!platform::openExternal(address))
        showNotice(title(item), platform::localized("The page could not be opened."));
}

std::string supportMailSubject() { return platform::localized("Brelvo support"); }

std::string supportMailBody(MailReport report)
{
    const std::string system = platform::operatingSystemVersion();
    const SysInfo& device = SysInfo::sharedInfo();
    switch (report) {
    case MailReport::KFull:
        // The nesting follows the order of the placeholders in the text: system version innermost,
        // then the model, then the program's version. Reordering the text means reordering these
        // calls.
        return fillFormat(fillFormat(fillFormat(kFullReport, system), device.platformTypeString()),
                          applicationVersion());
    case MailReport::KShort:
        return fillFormat(fillFormat(kShortReport, system), device.platform());
    case MailReport::KMainScreen:
        return fillFormat(fillFormat(kMainScreenReport, versionAsNumber(system)), device.platform());
    }
    // Reached only by a value outside the enumeration, which gives an empty body.
    return {};
}

void composeSupportMail(MailReport report)
{
    // The mail program is checked before the address, so a user lacking both hears about the
    // program first. Each failed check returns, which keeps one attempt to a single alert.
    if (!platform::canComposeMail()) {
        showNotice(platform::localized("Mailing Error"),
                   platform::localized("You can't send mail. Please check if you have an email account set up."));
        return;
    }
    const std::string address = Settings::sharedSettings().supportMailAddress();
    if (!platform::isMailAddress(address)) {
        showNotice(platform::localized("Mailing Error"),
                   platform::localized(address.empty() ? "The support address is not set up."
                                                       : "The support address is not a mail address."));
        return;
    }
    // The report is put together only here, once both checks have passed.
    if (!platform::composeMail({address, supportMailSubject(), supportMailBody(report)}))
        showNotice(platform::localized("Mailing Error"), platform::localized("The mail program could not be started."));
}

}  // namespace settings::about
