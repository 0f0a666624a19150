/*
 * Builds the two pick lists of the club data on the pick base. TMedlPick walks the member file in
 * key order and keeps members that pass the filter and, with emailonly, have an e-mail address.
 * When the sort level can be had, it orders their lines by text, and MedlPickSort can then rebuild
 * order and lines from SortOrdn. TAnmPick walks the competition file, keeps competitions by date
 * and entries, and AnmPickSort reorders them by the deadline of skod. Both sorts go through the
 * global sort level (SortInit, SortAdd, SortRun, SortGet, SortDone) and re-read each record to
 * build keys, with LinesByRecord keeping each line tied to its record.
 */
#include "windows/gupick32.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

#include "base/codepage.h"
#include "base/ecountform.h"
#include "base/esmall.h"
#include "base/esort.h"
#include "base/etider.h"
#include "forms/bases/clubpicks.h"
#include "forms/bases/fixtwalk.h"
#include "model/guanmfile.h"
#include "model/gubuffers.h"
#include "model/gumedlfile.h"
#include "model/gumisc.h"
#include "model/gurecords.h"
#include "windows/gufilterform.h"
#include "windows/gusorterform.h"

namespace medl {

namespace {

constexpr std::size_t kSortKeyChars = 40;
constexpr int kProgressStep = 25;
constexpr int kLastNameWidthMin = 20;
constexpr std::size_t kNameChars = 31;   // last name and blank
constexpr std::size_t kLineChars = 45;   // last name, blank, first name
constexpr std::size_t kNumberChars = 5;  // member number and blank
constexpr int kCompetitionDateWidth = 15;
constexpr std::size_t kDateChars = 10;

// Key and line widths of the member sort fields 1 .. 10.
constexpr int kKeyWidth[kSortFields] = {8, 2, 20, 7, 2, 2, 2, 8, 8, 4};
// Field 1's column width is worked out at run time from the widest last name, at least
// kLastNameWidthMin, not taken from this table.
constexpr int kLineWidth[kSortFields] = {0 /* the widest last name */, 10, 14, 6, 6, 2, 2, 8, 8, 4};

// The result is width characters: longer text is cut and shorter text padded with blanks, so
// "Berg" at 8 gives "Berg    ".
std::string Fit(std::string_view text, int width) {
  return PadSpaces(text.substr(0, static_cast<std::size_t>(width)), width);
}

// The prepared value of sort field f of CurMedl, before its cut to the key
// width.
std::string KeyValue(int f) {
  // Fields 6 to 10 are left-padded with blanks to their key width, so short codes compare by
  // value: "7" becomes " 7" and sorts before "12". The postal number loses its blanks, so "123 45"
  // keys as "12345".
  switch (f) {
    case 1: return CurMedl.lastname.str();
    case 2: return CurMedl.firstname.str();
    case 3: return CurMedl.adress.str();
    case 4: return RemoveBlanks(CurMedl.postnr.view());
    case 5: return CurMedl.persnr.str();
    case 6: return LeftPadStr(CurMedl.Utdkod.view(), ' ', kKeyWidth[5]);
    case 7: return LeftPadStr(CurMedl.avgkod.view(), ' ', kKeyWidth[6]);
    case 8: return LeftPadStr(CurMedl.funkt.view(), ' ', kKeyWidth[7]);
    case 9: return KlassKey(CurMedl.aktiv).str();
    default: return LeftPadStr(CurMedl.Lnr.view(), ' ', kKeyWidth[9]);
  }
}

std::string LineValue(int f) {
  switch (f) {
    case 1: return CurMedl.lastname.str();
    case 2: return CurMedl.firstname.str();
    case 3: return CurMedl.adress.str();
    case 4: return CurMedl.postnr.str();
    case 5: return CurMedl.persnr.str();
    case 6: return CurMedl.Utdkod.str();
    case 7: return CurMedl.avgkod.str();
    case 8: return CurMedl.funkt.str();
    case 9: return CurMedl.aktiv.str();
    default: return CurMedl.Lnr.str();
  }
}

// Calls fn(f) for the sorted fields of SortOrdn, by priority 1 .. 10.
template <class Fn>
void ForSortFields(Fn fn) {
  // Fields with entry 0 are never passed on. Priorities may have gaps, since each p from 1 to 10
  // is tried, and two fields sharing a priority come in field number order.
  for (int p = 1; p <= kSortFields; ++p)
    for (int f = 1; f <= kSortFields; ++f)
      if (std::abs(CurInfo.SortOrdn[f]) == p) fn(f);
}

// The sort key of CurMedl: the key parts of the sorted fields by priority,
// a descending part with every byte c turned into 255 - c.
std::string MemberSortKey() {
  std::string key;
  ForSortFields([&key](int f) {
    std::string part = Fit(KeyValue(f), kKeyWidth[f - 1]);
    // 255 - c reverses the byte order, so this part sorts descending inside the ascending sort.
    // Its padding blanks are turned too, so "Ab" keys after "Abc".
    if (CurInfo.SortOrdn[f] < 0)
      for (char& c : part) c = static_cast<char>(255 - static_cast<unsigned char>(c));
    key += part;
  });
  // The key widths add up to 63, so with many sorted fields the lowest-priority parts are lost at
  // this 40-character cut.
  return key.substr(0, kSortKeyChars);
}

// The line of CurMedl with the sorted fields as columns.
std::string MemberSortLine(int last_name_width) {
  std::string text;
  // Every column is followed by a blank; with no sorted field the line stays empty.
  ForSortFields([&](int f) { text += Fit(LineValue(f), f == 1 ? last_name_width : kLineWidth[f - 1]) + " "; });
  return text;
}

std::string MemberNameLine() {
  // The last name and its blank are cut to 31 characters before the first name is added, and the
  // whole is cut to 45. A last name of 31 or more characters therefore runs straight into the
  // first name.
  return ((CurMedl.lastname.str() + " ").substr(0, kNameChars) + CurMedl.firstname.str()).substr(0, kLineChars);
}

std::string MemberNumberPart() { return (CurMedl.Lnr.str() + " ").substr(0, kNumberChars); }

std::string DatePart(const Strng18& text, bool skipCentury) {
  Strng7 day;
  Strng10 date;
  SplitDayDate(skipCentury, text, day, date);
  return date.str();
}

// Characters in front of the first digit go; a key without one keeps its
// last character.
std::string FromFirstDigit(const std::string& key) {
  // "ab12" gives "12", "xyz" gives "z", and an empty key stays empty.
  const std::size_t at = key.find_first_of("0123456789");
  if (at != std::string::npos) return key.substr(at);
  return key.empty() ? key : key.substr(key.size() - 1);
}

// The line of every item by its record, so that a line goes with its
// record through a sort.
std::unordered_map<std::int32_t, allStrng> LinesByRecord(const std::vector<TPickItem>& items) {
  std::unordered_map<std::int32_t, allStrng> lines;
  // A record that appears twice keeps the text of its last item.
  for (const TPickItem& item : items) lines[item.rec] = item.text;
  return lines;
}

void ShowCount(int i, std::int32_t n) {
  CounterText(2, "Antal " + IntStr(i, 3) + " [" + IntStr(n, 3) + "]");
}

}  // namespace

// The first two characters of eDatum's date part, followed by tDatum.
std::string CompetitionDateText() { return DatePart(CurAnm.eDatum, false).substr(0, 2) + CurAnm.tDatum.str(); }

// ---- Members -----------------------------------------------------------------------

std::unique_ptr<TMedlPick> TMedlPick::InitM(WindowHandle Aowner, std::string_view Aname, bool AemailOnly, bool multi,
                                            bool Asorter, bool Asforce, bool Afilter, bool Afforce, bool Anrforce) {
  std::unique_ptr<TMedlPick> pick(new TMedlPick());
  pick->emailonly = AemailOnly;
  pick->sorter = Asorter;
  pick->sforce = Asforce;
  pick->filter = Afilter;
  pick->fforce = Afforce;
  pick->nrforce = Anrforce;
  // The options are set before Init so that the pick it runs sees them.
  pick->Init(Aowner, Aname, 0, multi, false);
  return pick;
}

allStrng TMedlPick::FormPickStr() {
  std::string text = MemberNameLine();
  // With the number in front, the text sort in InitTheListData orders members by number.
  if (nrforce) text = MemberNumberPart() + text;
  return text;
}

void TMedlPick::FixtSelect(FixtRtnTypes FixtRtn, std::string_view sStri, std::int32_t& Rc, bool& Exst,
                           bool& FileEnd) {
  MedlSeek(FixtRtn, sStri.substr(0, 30), Rc, Exst, FileEnd);
}

void TMedlPick::InitTheListData() {
  nitems = 0;
  // A cancelled filter or sort dialog leaves the list empty with nitems 0; the filter dialog
  // always comes first.
  if (filter && fforce && !FilterDialog(owner)) return;
  if (sorter && sforce && !SortDialog(owner)) return;
  OpenCounterNoCancel(owner, 3, W("Vänta medlemslista...!!"));
  const std::int32_t n = MedlCount();
  // When the sort level cannot be had for n items, the lines stay in the file's key order instead
  // of text order.
  const bool sorting = SortInit(n);
  std::vector<TPickItem> in_key_order;  // when the sort level cannot be had
  int i = 0;
  WalkKeyOrder(*this, [&](std::int32_t rec) {
    // i counts only accepted members, so the counter follows every 25th accepted one.
    if (i % kProgressStep == 0) ShowCount(i + 1, n);
    if (!MedlFilterMatch(filter) || (emailonly && CurMedl.emailadr.empty())) return;
    // The text is cut to 40 characters so it can serve as the sort key.
    const std::string text = FormPickStr().str().substr(0, kSortKeyChars);
    if (sorting) SortAdd(MakeSortItem(rec, text));
    else in_key_order.push_back({text, rec});
    ++i;
  });
  nitems = i;
  // SortGet is called once for each added item, so all i items are read back in text order.
  if (i > 0 && sorting) {
    SortRun();
    for (int k = 0; k < i; ++k) {
      SortItem item;
      SortGet(item);
      eitems.push_back({SortItemKey(item), SortItemRef(item)});
    }
  } else {
    eitems = std::move(in_key_order);
  }
  // SortDone runs on both paths, including when SortInit failed.
  SortDone();
  CloseCounter();
  MedlPickSort();
}

void TMedlPick::MedlPickSort() {
  // Without sorter, or with an empty list, the order and lines stay as InitTheListData built them.
  if (!sorter || Antal() == 0) return;
  if (!SortInit(Antal())) {
    SortDone();
    return;
  }
  OpenCounterNoCancel(owner, 3, W("vänta sorterar .."));
  // A member that cannot be read again keeps the line it had.
  std::unordered_map<std::int32_t, allStrng> line_of = LinesByRecord(eitems);
  // The widest last name among readable members is found in this first pass, so the second pass
  // lays out every line with the same first column.
  int last_name_width = kLastNameWidthMin;
  for (int i = 0; i < Antal(); ++i) {
    std::string key(kSortKeyChars, '\xFF');  // sorts last
    // A member that cannot be read keeps the all-0xFF key.
    if (GetPickData(i) >= 0) {
      last_name_width = std::max(last_name_width, static_cast<int>(CurMedl.lastname.size()));
      key = MemberSortKey();
      // When no field is sorted, the key is empty and CurMedl.SortOrdn is used instead.
      if (key.empty()) key = CurMedl.SortOrdn.str();
    }
    SortAdd(MakeSortItem(eitems[static_cast<std::size_t>(i)].rec, key));
  }
  SortRun();
  // A sorted member number already shows as a column, so it is not put in front again.
  const bool number_sorted = CurInfo.SortOrdn[10] != 0;
  for (int k = 1; k <= Antal(); ++k) {
    SortItem sorted;
    SortGet(sorted);
    TPickItem& item = eitems[static_cast<std::size_t>(k - 1)];
    item.rec = SortItemRef(sorted);
    std::int32_t rec = item.rec;
    bool found = false;
    bool end = false;
    // The sorted record is re-read into CurMedl by its record number; one no longer found keeps
    // its earlier line from line_of.
    FixtSelect(RcRtn, "", rec, found, end);
    if (!found) {
      item.text = line_of[item.rec];
      continue;
    }
    if (k % kProgressStep == 0) ShowCount(k, Antal());
    std::string text = MemberSortLine(last_name_width);
    // No sorted field gives an empty column line, so the plain name line is used.
    if (text.empty()) text = MemberNameLine();
    if (nrforce && !number_sorted) text = MemberNumberPart() + text;
    item.text = text;
  }
  CloseCounter();
  SortDone();
}

// ---- Competitions ---------------------------------------------------------------------

std::unique_ptr<TAnmPick> TAnmPick::InitA(WindowHandle AOwner, std::string_view Aname, bool multi, bool Adatum,
                                          bool Axonly, std::int32_t Askod) {
  std::unique_ptr<TAnmPick> pick(new TAnmPick());
  pick->datum = Adatum;
  pick->xonly = Axonly;
  pick->skod = Askod;
  pick->Init(AOwner, Aname, 0, multi, false);
  return pick;
}

allStrng TAnmPick::FormPickStr() {
  return PadStr(CompetitionDateText() + " ", '.', kCompetitionDateWidth) + " " + (AnmHasEntries() ? "X " : "  ") +
         CurAnm.Arr.str();
}

void TAnmPick::FixtSelect(FixtRtnTypes FixtRtn, std::string_view sStri, std::int32_t& Rc, bool& Exst,
                          bool& FileEnd) {
  AnmSeek(FixtRtn, sStri.substr(0, 30), Rc, Exst, FileEnd);
}

void TAnmPick::InitTheListData() {
  const std::string today = TodayText();
  nitems = 0;
  OpenCounterNoCancel(owner, 3, W("Vänta listar...!!"));
  const std::int32_t n = AnmCount();
  WalkKeyOrder(*this, [&](std::int32_t rec) {
    if (nitems % kProgressStep == 0) ShowCount(nitems + 1, n);
    const std::string date = CompetitionDateText().substr(0, kDateChars);
    // Dates are compared as text, cut to 10 characters. Code 4 keeps competitions up to today;
    // otherwise datum keeps those from today on, and without datum every date passes.
    const bool when = skod == 4 ? date <= today : (!datum || date >= today);
    if (when && (!xonly || AnmHasEntries())) {
      eitems.push_back({FormPickStr(), rec});
      ++nitems;
    }
  });
  CloseCounter();
  AnmPickSort();
}

void TAnmPick::AnmPickSort() {
  // Code 0 keeps the file's key order.
  if (skod == 0 || Antal() == 0) return;
  if (!SortInit(Antal())) {
    SortDone();
    return;
  }
  const std::string today = TodayText();
  OpenCounterNoCancel(owner, 3, "");
  CounterText(2, "V\x84nta sorterar...!!");  // kept in the DOS code page, shown converted
  std::unordered_map<std::int32_t, allStrng> line_of = LinesByRecord(eitems);
  for (int i = 0; i < Antal(); ++i) {
    std::string key(17, 'z');  // sorts last
    if (GetPickData(i) >= 0) {
      // a, l and e are the date parts, without century, of the organiser's, the club's and the
      // late-entry deadlines. Each key adds tDatum so equal deadlines order by competition date.
      const std::string a = DatePart(CurAnm.aDatum, true);
      const std::string l = DatePart(CurAnm.iDatum, true);
      const std::string e = DatePart(CurAnm.eDatum, true);
      const std::string t = CurAnm.tDatum.str();
      // The competition's full date, with the century of the organiser's
      // deadline.
      const std::string c = DatePart(CurAnm.aDatum, false).substr(0, 2) + t.substr(0, 8);
      switch (skod) {
        case 1: key = l + t; break;
        case 2: key = a + t; break;
        case 3: key = e + t; break;
        // A competition after today keys by club deadline and then date; one up to today keys by
        // date and then club deadline.
        case 4: key = today < c ? l + c : c + l; break;
        case 5: key = c + a; break;
        default: break;
      }
      // Characters ahead of the first digit, such as the blanks of an empty date part, are dropped
      // from the key.
      if (skod >= 1 && skod <= 5) key = FromFirstDigit(key);
    }
    SortAdd(MakeSortItem(eitems[static_cast<std::size_t>(i)].rec, key.substr(0, kSortKeyChars)));
  }
  SortRun();
  for (TPickItem& item : eitems) {
    SortItem sorted;
    SortGet(sorted);
    item.rec = SortItemRef(sorted);
    // This sort leaves the lines unchanged; each item takes back the line of its record from
    // line_of.
    item.text = line_of[item.rec];
  }
  CloseCounter();
  SortDone();
}

void InstallClubPicks() {
  // Each maker passes the option fields on in the order InitM and InitA take them.
  SetMedlPickMaker([](WindowHandle owner, std::string_view name, const MedlPickOptions& o) -> std::unique_ptr<TEPick> {
    return TMedlPick::InitM(owner, name, o.emailonly, o.multi, o.sorter, o.sforce, o.filter, o.fforce, o.nrforce);
  });
  SetAnmPickMaker([](WindowHandle owner, std::string_view name, const AnmPickOptions& o) -> std::unique_ptr<TEPick> {
    return TAnmPick::InitA(owner, name, o.multi, o.datum, o.xonly, o.skod);
  });
}

}  // namespace medl
