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

// The key operations behind ClearKey, NextKey, FindKey and SearchKey. They
// read only. Besides the numbers below, a failed read of the index gives
// its number (10140, 9904, 10070; the system's error and the file latched)
// and a damaged page or path gives 10140; `ref` and `text` are then as the
// caller gave them.
//
// Empties the walking path: the next NextKey gives the first entry.
void IndexClearKey(FileBlock& b, int key);
// The entry after the walking position, into `ref` and `text`. 10250 at
// the end (the path is emptied, so the next call starts again at the first
// entry). When the index changed since the last step, the walk finds its
// place again from the `ref` and `text` the caller passes back.
void IndexNextKey(FileBlock& b, int key, std::int32_t& ref, IsamKeyStr& text);
// The entry of that text (in an index of duplicates, the first of them)
// into `ref`. 10200 when there is none.
void IndexFindKey(FileBlock& b, int key, std::int32_t& ref, const IsamKeyStr& text);
// The first entry at or after `text`, into `ref` and `text`. 10210 when
// every entry lies before it.
void IndexSearchKey(FileBlock& b, int key, std::int32_t& ref, IsamKeyStr& text);

}  // namespace medl::isam
