/*
 * Turns a text record into display text in two passes: first the arguments are translated where
 * needed and collected, then the format is scanned and filled from them.
 */
#include "settings/localized_text.h"

#include "opengl/glmenucontrols/pre_localized_string.h"
#include "platform/localization.h"

#include <vector>

std::string stringWithLocalizedData(PreLocalizedString& data, const platform::Localization& table)
{
    std::vector<std::string> texts;
    for (int position = 0; position < data.argumentCount(); ++position) {
        std::string* text = data.argument(position);
        if (data.needsLocalisation(position)) {
            *text = table.localizedString(*text);
            data.setLocalised(position, true);
        }
        // A null argument still takes a slot, so later arguments keep their placeholders.
        texts.push_back(text ? *text : std::string());
    }

    const std::string format = data.format();
    std::string result;
    result.reserve(format.size());
    size_t next = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c != '%' || i + 1 == format.size()) {
            result += c;
        } else if (format[i + 1] == 's') {
            // Only the format is scanned, so a "%s" inside an argument stays as text. In "100%%s"
            // the first percent sign is dropped and the rest is a placeholder.
            if (next < texts.size())
                result += texts[next];
            ++next;
            ++i;
        }
        // Any other percent sign is dropped; the next character is read as usual.
    }
    return result;
}

std::string stringWithLocalizedData(PreLocalizedString& data)
{
    return stringWithLocalizedData(data, platform::Localization::shared());
}
