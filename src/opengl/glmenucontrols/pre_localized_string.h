#pragma once

#include <string>
#include <vector>

/// The text of a caption or label as the engine keeps it before it is shown:
/// a printf-style format whose "%s" placeholders take arguments, each marked
/// as a key of the localisation table or as text to show as it is. The order
/// maps the format's positions to the arguments, so that a translation may
/// put them elsewhere. The shell turns a record into display text.
///
/// Every index stored in the order names an existing argument; breaking that
/// is a programmer error and aborts.
class PreLocalizedString {
public:
    /// One argument: its text and whether it is a key still to be localised.
    struct LocString {
        bool localise = false;
        bool localised = false;
        std::string text;
    };

    /// Replaces the format and the number of arguments it expects; the
    /// arguments stay.
    void setFormat(const std::string& format, int argumentCount);
    /// Appends an argument; it takes the next position.
    void addArgument(const std::string& text, bool localise);
    /// Uses argument `index` at `position`; ignored for a position outside the order.
    void setArgumentOrder(int position, int index);

    [[nodiscard]] std::string format() const { return m_format; }
    [[nodiscard]] int argumentCount() const { return m_argumentCount; }

    /// The argument at `position` is a key not localised yet; false outside the order.
    [[nodiscard]] bool needsLocalisation(int position) const;
    /// Ignored outside the order.
    void setLocalised(int position, bool localised);
    /// The text of the argument at `position`, to read or replace; null
    /// outside the order.
    [[nodiscard]] std::string* argument(int position);
    [[nodiscard]] const std::string* argument(int position) const;

private:
    [[nodiscard]] int indexAt(int position) const;

    int m_argumentCount = 0;
    std::string m_format;
    std::vector<LocString> m_arguments;
    std::vector<int> m_order;
};

/// The first integer of `text` (leading blanks skipped, an optional sign,
/// decimal digits); 0 when it does not begin with one.
[[nodiscard]] int parseInt(const std::string& text);
