// The stored records of a club data base: the club record, the member, the
// competition with its entry slots and the team record.
//
// In memory they are plain structs; on disk they are fixed-size packed slots
// that Encode/Decode write and read field by field at fixed offsets (see
// gudefs.cpp). Texts hold Windows-1252 in memory. Bytes used as indexes are
// bounded when read, so a damaged slot never steers an index out of range,
// and so are the texts' length bytes (ulktypes.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/ulktypes.h"

namespace medl {

// A fixed array indexed Lo..Hi as the records number their entries
// (categories 0..5, seasons 1..10, entry slots 0..200). An index outside the
// range is a programming error and throws std::out_of_range.
template <typename T, int Lo, int Hi>
class IndexedArray {
  static_assert(Lo <= Hi);

 public:
  static constexpr int kLow = Lo;
  static constexpr int kHigh = Hi;
  static constexpr std::size_t kCount = static_cast<std::size_t>(Hi - Lo + 1);

  constexpr T& operator[](int i) { return items_.at(Slot(i)); }
  constexpr const T& operator[](int i) const { return items_.at(Slot(i)); }
  static constexpr bool InRange(int i) { return i >= Lo && i <= Hi; }

  constexpr auto begin() { return items_.begin(); }
  constexpr auto end() { return items_.end(); }
  constexpr auto begin() const { return items_.begin(); }
  constexpr auto end() const { return items_.end(); }

  friend bool operator==(const IndexedArray&, const IndexedArray&) = default;

 private:
  static constexpr std::size_t Slot(int i) {
    return InRange(i) ? static_cast<std::size_t>(i - Lo) : kCount;  // kCount makes at() throw
  }
  std::array<T, kCount> items_{};
};

template <std::size_t N>
using ReservedBytes = std::array<std::uint8_t, N>;

// An address block: five lines, line 1 first.
using TAdress = IndexedArray<Strng22, 1, 5>;
// The nine message lines of a giro slip.
using TGiroText = IndexedArray<Strng30, 1, 9>;

// One member-fee category; entry 0 of the club's table keeps the totals.
struct CategoryRec {
  static constexpr std::size_t kSize = 22;
  Strng_2 Name;           // the fee code members carry in avgkod
  std::int16_t Count = 0;  // members counted in the category
  double medlavg = 0;      // membership fee
  double sumavg = 0;       // Count * medlavg; entry 0: sum of the categories
  bool filter = false;     // selected by the member filter
  friend bool operator==(const CategoryRec&, const CategoryRec&) = default;
};

// Entry statistics of one season and fee category.
struct CategoryAnmRec {
  static constexpr std::size_t kSize = 20;
  std::int16_t AnmCount = 0;   // ordinary entries
  std::int16_t EanmCount = 0;  // late entries
  double sumAnmavg = 0;
  double sumEanmavg = 0;
  friend bool operator==(const CategoryAnmRec&, const CategoryAnmRec&) = default;
};

using CategoryArr = IndexedArray<CategoryRec, 0, 5>;
constexpr int kSeasons = 10;
constexpr int kCategories = 5;  // named categories 1..5; 0 holds the totals
using CategoryAnmArr = IndexedArray<IndexedArray<CategoryAnmRec, 0, kCategories>, 1, kSeasons>;

// One club. Record number in the club register = club number 1..8.
struct InfoRec {
  static constexpr std::size_t kSize = 9220;
  static constexpr std::int16_t kDataFileVersion = 899;

  std::int32_t DataStatus = 0;  // 0 = in use
  Strng_2 Lnr;                  // club number, "01".."08"
  Strng30 Klubb;
  Tgirotyp postgiromode = Tgirotyp::plusgiro;  // plusgiro or bankgiro
  TLongPathName BackupPath;
  Strng14 EgetPG;
  Strng14 EgetBG;
  CategoryArr Category;
  CategoryAnmArr CategoryAnm;          // [season][category]
  IndexedArray<bool, 1, 5> xfilter;    // 1 only active, 2 only officials
  Strng_3 persfilter;                  // birth-year condition
  Strng_3 juniorlimit;
  double junioravg = 0;
  TAdress adress;
  TAdress adressS;  // receiver of start lists
  TAdress adressR;  // receiver of result lists
  TGiroText girotext;
  IndexedArray<std::int8_t, 1, 10> SortOrdn;  // |v| = priority, < 0 descending, 0 unsorted
  bool SortO = false;
  TAdress adressK;  // treasurer
  std::int16_t anmval = 0;  // current season 1..10, 0 = none
  double avge = 0;
  double avgu = 0;
  double avgo = 0;
  bool licens = false;
  std::int16_t mtabell = 0;  // default badge table code
  ReservedBytes<5604> reserv2{};
  double slistavg = 0;
  double rlistavg = 0;
  IndexedArray<std::int8_t, 0, 30> anmFormData1;  // column order of the entry grid
  IndexedArray<std::int8_t, 0, 10> anmFormData2;  // column order of the team grid
  std::int16_t datafileversion = 0;
  ReservedBytes<330> reserv{};

  void Encode(std::uint8_t* out) const;  // writes kSize bytes
  static InfoRec Decode(const std::uint8_t* in);  // reads kSize bytes
  friend bool operator==(const InfoRec&, const InfoRec&) = default;
};

// One member; key 1 of the member file is SortOrdn.
struct MedlRec {
  static constexpr std::size_t kSize = 1124;
  static constexpr std::size_t kKeyOffset = 13;  // where SortOrdn is stored

  std::int32_t DataStatus = 0;
  Strng4 Lnr;              // member number, four digits
  std::int32_t iLnr = 0;   // own record number
  Strng30 SortOrdn;        // sort key
  Strng30 lastname;
  Strng14 firstname;
  Strng22 adress;
  Strng7 postnr;
  Strng12 ort;
  Strng14 tfn;
  Strng11 persnr;          // begins with the birth year
  Strng_2 Utdkod;
  Strng_2 avgkod;          // fee code, selects the member's category
  Strng8 funkt;            // official's function
  Strng8 aktiv;            // competition class of an active member
  std::int32_t ranking = 0;
  std::int16_t reserv3 = 0;
  std::int16_t reserv4 = 0;
  ReservedBytes<804> reserv2{};
  std::int32_t bricknummersi = 0;
  std::int32_t bricknummerem = 0;
  std::int32_t rankingpoints = 0;  // points x 100
  Strng40 emailadr;
  ReservedBytes<74> reserv{};

  void Encode(std::uint8_t* out) const;
  static MedlRec Decode(const std::uint8_t* in);
  friend bool operator==(const MedlRec&, const MedlRec&) = default;
};

// Fee and count totals of a competition's entries.
struct SumRec {
  static constexpr std::size_t kSize = 88;
  double e = 0, o = 0, u = 0;     // ordinary fees: elite, other, youth
  double ee = 0, eo = 0, eu = 0;  // late fees of the same groups
  double eft = 0;                 // all late fees
  double ord = 0;                 // all ordinary fees
  double all = 0;                 // all fees plus extras
  std::int16_t ne = 0, nu = 0, no = 0, nee = 0, neu = 0, neo = 0, nord = 0, neft = 0;
  friend bool operator==(const SumRec&, const SumRec&) = default;
};

// Fee class of an entry (avgflag) and entry kind (eavgflag).
namespace fee {
constexpr std::uint8_t kNone = 0;
constexpr std::uint8_t kElite = 1;
constexpr std::uint8_t kYouth = 2;
constexpr std::uint8_t kOther = 3;
constexpr std::uint8_t kOrdinary = 0;
constexpr std::uint8_t kLate = 1;
}  // namespace fee

// One entry slot of a competition; used when prec > 0.
struct persanmRec {
  static constexpr std::size_t kSize = 228;
  Strng30 lastname;
  Strng14 firstname;
  std::int16_t prec = 0;          // member's record number, 0 = free slot
  std::uint8_t eavgflag = 0;      // fee::kOrdinary or fee::kLate
  std::uint8_t avgflag = 0;       // fee::kNone .. fee::kOther
  IndexedArray<bool, 1, 3> logi;  // extras booked
  Strng8 klass;
  std::int16_t plats = 0;         // place (> 0) or result status code (<= 0)
  std::int16_t startande = 0;
  std::int32_t segrtid = 0;       // winner's time, seconds
  std::int32_t ltid = 0;          // own time, seconds
  std::int32_t stid = 0;          // start time, seconds
  std::uint8_t mark = 0;          // badge index 0..9 into MarkCodes
  ReservedBytes<4> reserv{};
  double avgift = 0;
  double eavgift = 0;             // late-entry surcharge
  std::uint32_t bansize = 0;      // course length, metres
  std::uint32_t kmtid = 0;        // time per kilometre
  ReservedBytes<121> reserv1{};
  friend bool operator==(const persanmRec&, const persanmRec&) = default;
};

constexpr int kEntrySlots = 200;  // slots 1..200; slot 0 is never used
using persAnmArr = IndexedArray<persanmRec, 0, kEntrySlots>;

// One competition with its individual entries; key 1 is tDatum.
struct AnmRec {
  static constexpr std::size_t kSize = 46611;
  static constexpr std::size_t kKeyOffset = 14;  // where tDatum is stored

  std::int32_t DataStatus = 0;
  std::int16_t iLnr = 0;
  Strng7 Dag;        // weekday
  Strng10 tDatum;    // YY-MM-DD, optionally one letter
  Strng18 aDatum;    // entry deadline: weekday (8) + YYYY-MM-DD
  Strng18 eDatum;    // late-entry deadline
  Strng18 iDatum;    // the club's own deadline
  Strng30 Arr;       // organiser
  Strng30 Tvl;       // competition name
  Strng14 pgiro;
  Strng14 bgiro;
  Tgirotyp postgiromode = Tgirotyp::plusgiro;
  double startlista = 0;
  IndexedArray<double, 1, 3> logi;  // prices of the three extras
  double avge = 0, avgu = 0, avgo = 0;     // elite, youth, other fee
  double avgee = 0, avgeu = 0, avgeo = 0;  // late fees
  SumRec Sum;
  Strng4 efaktor;    // late-entry rule: "*f" multiplies, a number is added
  persAnmArr persAnm;
  TAdress adress;
  std::int32_t laganm = 0;  // record number of the team record, 0 = none
  bool vakthund = false;
  bool licens = false;
  std::int16_t mtabell = 0;  // badge table code
  std::int32_t klubbledare = 0;
  double resultatlista = 0;
  Strng120 arrurl;
  ReservedBytes<179> reserv{};

  void Encode(std::uint8_t* out) const;
  static AnmRec Decode(const std::uint8_t* in);
  friend bool operator==(const AnmRec&, const AnmRec&) = default;
};

// One row of a team competition.
struct laganmRec {
  static constexpr std::size_t kSize = 69;
  std::int16_t antal = 0;  // teams in the row; row 0 their sum
  Strng30 namn;
  double avgift = 0;       // fee per team; row 0 sum of avgift * antal
  std::int16_t plats = 0;  // place or result status code
  std::int16_t startande = 0;
  std::int32_t segrtid = 0;
  std::int32_t ltid = 0;
  ReservedBytes<16> reserv{};
  friend bool operator==(const laganmRec&, const laganmRec&) = default;
};

constexpr int kTeamRows = 20;  // rows 1..20; row 0 holds the totals

// The team entries of one team competition.
struct LagRec {
  static constexpr std::size_t kSize = 1453;
  std::int32_t DataStatus = 0;
  IndexedArray<laganmRec, 0, kTeamRows> L;

  void Encode(std::uint8_t* out) const;
  static LagRec Decode(const std::uint8_t* in);
  friend bool operator==(const LagRec&, const LagRec&) = default;
};

// The texts of a stored record (InfoRec, MedlRec, AnmRec, LagRec; `in` its
// kSize bytes as stored) whose length byte lies beyond their field, which
// the record reads as the field's bytes up to the first zero: one line
// each, "the text at byte 7 has length 255, its field holds 30". None for a
// sound record.
template <class Rec>
std::vector<std::string> StoredTextFaults(const std::uint8_t* in);

// The word of a result status code (plats <= 0) of an entry or team row:
// 0 "inga", -1 "felstämplat" .. -11 "fullföljt" (Windows-1252). A place
// (> 0) or an unknown code gives an empty text.
std::string ResultStatusWord(int plats);

}  // namespace medl
