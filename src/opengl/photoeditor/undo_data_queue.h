#pragma once

// The write-behind queue of the undo data store: the blobs and session
// documents that wait in memory for the store's writer, in the order they
// were handed over. The queue shares the store's lock and its active
// session; only the store's own sources see an entry.

#include "opengl/photoeditor/undo_data_store.h"

#include <cstdint>
#include <filesystem>
#include <vector>

struct UndoDataManager::Entry {
    enum class Kind { KBlob, KDocuments };
    Kind kind = Kind::KBlob;
    std::filesystem::path directory;
    std::vector<std::uint8_t> data;  // a blob's bytes
    std::vector<SessionFile> files;  // documents
    std::uint64_t sequence = 0;      // documents: the order of requests
    bool writing = false;
    bool failed = false;  // failed or waiting for a failed blob; tried again later
    bool told = false;    // its failure was logged and reported; retries that fail say nothing
    bool deleteAfterWrite = false;
    bool discard = false;  // its directory was removed while it was written
};
