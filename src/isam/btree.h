// Insert and delete in one index: a B-tree of order 31 (every page but the
// root holds 31 to 62 items). An insert into a full page first passes items
// to an adjacent sibling with room, and splits only when there is none; a
// delete borrows from a sibling or merges with it. Freed pages go onto the
// key's free-page chain and are reused last in, first out.
//
// How they fail. Each sets IsamOK false and IsamError to the number named
// here; "refused" means that the index is as it was, in its file and in
// memory. In save mode (the program's) a call that ends well has
// written its pages and the key header, flushed the index file and cut the
// log to one byte. Both first finish an earlier call whose undo failed
// (FinishFailedRepair, btlog.h): 10180 when that fails again, and nothing
// changes.
//
// A failure part way (a read or write of the index or log, 10140 for a
// damaged page (a Count above 62, a child outside the index, a tree deeper
// than the walking path), 10170 for a broken free-page chain, 10000 when
// every page buffer is pinned) is, in save mode, undone: the pages and the
// key header come back byte for byte, the index file is cut back to its
// length and the log to one byte, and the call reports 10003 (AddKey) or
// 10004 (DeleteKey), the system's error of a failed file operation still
// latched. When the undo fails too: 10180, and the before-images stay in
// the log until the next changing call or open replays them. Outside save
// mode the failure's own number stands and the index may be left half
// changed (the pages changed so far are dirty in the cache).
#pragma once

#include <cstdint>

#include "isam/btbase.h"

namespace medl::isam {

// Adds the entry (text, ref) to index `key`. Refused: 10125 for a text
// longer than the index's key length; 10130 for ref 0 and 10135 for a
// negative one; 10230 when the entry is there already (in a unique index
// the text, in an index of duplicates the text with this ref).
void TreeAddKey(FileBlock& b, int key, std::int32_t ref, const IsamKeyStr& text);
// Removes the entry (text, ref) from index `key`; in a unique index the
// entry with that text, whatever its ref. Refused: 10220 when there is no
// such entry.
void TreeDeleteKey(FileBlock& b, int key, std::int32_t ref, const IsamKeyStr& text);

}  // namespace medl::isam
