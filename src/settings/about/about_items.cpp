#include "settings/about/about_items.h"

#include "platform/localization.h"

#ifndef BRELVO_VERSION
#define BRELVO_VERSION "0"
#endif

namespace settings::about {

const AboutItemSpec& spec(AboutItem item)
{
    for (const AboutItemSpec& row : kAboutItems)
        if (row.item == item)
            return row;
    return kAboutItems[0];
}

std::string title(AboutItem item)
{
    const AboutItemSpec& row = spec(item);
    return row.localised ? platform::localized(row.title) : std::string(row.title);
}

const char* blurbKey(Blurb form)
{
    switch (form) {
    case Blurb::KList:
        return "Brelvo is a set of tools for pixel-perfect image editing.\n"
               "To learn more about the app, follow it on social networks or visit our website.";
    case Blurb::KPanel:
        return "Brelvo is a set of tools for pixel-perfect image editing.\n\n"
               "To learn more about the app, follow it on social networks or visit our website.";
    case Blurb::KTablet:
        return "Brelvo brings you a set of tools for pixel-perfect image editing.\n"
               "To learn more about the app, join it on social networks or visit our website.";
    case Blurb::KPhone:
        return "Brelvo brings you a set of tools for pixel-perfect image editing.\n\n"
               "To learn more about the app, follow it on social networks or visit our website.";
    case Blurb::KFirstGeneration:
        return "Brelvo was designed for those with a strong passion for mobile photo editing.\n"
               "To learn more about the app, join it on social networks or visit our website.";
    }
    return "";
}

std::string blurb(Blurb form) { return platform::localized(blurbKey(form)); }

std::string applicationVersion() { return BRELVO_VERSION; }

std::string fillFormat(const std::string& format, const std::string& value)
{
    std::string text = format;
    if (const size_t at = text.find("%@"); at != std::string::npos)
        text.replace(at, 2, value);
    return text;
}

std::string versionLine() { return fillFormat(platform::localized(kVersionFormat), applicationVersion()); }

std::string hostOf(const std::string& address)
{
    size_t start = address.find("://");
    start = start == std::string::npos ? 0 : start + 3;
    const size_t end = address.find_first_of("/?#:", start);
    return address.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::string firstLanguage()
{
    const std::vector<std::string> languages = platform::Localization::preferredLanguages();
    return languages.empty() ? std::string("en") : languages.front();
}

}  // namespace settings::about
