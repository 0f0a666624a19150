/*
 * Converts the four stored records (club, member, competition, team) between in-memory structs and
 * fixed-size byte slots. Each record has one field list, a template that hands every field and its
 * byte offset to a walker. Writer encodes the fields, Reader decodes them and clamps index bytes,
 * TextLengthCheck inspects raw length bytes, and LayoutCheck measures coverage at compile time.
 * Because all walkers share the same lists, each offset is written once, and the static_asserts
 * reject a list that leaves a gap, overlaps or misses the record's kSize. ResultStatusWord turns a
 * result status code into its word.
 */
#include "model/gudefs.h"

#include <cstring>

#include "base/codepage.h"
#include "base/coding.h"

namespace medl {
namespace {

// ---- Field codecs -----------------------------------------------------------

void Put(std::uint8_t* p, std::int8_t v) { coding::PutU8(p, static_cast<std::uint8_t>(v)); }
void Put(std::uint8_t* p, std::uint8_t v) { coding::PutU8(p, v); }
void Put(std::uint8_t* p, bool v) { coding::PutBool(p, v); }
void Put(std::uint8_t* p, std::int16_t v) { coding::PutI16(p, v); }
void Put(std::uint8_t* p, std::int32_t v) { coding::PutI32(p, v); }
void Put(std::uint8_t* p, std::uint32_t v) { coding::PutU32(p, v); }
void Put(std::uint8_t* p, double v) { coding::PutF64(p, v); }
// Stored as one byte holding the enum's underlying value.
void Put(std::uint8_t* p, Tgirotyp v) { coding::PutU8(p, static_cast<std::uint8_t>(v)); }
void Put(std::uint8_t* p, const TLongPathName& v) { v.Encode(p); }
template <std::size_t N>
void Put(std::uint8_t* p, const LStr<N>& v) {
  v.Encode(p);
}
template <std::size_t N>
void Put(std::uint8_t* p, const ReservedBytes<N>& v) {
  std::memcpy(p, v.data(), N);
}

void Get(const std::uint8_t* p, std::int8_t& v) { v = static_cast<std::int8_t>(coding::GetU8(p)); }
void Get(const std::uint8_t* p, std::uint8_t& v) { v = coding::GetU8(p); }
void Get(const std::uint8_t* p, bool& v) { v = coding::GetBool(p); }
void Get(const std::uint8_t* p, std::int16_t& v) { v = coding::GetI16(p); }
void Get(const std::uint8_t* p, std::int32_t& v) { v = coding::GetI32(p); }
void Get(const std::uint8_t* p, std::uint32_t& v) { v = coding::GetU32(p); }
void Get(const std::uint8_t* p, double& v) { v = coding::GetF64(p); }
// A giro kind the program does not know reads as plusgiro.
void Get(const std::uint8_t* p, Tgirotyp& v) {
  const std::uint8_t raw = coding::GetU8(p);
  v = raw <= static_cast<std::uint8_t>(Tgirotyp::bankgiro1) ? static_cast<Tgirotyp>(raw)
                                                            : Tgirotyp::plusgiro;
}
void Get(const std::uint8_t* p, TLongPathName& v) { v = TLongPathName::Decode(p); }
template <std::size_t N>
void Get(const std::uint8_t* p, LStr<N>& v) {
  v = LStr<N>::Decode(p);
}
template <std::size_t N>
void Get(const std::uint8_t* p, ReservedBytes<N>& v) {
  std::memcpy(v.data(), p, N);
}

// Stored size of a field type, for the compile-time layout check.
template <class T>
struct Stored {
  static constexpr std::size_t size = sizeof(T);  // the fixed-width numbers
};
template <>
struct Stored<bool> {
  // One byte on disk, whatever sizeof(bool) is on the platform.
  static constexpr std::size_t size = 1;
};
template <>
struct Stored<Tgirotyp> {
  static constexpr std::size_t size = 1;
};
template <std::size_t N>
struct Stored<LStr<N>> {
  // A length byte followed by N character bytes.
  static constexpr std::size_t size = N + 1;
};
template <>
struct Stored<TLongPathName> {
  static constexpr std::size_t size = TLongPathName::kStoredSize;
};
template <std::size_t N>
struct Stored<ReservedBytes<N>> {
  static constexpr std::size_t size = N;
};

// The three walkers over a record's field list. A Bounded field is a stored
// number used as an index: out of lo..hi it reads as the neutral value.
class Writer {
 public:
  explicit Writer(std::uint8_t* out) : out_(out) {}
  template <class T>
  void Field(std::size_t at, const T& v) {
    Put(out_ + at, v);
  }
  // Writes the value unchanged; the bounds act only when reading.
  template <class T>
  void Bounded(std::size_t at, const T& v, int, int, int) {
    Put(out_ + at, v);
  }

 private:
  std::uint8_t* out_;
};

class Reader {
 public:
  explicit Reader(const std::uint8_t* in) : in_(in) {}
  template <class T>
  void Field(std::size_t at, T& v) {
    Get(in_ + at, v);
  }
  template <class T>
  void Bounded(std::size_t at, T& v, int lo, int hi, int neutral) {
    Get(in_ + at, v);
    // Clamps to the neutral value, not to the nearest bound. A SortOrdn byte of 20 reads as 0
    // (unsorted), and an anmFormData1[4] byte of 40 reads as 4.
    if (v < lo || v > hi) v = static_cast<T>(neutral);
  }

 private:
  const std::uint8_t* in_;
};

// Collects the stored texts whose length byte lies beyond their field.
class TextLengthCheck {
 public:
  explicit TextLengthCheck(const std::uint8_t* in) : in_(in) {}
  template <class T>
  void Field(std::size_t at, const T&) {
    // Checks only text types, which expose kCapacity, and reads the raw byte at the field's
    // offset, so no decoded record is needed.
    if constexpr (requires { T::kCapacity; }) Check(at, T::kCapacity);
  }
  template <class T>
  void Bounded(std::size_t, const T&, int, int, int) {}
  std::vector<std::string> faults;

 private:
  void Check(std::size_t at, std::size_t capacity) {
    // The first stored byte of a text is its length. A length equal to the capacity passes; one
    // above it adds a line.
    if (in_[at] <= capacity) return;
    faults.push_back("the text at byte " + std::to_string(at) + " has length " + std::to_string(in_[at]) +
                     ", its field holds " + std::to_string(capacity));
  }
  const std::uint8_t* in_;
};

// Checks that a field list covers its record without gaps or overlaps.
class LayoutCheck {
 public:
  template <class T>
  constexpr void Field(std::size_t at, const T&) {
    Span(at, Stored<std::remove_cv_t<T>>::size);
  }
  template <class T>
  constexpr void Bounded(std::size_t at, const T&, int, int, int) {
    Span(at, Stored<std::remove_cv_t<T>>::size);
  }
  constexpr bool Covers(std::size_t size) const { return contiguous_ && next_ == size; }

 private:
  constexpr void Span(std::size_t at, std::size_t size) {
    // Each field must start exactly where the previous one ended, so a list must visit fields in
    // ascending offset order, and one misplaced field marks the whole list as broken. For example,
    // Klubb at 7 ends at 38, where postgiromode starts.
    if (at != next_) contiguous_ = false;
    next_ = at + size;
  }
  std::size_t next_ = 0;
  bool contiguous_ = true;
};

// ---- Field lists ------------------------------------------------------------
// Rec is the record or its const form; Io is one of the walkers above.

template <class Rec, class Io>
constexpr void VisitAdress(Rec& a, Io& io, std::size_t at) {
  // Offsets show five lines of 23 bytes, a 115-byte block, so adress at 2447 is followed by
  // adressS at 2562.
  for (int i = 1; i <= 5; ++i) io.Field(at + (i - 1) * Strng22::kStoredSize, a[i]);
}

template <class Rec, class Io>
constexpr void VisitCategory(Rec& r, Io& io, std::size_t at) {
  // Name 3 + Count 2 + two doubles 16 + filter 1 = CategoryRec::kSize 22.
  io.Field(at + 0, r.Name);
  io.Field(at + 3, r.Count);
  io.Field(at + 5, r.medlavg);
  io.Field(at + 13, r.sumavg);
  io.Field(at + 21, r.filter);
}

template <class Rec, class Io>
constexpr void VisitCategoryAnm(Rec& r, Io& io, std::size_t at) {
  io.Field(at + 0, r.AnmCount);
  io.Field(at + 2, r.EanmCount);
  io.Field(at + 4, r.sumAnmavg);
  io.Field(at + 12, r.sumEanmavg);
}

template <class Rec, class Io>
constexpr void VisitInfo(Rec& r, Io& io) {
  io.Field(0, r.DataStatus);
  io.Field(4, r.Lnr);
  io.Field(7, r.Klubb);
  io.Field(38, r.postgiromode);
  io.Field(39, r.BackupPath);
  io.Field(1064, r.EgetPG);
  io.Field(1079, r.EgetBG);
  // Entries 0..5 take 6 * 22 = 132 bytes, ending at 1226, where CategoryAnm begins.
  for (int c = 0; c <= kCategories; ++c) VisitCategory(r.Category[c], io, 1094 + c * CategoryRec::kSize);
  // A season is 6 categories * 20 = 120 bytes, so season 2, category 3 lies at 1226 + 120 + 60 =
  // 1406. Ten seasons end at 2426.
  for (int s = 1; s <= kSeasons; ++s)
    for (int c = 0; c <= kCategories; ++c)
      VisitCategoryAnm(r.CategoryAnm[s][c], io, 1226 + (s - 1) * 120 + c * CategoryAnmRec::kSize);
  for (int i = 1; i <= 5; ++i) io.Field(2426 + (i - 1), r.xfilter[i]);
  io.Field(2431, r.persfilter);
  io.Field(2435, r.juniorlimit);
  io.Field(2439, r.junioravg);
  VisitAdress(r.adress, io, 2447);
  VisitAdress(r.adressS, io, 2562);
  VisitAdress(r.adressR, io, 2677);
  // Nine 31-byte lines from 2792 end at 3071, where the sort keys begin.
  for (int i = 1; i <= 9; ++i) io.Field(2792 + (i - 1) * Strng30::kStoredSize, r.girotext[i]);
  // A key byte outside -10..10 reads as 0, unsorted.
  for (int i = 1; i <= 10; ++i) io.Bounded(3071 + (i - 1), r.SortOrdn[i], -10, 10, 0);
  io.Field(3081, r.SortO);
  VisitAdress(r.adressK, io, 3082);
  // A season outside 0..kSeasons reads as 0, no current season.
  io.Bounded(3197, r.anmval, 0, kSeasons, 0);
  io.Field(3199, r.avge);
  io.Field(3207, r.avgu);
  io.Field(3215, r.avgo);
  io.Field(3223, r.licens);
  io.Field(3224, r.mtabell);
  io.Field(3226, r.reserv2);
  io.Field(8830, r.slistavg);
  io.Field(8838, r.rlistavg);
  // A column number out of range stands for the column's own place.
  for (int i = 0; i <= 30; ++i) io.Bounded(8846 + i, r.anmFormData1[i], 0, 30, i);
  for (int i = 0; i <= 10; ++i) io.Bounded(8877 + i, r.anmFormData2[i], 0, 10, i);
  io.Field(8888, r.datafileversion);
  io.Field(8890, r.reserv);
}

template <class Rec, class Io>
constexpr void VisitMedl(Rec& r, Io& io) {
  io.Field(0, r.DataStatus);
  io.Field(4, r.Lnr);
  io.Field(9, r.iLnr);
  // Key offset 13 follows from DataStatus 4 + Lnr 5 + iLnr 4.
  io.Field(MedlRec::kKeyOffset, r.SortOrdn);
  io.Field(44, r.lastname);
  io.Field(75, r.firstname);
  io.Field(90, r.adress);
  io.Field(113, r.postnr);
  io.Field(121, r.ort);
  io.Field(134, r.tfn);
  io.Field(149, r.persnr);
  io.Field(161, r.Utdkod);
  io.Field(164, r.avgkod);
  io.Field(167, r.funkt);
  io.Field(176, r.aktiv);
  io.Field(185, r.ranking);
  io.Field(189, r.reserv3);
  io.Field(191, r.reserv4);
  io.Field(193, r.reserv2);
  io.Field(997, r.bricknummersi);
  io.Field(1001, r.bricknummerem);
  io.Field(1005, r.rankingpoints);
  io.Field(1009, r.emailadr);
  io.Field(1050, r.reserv);
}

template <class Rec, class Io>
constexpr void VisitSum(Rec& r, Io& io, std::size_t at) {
  // Nine doubles (72 bytes) then eight 16-bit counts (16 bytes) give SumRec::kSize 88.
  io.Field(at + 0, r.e);
  io.Field(at + 8, r.o);
  io.Field(at + 16, r.u);
  io.Field(at + 24, r.ee);
  io.Field(at + 32, r.eo);
  io.Field(at + 40, r.eu);
  io.Field(at + 48, r.eft);
  io.Field(at + 56, r.ord);
  io.Field(at + 64, r.all);
  io.Field(at + 72, r.ne);
  io.Field(at + 74, r.nu);
  io.Field(at + 76, r.no);
  io.Field(at + 78, r.nee);
  io.Field(at + 80, r.neu);
  io.Field(at + 82, r.neo);
  io.Field(at + 84, r.nord);
  io.Field(at + 86, r.neft);
}

template <class Rec, class Io>
constexpr void VisitPersAnm(Rec& r, Io& io, std::size_t at) {
  io.Field(at + 0, r.lastname);
  io.Field(at + 31, r.firstname);
  io.Field(at + 46, r.prec);
  // An out-of-range entry kind reads as ordinary, and an out-of-range fee class (next line) reads
  // as none.
  io.Bounded(at + 48, r.eavgflag, fee::kOrdinary, fee::kLate, fee::kOrdinary);
  io.Bounded(at + 49, r.avgflag, fee::kNone, fee::kOther, fee::kNone);
  for (int i = 1; i <= 3; ++i) io.Field(at + 50 + (i - 1), r.logi[i]);
  io.Field(at + 53, r.klass);
  io.Field(at + 62, r.plats);
  io.Field(at + 64, r.startande);
  io.Field(at + 66, r.segrtid);
  io.Field(at + 70, r.ltid);
  io.Field(at + 74, r.stid);
  // A badge index above 9 reads as 0.
  io.Bounded(at + 78, r.mark, 0, 9, 0);
  io.Field(at + 79, r.reserv);
  io.Field(at + 83, r.avgift);
  io.Field(at + 91, r.eavgift);
  io.Field(at + 99, r.bansize);
  io.Field(at + 103, r.kmtid);
  io.Field(at + 107, r.reserv1);
}

template <class Rec, class Io>
constexpr void VisitAnm(Rec& r, Io& io) {
  io.Field(0, r.DataStatus);
  io.Field(4, r.iLnr);
  io.Field(6, r.Dag);
  // Key offset 14 follows from DataStatus 4 + iLnr 2 + Dag 8.
  io.Field(AnmRec::kKeyOffset, r.tDatum);
  io.Field(25, r.aDatum);
  io.Field(44, r.eDatum);
  io.Field(63, r.iDatum);
  io.Field(82, r.Arr);
  io.Field(113, r.Tvl);
  io.Field(144, r.pgiro);
  io.Field(159, r.bgiro);
  io.Field(174, r.postgiromode);
  io.Field(175, r.startlista);
  for (int i = 1; i <= 3; ++i) io.Field(183 + (i - 1) * 8, r.logi[i]);
  io.Field(207, r.avge);
  io.Field(215, r.avgu);
  io.Field(223, r.avgo);
  io.Field(231, r.avgee);
  io.Field(239, r.avgeu);
  io.Field(247, r.avgeo);
  VisitSum(r.Sum, io, 255);
  io.Field(343, r.efaktor);
  // Slot 0 is stored too: 201 * 228 = 45828 bytes from 348 end at 46176, where the address block
  // starts.
  for (int i = 0; i <= kEntrySlots; ++i) VisitPersAnm(r.persAnm[i], io, 348 + i * persanmRec::kSize);
  VisitAdress(r.adress, io, 46176);
  io.Field(46291, r.laganm);
  io.Field(46295, r.vakthund);
  io.Field(46296, r.licens);
  io.Field(46297, r.mtabell);
  io.Field(46299, r.klubbledare);
  io.Field(46303, r.resultatlista);
  io.Field(46311, r.arrurl);
  io.Field(46432, r.reserv);
}

template <class Rec, class Io>
constexpr void VisitLagRow(Rec& r, Io& io, std::size_t at) {
  io.Field(at + 0, r.antal);
  io.Field(at + 2, r.namn);
  io.Field(at + 33, r.avgift);
  io.Field(at + 41, r.plats);
  io.Field(at + 43, r.startande);
  io.Field(at + 45, r.segrtid);
  io.Field(at + 49, r.ltid);
  io.Field(at + 53, r.reserv);
}

template <class Rec, class Io>
constexpr void VisitLag(Rec& r, Io& io) {
  io.Field(0, r.DataStatus);
  // Row 0 plus rows 1..20 give 21 * 69 + 4 = 1453 bytes.
  for (int row = 0; row <= kTeamRows; ++row) VisitLagRow(r.L[row], io, 4 + row * laganmRec::kSize);
}

// Every field list must tile its record exactly.
template <class Rec>
constexpr bool LayoutCovers(void (*visit)(Rec&, LayoutCheck&)) {
  // Runs in constant evaluation; only the offsets and stored sizes that the list reports matter,
  // not the record's values.
  Rec r{};
  LayoutCheck check;
  visit(r, check);
  return check.Covers(Rec::kSize);
}
// A list that misorders, skips or overlaps a field, or ends short of or past kSize, stops the
// build.
static_assert(LayoutCovers<InfoRec>(VisitInfo<InfoRec, LayoutCheck>));
static_assert(LayoutCovers<MedlRec>(VisitMedl<MedlRec, LayoutCheck>));
static_assert(LayoutCovers<AnmRec>(VisitAnm<AnmRec, LayoutCheck>));
static_assert(LayoutCovers<LagRec>(VisitLag<LagRec, LayoutCheck>));
// Pins the sizes themselves, so a kSize changed together with its field list still fails.
static_assert(InfoRec::kSize == 9220 && MedlRec::kSize == 1124 && AnmRec::kSize == 46611 &&
              LagRec::kSize == 1453);
static_assert(persanmRec::kSize * persAnmArr::kCount == 45828);
static_assert(laganmRec::kSize * 21 + 4 == LagRec::kSize);

}  // namespace

// Writes exactly kSize bytes at out. Reserved blocks are copied as held, so bytes read from a slot
// survive a rewrite.
void InfoRec::Encode(std::uint8_t* out) const {
  Writer w(out);
  VisitInfo(*this, w);
}
InfoRec InfoRec::Decode(const std::uint8_t* in) {
  // Starts from a default record; because the list covers every byte, each field is then
  // overwritten from in, which must hold kSize bytes.
  InfoRec r;
  Reader rd(in);
  VisitInfo(r, rd);
  return r;
}

void MedlRec::Encode(std::uint8_t* out) const {
  Writer w(out);
  VisitMedl(*this, w);
}
MedlRec MedlRec::Decode(const std::uint8_t* in) {
  MedlRec r;
  Reader rd(in);
  VisitMedl(r, rd);
  return r;
}

void AnmRec::Encode(std::uint8_t* out) const {
  Writer w(out);
  VisitAnm(*this, w);
}
AnmRec AnmRec::Decode(const std::uint8_t* in) {
  AnmRec r;
  Reader rd(in);
  VisitAnm(r, rd);
  return r;
}

void LagRec::Encode(std::uint8_t* out) const {
  Writer w(out);
  VisitLag(*this, w);
}
LagRec LagRec::Decode(const std::uint8_t* in) {
  LagRec r;
  Reader rd(in);
  VisitLag(r, rd);
  return r;
}

namespace {

// TextLengthCheck needs only offsets and types, so these overloads take a const record.
void VisitFields(const InfoRec& r, TextLengthCheck& io) { VisitInfo(r, io); }
void VisitFields(const MedlRec& r, TextLengthCheck& io) { VisitMedl(r, io); }
void VisitFields(const AnmRec& r, TextLengthCheck& io) { VisitAnm(r, io); }
void VisitFields(const LagRec& r, TextLengthCheck& io) { VisitLag(r, io); }

}  // namespace

template <class Rec>
std::vector<std::string> StoredTextFaults(const std::uint8_t* in) {
  // Supplies only the list's offsets and types; the bytes checked come from in.
  const Rec layout{};
  TextLengthCheck check(in);
  VisitFields(layout, check);
  return check.faults;
}

// The template is defined only here, so these four records are the only ones callers can link
// against.
template std::vector<std::string> StoredTextFaults<InfoRec>(const std::uint8_t*);
template std::vector<std::string> StoredTextFaults<MedlRec>(const std::uint8_t*);
template std::vector<std::string> StoredTextFaults<AnmRec>(const std::uint8_t*);
template std::vector<std::string> StoredTextFaults<LagRec>(const std::uint8_t*);

std::string ResultStatusWord(int plats) {
  static const std::string kWords[] = {
      "inga",         W("felstämplat"), W("utgått"),   "ej startat",
      W("inställt"),  W("godkänd"),     "diskvalif", W("ej godkänd"),
      W("inställt"),  "struken",        W("ej fullföljt"), W("fullföljt"),
  };
  // Codes 0..-11 index the table by -plats, so -3 gives kWords[3], "ej startat". A place or a code
  // below -11 gives an empty text.
  if (plats > 0 || plats < -11) return {};
  return kWords[-plats];
}

}  // namespace medl
