#include "isam/btree.h"

#include <array>
#include <cstring>
#include <limits>

#include "isam/btlog.h"
#include "isam/datafile.h"
#include "isam/engine.h"
#include "isam/isamerrors.h"
#include "isam/pagecache.h"

namespace medl::isam {

using namespace coding;

namespace {

// One AddKey or DeleteKey. Buffer pointers are held only while pinned: a
// fetch may take any unpinned buffer. At most three pages are pinned at a
// time, so eight buffers always leave one to read into.
class TreeChange {
 public:
  TreeChange(FileBlock& b, int key, std::int32_t ref, const IsamKeyStr& text)
      : b_(b), key_(key), kd_(b.keys[key]), isz_(kd_.item_size), ref_(ref),
        text_(KeyBytes(text)), len_(static_cast<int>(text.size())) {}

  bool Add();
  bool Delete();
  bool added() const { return added_; }
  bool removed() const { return removed_; }

 private:
  using ItemBytes = std::array<std::uint8_t, kMaxKeyLen + kItemHead>;

  static bool Damaged() {
    IsamSetError(isamerr::kDamaged);
    return false;
  }
  PageBuffer* Get(std::int32_t page) { return Cache().Fetch(b_, key_, page); }
  Page View(PageBuffer* buf) const { return Page(buf->bytes, isz_); }

  // Before the first change of a page in this call its image goes to the
  // log; then the page is marked dirty.
  bool Change(PageBuffer* buf) {
    if (b_.save_mode && !LogPage(b_, buf)) return false;
    Cache().MarkDirty(buf);
    return true;
  }

  // Binary search of (text, ref) in a page: true when an item equals it,
  // with `at` its index; else `at` is the number of items before it.
  bool Find(const Page& pg, int& at) const {
    int lo = 1;
    int hi = pg.count();
    int mid = 0;
    while (lo <= hi) {
      mid = (lo + hi) / 2;
      const int c = CompareEntry(kd_, text_, len_, ref_, pg.item(mid));
      if (c <= 0) hi = mid - 1;
      if (c >= 0) lo = mid + 1;
    }
    at = lo - hi > 1 ? mid : hi;
    return lo - hi > 1;
  }

  void CopyItem(std::uint8_t* to, const std::uint8_t* from) const {
    std::memcpy(to, from, static_cast<std::size_t>(isz_));
  }
  // Opens a gap for one item at position `at` (items at..count move up).
  void OpenGap(Page& pg, int at) const {
    const int count = pg.count();
    std::memmove(pg.item(at + 1), pg.item(at), static_cast<std::size_t>((count - at + 1) * isz_));
  }
  void RemoveItem(Page& pg, int at) const {
    const int count = pg.count();
    std::memmove(pg.item(at), pg.item(at + 1), static_cast<std::size_t>((count - at) * isz_));
    pg.set_count(count - 1);
  }

  bool NewPage(std::int32_t& page, PageBuffer*& buf);
  bool FreePage(PageBuffer* buf);
  bool Insert(std::int32_t a, std::int32_t parent, int s, int level);
  bool Redistribute(PageBuffer* abuf, PageBuffer* pbuf, PageBuffer* sbuf, bool sibling_right, int s, int r);
  bool Split(PageBuffer* abuf, int r);
  bool Remove(std::int32_t a, int level);
  bool RemovePredecessor(std::int32_t p, std::int32_t a, int k, int level);
  bool Underflow(std::int32_t c, std::int32_t a, int s);

  FileBlock& b_;
  int key_;
  KeyDesc& kd_;
  int isz_;
  std::int32_t ref_;
  const std::uint8_t* text_;
  int len_;
  bool h_ = false;  // the level below changed size (overflow on insert, underflow on delete)
  ItemBytes u_{};   // the item carried up by an insert
  bool added_ = false;
  bool removed_ = false;
  // A sequence of items being laid out again (a full page, its sibling and
  // the separator between them).
  std::array<std::uint8_t, (2 * kItemsPerPage + 2) * (kMaxKeyLen + kItemHead)> seq_{};
};

// Takes a page number for the key: the head of its free chain, else a new
// page past NumPages (one zeroed row is added to the file when no row holds
// it yet).
bool TreeChange::NewPage(std::int32_t& page, PageBuffer*& buf) {
  KeyHeader& h = kd_.h;
  if (h.first_free != -1) {
    const std::int32_t ff = h.first_free;
    if (ff < 1 || ff > h.num_pages) {
      IsamSetError(isamerr::kBadChainLink);
      return false;
    }
    buf = Cache().Fetch(b_, key_, ff, false);
    if (!buf) return false;
    const std::int32_t link = GetI32(buf->bytes);
    if (link == 0 || link < -1 || link > h.num_pages) {
      IsamSetError(isamerr::kBadChainLink);
      return false;
    }
    if (b_.save_mode) {
      LogChainTake(b_, h, link);
      KeepPage(b_, buf);
    }
    h.first_free = link;
    h.number_free -= 1;
    buf->freed = false;
    page = ff;
  } else {
    if (h.num_pages == std::numeric_limits<std::int32_t>::max()) return Damaged();
    page = h.num_pages + 1;
    h.num_pages = page;
    if (page > b_.rows) {
      const std::int64_t pos = static_cast<std::int64_t>(page) * b_.row_size;
      b_.index_size = std::max(b_.index_size, pos + b_.row_size);
      if (!FileZeroFill(b_.index, pos, static_cast<std::size_t>(b_.row_size))) return false;
      b_.rows = page;
      buf = Cache().AssignZeroed(b_, key_, page);
    } else {
      // The row exists (another key uses it): read what lies there.
      buf = Cache().Fetch(b_, key_, page, false);
      if (buf) KeepPage(b_, buf);
    }
    if (!buf) return false;
  }
  kd_.header_dirty = true;
  Cache().MarkDirty(buf);
  return true;
}

bool TreeChange::FreePage(PageBuffer* buf) {
  if (!Change(buf)) return false;
  KeyHeader& h = kd_.h;
  PutI32(buf->bytes, h.first_free);
  buf->freed = true;
  h.first_free = buf->page;
  h.number_free += 1;
  kd_.header_dirty = true;
  return true;
}

bool TreeChange::Add() {
  h_ = false;
  if (!Insert(kd_.h.root, 0, 0, 0)) return false;
  if (h_) {
    // The root split: a new root over the two halves.
    std::int32_t page = 0;
    PageBuffer* buf = nullptr;
    if (!NewPage(page, buf)) return false;
    Page pg = View(buf);
    pg.set_count(1);
    pg.set_leftmost(kd_.h.root);
    CopyItem(pg.item(1), u_.data());
    kd_.h.root = page;
    kd_.header_dirty = true;
  }
  return true;
}

bool TreeChange::Insert(std::int32_t a, std::int32_t parent, int s, int level) {
  if (a == 0) {
    MakeItem(u_.data(), kd_.key_len, ref_, 0, text_, len_);
    h_ = true;
    added_ = true;
    return true;
  }
  if (level >= kMaxDepth) return Damaged();
  int r = 0;
  std::int32_t child = 0;
  {
    PageBuffer* buf = Get(a);
    if (!buf) return false;
    const Page pg = View(buf);
    if (Find(pg, r)) {
      h_ = false;  // the entry is there already
      return true;
    }
    child = pg.child(r);
  }
  if (!Insert(child, a, r, level + 1)) return false;
  if (!h_) return true;

  PageBuffer* abuf = Get(a);
  if (!abuf) return false;
  Page pa = View(abuf);
  if (pa.count() < kItemsPerPage) {
    if (!Change(abuf)) return false;
    OpenGap(pa, r + 1);
    CopyItem(pa.item(r + 1), u_.data());
    pa.set_count(pa.count() + 1);
    h_ = false;
    return true;
  }
  PagePin apin(abuf);
  if (parent != 0) {
    PageBuffer* pbuf = Get(parent);
    if (!pbuf) return false;
    PagePin ppin(pbuf);
    const Page pp = View(pbuf);
    const int pc = pp.count();
    if (pc < 1 || s > pc) return Damaged();
    const bool right = s < pc;
    PageBuffer* sbuf = Get(right ? pp.child(s + 1) : pp.child(s - 1));
    if (!sbuf) return false;
    PagePin spin(sbuf);
    if (View(sbuf).count() < kItemsPerPage) return Redistribute(abuf, pbuf, sbuf, right, s, r);
  }
  return Split(abuf, r);
}

// Lays out the full page with u in its place, its sibling and the parent's
// separator between them again: the full page keeps ceil(T/2) items, the
// sibling gets floor(T/2), and the item between the two becomes the
// separator.
bool TreeChange::Redistribute(PageBuffer* abuf, PageBuffer* pbuf, PageBuffer* sbuf, bool sibling_right, int s,
                              int r) {
  if (!Change(pbuf) || !Change(sbuf) || !Change(abuf)) return false;
  Page pa = View(abuf);
  Page pp = View(pbuf);
  Page ps = View(sbuf);
  const int sc = ps.count();
  const int sep_at = sibling_right ? s + 1 : s;
  int n = 0;
  auto put = [&](const std::uint8_t* it) { CopyItem(seq_.data() + static_cast<std::size_t>(n++) * isz_, it); };
  auto put_full_page = [&] {
    for (int i = 1; i <= r; ++i) put(pa.item(i));
    put(u_.data());
    for (int i = r + 1; i <= kItemsPerPage; ++i) put(pa.item(i));
  };
  ItemBytes sep;
  CopyItem(sep.data(), pp.item(sep_at));
  Page& left = sibling_right ? pa : ps;
  Page& right = sibling_right ? ps : pa;
  SetItemChild(sep.data(), right.leftmost());
  if (sibling_right) {
    put_full_page();
    put(sep.data());
    for (int i = 1; i <= sc; ++i) put(ps.item(i));
  } else {
    for (int i = 1; i <= sc; ++i) put(ps.item(i));
    put(sep.data());
    put_full_page();
  }
  const int t = n - 1;  // items besides the separator
  const int keep = (t + 1) / 2;
  const int nl = sibling_right ? keep : t - keep;
  const int nr = t - nl;
  auto at = [&](int i) { return seq_.data() + static_cast<std::size_t>(i) * isz_; };
  for (int i = 0; i < nl; ++i) CopyItem(left.item(i + 1), at(i));
  left.set_count(nl);
  std::uint8_t* mid = at(nl);
  right.set_leftmost(ItemChild(mid));
  for (int i = 0; i < nr; ++i) CopyItem(right.item(i + 1), at(nl + 1 + i));
  right.set_count(nr);
  SetItemChild(mid, (sibling_right ? sbuf : abuf)->page);
  CopyItem(pp.item(sep_at), mid);
  h_ = false;
  return true;
}

// Splits the full page around its middle: it keeps 31 items, a new page
// takes the 31 after the middle one, which goes up as u.
bool TreeChange::Split(PageBuffer* abuf, int r) {
  std::int32_t page = 0;
  PageBuffer* nbuf = nullptr;
  if (!NewPage(page, nbuf)) return false;
  PagePin npin(nbuf);
  if (!Change(abuf)) return false;
  Page pa = View(abuf);
  Page pn = View(nbuf);
  int n = 0;
  auto put = [&](const std::uint8_t* it) { CopyItem(seq_.data() + static_cast<std::size_t>(n++) * isz_, it); };
  for (int i = 1; i <= r; ++i) put(pa.item(i));
  put(u_.data());
  for (int i = r + 1; i <= kItemsPerPage; ++i) put(pa.item(i));
  auto at = [&](int i) { return seq_.data() + static_cast<std::size_t>(i) * isz_; };
  for (int i = 0; i < kHalfPage; ++i) CopyItem(pa.item(i + 1), at(i));
  pa.set_count(kHalfPage);
  for (int i = 0; i < kHalfPage; ++i) CopyItem(pn.item(i + 1), at(kHalfPage + 1 + i));
  pn.set_count(kHalfPage);
  CopyItem(u_.data(), at(kHalfPage));
  pn.set_leftmost(ItemChild(u_.data()));
  SetItemChild(u_.data(), page);
  return true;  // h stays true: u goes up
}

bool TreeChange::Delete() {
  h_ = false;
  if (!Remove(kd_.h.root, 0)) return false;
  if (h_ && kd_.h.root != 0) {
    PageBuffer* buf = Get(kd_.h.root);
    if (!buf) return false;
    if (View(buf).count() == 0) {
      // The root lost its last item: its only child becomes the root.
      const std::int32_t next = View(buf).leftmost();
      if (!FreePage(buf)) return false;
      kd_.h.root = next;
      kd_.header_dirty = true;
    }
  }
  return true;
}

bool TreeChange::Remove(std::int32_t a, int level) {
  if (a == 0) {
    h_ = false;
    return true;
  }
  if (level >= kMaxDepth) return Damaged();
  int k = 0;
  std::int32_t child = 0;
  bool equal = false;
  {
    PageBuffer* buf = Get(a);
    if (!buf) return false;
    const Page pg = View(buf);
    equal = Find(pg, k);
    child = pg.child(equal ? k - 1 : k);
  }
  if (!equal) {
    if (!Remove(child, level + 1)) return false;
    return !h_ || Underflow(a, child, k);
  }
  removed_ = true;
  if (child == 0) {
    PageBuffer* buf = Get(a);
    if (!buf || !Change(buf)) return false;
    Page pg = View(buf);
    RemoveItem(pg, k);
    h_ = pg.count() < kHalfPage;
    return true;
  }
  if (!RemovePredecessor(child, a, k, level + 1)) return false;
  return !h_ || Underflow(a, child, k - 1);
}

// Replaces item k of page a by its predecessor, the last entry of the
// rightmost leaf below page p, and removes that entry from its leaf.
bool TreeChange::RemovePredecessor(std::int32_t p, std::int32_t a, int k, int level) {
  if (level >= kMaxDepth) return Damaged();
  std::int32_t q = 0;
  {
    PageBuffer* buf = Get(p);
    if (!buf) return false;
    const Page pg = View(buf);
    if (pg.count() < 1) return Damaged();
    q = pg.child(pg.count());
  }
  if (q != 0) {
    if (!RemovePredecessor(q, a, k, level + 1)) return false;
    if (!h_) return true;
    PageBuffer* buf = Get(p);
    if (!buf) return false;
    return Underflow(p, q, View(buf).count());
  }
  PageBuffer* pbuf = Get(p);
  if (!pbuf) return false;
  PagePin ppin(pbuf);
  PageBuffer* abuf = Get(a);
  if (!abuf) return false;
  if (!Change(abuf) || !Change(pbuf)) return false;
  Page pp = View(pbuf);
  Page pa = View(abuf);
  if (k < 1 || k > pa.count()) return Damaged();
  const std::uint8_t* last = pp.item(pp.count());
  std::uint8_t* it = pa.item(k);
  std::memcpy(it, last, 4);                                               // DataRef
  std::memcpy(it + 8, last + 8, static_cast<std::size_t>(isz_ - 8));  // the key; item k keeps its Child
  pp.set_count(pp.count() - 1);
  h_ = pp.count() < kHalfPage;
  return true;
}

// Page a, child s of page c, has fallen below 31 items: it borrows from a
// sibling that can spare items, or merges with it.
bool TreeChange::Underflow(std::int32_t c, std::int32_t a, int s) {
  PageBuffer* cbuf = Get(c);
  if (!cbuf) return false;
  PagePin cpin(cbuf);
  PageBuffer* abuf = Get(a);
  if (!abuf) return false;
  PagePin apin(abuf);
  Page pc = View(cbuf);
  Page pa = View(abuf);
  const int cc = pc.count();
  if (cc < 1 || s < 0 || s > cc) return Damaged();
  const bool right = s < cc;
  PageBuffer* bbuf = Get(right ? pc.child(s + 1) : pc.child(s - 1));
  if (!bbuf) return false;
  PagePin bpin(bbuf);
  Page pb = View(bbuf);
  const int ac = pa.count();
  const int bc = pb.count();
  const int m = (bc - kHalfPage + 1) / 2;
  if (m > 0 ? ac + m > kItemsPerPage : ac + 1 + bc > kItemsPerPage) return Damaged();
  if (!Change(cbuf) || !Change(abuf) || !Change(bbuf)) return false;
  ItemBytes sep;
  if (right) {
    CopyItem(sep.data(), pc.item(s + 1));
    SetItemChild(sep.data(), pb.leftmost());
    CopyItem(pa.item(ac + 1), sep.data());
    if (m > 0) {
      // a gets the separator and b's items 1 .. m-1; b's item m goes up.
      for (int i = 1; i < m; ++i) CopyItem(pa.item(ac + 1 + i), pb.item(i));
      pa.set_count(ac + m);
      ItemBytes mid;
      CopyItem(mid.data(), pb.item(m));
      pb.set_leftmost(ItemChild(mid.data()));
      SetItemChild(mid.data(), bbuf->page);
      CopyItem(pc.item(s + 1), mid.data());
      std::memmove(pb.item(1), pb.item(m + 1), static_cast<std::size_t>((bc - m) * isz_));
      pb.set_count(bc - m);
      h_ = false;
      return true;
    }
    // Merge b into a.
    for (int i = 1; i <= bc; ++i) CopyItem(pa.item(ac + 1 + i), pb.item(i));
    pa.set_count(ac + 1 + bc);
    RemoveItem(pc, s + 1);
    if (!FreePage(bbuf)) return false;
    h_ = pc.count() < kHalfPage;
    return true;
  }
  CopyItem(sep.data(), pc.item(s));
  SetItemChild(sep.data(), pa.leftmost());
  if (m > 0) {
    // a gets b's last m-1 items and the separator in front; b's item
    // (count - m + 1) goes up.
    std::memmove(pa.item(1 + m), pa.item(1), static_cast<std::size_t>(ac * isz_));
    for (int i = 1; i < m; ++i) CopyItem(pa.item(i), pb.item(bc - m + 1 + i));
    CopyItem(pa.item(m), sep.data());
    ItemBytes mid;
    CopyItem(mid.data(), pb.item(bc - m + 1));
    pa.set_leftmost(ItemChild(mid.data()));
    SetItemChild(mid.data(), abuf->page);
    CopyItem(pc.item(s), mid.data());
    pb.set_count(bc - m);
    pa.set_count(ac + m);
    h_ = false;
    return true;
  }
  // Merge a into b.
  CopyItem(pb.item(bc + 1), sep.data());
  for (int i = 1; i <= ac; ++i) CopyItem(pb.item(bc + 1 + i), pa.item(i));
  pb.set_count(bc + 1 + ac);
  RemoveItem(pc, s);
  if (!FreePage(abuf)) return false;
  h_ = pc.count() < kHalfPage;
  return true;
}

// Ends the call: in save mode the log is flushed before the pages and the
// header are written, then the index file is flushed and the log cut; a
// failure puts everything back.
void FinishKeyCall(FileBlock& b, int key, bool ok, bool changed, int refusal, int repaired) {
  if (b.save_mode) {
    if (ok && changed) {
      LogKeyHeader(b, kLinkHeaderOnly);
      ok = FlushLogIfPending(b) && Cache().FlushBlock(b, false) && WriteKeyHeader(b, key) && FileFlush(b.index);
    }
    if (ok) ok = CommitCall(b);
    if (!ok) IsamSetError(RepairCall(b) ? repaired : isamerr::kRepairFailed);
    EndCall(b);
  }
  if (ok && !changed) IsamSetError(refusal);
}

}  // namespace

void TreeAddKey(FileBlock& b, int key, std::int32_t ref, const IsamKeyStr& text) {
  if (!FinishFailedRepair(b)) return;
  KeyDesc& kd = b.keys[key];
  if (static_cast<int>(text.size()) > kd.key_len) {
    IsamSetError(isamerr::kKeyTooLong);
    return;
  }
  // An entry refers to a record: slot 1 or above.
  if (ref < 1) {
    IsamSetError(ref == 0 ? isamerr::kRefZero : isamerr::kRefOutOfRange);
    return;
  }
  if (!MarkModified(b)) return;
  BeginCall(b, key);
  kd.position_valid = false;
  TreeChange change(b, key, ref, text);
  const bool ok = change.Add();
  if (ok && change.added()) {
    kd.h.key_count += 1;
    kd.header_dirty = true;
  }
  FinishKeyCall(b, key, ok, change.added(), isamerr::kKeyExists, isamerr::kAddKeyRepaired);
}

void TreeDeleteKey(FileBlock& b, int key, std::int32_t ref, const IsamKeyStr& text) {
  if (!FinishFailedRepair(b)) return;
  KeyDesc& kd = b.keys[key];
  if (!MarkModified(b)) return;
  BeginCall(b, key);
  LogKeyHeader(b, kLinkHeaderOnly);
  kd.position_valid = false;
  TreeChange change(b, key, ref, text);
  const bool ok = change.Delete();
  if (ok && change.removed()) {
    kd.h.key_count -= 1;
    kd.header_dirty = true;
  }
  FinishKeyCall(b, key, ok, change.removed(), isamerr::kDeleteKeyNotFound, isamerr::kDeleteKeyRepaired);
}

}  // namespace medl::isam
