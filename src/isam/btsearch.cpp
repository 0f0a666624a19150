#include "isam/btsearch.h"

#include <cstring>

#include "isam/engine.h"
#include "isam/isamerrors.h"

namespace medl::isam {

namespace {

bool Damaged() {
  IsamSetError(isamerr::kDamaged);
  return false;
}

}  // namespace

SearchResult Search(FileBlock& b, int key, const std::uint8_t* text, int len, std::int32_t& ref,
                    PageBuffer** last) {
  KeyDesc& kd = b.keys[key];
  kd.position_valid = false;
  kd.depth = 0;
  std::int32_t page = kd.h.root;
  bool found = false;
  while (page != 0 && !found) {
    if (kd.depth == kMaxDepth) {
      Damaged();
      return SearchResult::kError;
    }
    PageBuffer* buf = Cache().Fetch(b, key, page);
    if (!buf) return SearchResult::kError;
    if (last) *last = buf;
    const Page pg = buf->page_view();
    int lo = 1;
    int hi = pg.count();
    int mid = 0;
    while (lo <= hi) {
      mid = (lo + hi) / 2;
      const int c = CompareEntry(kd, text, len, ref, pg.item(mid));
      if (c <= 0) hi = mid - 1;
      if (c >= 0) lo = mid + 1;
    }
    WalkLevel& level = kd.path[kd.depth++];
    level.page = page;
    if (lo - hi > 1) {
      found = true;
      ref = ItemRef(pg.item(mid));
      level.index = mid;
    } else {
      level.index = hi;
      page = pg.child(hi);
    }
  }
  if (!found) {
    while (kd.depth > 0 && kd.path[kd.depth - 1].index == 0) --kd.depth;
  }
  kd.position_valid = true;
  return found ? SearchResult::kFound : SearchResult::kNotFound;
}

namespace {

// Moves the walking path as NextEntry does, giving the entry's item where it
// lies in its page buffer (valid until the next fetch).
StepResult NextItem(FileBlock& b, int key, const std::uint8_t*& item) {
  KeyDesc& kd = b.keys[key];
  // Each page on the way is fetched once; `buf` holds the page of the top
  // level of the path (valid until the next fetch).
  PageBuffer* buf = nullptr;
  int count = 0;
  std::int32_t page = kd.h.root;
  if (kd.depth > 0) {
    const WalkLevel& top = kd.path[kd.depth - 1];
    buf = Cache().Fetch(b, key, top.page);
    if (!buf) return StepResult::kError;
    const Page pg = buf->page_view();
    count = pg.count();
    page = top.index >= 0 && top.index <= count ? pg.child(top.index) : 0;
  }
  // Down to the leftmost leaf below the position.
  while (page != 0) {
    if (kd.depth == kMaxDepth) {
      Damaged();
      return StepResult::kError;
    }
    kd.path[kd.depth++] = {page, 0};
    buf = Cache().Fetch(b, key, page);
    if (!buf) return StepResult::kError;
    const Page pg = buf->page_view();
    count = pg.count();
    page = pg.leftmost();
  }
  // Up past the pages whose items are all behind the position.
  while (kd.depth > 1 && kd.path[kd.depth - 1].index >= count) {
    --kd.depth;
    buf = Cache().Fetch(b, key, kd.path[kd.depth - 1].page);
    if (!buf) return StepResult::kError;
    count = buf->page_view().count();
  }
  kd.position_valid = true;
  if (kd.depth >= 1 && kd.path[kd.depth - 1].index < count) {
    WalkLevel& top = kd.path[kd.depth - 1];
    ++top.index;
    item = buf->page_view().item(top.index);
    return StepResult::kEntry;
  }
  kd.depth = 0;
  return StepResult::kEnd;
}

}  // namespace

StepResult NextEntry(FileBlock& b, int key, std::int32_t& ref, IsamKeyStr& text) {
  const std::uint8_t* it = nullptr;
  const StepResult step = NextItem(b, key, it);
  if (step == StepResult::kEntry) {
    ref = ItemRef(it);
    text.assign(std::string_view(reinterpret_cast<const char*>(ItemKey(it)),
                                 static_cast<std::size_t>(ItemKeyLen(it, b.keys[key].key_len))));
  }
  return step;
}

void IndexClearKey(FileBlock& b, int key) {
  b.keys[key].depth = 0;
  b.keys[key].position_valid = true;
}

void IndexNextKey(FileBlock& b, int key, std::int32_t& ref, IsamKeyStr& text) {
  KeyDesc& kd = b.keys[key];
  if (kd.depth == 0) {
    IndexClearKey(b, key);
  } else if (!kd.position_valid) {
    // The index changed since the last step: find the entry the caller was
    // given last, and go on after it.
    std::int32_t r = ref;
    if (Search(b, key, KeyBytes(text), static_cast<int>(text.size()), r) == SearchResult::kError) return;
  }
  if (NextEntry(b, key, ref, text) == StepResult::kEnd) IsamSetError(isamerr::kNoNextKey);
}

void IndexFindKey(FileBlock& b, int key, std::int32_t& ref, const IsamKeyStr& text) {
  std::int32_t r = 0;
  PageBuffer* leaf = nullptr;
  const SearchResult s = Search(b, key, KeyBytes(text), static_cast<int>(text.size()), r, &leaf);
  if (s == SearchResult::kFound) {
    ref = r;
    return;
  }
  if (s == SearchResult::kError) return;
  KeyDesc& kd = b.keys[key];
  if (kd.dups()) {
    // The first entry at or after (text, 0) is the answer when its key text
    // is exactly the one sought; it is compared where it lies in its page.
    // When the search stopped inside the leaf it ended in, before one of
    // its items, that item is the entry (the step NextItem would take).
    const std::uint8_t* it = nullptr;
    StepResult step = StepResult::kEntry;
    WalkLevel* top = kd.depth > 0 ? &kd.path[kd.depth - 1] : nullptr;
    if (leaf && top && top->page == leaf->page && top->index < leaf->page_view().count()) {
      it = leaf->page_view().item(++top->index);
    } else {
      step = NextItem(b, key, it);
    }
    if (step == StepResult::kError) return;
    if (step == StepResult::kEntry && static_cast<std::size_t>(ItemKeyLen(it, kd.key_len)) == text.size() &&
        std::memcmp(ItemKey(it), text.view().data(), text.size()) == 0) {
      ref = ItemRef(it);
      return;
    }
  }
  IsamSetError(isamerr::kKeyNotFound);
}

void IndexSearchKey(FileBlock& b, int key, std::int32_t& ref, IsamKeyStr& text) {
  std::int32_t r = 0;
  const SearchResult s = Search(b, key, KeyBytes(text), static_cast<int>(text.size()), r);
  if (s == SearchResult::kFound) {
    ref = r;
    return;
  }
  if (s == SearchResult::kError) return;
  IsamKeyStr next;
  const StepResult step = NextEntry(b, key, r, next);
  if (step == StepResult::kError) return;
  if (step == StepResult::kEnd) {
    IsamSetError(isamerr::kNoKeyAtOrAfter);
    return;
  }
  ref = r;
  text = next;
}

}  // namespace medl::isam
