/*
 * Keeps the names in a vector whose front is the top, so pushing, popping and moving to the top
 * shift the other entries, and pointers handed out hold only until the next change.
 */
#include "app/download_queue.h"

namespace app {

void DownloadQueue::pushObject(std::string name) { m_names.insert(m_names.begin(), std::move(name)); }

const std::string* DownloadQueue::topObject() const { return m_names.empty() ? nullptr : &m_names.front(); }

void DownloadQueue::popTopObject()
{
    if (!m_names.empty())
        m_names.erase(m_names.begin());
}

const std::string* DownloadQueue::objectAtIndex(int index) const
{
    return index >= 0 && index < count() ? &m_names[static_cast<std::size_t>(index)] : nullptr;
}

void DownloadQueue::removeObjectAtIndex(int index)
{
    if (index >= 0 && index < count())
        m_names.erase(m_names.begin() + index);
}

void DownloadQueue::setTopObjectAtIndex(int index)
{
    if (index <= 0 || index >= count())
        return;
    // Taken out before the erase destroys its slot: index 2 of [a, b, c] gives [c, a, b].
    std::string name = std::move(m_names[static_cast<std::size_t>(index)]);
    m_names.erase(m_names.begin() + index);
    m_names.insert(m_names.begin(), std::move(name));
}

} // namespace app
