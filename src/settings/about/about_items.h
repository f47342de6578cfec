#pragma once

#include "settings/settings.h"

#include <optional>
#include <span>
#include <string>

/// What every About screen shows: the social networks, the support items
/// and the texts around them. The screens lay these out in their own ways;
/// the items, their wording and what they lead to are one table.
namespace settings::about {

enum class AboutItem : int {
    KFacebook,
    KTwitter,
    KCompanyWebsite,
    KEmailUs,
    KPrivacyPolicy,
};

struct AboutItemSpec {
    AboutItem item;
    /// The title; a localisation key unless `localised` is false.
    const char* title;
    bool localised;
    /// The parameter of the screen's usage event that the item sets to
    /// "YES"; null for an item that is not recorded.
    const char* usageParameter;
    /// The outside page it opens; none for the support mail.
    std::optional<AboutPage> page;
};

inline constexpr AboutItemSpec kAboutItems[] = {
    {AboutItem::KFacebook, "Facebook", false, "Facebook_Button_Clicked", AboutPage::KFacebook},
    {AboutItem::KTwitter, "Twitter", false, "Twitter_Button_Clicked", AboutPage::KTwitter},
    {AboutItem::KCompanyWebsite, "Company website", true, "Company_Website_Clicked", AboutPage::KCompanyWebsite},
    {AboutItem::KEmailUs, "Email us", true, "Email_Us_Clicked", std::nullopt},
    {AboutItem::KPrivacyPolicy, "Privacy policy", true, nullptr, AboutPage::KPrivacyPolicy},
};

[[nodiscard]] const AboutItemSpec& spec(AboutItem item);
/// The title as the screens show it.
[[nodiscard]] std::string title(AboutItem item);

/// The support items of the lists, in their order.
inline constexpr AboutItem kSupportItems[] = {AboutItem::KCompanyWebsite, AboutItem::KEmailUs,
                                              AboutItem::KPrivacyPolicy};
inline constexpr AboutItem kSocialItems[] = {AboutItem::KFacebook, AboutItem::KTwitter};

// Localisation keys of the texts around the items.
inline constexpr const char* kAboutBrelvo = "About Brelvo";
inline constexpr const char* kAboutTwoLines = "About\nBrelvo";
inline constexpr const char* kAbout = "About";
inline constexpr const char* kProductName = "Brelvo";
inline constexpr const char* kSocialCaption = "Brelvo on Social Networks";
inline constexpr const char* kSupportCaption = "Support";
inline constexpr const char* kVersionFormat = "Version %@";

/// The product blurbs: two sentences, the forms differing in the break
/// between them and in a word of the second.
enum class Blurb : int {
    /// The phone list: one line break.
    KList,
    /// The phone's landscape panel: the list's wording with an empty line.
    KPanel,
    /// The round tablet view (one line break) and its phone layout (an
    /// empty line).
    KTablet,
    KPhone,
    /// The older panel and screen.
    KFirstGeneration,
};
/// The blurb's localisation key.
[[nodiscard]] const char* blurbKey(Blurb form);
[[nodiscard]] std::string blurb(Blurb form);

/// The version line: the localised format filled with the program's version.
[[nodiscard]] std::string versionLine();
/// The program's version.
[[nodiscard]] std::string applicationVersion();
/// `format` with its first "%@" replaced by `value`.
[[nodiscard]] std::string fillFormat(const std::string& format, const std::string& value);

/// The host name of a web address ("www.example.com" of
/// "https://www.example.com/about"); empty when there is none.
[[nodiscard]] std::string hostOf(const std::string& address);

/// The first of the user's preferred languages, as the screens compare it
/// ("en", "pt-PT"); "en" when there is none.
[[nodiscard]] std::string firstLanguage();

}  // namespace settings::about
