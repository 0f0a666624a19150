/*
 * Writes the result exchange for picked competitions, either as tagged Ventura paragraphs or as an
 * HTML page, and writes the season's badges as tagged text. Each command checks that a season
 * (and, for badges, a club) is chosen, gets a pick and a path, and hands a body to
 * WriteExchangeFile. The body walks the picked records through GetPickData and works on the shared
 * CurAnm and CurLag or CurMedl. Each competition goes through ResultLines twice: a counting pass
 * with write false, which skips a competition that has no lines, then a writing pass. A record
 * that cannot be read makes the result false but does not stop the walk.
 */
#include "exchange/guresexport.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "base/codepage.h"
#include "base/ecountform.h"
#include "base/esmall.h"
#include "base/etider.h"
#include "base/glodefs.h"
#include "exchange/exchangeio.h"
#include "exchange/guexport.h"
#include "forms/bases/clubpicks.h"
#include "forms/ixport/eixport.h"
#include "forms/settings/epublish.h"
#include "model/guanmfile.h"
#include "model/gubuffers.h"
#include "model/gumisc.h"
#include "model/gurecords.h"
#include "reports/gureport.h"

namespace medl {
namespace {

constexpr std::int32_t kProgressLines = 5;
constexpr std::size_t kProgressWidth = 72;
// VenturaParagraph cuts every finished line to this length, bold markers included.
constexpr std::size_t kLineMax = 255;
// Placed ahead of "@" in every paragraph head, and converted by TextToTags together with the rest
// of the text.
constexpr char kParagraphMark = '\xFF';
// ResultWord and HasPublishedResult treat these two negative places as results that are shown as
// words.
constexpr int kResultCompleted = -11;  // "fullföljt"
constexpr int kResultApproved = -5;    // "godkänd"

// The fixed texts of the result exchange are kept in the DOS code page, so
// that their letters reach Ventura as its numeric tags (ö "<148>", ä
// "<132>").
constexpr const char* kResultHeading = "Resultatb\x94rs ";
// Set only for tagged text, and only when an entry's member cannot be found.
constexpr const char* kUnknownDos = "Ok\x84nd";
constexpr const char* kTagHeading = "Resultat_huvu";
constexpr const char* kTagCompetition = "Resultat_t\x84vl";
constexpr const char* kTagEntry = "Resultat_entr";

// Returns the text unchanged when it fits; for example, a 300-character text with n 255 keeps its
// first 255 characters.
std::string Cut(std::string text, std::size_t n) {
  if (text.size() > n) text.resize(n);
  return text;
}

// Returns whether the one line was written; the commands keep this in `written` and pass it to
// ExportProgress.
bool PutParagraph(std::string_view tag, std::string_view text, bool bold = false) {
  return IxportWriteLine(allStrng(VenturaParagraph(tag, text, bold)));
}

// The member of an entry into CurMedl; an entry whose member is gone is
// "Okänd" "ev. raderad medlem" (the first name in the DOS code page for
// the tagged text).
void EntryMember(const persanmRec& slot, bool dos_placeholder) {
  // The HTML path passes false and keeps whatever the failed lookup left in CurMedl.
  if (!LookupEntryMember(slot) && dos_placeholder) CurMedl.firstname = kUnknownDos;
}

// Row 0 of CurLag holds the team count; when it is 1 or more, only team rows are listed and the
// entries are ignored.
bool TeamCompetition() { return CurLag.L[0].antal >= 1; }

// Place 3 gives "3"; the two status places give StatusWord instead.
std::string ResultWord(int plats) {
  if (plats == kResultCompleted || plats == kResultApproved) return StatusWord(plats);
  return std::to_string(plats);
}

// " ( 12)" for the starters, six blanks when there were none.
std::string StartersText(int startande) { return startande != 0 ? " (" + IntStr(startande, 3) + ")" : CharStr(' ', 6); }

// Counts (and, when `write`, puts) the result lines of the competition in
// CurAnm and CurLag, each shown on progress line 4: the team rows of a team
// competition, else the entries with their members.
std::int32_t ResultLines(bool write, bool dos_placeholder, std::string (*team_text)(const laganmRec&),
                         std::string (*entry_text)(const persanmRec&, const MedlRec&),
                         void (*put)(const std::string& text, bool bold)) {
  std::int32_t count = 0;
  // Counts every line even when nothing is written, so the counting pass and the writing pass
  // agree; only place 1 is bold.
  const auto one = [&](const std::string& text, int plats) {
    ++count;
    CounterText(4, Cut(text, kProgressWidth));
    if (write) put(text, plats == 1);
  };
  if (TeamCompetition()) {
    // Rows 1 to kTeamRows; row 0 is the count row and is never listed.
    for (int r = 1; r <= kTeamRows; ++r)
      if (HasPublishedResult(CurLag.L[r])) one(team_text(CurLag.L[r]), CurLag.L[r].plats);
    return count;
  }
  for (int i = 1; i <= kEntrySlots; ++i) {
    const persanmRec& slot = CurAnm.persAnm[i];
    if (!HasPublishedResult(slot)) continue;
    EntryMember(slot, dos_placeholder);
    one(entry_text(slot, CurMedl), slot.plats);
  }
  return count;
}

// The picked competitions in list order, each read into CurAnm and CurLag:
// until the list ends or the user cancels. False when one could not be
// read.
template <class Each>
bool WalkCompetitions(TEPick& pick, Each each) {
  // Stays false once any pick fails, but the walk goes on; CounterAborted is checked before each
  // competition.
  bool read = true;
  for (int i = 0; i < pick.Antal() && !CounterAborted(); ++i) {
    // A negative value means the competition was not loaded; RecordReadFailed decides whether that
    // counts as a read failure.
    if (pick.GetPickData(i) >= 0) each();
    else read = read && !RecordReadFailed();
  }
  return read;
}

std::unique_ptr<TEPick> PickResultCompetitions(WindowHandle owner) {
  AnmPickOptions options;
  options.multi = true;
  options.xonly = true;
  options.skod = 5;
  std::unique_ptr<TEPick> pick = PickCompetitions(owner, W("Välj tävling(ar)"), options);
  // Null when the chooser is cancelled or cannot be built, which makes the commands write nothing.
  return pick && pick->OkExec() ? std::move(pick) : nullptr;
}

// Every piece of data goes through HtmlData; the organiser's name becomes a link only when
// OrganiserLink returns an address.
std::string HtmlHeading() {
  std::string text = "<B>" + HtmlData(CurAnm.tDatum.str() + " .. ");
  const std::string link = OrganiserLink(CurAnm.arrurl.view());
  if (link.empty()) text += HtmlData(CurAnm.Arr.view());
  else text += "<A href=\"" + HtmlData(link) + "\" target=\"blank\">" + HtmlData(CurAnm.Arr.view()) + "</A>";
  return text + HtmlData(", " + CurAnm.Tvl.str()) + "</B>";
}

// The badge levels in the order they are listed, with their names.
struct BadgeLevel {
  // Compared with the best mark code that BestBadges found for a member.
  int mark;
  const char* name;  // UTF-8
};
// The listing order is not the order of the codes: code 3 comes first and code 4 comes last.
constexpr std::array<BadgeLevel, 9> kBadgeLevels = {{{3, "Guld"},
                                                     {2, "Silver"},
                                                     {1, "Brons"},
                                                     {9, "ungdomens Mästarmärke"},
                                                     {8, "ungdomens Elitmärke"},
                                                     {7, "ungdomens Guld"},
                                                     {6, "ungdomens Silver"},
                                                     {5, "ungdomens Brons"},
                                                     {4, "ungdomens Järn"}}};

}  // namespace

// ---- Lines -------------------------------------------------------------------------------------

std::string VenturaParagraph(std::string_view tag, std::string_view text, bool bold) {
  const std::string head = std::string(1, kParagraphMark) + "@" + std::string(tag) + " = ";
  const TagParts whole = TextToTags(head + std::string(text));
  std::string line = Cut(whole.first + whole.second, kLineMax);
  if (!bold) return line;
  // Capped at the line's size, so that substr stays in range when the cut removed part of the
  // head.
  const std::size_t at = std::min(TextToTags(head).first.size(), line.size());
  // Leaves room for the six characters of "<B>" and "<D>"; for example, with a 20-character head
  // the body keeps at most 229, giving 20+3+229+3 = 255.
  const std::string body = Cut(line.substr(at), kLineMax - at - 6);
  return line.substr(0, at) + "<B>" + body + "<D>";
}

bool HasPublishedResult(const persanmRec& slot) {
  // prec > 0 requires a member record, and the place must be positive or one of the two statuses.
  return slot.prec > 0 && (slot.plats > 0 || slot.plats == kResultApproved || slot.plats == kResultCompleted);
}

bool HasPublishedResult(const laganmRec& row) { return row.antal > 0 && row.plats > 0; }

std::string VenturaEntryText(const persanmRec& slot, const MedlRec& member) {
  // An index outside MarkCodes falls back to entry 0 rather than reading past the table.
  const std::size_t badge = slot.mark < MarkCodes.size() ? slot.mark : 0;  // a stray code counts as none
  return slot.klass.str() + "\t" + member.firstname.str() + " " + member.lastname.str() + "\t" + ResultWord(slot.plats) +
         "\t" + MarkCodes[badge].str();
}

std::string VenturaTeamText(const laganmRec& row) { return row.namn.str() + "\t\t" + std::to_string(row.plats); }

std::string HtmlEntryText(const persanmRec& slot, const MedlRec& member) {
  const bool minutes = IsMinuteClass(slot.klass.view());
  std::string line = PadStr(slot.klass.view(), '.', 9) + " " +
                     PadStr(member.firstname.str() + " " + member.lastname.str(), '.', 30);
  if (slot.plats == kResultCompleted || slot.plats == kResultApproved) line += StatusWord(slot.plats);
  else line += IntStr(slot.plats, 3) + StartersText(slot.startande);
  if (slot.ltid > 0) line += " " + RaceTimeText(slot.ltid, minutes);
  // In a minute class the bracket shows the winner's time divided by 60; otherwise it shows the
  // time behind the winner, for example ltid 3725 and segrtid 3600 give a difference of 125.
  if (minutes) {
    if (slot.segrtid >= 1) line += " [" + IntStr(slot.segrtid / 60, 3) + "]";
  } else if (slot.segrtid > 0 && slot.ltid > slot.segrtid) {  // both positive: no overflow
    line += " [+" + TimeStr(4, slot.ltid - slot.segrtid) + "]";
  }
  return line;
}

std::string HtmlTeamText(const laganmRec& row) {
  std::string line = PadStr(row.namn.view(), '.', 38) + IntStr(row.plats, 3) + StartersText(row.startande);
  if (row.ltid > 0) line += " " + TimeStr(4, row.ltid);
  if (row.segrtid > 0 && row.ltid > row.segrtid) line += " [+" + TimeStr(4, row.ltid - row.segrtid) + "]";
  return line;
}

std::string OrganiserLink(std::string_view arrurl) {
  const std::string url = TrimBlanks(arrurl);
  // Blanks, quotes and angle brackets could break the href attribute, so any of them means no
  // link.
  if (url.empty() || url.find_first_of(" \"<>") != std::string::npos) return {};
  if (std::any_of(url.begin(), url.end(), [](char c) { return static_cast<unsigned char>(c) < 32 || c == 127; }))
    return {};
  if (StartsWithAnyCase(url, "http://") || StartsWithAnyCase(url, "https://")) return url.size() > 8 ? url : "";
  const std::size_t colon = url.find(':');
  const std::size_t slash = url.find('/');
  if (colon != std::string::npos && (slash == std::string::npos || colon < slash)) return {};  // another scheme
  return "http://" + url;
}

std::int32_t VenturaResultatRader(bool write) {
  // Uses the DOS placeholder name and writes each line as an entry paragraph.
  return ResultLines(write, true, VenturaTeamText, VenturaEntryText,
                     [](const std::string& text, bool bold) { PutParagraph(kTagEntry, text, bold); });
}

std::int32_t HtmlResultatRader(bool write) {
  // Each line is escaped and placed in its own PRE block; a winner's line is bold.
  return ResultLines(write, false, HtmlTeamText, HtmlEntryText, [](const std::string& text, bool bold) {
    const std::string shown = HtmlData(text);
    PutLine("<PRE>" + (bold ? "<B>" + shown + "</B>" : shown) + "</PRE>");
  });
}

// ---- Commands --------------------------------------------------------------------------------------

bool ExportResultatVentura(WindowHandle owner) {
  // Without a chosen season the command returns false before any chooser is shown.
  if (!SeasonChosen()) return false;
  std::unique_ptr<TEPick> pick = PickResultCompetitions(owner);
  TLongPathName path;
  if (!pick || !ChooseExchangePath(owner, ";*.mdl", "mdl", path)) return false;
  return WriteExchangeFile(owner, ';', path.str(), kProgressLines, [&] {
    bool written = PutParagraph(kTagHeading, kResultHeading + TodayText());
    return WalkCompetitions(*pick, [&] {
      // The counting pass skips a competition with no published lines, so that no heading is
      // written without results under it.
      if (VenturaResultatRader(false) <= 0) return;
      ExportProgress(CurAnm.Tvl.str() + " " + CurAnm.Arr.str(), written ? 1 : 0, pick->Antal());
      CounterText(3, CurAnm.Arr.str() + "\t" + CurAnm.tDatum.str());
      written = PutParagraph(kTagCompetition, CurAnm.Arr.str() + "\t" + CurAnm.tDatum.str());
      VenturaResultatRader(true);
    });
  });
}

bool ExportResultatHtml(WindowHandle owner) {
  if (!SeasonChosen()) return false;
  std::unique_ptr<TEPick> pick = PickResultCompetitions(owner);
  TLongPathName path;
  if (!pick || !ChooseExchangePath(owner, "*.htm;*.html", "htm", path)) return false;
  return WriteExchangeFile(owner, ';', path.str(), kProgressLines, [&] {
    const std::string title = HtmlData(W("Resultatbörs: ") + CurInfo.Klubb.str() + "  " + TodayText());
    const std::string picture = ChosenBackground(ReadPublishSettings());
    for (const std::string& line : {std::string("<HTML>"), std::string("<HEAD>"), "<title> " + title + "</title>",
                                    std::string("<meta name=\"generator\" content=\"medlemsvorp\">"),
                                    "<meta name=\"description\" content=\"" +
                                        HtmlData(W("medlemsvorp publikation till internet för idrottstävlingar mm")) +
                                        "\">",
                                    std::string("<meta http-equiv=\"Content-Type\" content=\"text/html;charset=UTF-8\">"),
                                    std::string("</HEAD>"),
                                    picture.empty() ? std::string("<body>")
                                                    : "<body background=\"" + HtmlData(picture) + "\">",
                                    "<H1> " + title + "</H1>"})
      PutLine(line);
    // Starts true, so the first competition's progress counts as written even though this page
    // writes no tracked heading line.
    bool written = true;
    const bool read = WalkCompetitions(*pick, [&] {
      if (HtmlResultatRader(false) <= 0) return;
      ExportProgress(CurAnm.Tvl.str() + " " + CurAnm.Arr.str(), written ? 1 : 0, pick->Antal());
      CounterText(3, CurAnm.tDatum.str() + " .. " + CurAnm.Arr.str() + ", " + CurAnm.Tvl.str());
      // Stops at the first failed line, so the rest of the heading is not tried.
      written = PutLine("<HR><P>") && PutLine(HtmlHeading()) && PutLine("</P></HR>");
      HtmlResultatRader(true);
      PutLine("<PRE></PRE>");
    });
    // The closing lines are written even after a cancel or a read failure; the return value
    // carries the read state.
    PutLine("<br/><hr/>");
    PutLine("<address>" + HtmlData(W("databehandlingen utförd av ")) + HtmlData(kExchangeCredit) +
            "</address>");
    PutLine("</BODY>");
    PutLine("</HTML>");
    return read;
  });
}

namespace {

// The best badge of each member this season, by record number (only
// numbers the table holds, only the badges there are).
bool BestBadges(std::vector<std::uint8_t>& best) {
  CounterText(2, W("letar tävlingar"));
  // Indexed directly by member record number, so 1,601 places hold numbers 1 to 1,600.
  best.assign(kBadgeTableSize + 1, 0);
  const std::int32_t competitions = AnmCount();
  std::int32_t n = 0;
  std::int32_t rec = 0;
  bool found = false;
  bool end = false;
  // The search is cleared first, then NextRtn visits each competition until the end or a cancel.
  AnmSeek(ClearRtn, "", rec, found, end);
  for (AnmSeek(NextRtn, "", rec, found, end); !end && !CounterAborted(); AnmSeek(NextRtn, "", rec, found, end)) {
    if (!found) continue;
    CounterText(3, W("Tävling ") + IntStr(++n, 3) + " [" + IntStr(competitions, 3) + "]");
    for (int slot = 1; slot <= kEntrySlots; ++slot) {
      const persanmRec& entry = CurAnm.persAnm[slot];
      CounterText(4, W("Anmäld ") + IntStr(slot, 4) + " [" + IntStr(kEntrySlots, 4) + "]");
      // Skips members outside the table and marks outside MarkCodes, so `best` is never indexed
      // out of range.
      if (entry.prec < 1 || entry.prec > kBadgeTableSize || entry.mark >= MarkCodes.size()) continue;
      std::uint8_t& b = best[static_cast<std::size_t>(entry.prec)];
      // "Best" means the highest mark code seen across all competitions of the season.
      if (entry.mark > b) b = entry.mark;
    }
  }
  return !RecordReadFailed();
}

bool MarkenBody(TEPick& pick) {
  std::vector<std::uint8_t> best;
  bool read = BestBadges(best);
  PutParagraph("Mark_huvud", W("Erövrade märken ") + TodayText());
  // Each badge level walks the whole pick again, so the members are read once per level; a member
  // appears under the one level equal to their best code.
  for (const BadgeLevel& level : kBadgeLevels) {
    if (CounterAborted()) break;
    const std::string name = W(level.name);
    CounterText(2, name);
    PutParagraph("Mark_value", name);
    for (int i = 0; i < pick.Antal(); ++i) {
      const std::int32_t member = pick.GetPickData(i);
      CounterText(3, "Antal:" + IntStr(i + 1, 4) + " Totalt:" + IntStr(pick.Antal(), 4));
      if (member < 0) read = read && !RecordReadFailed();
      // A member with no badge has best 0, which matches no level, so that member is never listed.
      if (member < 1 || member > kBadgeTableSize || best[static_cast<std::size_t>(member)] != level.mark) continue;
      PutParagraph("Mark_entry", CurMedl.firstname.str() + " " + CurMedl.lastname.str());
    }
  }
  return read;
}

}  // namespace

bool ExportMarkenVentura(WindowHandle owner) {
  if (!ClubChosen() || !SeasonChosen()) return false;
  // The filter is saved before the forced class filter and is restored on every path, the
  // cancelled ones included.
  SaveFilter(0);
  CurInfo.xfilter[1] = true;  // members with a competition class only
  MedlPickOptions options;
  options.multi = true;
  options.filter = true;
  std::unique_ptr<TEPick> pick = PickMembers(owner, W("Välj medlem(mar)"), options);
  TLongPathName path;
  bool written = false;
  if (pick && pick->OkExec() && ChooseExchangePath(owner, ";*.mdl", "mdl", path))
    written = WriteExchangeFile(owner, ';', path.str(), kProgressLines, [&] { return MarkenBody(*pick); });
  // The pick is released before the filter is restored.
  pick.reset();
  RestoreFilter();
  return written;
}

}  // namespace medl
