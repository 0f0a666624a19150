// Search and walk of one index: the walking path, ClearKey, NextKey,
// FindKey and SearchKey. The public operations (filer.h) make the entry
// checks and call these.
#pragma once

#include <cstdint>

#include "isam/btbase.h"
#include "isam/pagecache.h"

namespace medl::isam {

enum class SearchResult { kFound, kNotFound, kError };

// Searches (key, ref) and leaves the walking path at the entry, or just
// before the first entry greater than it. On kFound `ref` is the entry's.
// `last`, when given, receives the buffer of the last page searched (valid
// until the next fetch).
SearchResult Search(FileBlock& b, int key, const std::uint8_t* text, int len, std::int32_t& ref,
                    PageBuffer** last = nullptr);

enum class StepResult { kEntry, kEnd, kError };

// Moves the walking path to the next entry (from the first when the path is
// empty). At the end the path is emptied.
StepResult NextEntry(FileBlock& b, int key, std::int32_t& ref, IsamKeyStr& text);

void IndexClearKey(FileBlock& b, int key);
void IndexNextKey(FileBlock& b, int key, std::int32_t& ref, IsamKeyStr& text);
void IndexFindKey(FileBlock& b, int key, std::int32_t& ref, const IsamKeyStr& text);
void IndexSearchKey(FileBlock& b, int key, std::int32_t& ref, IsamKeyStr& text);

}  // namespace medl::isam
