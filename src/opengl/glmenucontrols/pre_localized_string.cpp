/*
 * Stores a format, its arguments and an order that maps positions to argument indices. Access by
 * position goes through indexAt, so an argument can be moved without touching its text or flags.
 */
#include "opengl/glmenucontrols/pre_localized_string.h"

#include "base/log.h"

#include <locale>
#include <sstream>

void PreLocalizedString::setFormat(const std::string& format, int argumentCount)
{
    m_format = format;
    m_argumentCount = argumentCount;
}

void PreLocalizedString::addArgument(const std::string& text, bool localise)
{
    // Text to show as it is starts out as localised, so needsLocalisation is false for it.
    m_arguments.push_back({ localise, !localise, text });
    // The size before the push is the new index, so the third argument gets 2. Both lists grow
    // together and stay equally long.
    m_order.push_back(static_cast<int>(m_order.size()));
}

void PreLocalizedString::setArgumentOrder(int position, int index)
{
    if (position < 0 || position >= static_cast<int>(m_order.size()))
        return;
    if (index < 0 || index >= static_cast<int>(m_arguments.size()))
        base::fatal(
            "PreLocalizedString: argument %d of %zu put at position %d", index, m_arguments.size(), position);
    // This overwrites and does not swap: from {0, 1}, putting index 1 at position 0 gives {1, 1}.
    m_order[static_cast<size_t>(position)] = index;
}

/// The argument index used at `position`, or -1 outside the order.
int PreLocalizedString::indexAt(int position) const
{
    if (position < 0 || position >= static_cast<int>(m_order.size()))
        return -1;
    return m_order[static_cast<size_t>(position)];
}

bool PreLocalizedString::needsLocalisation(int position) const
{
    const int index = indexAt(position);
    if (index < 0)
        return false;
    const LocString& found = m_arguments[static_cast<size_t>(index)];
    return found.localise && !found.localised;
}

void PreLocalizedString::setLocalised(int position, bool localised)
{
    if (const int index = indexAt(position); index >= 0)
        m_arguments[static_cast<size_t>(index)].localised = localised;
}

std::string* PreLocalizedString::argument(int position)
{
    const int index = indexAt(position);
    // The pointer leads into the vector, so a later addArgument may invalidate it.
    return index < 0 ? nullptr : &m_arguments[static_cast<size_t>(index)].text;
}

const std::string* PreLocalizedString::argument(int position) const
{
    const int index = indexAt(position);
    return index < 0 ? nullptr : &m_arguments[static_cast<size_t>(index)].text;
}

int parseInt(const std::string& text)
{
    std::istringstream stream(text);
    stream.imbue(std::locale::classic());
    // Empty text leaves this 0 in place. "12px" gives 12, and a number too large for int gives the
    // largest int.
    int value = 0;
    stream >> value;
    return value;
}
