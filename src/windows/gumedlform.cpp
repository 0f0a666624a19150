/*
 * Runs the member dialog over the shared buffer CurMedl. The constructor copies it to tmpMedl and
 * fills one text per edit, the view's events change those texts, and leaving a key field writes
 * names, address and personal number into CurMedl and rebuilds the sort key. OK checks the
 * personal number, then the key, then stores the other edits, and closes only when all of them
 * pass; every other end copies tmpMedl back. Refusals beep, set the status text and move the
 * focus, which the view reads through the getters.
 */
#include "windows/gumedlform.h"

#include "base/codepage.h"
#include "base/esmall.h"
#include "base/etider.h"
#include "base/numtext.h"
#include "model/gubuffers.h"
#include "model/gumedlfile.h"
#include "model/gumisc.h"

namespace medl {

namespace {

using F = TmedlDlg;

// In the order of the Field values.
const TmedlDlg::FieldInfo kFieldInfo[] = {
    {"edSoftnr", "softnr", 4, true, false, "softnummer"},
    {"edSortordn", "sorteringsordning", 30, false, false, "default sorteringsordning"},
    {"edFirstname", "förnamn", 14, true, false, "förnamnet för medlemmen"},
    {"edLastname", "efternamn", 30, true, false, "efternamnet för medlemmen"},
    // 13: the 12-digit form "yyyymmdd-xxxx" is taken and stored as yymmdd-xxxx.
    {"edPersonnr", "personnummer", 13, false, false, "personnummer för medlemmen (yymmdd-xxxx)"},
    {"edAdress", "adress", 22, true, false, "utdelningsadress för medlemmen"},
    {"edPostnummer", "postnummer", 7, true, false, "postnummer (ex. 712 31)"},
    {"edAdrOrt", "adressort", 12, true, false, "adressort för medlemmen"},
    {"edTfn", "telefonnummer", 14, true, false, "telefonnummer"},
    {"edMail", "mobilnummer/emailadress", 40, true, false, "mobiltelefon och/eller emailadress för medlemmen"},
    {"edFunkt", "funktionär", 8, true, true, "intern funktionärskod"},
    {"edKod", "internkod", 2, true, false, "intern kod, tex interpostutdelningskod"},
    {"edAvgkod", "avgkod", 2, true, true,
     "avgiftskategori (tex. I,F,H,ZZ Individ, Familj, Hedersmedlem, ZZövrigt)"},
    {"edAktiv", "klass/aktiv", 8, true, true, "klasstillhörighet för medlemmen"},
    {"edSportIdNr", "sportidentnr", 8, false, false, "sportidentnummer för medlemmen"},
    {"edEmitnr", "emitnummer", 8, false, false, "emitnummer för medlemmen"},
    {"edRanking", "rankinnummer", 8, false, false, "rankingnummer/sverigelistan mm"},
    {"edRankingPoints", "rankingpoäng", 8, false, false, "rankingpoäng "},
};
// Keeps kFieldInfo at one row per Field, so Info(f), which indexes by the enum value, stays inside
// the table.
static_assert(sizeof(kFieldInfo) / sizeof(kFieldInfo[0]) == TmedlDlg::kFields);

// The stored text an edit shows, of the member and of its history copies.
std::string StoredText(const MedlRec& m, TmedlDlg::Field f) {
  // Only the text fields come from here, and the four number edits get an empty text that
  // FillFields replaces. PopupMenu1Popup also uses it for the history copies.
  switch (f) {
    case F::edSoftnr: return m.Lnr.str();
    case F::edSortordn: return m.SortOrdn.str();
    case F::edFirstname: return m.firstname.str();
    case F::edLastname: return m.lastname.str();
    case F::edPersonnr: return m.persnr.str();
    case F::edAdress: return m.adress.str();
    case F::edPostnummer: return m.postnr.str();
    case F::edAdrOrt: return m.ort.str();
    case F::edTfn: return m.tfn.str();
    case F::edMail: return m.emailadr.str();
    case F::edFunkt: return m.funkt.str();
    case F::edKod: return m.Utdkod.str();
    case F::edAvgkod: return m.avgkod.str();
    case F::edAktiv: return m.aktiv.str();
    default: return {};
  }
}

// A number of the record: empty when 0.
std::string NumberText(std::int32_t n) { return n == 0 ? std::string() : IntStr(n, 0); }

}  // namespace

std::string DuplicateKeyText(std::string_view key) {
  return "Sorteringen finns redan registrerad. \"" + std::string(key) + "\"" + W(" Måste vara unik.");
}

std::string PersnrErrorText() { return W("fel på personnumret, ange yymmdd-xxxx"); }

std::string PersnrLaterText() { return W("fel på personnumret, födelsedagen är senare än idag"); }

std::string PersnrCenturyText(std::int32_t read_year) {
  return W("fel på personnumret, läses som född ") + IntStr(read_year, 0) + W(" (yymmdd-xxxx), OK igen sparar ändå");
}

std::string FieldWidthText(int max_length) {
  return W("fel vid inmatning, fältet rymmer högst ") + IntStr(max_length, 0) + " tecken";
}

const TmedlDlg::FieldInfo& TmedlDlg::Info(Field f) { return kFieldInfo[f]; }

// tmpMedl is copied from CurMedl before anything edits it. own goes to MedlKeyExists at OK, so the
// member being changed does not clash with its own key.
TmedlDlg::TmedlDlg(WindowHandle owner, bool Aadd, std::int32_t own)
    : adding(Aadd), tmpMedl(CurMedl), own(own), owner_(owner) {
  FillFields();
}

int TmedlDlg::Run() {
  const int result = ShowModal();
  if (result != mr::kOk) CurMedl = tmpMedl;
  return result;
}

void TmedlDlg::FillFields() {
  for (int f = 0; f < kFields; ++f) text_[f] = StoredText(CurMedl, static_cast<Field>(f));
  text_[edSportIdNr] = NumberText(CurMedl.bricknummersi);
  text_[edEmitnr] = NumberText(CurMedl.bricknummerem);
  text_[edRanking] = NumberText(CurMedl.ranking);
  // The points are held in hundredths: a stored 1250 shows the value 12.5. A stored 0 shows as an
  // empty edit, which StoreFields then leaves unchanged, so the 0 stays.
  text_[edRankingPoints] = CurMedl.rankingpoints == 0 ? std::string() : RealStr2(CurMedl.rankingpoints / 100.0, 0);
}

void TmedlDlg::SetText(Field f, std::string_view text) {
  if (f == edSortordn) return;  // read-only: it shows the key
  // Text beyond the width is cut, not refused. Typing "abc" into edKod (width 2) keeps "ab", and
  // TextTooLong puts the reason in the status line.
  const auto width = static_cast<std::size_t>(Info(f).max_length);
  if (text.size() > width) TextTooLong(f);
  std::string typed(text.substr(0, width));
  if (Info(f).upper) typed = UpStr(typed);
  text_[f] = std::move(typed);
  // The century typed stays known after the edit shows the field's own form.
  if (f == edPersonnr) {
    // persnr_typed_ keeps the text only when StoredPersnr turns it into a different form, as the
    // 12-digit "19850312-1234" into "850312-1234". Typing the short form, or text it cannot read,
    // clears it, so PersnrRefusal checks the century only for a 12-digit entry.
    const std::optional<std::string> stored = StoredPersnr(text_[f]);
    persnr_typed_ = stored && *stored != text_[f] ? text_[f] : std::string();
  }
  Refresh();
}

void TmedlDlg::FieldExit(Field f) {
  if (f == edPersonnr) {
    // The edit shows the form the field stores.
    if (const auto persnr = StoredPersnr(text_[f])) text_[f] = *persnr;
  }
  if (f == edFirstname || f == edLastname || f == edPersonnr || f == edAdress) {
    UpdateSortKey();
    Refresh();
  }
}

void TmedlDlg::TextRefused(Field f) {
  Refuse(f, W("fel vid inmatning, tecknet kan ej lagras"));
  Refresh();
}

void TmedlDlg::TextTooLong(Field f) {
  Refuse(f, FieldWidthText(Info(f).max_length));
  Refresh();
}

void TmedlDlg::UpdateSortKey() {
  // Writes straight into CurMedl, so even a key rebuild that is never confirmed has changed the
  // buffer. That is why Cancel needs tmpMedl.
  CurMedl.firstname = text_[edFirstname];
  CurMedl.lastname = text_[edLastname];
  CurMedl.adress = text_[edAdress];
  // A personal number the field cannot hold is refused at OK; until then
  // the field keeps what it held.
  if (const auto persnr = StoredPersnr(text_[edPersonnr])) CurMedl.persnr = *persnr;
  CurMedl.SortOrdn = MedlKey();  // the names and the address in proper case
  text_[edSortordn] = CurMedl.SortOrdn.str();
}

void TmedlDlg::Refuse(Field f, std::string_view text) {
  Pip();
  status_ = text;
  Focus(f);
}

void TmedlDlg::Focus(Field f) {
  focus_ = f;
  ++focus_requests_;
}

bool TmedlDlg::StoreFields() {
  // The soft number is checked first and alone: a bad one returns at once, before any other edit
  // reaches CurMedl.
  if (!text_[edSoftnr].empty()) {
    std::int32_t lnr = 0;
    if (!ReadInt32(text_[edSoftnr], lnr)) {
      Refuse(edSoftnr, W("fel på softnumret"));
      return false;
    }
    CurMedl.Lnr = IntStrZero(lnr, 4);
  }
  // The later checks do not stop at the first failure, so every valid edit is stored, and the
  // status and focus end on the last bad one.
  bool ok = true;
  // A number edit left empty keeps the stored value.
  auto number = [&](Field f, std::int32_t& field, const char* error) {
    if (text_[f].empty()) return;
    if (!ReadInt32(text_[f], field)) {
      Refuse(f, W(error));
      ok = false;
    }
  };
  CurMedl.postnr = text_[edPostnummer];
  CurMedl.ort = ProperStr(text_[edAdrOrt]);
  CurMedl.tfn = text_[edTfn];
  CurMedl.emailadr = text_[edMail];
  number(edSportIdNr, CurMedl.bricknummersi, "fel på bricknumret");
  number(edEmitnr, CurMedl.bricknummerem, "fel på bricknumret");
  CurMedl.aktiv = UpStr(text_[edAktiv]);
  number(edRanking, CurMedl.ranking, "fel på rankingnumret");
  CurMedl.funkt = text_[edFunkt];
  CurMedl.Utdkod = text_[edKod];
  CurMedl.avgkod = text_[edAvgkod];
  if (!text_[edRankingPoints].empty() && !ReadHundredths(text_[edRankingPoints], CurMedl.rankingpoints)) {
    Refuse(edRankingPoints, W("fel på rankingpoängen"));
    ok = false;
  }
  return ok;
}

std::string TmedlDlg::PersnrRefusal() {
  // A text the field cannot hold is refused before any century check. The typed 12-digit form
  // counts only while it still reads to the same stored number as the edit, so changing the field
  // to another number drops the check.
  if (!StoredPersnr(text_[edPersonnr])) return PersnrErrorText();
  // The 12-digit number typed last, while the edit still holds it (in
  // either form).
  if (persnr_typed_.empty() || StoredPersnr(persnr_typed_) != StoredPersnr(text_[edPersonnr])) return {};
  const DateParts today = DateNow();
  std::int32_t read_year = 0;
  // Today is packed as yyyymmdd, e.g. year Y, month 3, day 5 gives Y*10000 + 305, for comparison
  // with the typed birth date.
  switch (TypedPersnrCentury(persnr_typed_, today.year * 10000 + today.month * 100 + today.day, read_year)) {
    case PersnrCentury::kKept: break;
    case PersnrCentury::kLaterThanToday: return PersnrLaterText();
    case PersnrCentury::kCenturyLost:
      // Told once: OK again stores the number as the field holds it.
      if (persnr_told_ == persnr_typed_) break;
      // A second OK with the same typed number passes. Typing another number whose century is lost
      // warns again, because persnr_told_ then differs.
      persnr_told_ = persnr_typed_;
      return PersnrCenturyText(read_year);
  }
  return {};
}

void TmedlDlg::BitBtn1Click() {
  // The key is rebuilt first so the duplicate check sees the current names and address. The
  // personal number is checked before the key, and StoreFields runs only after both checks pass.
  UpdateSortKey();
  if (const std::string refusal = PersnrRefusal(); !refusal.empty()) {
    Refuse(edPersonnr, refusal);
  } else if (MedlKeyExists(text_[edSortordn], own)) {
    Refuse(edFirstname, DuplicateKeyText(text_[edSortordn]));
  } else if (StoreFields()) {
    status_.clear();
    Close(mr::kOk);
  }
  MedlState[state::kRecNr] = 0;
  Refresh();
}

void TmedlDlg::BitBtn2Click() {
  CurMedl = tmpMedl;
  Close(mr::kCancel);
}

// Tag 0 is the edit's own text, always first even when empty. Copies 1..kHistoryCopies follow and
// empty ones are skipped, so the tags can jump.
std::vector<TmedlDlg::HistoryItem> TmedlDlg::PopupMenu1Popup(Field f) const {
  std::vector<HistoryItem> items;
  if (!Info(f).history) return items;
  items.push_back({text_[f], 0});
  for (int i = 1; i <= kHistoryCopies; ++i) {
    const std::string text = f == edAvgkod ? CurInfo.Category[i].Name.str() : StoredText(MedlHistory[i], f);
    if (!text.empty()) items.push_back({text, i});
  }
  return items;
}

// Going through SetText means a picked caption is cut to the field's width and upper-cased like
// typed text.
void TmedlDlg::PopupMenuItemsClick(Field f, std::string_view caption) { SetText(f, caption); }

}  // namespace medl
