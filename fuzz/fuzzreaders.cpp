/*
 * Feeds each fuzz input through one reader of the program and aborts when the result breaks a rule
 * the readers must keep. Scene installs the services for a single input and restores them when it
 * goes out of scope. RunChooserInput classifies a file for the import chooser and drives the
 * chooser window. RunEmailInput loads the e-mail settings file, then saves and reloads it.
 * RunRecordInput decodes one stored record of a kind picked by the first byte and passes it
 * through the code that reads, prints and exports it. Checks use Expect and Fault, which print the
 * broken rule and abort.
 */
#include "fuzzreaders.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "base/codepage.h"
#include "base/ecountform.h"
#include "base/emsgtxt.h"
#include "base/esmall.h"
#include "base/glodefs.h"
#include "base/printers.h"
#include "base/services.h"
#include "base/userdirs.h"
#include "exchange/guexport.h"
#include "exchange/guresexport.h"
#include "exchange/protectedtext.h"
#include "exchange/sendemail.h"
#include "exchange/usendemail.h"
#include "forms/dialogs/efiledlgaction.h"
#include "forms/ixport/eixport.h"
#include "forms/labels/eetikett32.h"
#include "forms/labels/egiro.h"
#include "fuzzentries.h"
#include "kit/recordingsurface.h"
#include "kit/testservices.h"
#include "model/guanmfile.h"
#include "model/gubuffers.h"
#include "model/gudefaults.h"
#include "model/gudefs.h"
#include "model/gumedlfile.h"
#include "model/gumisc.h"
#include "reports/guprinta.h"
#include "reports/guprinti.h"

namespace medl::fuzz {

namespace {

// Prints the broken rule and aborts, so the fuzzer keeps the input as a crash.
[[noreturn]] void Fault(const std::string& what) {
  std::fprintf(stderr, "reader fault: %s\n", what.c_str());
  std::abort();
}

void Expect(bool ok, const std::string& what) {
  if (!ok) Fault(what);
}

// Truncates any earlier file; a failed write aborts, since a file that was not written would make
// every later check meaningless.
void WriteFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (!f) Fault("cannot write " + path);
}

// The services the readers reach, for one input: boxes that answer OK, a
// fixed clock, one printer and recording print surfaces; the user's folders
// in the work folder. The configuration is not used (its defaults: the
// set-ups on the printer), and the current folder is given back at the end.
class Scene {
 public:
  // Members are built before this body runs, so the test services and recording surfaces are
  // already in place when the globals are reset and InitGloDefs runs.
  Scene() : cwd_(std::filesystem::current_path()) {
    printers_.printers = {ScriptedPrinters::Printer("Testskrivare")};
    SetPrinters(&printers_);
    SetUserFolders(WorkFolder() + "/app", WorkFolder() + "/docs");
    ResetGloDefs();
    ResetMsgState();
    ResetCounters();
    InitGloDefs(kThisAppNr, false);
  }
  // The printer pointer is cleared here, before printers_ is destroyed, so no global is left
  // pointing at a dead object. The current folder is restored because the readers may change it.
  ~Scene() {
    DoneGloDefs();
    ResetGloDefs();
    ResetMsgState();
    ResetCounters();
    SetPrinters(nullptr);
    std::error_code ec;
    std::filesystem::current_path(cwd_, ec);
  }
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

 private:
  std::filesystem::path cwd_;
  ScopedTestServices services_;
  ScriptedPrinters printers_;
  ScopedRecordingSurfaces surfaces_;
};

// A fresh folder of the work folder.
std::string Folder(const std::string& name) {
  const std::string folder = WorkFolder() + "/" + name;
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  std::filesystem::create_directories(folder);
  return folder;
}

// ---- The import file chooser --------------------------------------------------------------

// The import's kind list and its once-only kinds.
const std::string& Sorter() {
  // Pairs of a two-digit code and a tag starting with "*", one after another. Two further codes
  // (one placed before the tag) make the kind list the import and the chooser window use.
  static const std::string sorter = W("01*Bas02*Personer05*Tävling06*Laganm07*Medlanm04*AnmVal");
  return sorter;
}
// The kinds the chooser may take only once; the club kind "01" is the only one listed.
constexpr const char* kOnceOnly = "01*";

// "99" marks a file with no known tag. Any other code counts only where it is directly followed by
// "*" and is not itself preceded by "*", so two letters that open a tag are never taken as a code.
// For example, "04*" follows the "m" of the tag before it and is accepted.
bool KnownCode(const std::string& code) {
  if (code == "99") return true;
  for (std::size_t at = Sorter().find(code + "*"); at != std::string::npos; at = Sorter().find(code + "*", at + 1))
    if (at == 0 || Sorter()[at - 1] != '*') return true;
  return false;
}

void CheckEntry(const ImportFileEntry& e, const std::string& name) {
  Expect(e.code.size() == 2 && KnownCode(e.code), "the chooser gave the code '" + e.code + "'");
  Expect(e.name == name, "the chooser's entry names another file");
  Expect(e.line.size() <= 255, "a chooser line of more than 255 characters");
  // A chooser line begins with the code and a space; the window sorts by these lines, which
  // RunChooserInput relies on.
  Expect(e.line.compare(0, 3, e.code + " ") == 0, "a chooser line that does not begin with its code");
  // A tag of the kind list gets its code, whatever its letter case.
  if (e.code != "99") Expect(UpStr(Sorter()).find(e.code + UpStr(e.description)) != std::string::npos,
                             "the code " + e.code + " is not that of the tag " + e.description);
}

// The first line of the file that begins with "*", as the import's reader reads lines.
std::string FirstStarLine(const std::string& path, bool& found) {
  // Reads the lines the same way the import does. Each line must be at most 255 characters and
  // have no line end. If the file cannot be opened, the result is an empty line with found left
  // false.
  IxportLineReader reader;
  found = false;
  std::string line;
  if (reader.Open(path) != 0) return {};
  while (reader.ReadLine(line)) {
    Expect(line.size() <= 255, "a line read longer than 255 characters");
    Expect(line.find_first_of("\r\n") == std::string::npos, "a line read with its line end");
    if (!line.empty() && line.front() == '*') {
      found = true;
      return line;
    }
  }
  return {};
}

// ---- The e-mail settings file -----------------------------------------------------------------

struct EmailSettings {
  std::vector<std::string> texts;
  std::vector<int> items;
  bool receipt = false;
  friend bool operator==(const EmailSettings&, const EmailSettings&) = default;
};

// Takes every text, combo box index and check box of the form, so two loads can be compared field
// by field.
EmailSettings SettingsOf(const TFormSendEmail& f) {
  return {{f.edtFrom, f.edtFromName, f.edtHost, f.edtPort, f.edtUser, f.edtPassword, f.edtCaFile, f.edtTo,
           f.edtToName, f.edtCc, f.edtCcName, f.edtBcc, f.edtBccName, f.edtSubject, f.mmMessage},
          {f.cmbEncrypted, f.cmbAuth, f.cmbLogMode, f.cmbPriority},
          f.chkReceiptRecipient};
}

// A user's edits: every field given another value.
void ChangeSettings(TFormSendEmail& f) {
  for (std::string* text : {&f.edtFrom, &f.edtFromName, &f.edtHost, &f.edtPort, &f.edtUser, &f.edtPassword,
                            &f.edtCaFile, &f.edtTo, &f.edtToName, &f.edtCc, &f.edtCcName, &f.edtBcc,
                            &f.edtBccName, &f.edtSubject})
    *text = text->size() % 2 ? "ny" : W("ändrad text");
  f.mmMessage = W("<p>Ny rad</p>\r\n<p>och en till \\ här</p>");
  // An index of 1 becomes 0 and any other becomes 1, so each combo box changes. The receipt box
  // flips.
  for (int* item : {&f.cmbEncrypted, &f.cmbAuth, &f.cmbLogMode, &f.cmbPriority}) *item = *item == 1 ? 0 : 1;
  f.chkReceiptRecipient = !f.chkReceiptRecipient;
}

void CheckItems(const TFormSendEmail& f) {
  const std::pair<int, std::size_t> items[] = {{f.cmbEncrypted, kEncryptedItems.size()},
                                               {f.cmbAuth, kAuthItems.size()},
                                               {f.cmbLogMode, kLogModeItems.size()},
                                               {f.cmbPriority, kPriorityItems.size()}};
  // -1, the index of no selection, is allowed; any other index must name an item of that combo
  // box's list.
  for (const auto& [item, count] : items)
    Expect(item >= -1 && item < static_cast<int>(count), "a combo box item " + std::to_string(item));
}

// ---- The stored records -----------------------------------------------------------------------

// A length byte at `at` of an encoded record is within its capacity.
void CheckLength(const std::vector<std::uint8_t>& bytes, std::size_t at, std::size_t capacity, const char* field) {
  // Each text of an encoded record has a length byte before its characters. A value above the
  // field's capacity would make a reader go past the field. at() aborts on an offset outside the
  // record.
  if (bytes.at(at) > capacity)
    Fault(std::string("the length byte of ") + field + " is " + std::to_string(bytes[at]) + " past its capacity " +
          std::to_string(capacity));
}

void CheckAddress(const std::vector<std::uint8_t>& bytes, std::size_t at, const char* field) {
  // Five address lines of 23 bytes each: a length byte and up to 22 characters. The length bytes
  // sit at at, at + 23, and so on up to at + 92.
  for (int i = 0; i < 5; ++i) CheckLength(bytes, at + static_cast<std::size_t>(i) * 23, 22, field);
}

// Encoding what was decoded gives bytes that decode to the same record: a
// second round leaves every byte as the first gave it.
template <class Rec>
std::vector<std::uint8_t> CheckRoundTrip(const Rec& rec, const char* what) {
  // Encodes the record, decodes that encoding and encodes again. The two byte images must match,
  // and the first is returned for the length checks.
  std::vector<std::uint8_t> once(Rec::kSize), twice(Rec::kSize);
  rec.Encode(once.data());
  Rec::Decode(once.data()).Encode(twice.data());
  Expect(once == twice, std::string("a decoded ") + what + " does not encode to itself");
  return once;
}

// Counts every text checked, so out.texts shows how much of a record the run reached.
void CheckText(std::string_view text, std::size_t cap, const char* what, RecordOutcome& out) {
  if (text.size() > cap)
    Fault(std::string(what) + " of " + std::to_string(text.size()) + " characters, past " + std::to_string(cap));
  ++out.texts;
}

void CheckSlip(const GiroSlipText& slip, RecordOutcome& out) {
  CheckText(slip.gtxt, kGiroTextMax, "a slip text", out);
  CheckText(slip.gadrtxt, kGiroAddressMax, "a slip address", out);
  CheckText(slip.AttBetala, kGiroAmountMax, "a slip amount", out);
}

void UseClub(const std::uint8_t* slot, RecordOutcome& out) {
  CurInfo = InfoRec::Decode(slot);
  const std::vector<std::uint8_t> bytes = CheckRoundTrip(CurInfo, "club");
  // Pairs of the offset of a length byte in the encoded club and that field's capacity.
  for (const auto& [at, cap] : {std::pair<std::size_t, std::size_t>{4, 2}, {7, 30}, {1064, 14}, {1079, 14},
                                {2431, 3}, {2435, 3}})
    CheckLength(bytes, at, cap, "a club text");
  // One category length byte every 22 bytes, from category 0 through kCategories, each with
  // capacity 2.
  for (int c = 0; c <= kCategories; ++c) CheckLength(bytes, 1094 + static_cast<std::size_t>(c) * 22, 2, "a category");
  for (std::size_t at : {2447, 2562, 2677, 3082}) CheckAddress(bytes, at, "a club address");
  // Nine slip text lines of 31 bytes each, a length byte plus 30 characters.
  for (int i = 0; i < 9; ++i) CheckLength(bytes, 2792 + static_cast<std::size_t>(i) * 31, 30, "a slip text line");
  Expect(static_cast<std::uint8_t>(CurInfo.postgiromode) <= static_cast<std::uint8_t>(Tgirotyp::bankgiro1),
         "a giro kind out of range");
  Expect(CurInfo.anmval >= 0 && CurInfo.anmval <= kSeasons, "a season out of range");
  for (int i = 1; i <= 10; ++i) Expect(std::abs(CurInfo.SortOrdn[i]) <= 10, "a sort priority out of range");
  for (int i = 0; i <= 30; ++i) Expect(CurInfo.anmFormData1[i] >= 0 && CurInfo.anmFormData1[i] <= 30, "a column");
  for (int i = 0; i <= 10; ++i) Expect(CurInfo.anmFormData2[i] >= 0 && CurInfo.anmFormData2[i] <= 10, "a column");
  // A status of 0 marks a record in use; the value is reported, and the checks run either way.
  out.in_use = CurInfo.DataStatus == 0;

  // As the register reads it, and then its exchange lines, season
  // statistics, member filter and slips.
  InfoRecToAnsi();
  // A decoded club must also survive the code that uses it, not only the decoder.
  for (const std::string& line : BasLines(CurInfo)) CheckText(line, 1 << 16, "an exchange line", out);
  for (int s = 1; s <= kSeasons; ++s)
    for (int c = 0; c <= kCategories; ++c) Expect(CategoryAnmCell(CurInfo, s, c) != nullptr, "a statistics cell");
  // The member filter is saved to slot 1 and restored. The whole record, compared as encoded
  // bytes, must come back as it was.
  const InfoRec before = CurInfo;
  SaveFilter(1);
  RestoreFilter();
  std::vector<std::uint8_t> a(InfoRec::kSize), b(InfoRec::kSize);
  before.Encode(a.data());
  CurInfo.Encode(b.data());
  Expect(a == b, "the member filter did not come back");
  // The category counts are run on an empty member, so they read only the club's cells.
  ClearMedlRec();
  CategoryAddMember();
  CategoryRemoveMember();
  for (int kind = 0; kind <= 4; ++kind) CheckSlip(FormMedlGiro(kind), out);
}

void UseMember(const std::uint8_t* slot, RecordOutcome& out) {
  CurMedl = MedlRec::Decode(slot);
  const std::vector<std::uint8_t> bytes = CheckRoundTrip(CurMedl, "member");
  // Offset of each text length byte in the encoded member, with its capacity.
  const std::pair<std::size_t, std::size_t> texts[] = {{4, 4},    {13, 30},  {44, 30},  {75, 14},  {90, 22},
                                                       {113, 7},  {121, 12}, {134, 14}, {149, 11}, {161, 2},
                                                       {164, 2},  {167, 8},  {176, 8},  {1009, 40}};
  for (const auto& [at, cap] : texts) CheckLength(bytes, at, cap, "a member text");
  out.in_use = CurMedl.DataStatus == 0;

  // As the member file reads it, then what the dialogs, lists, labels,
  // slips and exports make of it.
  MedlRecToAnsi();
  // The club is cleared, so the labels and slips draw only on the decoded member.
  ClearInfoRec();
  CheckText(MedlKey().view(), 30, "a sort key", out);
  CheckText(PersonLine(CurMedl), 1 << 16, "an exchange line", out);
  LabelText label;
  FormMedlAdress(label);
  CheckText(label.view(), 240, "a label", out);
  CheckText(FormMedlGiroAdress(), kGiroAddressMax, "a slip address", out);
  for (int kind = 0; kind <= 4; ++kind) CheckSlip(FormMedlGiro(kind), out);
  // Calls whose results are not checked are run for the reads they make on a damaged personal
  // number, class or member number.
  PersnrBirthYear(CurMedl.persnr.view(), 2024);
  ClassAgeMessage message;
  CheckMemberClass(2024, CurMedl.persnr.view(), CurMedl.aktiv, message);
  CheckText(KlassKey(CurMedl.aktiv).view(), 8, "a class key", out);
  ClassAgeNumber(CurMedl.aktiv);
  MedlNumber(CurMedl.Lnr.view());
  MedlFilterMatch(true);
  CategoryAddMember();
  CategoryRemoveMember();
}

void UseCompetition(const std::uint8_t* slot, RecordOutcome& out) {
  CurAnm = AnmRec::Decode(slot);
  const std::vector<std::uint8_t> bytes = CheckRoundTrip(CurAnm, "competition");
  // Offset and capacity of each competition text; the last sits after the entry slots.
  const std::pair<std::size_t, std::size_t> texts[] = {{6, 7},   {14, 10}, {25, 18},  {44, 18},    {63, 18},
                                                       {82, 30}, {113, 30}, {144, 14}, {159, 14}, {343, 4},
                                                       {46311, 120}};
  for (const auto& [at, cap] : texts) CheckLength(bytes, at, cap, "a competition text");
  CheckAddress(bytes, 46176, "the organiser's address");
  // Every slot, slot 0 included, is checked at 348 plus its index times the slot size. Within a
  // slot, the last name, first name and class length bytes are at +0, +31 and +53.
  for (int i = 0; i <= kEntrySlots; ++i) {
    const std::size_t at = 348 + static_cast<std::size_t>(i) * persanmRec::kSize;
    CheckLength(bytes, at, 30, "an entry's last name");
    CheckLength(bytes, at + 31, 14, "an entry's first name");
    CheckLength(bytes, at + 53, 8, "an entry's class");
    const persanmRec& s = CurAnm.persAnm[i];
    // Flags and marks index tables in the fee and result code, so each must lie within those
    // tables.
    Expect(s.eavgflag <= fee::kLate && s.avgflag <= fee::kOther && s.mark <= 9, "an entry's index out of range");
  }
  out.in_use = CurAnm.DataStatus == 0;

  // As the competition file reads it, then its exchange lines, fees,
  // result texts, deadlines, labels and slips.
  AnmRecToAnsi();
  ClearInfoRec();
  ClearMedlRec();
  for (const std::string& line : TavlingLines(CurAnm)) CheckText(line, 1 << 16, "an exchange line", out);
  const FeeTable table = BuildFeeTable();
  // Only slots with a positive member number are used, as the competition file does; slot 0 is
  // skipped.
  for (int i = 1; i <= kEntrySlots; ++i) {
    const persanmRec& s = CurAnm.persAnm[i];
    if (s.prec <= 0) continue;
    const double fee = SlotFee(s, table);
    MemberEntryFee(s);
    std::uint8_t kind = 0;
    // 'E' asks for the late fee and 'O' for the ordinary one, by the slot's flag.
    EntryFee(s.eavgflag == fee::kLate ? 'E' : 'O', s.klass, s.klass, kind);
    CheckText(EntryLine(s, CurMedl), 1 << 16, "an exchange line", out);
    CheckText(VenturaEntryText(s, CurMedl), 1 << 16, "a result text", out);
    CheckText(HtmlEntryText(s, CurMedl), 1 << 16, "a result text", out);
    HasPublishedResult(s);
    ResultStatusWord(s.plats);
    MarkCode(s.mark);
    CheckSlip(AnmGiroText(s, fee), out);
  }
  // Each deadline text is split into a day and a date, which must fit the small fixed strings even
  // when the text is damaged.
  for (const Strng18* deadline : {&CurAnm.aDatum, &CurAnm.eDatum, &CurAnm.iDatum}) {
    Strng7 day;
    Strng10 date;
    SplitDayDate(true, *deadline, day, date);
  }
  LabelText label;
  FormAnmAdress(label);
  CheckText(label.view(), 240, "a label", out);
}

void UseTeam(const std::uint8_t* slot, RecordOutcome& out) {
  CurLag = LagRec::Decode(slot);
  const std::vector<std::uint8_t> bytes = CheckRoundTrip(CurLag, "team record");
  // Each team row's name length byte, 2 bytes into the row, for rows 0 through kTeamRows, after
  // the 4 bytes the team record begins with.
  for (int r = 0; r <= kTeamRows; ++r) CheckLength(bytes, 4 + static_cast<std::size_t>(r) * laganmRec::kSize + 2, 30, "a team");
  out.in_use = CurLag.DataStatus == 0;

  LagRecToAnsi();
  // Row 0 is checked for its length byte but not used, as with the competition's slot 0.
  for (int r = 1; r <= kTeamRows; ++r) {
    CheckText(TeamLine(CurLag.L[r]), 1 << 16, "an exchange line", out);
    CheckText(VenturaTeamText(CurLag.L[r]), 1 << 16, "a result text", out);
    HasPublishedResult(CurLag.L[r]);
    ResultStatusWord(CurLag.L[r].plats);
  }
  LagTotals();
}

void UseLabel(const std::uint8_t* slot, RecordOutcome& out) {
  CurEtikett = TEtikettRec::Decode(slot);
  const std::vector<std::uint8_t> bytes = CheckRoundTrip(CurEtikett, "label");
  CheckLength(bytes, 4, 240, "the label text");
  out.in_use = CurEtikett.DataStatus == 0;

  // As the register lists, keys and prints it. A picture label is printed
  // as text: the fuzzer's paths name no picture of the label register.
  const std::string text = CurEtikett.Etk.str();
  CheckText(LabelFirstLine(text), 30, "a label key", out);
  CheckText(LabelStoreKey(text), 30, "a label key", out);  // empty for a text that begins with a line end
  if (IsPictureLabel(text)) CheckText(PictureLabelPath(text), 240, "a picture path", out);
  // LabelPrintEnd runs whether or not the print started, so a failed start leaves no print job
  // open.
  if (LabelPrintStart("etiketter", nullptr)) LabelPrintText(text, LabelSource::kMemberData);
  LabelPrintEnd();
}

void UseGiro(const std::uint8_t* slot, RecordOutcome& out) {
  CurGiro = TGiroRec::Decode(slot);
  const std::vector<std::uint8_t> bytes = CheckRoundTrip(CurGiro, "giro slip");
  // The five slip fields are 31 bytes apart, each a length byte plus 30 characters.
  for (std::size_t at : {1507, 1538, 1569, 1600, 1631}) CheckLength(bytes, at, 30, "a slip field");
  CheckLength(bytes, 1662, 2, "the littera");
  Expect(CurGiro.gtxt.str().size() <= TGiroRec::kTextMax && CurGiro.gadrtxt.str().size() <= TGiroRec::kAddressMax,
         "a slip text past its cap");
  out.in_use = CurGiro.DataStatus == 0;

  // As the register keys it and the layouts print it.
  CheckText(GiroKey(CurGiro.Mottagare.view(), CurGiro.Lnr.view()), 30, "a slip key", out);
  const std::string key = GiroStoreKey(CurGiro.Mottagare.view(), CurGiro.Lnr.view());
  // The stored key may not be empty, even for an empty recipient and number, since the register
  // files the slip under it.
  Expect(!key.empty(), "an empty slip key");
  CheckText(key, 30, "a slip key", out);
  // One slip cell of fixed size that every layout box is placed in.
  const PrintRect cell{0, 0, 2100, -990};
  // Every giro kind from 0 to bankgiro1 is laid out, so each layout's boxes are filled from the
  // same slip.
  for (int k = 0; k <= static_cast<int>(Tgirotyp::bankgiro1); ++k) {
    const Tgirotyp kind = static_cast<Tgirotyp>(k);
    for (const SlipBox& box : GiroLayout(kind)) {
      const std::string text = SlipBoxText(CurGiro, box);
      ++out.texts;
      if (box.print != BoxPrint::kCharRow) continue;
      const std::vector<RowCell> cells = CharRowCells(text, SlipBoxRect(box, cell), box.row);
      // A row of one box per character can never have more boxes than the text has characters.
      Expect(cells.size() <= text.size(), "a character row of more cells than characters");
    }
  }
  // Each kind is printed from a copy of the decoded slip, so a change one print makes to CurGiro
  // does not reach the next. The loop stops when the print is aborted.
  const TGiroRec slip = CurGiro;
  if (GiroPrintStart("giro", nullptr)) {
    for (int k = 0; k <= static_cast<int>(Tgirotyp::bankgiro1) && !GiroPrintAborted(); ++k) {
      CurGiro = slip;
      GiroPrintSlip(static_cast<Tgirotyp>(k));
    }
  }
  GiroPrintEnd();
}

// The slot size of each record kind; the final return is reached only by a value outside the enum.
std::size_t RecordSize(RecordKind kind) {
  switch (kind) {
    case RecordKind::kClub: return InfoRec::kSize;
    case RecordKind::kMember: return MedlRec::kSize;
    case RecordKind::kCompetition: return AnmRec::kSize;
    case RecordKind::kTeam: return LagRec::kSize;
    case RecordKind::kLabel: return TEtikettRec::kSize;
    case RecordKind::kGiro: return TGiroRec::kSize;
  }
  return 0;
}

}  // namespace

// ---- Entries --------------------------------------------------------------------------------

ChooserOutcome RunChooserInput(const std::uint8_t* data, std::size_t size) {
  // The Scene lives for the whole call, so the chooser window runs under its services.
  Scene scene;
  const std::string folder = Folder("chooser");
  WriteFile(folder + "/in.mdl", data, size);
  ChooserOutcome out;
  // Classifies the input the way the import file chooser does.
  const ImportFileEntry e = ClassifyImportFile(folder, "in.mdl", Sorter());
  CheckEntry(e, "in.mdl");
  out.code = e.code;
  out.description = e.description;
  bool found = false;
  const std::string first = FirstStarLine(folder + "/in.mdl", found);
  // A file with a "*" line is tagged by its first such line; a file without one must get code
  // "99".
  if (found) {
    Expect(first.compare(0, e.description.size(), e.description) == 0, "the tag is not the first '*' line's");
  } else {
    Expect(e.code == "99", "a file without a '*' line has the code " + e.code);
  }

  // The window collects it with a club file and a file of its own kind:
  // sorted by code, one club file, one file that is no import file.
  const std::string club = "*Bas\r\n";
  WriteFile(folder + "/club.mdl", reinterpret_cast<const std::uint8_t*>(club.data()), club.size());
  WriteFile(folder + "/same.mdl", data, size);
  TFileDlgActionForm form("Import", kOnceOnly, Sorter(), "", folder);
  std::vector<int> all(form.Files().size());
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int>(i);
  form.SetFileSelection(all);
  form.IncludeClick();
  int clubs = 0, others = 0;
  for (std::size_t i = 0; i < form.Chosen().size(); ++i) {
    const ImportFileEntry& c = form.Chosen()[i];
    CheckEntry(c, c.name);
    // Sorted by chooser line, and so by code first.
    if (i > 0) Expect(form.Chosen()[i - 1].line <= c.line, "the chosen list is not sorted");
    clubs += c.code == "01";
    others += c.code == "99";
  }
  Expect(clubs == 1 && others <= 1, "the chosen list took a once-only kind twice");
  out.chosen = static_cast<int>(form.Chosen().size());
  form.ExcludeAllClick();
  // Excluding all must leave nothing chosen.
  Expect(form.Chosen().empty(), "the chosen list did not empty");
  return out;
}

const std::string& EmailKey() {
  // A fixed 32-byte key made by a formula, so every run writes the same key file beside the
  // settings.
  static const std::string key = [] {
    std::string k(32, '\0');
    for (std::size_t i = 0; i < k.size(); ++i) k[i] = static_cast<char>(i * 37 + 11);
    return k;
  }();
  return key;
}

EmailOutcome RunEmailInput(const std::uint8_t* data, std::size_t size) {
  Scene scene;
  EmailOutcome out;
  // The settings and the key file are placed under the user's application folder, which the Scene
  // points into the work folder.
  const std::string folder = AppDataFolder() + "/" + kMakerFolder;
  MakeFolders(folder);
  WriteFile(SendEmailSettingsPath(), data, size);
  WriteFile(SendEmailKeyPath(), reinterpret_cast<const std::uint8_t*>(EmailKey().data()), EmailKey().size());
  {
    TFormSendEmail form(nullptr);
    form.btnLoadConfigurationClick();
    CheckItems(form);
    // A non-empty log after the load stands for a file that was read.
    out.loaded = !form.memoLog.empty();
    out.password = !form.edtPassword.empty();
    // The snapshot is taken after LoadSettings, so it holds what the form shows after both calls.
    form.LoadSettings();
    const EmailSettings loaded = SettingsOf(form);

    // Saved and loaded again, the settings are those loaded.
    form.btnSaveConfigurationClick();
    TFormSendEmail again(nullptr);
    again.btnLoadConfigurationClick();
    CheckItems(again);
    Expect(SettingsOf(again) == loaded, "the settings changed in a save and a load");

    // Changed in the form and saved, they are what the next load finds,
    // whatever else the file held.
    ChangeSettings(again);
    const EmailSettings changed = SettingsOf(again);
    again.btnSaveConfigurationClick();
    TFormSendEmail third(nullptr);
    third.btnLoadConfigurationClick();
    Expect(SettingsOf(third) == changed, "a changed setting did not reach the file");
  }
  TSendEmail::New().Clear();
  return out;
}

std::vector<std::uint8_t> RecordInput(RecordKind kind, const std::vector<std::uint8_t>& slot) {
  // One kind byte followed by the slot bytes, in the order RunRecordInput reads them.
  std::vector<std::uint8_t> in(1 + slot.size());
  in[0] = static_cast<std::uint8_t>(kind);
  std::copy(slot.begin(), slot.end(), in.begin() + 1);
  return in;
}

RecordOutcome RunRecordInput(const std::uint8_t* data, std::size_t size) {
  RecordOutcome out;
  // An empty input has no kind byte, so it returns before any state is touched.
  if (size == 0) return out;
  // The first byte modulo the number of kinds picks the kind. The rest fills a zeroed slot of that
  // kind's size: a short input leaves zeros at the end, and bytes past the slot are ignored. A
  // one-byte input gives an all-zero slot.
  out.kind = static_cast<RecordKind>(data[0] % kRecordKinds);
  std::vector<std::uint8_t> slot(RecordSize(out.kind), 0);
  std::copy_n(data + 1, std::min(size - 1, slot.size()), slot.begin());
  Scene scene;
  ResetRecords();
  switch (out.kind) {
    case RecordKind::kClub: UseClub(slot.data(), out); break;
    case RecordKind::kMember: UseMember(slot.data(), out); break;
    case RecordKind::kCompetition: UseCompetition(slot.data(), out); break;
    case RecordKind::kTeam: UseTeam(slot.data(), out); break;
    case RecordKind::kLabel: UseLabel(slot.data(), out); break;
    case RecordKind::kGiro: UseGiro(slot.data(), out); break;
  }
  // Label, giro and record state are cleared before the Scene is destroyed, so the next input
  // starts from empty records.
  ResetLabelState();
  ResetGiroState();
  ResetRecords();
  return out;
}

}  // namespace medl::fuzz
