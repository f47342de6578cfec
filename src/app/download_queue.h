#pragma once

#include <string>
#include <vector>

namespace app {

/// The names waiting for download, most recent request on top. Index 0 is
/// the top. Main thread only.
class DownloadQueue {
public:
    [[nodiscard]] int count() const { return static_cast<int>(m_names.size()); }
    /// Keeps `name` as the new top.
    void pushObject(std::string name);
    /// The top name; null when empty.
    [[nodiscard]] const std::string* topObject() const;
    void popTopObject();
    /// The name at `index`; null when the index is not below `count`.
    [[nodiscard]] const std::string* objectAtIndex(int index) const;
    void removeObjectAtIndex(int index);
    /// Moves the entry at `index` to the top; nothing when out of range or
    /// the queue holds one name.
    void setTopObjectAtIndex(int index);
    void removeAllObjects() { m_names.clear(); }

    [[nodiscard]] auto begin() const { return m_names.begin(); }
    [[nodiscard]] auto end() const { return m_names.end(); }

private:
    std::vector<std::string> m_names;
};

} // namespace app
