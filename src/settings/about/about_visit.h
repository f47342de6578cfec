#pragma once

#include "settings/about/about_items.h"
#include "settings/usage_analytics_client.h"

#include <string>

/// What the About screens do behind their items: the usage event of one
/// visit, the outside pages and the support mail. Main thread.
namespace settings::about {

/// One showing of an About screen, recorded as the timed usage event
/// "iPad_AboutView" or "iPhone_AboutView" whose parameters tell which items
/// the user used ("YES") and which not ("NO"). The usage-statistics wrapper
/// drops it while the user has not agreed.
class AboutVisit {
public:
    /// The event name for the device the program plays.
    [[nodiscard]] static std::string eventName();

    /// Every parameter "NO" again, then the event starts.
    void start();
    /// Ends the event with the parameters as the items left them.
    void end();
    /// The item was used: its parameter becomes "YES" for good. Items without
    /// a parameter change nothing.
    void record(AboutItem item);
    [[nodiscard]] const UsageParams& parameters() const { return m_parameters; }

private:
    UsageParams m_parameters;
};

/// Opens the outside page behind `item` with the desktop's opener. An
/// address that the settings file does not give is not set up, and a notice
/// says so; so does an opener that refuses the address.
void openPage(AboutItem item);

/// The device reports of the support mail, by the screen that sends it.
enum class MailReport : int {
    /// The phone and tablet About screens: platform, system, model, program
    /// and version.
    KFull,
    /// The older About screen: system and model.
    KShort,
    /// The main screen's own mail: the system version as a number and the
    /// hardware model.
    KMainScreen,
};
[[nodiscard]] std::string supportMailBody(MailReport report);
/// The subject of every support mail.
[[nodiscard]] std::string supportMailSubject();

/// Composes the support mail in the desktop's mail program. Without a mail
/// program the "Mailing Error" alert shows; without a support address in
/// the settings file, or with one that is not a mail address, a notice says
/// that it is not set up.
void composeSupportMail(MailReport report);

}  // namespace settings::about
