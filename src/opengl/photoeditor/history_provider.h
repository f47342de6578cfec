#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// One step of an editing history as the history panel shows it.
struct HistoryItem {
    std::string caption;
    /// RGBA rows of width × 4 bytes, longer side 128; empty when the step has none.
    std::vector<std::uint8_t> thumbnail;
    int width = 0;
    int height = 0;
};

/// What answers the history panel: the desktop tool, whose undo queue is the
/// document's history. Called on the thread that holds `GLLock`.
class HistoryProvider {
public:
    virtual ~HistoryProvider() = default;

    virtual int getHistoryCount() = 0;
    /// False when `index` names no step; `item` is then unspecified.
    virtual bool getHistoryItem(int index, HistoryItem& item) = 0;
    /// The current step, −1 when there is none.
    virtual int getCurrentHistoryIndex() = 0;
    /// Undoes or redoes until step `index`; false when it could not.
    virtual bool revertToHistoryItem(int index) = 0;
};
