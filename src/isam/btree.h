// Insert and delete in one index: a B-tree of order 31 (every page but the
// root holds 31 to 62 items). An insert into a full page first passes items
// to an adjacent sibling with room, and splits only when there is none; a
// delete borrows from a sibling or merges with it. Freed pages go onto the
// key's free-page chain and are reused last in, first out.
#pragma once

#include <cstdint>

#include "isam/btbase.h"

namespace medl::isam {

void TreeAddKey(FileBlock& b, int key, std::int32_t ref, const IsamKeyStr& text);
void TreeDeleteKey(FileBlock& b, int key, std::int32_t ref, const IsamKeyStr& text);

}  // namespace medl::isam
