/*
 * Implements the test helpers: records with a known pattern, key descriptions, a text order
 * computed through Windows-1252 to UTF-16, reading walk lists, walking an index through the
 * engine, and writing .DAT and .IX files directly. BuildIndex reads the key count from the .DAT
 * file and the page sizes from the existing .IX headers, then lets Writer append a packed tree.
 * The block's files must therefore exist, with .DAT holding the header WriteRecords writes, before
 * BuildIndex runs.
 */
#include "isamtest.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "base/codepage.h"
#include "base/coding.h"
#include "isam/isamtool.h"

namespace medl::test {

using namespace coding;

// Bytes 0..3 stay zero and bytes 4..7 hold the serial. From byte 8 on, the first 12 characters of
// the unit repeat, so serial 7 fills the record with REC00000007: over and over.
std::vector<std::uint8_t> Record(std::uint32_t serial, int rec_len) {
  std::vector<std::uint8_t> r(static_cast<std::size_t>(rec_len), 0);
  PutU32(r.data() + 4, serial);
  char unit[16];
  std::snprintf(unit, sizeof unit, "REC%08u:", serial);
  for (int i = 8; i < rec_len; ++i) r[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(unit[(i - 8) % 12]);
  return r;
}

IsamKeyDescr Descr(const std::vector<std::pair<int, bool>>& keys) {
  IsamKeyDescr d;
  // Key numbers start at 1: the i-th pair becomes key i+1, with its length and its duplicates
  // flag.
  for (std::size_t i = 0; i < keys.size(); ++i) d.Set(static_cast<int>(i) + 1, keys[i].first, keys[i].second);
  return d;
}

bool TextLess(const std::string& a, const std::string& b) {
  std::u16string ua;
  std::u16string ub;
  for (char c : a) ua += Cp1252ToUnicode(static_cast<std::uint8_t>(c));
  for (char c : b) ub += Cp1252ToUnicode(static_cast<std::uint8_t>(c));
  // Comparing UTF-16 units instead of raw bytes changes the order of some characters. For example,
  // byte 0x80 (U+20AC) sorts after 0xC5 (U+00C5), where byte order would put it first.
  return ua < ub;
}

bool EntryLess(const Entry& a, const Entry& b, bool dups) {
  if (TextLess(a.text, b.text)) return true;
  if (TextLess(b.text, a.text)) return false;
  // Equal texts are ordered by reference only when dups is set. Otherwise neither entry is less
  // than the other.
  return dups && a.ref < b.ref;
}

namespace {

// Holds the open .IX stream, the length of one row (all keys' page sizes summed), this key's byte
// offset inside a row, its key length, and the number of pages written so far, which is also the
// last page number.
struct Writer {
  std::fstream f;
  std::int64_t row_size = 0;
  std::int64_t offset = 0;
  int key_len = 0;
  std::int32_t pages = 0;

  std::int32_t WritePage(const std::vector<Entry>& items, const std::vector<std::int32_t>& kids,
                         std::size_t first, std::size_t count) {
    // Pages are numbered from 1, and page p sits in row p at byte p*row_size + offset. Row 0 holds
    // the keys' headers.
    const std::int32_t page = ++pages;
    // A whole zero row first, as the engine grows the file.
    f.seekp(0, std::ios::end);
    const std::int64_t end = f.tellp();
    // Zeros fill the file up to the end of this page's row, so the file covers every row up to the
    // newest page.
    if (end < (page + 1) * row_size) {
      std::string zeros(static_cast<std::size_t>((page + 1) * row_size - end), '\0');
      f.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
    }
    // A page starts with a 2-byte count and the leftmost child (6 bytes). Each item is ref, right
    // child, length byte, then key_len text bytes. With key_len 10, 62 items take 6 + 62*19 = 1184
    // bytes.
    const int isz = key_len + 9;
    std::vector<std::uint8_t> bytes(6 + count * static_cast<std::size_t>(isz), 0);
    PutI16(bytes.data(), static_cast<std::int16_t>(count));
    PutI32(bytes.data() + 2, kids.empty() ? 0 : kids[first]);
    for (std::size_t i = 0; i < count; ++i) {
      std::uint8_t* it = bytes.data() + 6 + i * static_cast<std::size_t>(isz);
      const Entry& e = items[first + i];
      PutI32(it, e.ref);
      // Item i's right child is kids[first+i+1], and the page's leftmost child is kids[first].
      // Leaves pass no kids and store 0.
      PutI32(it + 4, kids.empty() ? 0 : kids[first + i + 1]);
      it[8] = static_cast<std::uint8_t>(e.text.size());
      std::copy(e.text.begin(), e.text.end(), it + 9);
    }
    f.seekp(page * row_size + offset);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return page;
  }

  // One level of the tree over `seq` (with `kids` one more than seq, or
  // none for leaves); returns the root.
  std::int32_t Pack(const std::vector<Entry>& seq, const std::vector<std::int32_t>& kids) {
    const std::size_t n = seq.size();
    // Up to 62 entries fit on one page, which is then the root of everything below it.
    if (n <= 62) return WritePage(seq, kids, 0, n);
    // Makes p pages with p-1 separators lifted to the next level. For example, n = 100 gives p =
    // 163/63 = 2, leaving 99 entries: per = 49 and extra = 1, so pages of 50 and 49 sit around one
    // separator.
    const std::size_t p = (n + 1 + 62) / 63;
    const std::size_t per = (n - (p - 1)) / p;
    const std::size_t extra = (n - (p - 1)) % p;
    std::vector<Entry> up;
    std::vector<std::int32_t> up_kids;
    std::size_t at = 0;
    for (std::size_t i = 0; i < p; ++i) {
      const std::size_t cnt = per + (i < extra ? 1 : 0);
      EXPECT_GE(cnt, 31u);
      EXPECT_LE(cnt, 62u);
      up_kids.push_back(WritePage(seq, kids, at, cnt));
      at += cnt;
      // The entry after each page except the last moves up as a separator, so it is stored only in
      // the upper level.
      if (i + 1 < p) up.push_back(seq[at++]);
    }
    return Pack(up, up_kids);
  }
};

}  // namespace

void BuildIndex(const std::string& block, int key, const std::vector<Entry>& sorted) {
  const auto dat = Bytes(block + ".DAT");
  const int num_keys = dat[16];
  Writer w;
  w.f.open(block + ".IX", std::ios::in | std::ios::out | std::ios::binary);
  ASSERT_TRUE(w.f.good());
  std::vector<std::uint8_t> ix = Bytes(block + ".IX");
  std::int64_t off = 0;
  for (int k = 1; k <= num_keys; ++k) {
    const std::int32_t pb = GetI32(ix.data() + off + 12);
    if (k == key) {
      w.offset = off;
      // The page size from the header is 6 + 62*(key_len+9), so key_len is recovered from it. For
      // example, pb 1184 gives 1178/62 - 9 = 10.
      w.key_len = (pb - 6) / 62 - 9;
    }
    off += pb;
  }
  // After the loop, off is the sum of every key's page size, which is the length of one row.
  w.row_size = off;
  std::int32_t root = 0;
  // An empty list writes no page and leaves the root at 0.
  if (!sorted.empty()) root = w.Pack(sorted, {});
  std::uint8_t head[28];
  std::copy(ix.begin() + w.offset, ix.begin() + w.offset + 28, head);
  // The key's 28-byte header gets the page count at byte 8, the root at byte 16 and the entry
  // count at byte 22. Its other bytes are kept as read.
  PutI32(head + 8, w.pages);
  PutI32(head + 16, root);
  PutI32(head + 22, static_cast<std::int32_t>(sorted.size()));
  w.f.seekp(w.offset);
  w.f.write(reinterpret_cast<const char*>(head), 28);
}

void WriteRecords(const std::string& block, int rec_len, int num_keys, int n) {
  // Row 0 is the header and rows 1..n hold the records, so the file is rec_len*(n+1) bytes. The
  // key count goes at byte 16, where BuildIndex reads it.
  std::string dat(static_cast<std::size_t>(rec_len) * static_cast<std::size_t>(n + 1), '\0');
  auto* p = reinterpret_cast<std::uint8_t*>(dat.data());
  PutI32(p, -1);
  PutI32(p + 8, n);
  PutI32(p + 12, rec_len);
  PutI32(p + 16, num_keys);
  for (int i = 1; i <= n; ++i) {
    const auto rec = Record(static_cast<std::uint32_t>(i), rec_len);
    std::copy(rec.begin(), rec.end(), p + static_cast<std::size_t>(i) * static_cast<std::size_t>(rec_len));
  }
  WriteFile(block + ".DAT", dat);
}

std::vector<std::uint8_t> Bytes(const std::string& path) {
  const std::string s = ReadFile(path);
  return std::vector<std::uint8_t>(s.begin(), s.end());
}

std::vector<Entry> WalkAll(FileBlockPtr b, int key) {
  std::vector<Entry> out;
  isam::ClearKey(b, key);
  EXPECT_TRUE(IsamOK);
  std::int32_t ref = 0;
  IsamKeyStr text;
  for (;;) {
    isam::NextKey(b, key, ref, text);
    if (!IsamOK) break;
    out.push_back({text.str(), ref});
  }
  // Any failure stops the loop, and the error must then be 10250, so a walk cut short by another
  // error fails the test.
  EXPECT_EQ(IsamError, 10250);
  return out;
}

std::vector<Entry> ReadWalkFile(const std::string& path) {
  std::vector<Entry> out;
  std::istringstream in(ReadFile(path));
  std::string line;
  while (std::getline(in, line)) {
    // Each line is an escaped text, a TAB, then the reference, which is parsed with stoi.
    const auto tab = line.find('\t');
    Entry e;
    EXPECT_TRUE(isam::UnescapeKeyText(line.substr(0, tab), e.text));
    e.ref = std::stoi(line.substr(tab + 1));
    out.push_back(e);
  }
  return out;
}

}  // namespace medl::test
