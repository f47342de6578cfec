#pragma once

#include "platform/ui/events.h"

namespace help {

/// A screen or overlay that, while it is shown, takes every key before the
/// main screen's commands: the newest one shown answers first. Main thread.
class KeyTaker {
public:
    KeyTaker();
    virtual ~KeyTaker();
    KeyTaker(const KeyTaker&) = delete;
    KeyTaker& operator=(const KeyTaker&) = delete;

    /// Handles `key`; whatever it returns, the key goes no further.
    virtual void takeKey(const ui::KeyEvent& key) = 0;
    /// Whether it is shown now and so takes keys.
    virtual bool takesKeys() const = 0;

    /// The newest shown taker, or null.
    static KeyTaker* topmost();
};

/// Gives the key to the topmost taker: true when one took it.
bool giveKeyToOverlay(const ui::KeyEvent& key);

}  // namespace help
