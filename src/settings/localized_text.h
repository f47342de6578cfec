#pragma once

#include <string>

class PreLocalizedString;

namespace platform {
class Localization;
}

/// The display text of an engine text record. Arguments marked for
/// localisation that are not localised yet are replaced, in the record, by
/// their translation and marked localised, so a record shown twice is
/// translated once. The arguments then fill the format's "%s" placeholders in
/// position order; a placeholder without an argument stays empty.
///
/// Of the other percent signs, one before any character other than "s" is
/// dropped and that character handled as usual (so "%%" vanishes), and one
/// that ends the format is kept. Safe to call from several threads for
/// different records.
[[nodiscard]] std::string stringWithLocalizedData(
    PreLocalizedString& data, const platform::Localization& table);
/// With the program's table.
[[nodiscard]] std::string stringWithLocalizedData(PreLocalizedString& data);
