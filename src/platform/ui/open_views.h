#pragma once

#include <algorithm>
#include <functional>
#include <vector>

namespace ui {

/// The open views of one kind, in the order they opened, so that Escape and
/// Enter reach the one shown last. A view adds itself when made and removes
/// itself when it goes. Main thread.
template <class T>
class OpenViews {
public:
    static void add(T* view) { list().push_back(view); }
    static void remove(T* view) { std::erase(list(), view); }
    /// The one opened last that is in a window and not hidden, or null.
    static T* topmost()
    {
        const std::vector<T*>& open = list();
        for (auto it = open.rbegin(); it != open.rend(); ++it)
            if ((*it)->window() && !(*it)->isHidden())
                return *it;
        return nullptr;
    }

private:
    static std::vector<T*>& list()
    {
        static std::vector<T*> open;
        return open;
    }
};

/// Told when a message or a dialog opens over the window, before it is
/// drawn, so that what the window shows beneath it (an open menu) can make
/// way. One watcher at a time; an empty function stops watching. Main thread.
class CoveringWatch {
public:
    static void setWatcher(std::function<void()> watcher) { current() = std::move(watcher); }
    static void opening()
    {
        if (const std::function<void()>& watcher = current())
            watcher();
    }

private:
    static std::function<void()>& current()
    {
        static std::function<void()> watcher;
        return watcher;
    }
};

}  // namespace ui
