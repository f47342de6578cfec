/*
 * Keeps a single list of the living takers in order of construction, which topmost() searches from
 * the back for the one that answers a key.
 */
#include "help/key_takers.h"

#include <algorithm>
#include <vector>

namespace help {

namespace {

std::vector<KeyTaker*>& takers()
{
    static std::vector<KeyTaker*> list;
    return list;
}

}  // namespace

KeyTaker::KeyTaker() { takers().push_back(this); }

KeyTaker::~KeyTaker() { std::erase(takers(), this); }

KeyTaker* KeyTaker::topmost()
{
    const auto& list = takers();
    const auto found = std::find_if(list.rbegin(), list.rend(), [](KeyTaker* t) { return t->takesKeys(); });
    return found == list.rend() ? nullptr : *found;
}

bool giveKeyToOverlay(const ui::KeyEvent& key)
{
    KeyTaker* taker = KeyTaker::topmost();
    if (!taker)
        return false;
    // A key release is not handed over, yet it still counts as taken.
    if (key.pressed)
        taker->takeKey(key);
    return true;
}

}  // namespace help
