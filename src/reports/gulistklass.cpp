/*
 * Runs the three commands on members with a class. Each one parks the member filter with
 * only-with-class set, may replace the sort order, lets the user pick, and then walks the pick.
 * After each GetPickData call the loops read the member from CurMedl. The form and the renumbering
 * sort by the same number field, so a renumbering followed by the form prints the members class by
 * class in their new order.
 */
#include "reports/gulistklass.h"

#include <initializer_list>
#include <string>
#include <string_view>

#include "base/codepage.h"
#include "base/ecountform.h"
#include "base/emsgtxt.h"
#include "base/esmall.h"
#include "base/etider.h"
#include "base/msgnumbers.h"
#include "forms/print/ewrite32.h"
#include "model/gubuffers.h"
#include "model/gufileio.h"
#include "model/gumedlfile.h"
#include "model/gumisc.h"
#include "model/gurecords.h"
#include "reports/guprinti.h"
#include "reports/guprintm.h"
#include "reports/gureport.h"

namespace medl {
namespace {

// Fields of the club's member sort order (SortOrdn).
constexpr int kSortLastName = 1;
constexpr int kSortFirstName = 2;
constexpr int kSortClass = 9;
constexpr int kSortNumber = 10;

// The parked sort order replaced by these fields, first priority first.
void SortBy(std::initializer_list<int> fields) {
  // Priorities start at 1 in the order given. Callers run it after ParkedMemberFilter(1, ...),
  // which clears the order, so only these fields rank: {10, 9, 1, 2} sets SortOrdn[10]=1, [9]=2,
  // [1]=3 and [2]=4.
  std::int8_t priority = 0;
  for (int field : fields) CurInfo.SortOrdn[field] = ++priority;
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// The member in CurMedl and why its class does not fit.
void PrintClassMismatch(const ClassAgeMessage& message) {
  PrintStatus3(message.view());
  // Room for the member line, the quoted reason and the blank line, so one member's block stays
  // together.
  PrintEnsureRoom("", 3);
  PrintAt(1, MemberName());
  PrintAt(40, " " + CurMedl.aktiv.str());
  PrintAt(50, " " + CurMedl.persnr.str());
  PrintEndLine();
  PrintAt(1, Quoted(message.view()));
  PrintEndLine();
  PrintEndLine();
}

}  // namespace

void PrintKlassKontroll(WindowHandle owner) {
  // Checked before the filter is parked, so an empty file gives only the status message and no
  // pick.
  if (MedlCount() == 0) {
    MessageWithText(kMsgStatusLine, "Inga aktiva medlemmar inmatade!");
    return;
  }
  // Mode 0 keeps the club's sort order for the pick.
  ParkedMemberFilter parked(0, true);
  const auto picked = PickMembers(owner, MemberPickTitle(), {.multi = true, .sorter = true, .filter = true});
  if (!picked || !picked->OkExec()) return;

  // Read once, so every member is judged against the same year.
  const std::int32_t year = ThisYear();
  if (!StartListJob("klasskontroll", owner)) return;
  PrintTitleBlock({"klasskontroll " + IntStr(year, 4), CurInfo.Klubb.str(), ""});
  PrintRule();
  const int n = picked->Antal();
  int printed = 0;
  // Stops at the end of the pick or on a print abort; only mismatches are printed and counted.
  for (int i = 0; !PrintAborted(); ++i) {
    if (picked->GetPickData(i) < 0) break;
    PrintProgress(i + 1, n);
    PrintStatus2(CurMedl.SortOrdn.view());
    ClassAgeMessage message;
    CheckMemberClass(year, CurMedl.persnr.view(), CurMedl.aktiv, message);
    // An empty message means the class fits the age, and the member is left out.
    if (message.empty()) continue;
    ++printed;
    PrintClassMismatch(message);
  }
  PrintEnsureRoom("", 1);
  PrintRule();
  // The number of mismatches printed, then the number picked in brackets.
  PrintAt(1, "Antal: " + IntStr(printed, 3) + " [" + IntStr(n, 3) + "]");
  PrintEndLine();
  EndListJob();
}

void PrintAnmBlankett(WindowHandle owner) {
  const std::int32_t inFile = MedlCount();
  ParkedMemberFilter parked(1, true);
  // Number first, so the form follows the numbers that RenumberLnr hands out.
  SortBy({kSortNumber, kSortClass, kSortLastName, kSortFirstName});
  const auto picked =
      PickMembers(owner, MemberPickTitle(), {.multi = true, .sorter = true, .filter = true, .nrforce = true});
  if (!picked || !picked->OkExec()) return;

  const std::string title = W("anmälningslista");
  if (!StartListJob(title, owner)) return;
  PrintTitleBlock({title + " " + IntStr(ThisYear(), 4), CurInfo.Klubb.str(), "",
                   W("Tävling: .............................")});
  PrintRule();
  PrintAnmBlankettHeading();

  const int n = picked->Antal();
  // Rounds up: with n = 7, leftColumn = 4, and the rows pair members 0/4, 1/5, 2/6, while row 3
  // holds member 3 alone because 4 + 3 is not below 7.
  const int leftColumn = (n + 1) / 2;  // members 0 .. leftColumn - 1 stand on the left
  int printed = 0;
  auto printMember = [&](int index, int half) {
    // An index past the pick's end prints nothing, leaving that half of the row blank.
    if (picked->GetPickData(index) < 0) return;
    ++printed;
    PrintProgress(printed, n);
    PrintStatus1(IntStr(printed, 3) + " [" + IntStr(inFile, 3) + "]");
    PrintStatus2(Quoted(MemberName()));
    PrintAnmBlankettRad(half);
  };
  // Rows use the small font, which is popped before the totals.
  PrintPushFont('S');
  for (int row = 0; row < leftColumn && !PrintAborted(); ++row) {
    PrintEnsureRoom(title, 1);
    printMember(row, 1);
    if (leftColumn + row < n) printMember(leftColumn + row, 2);
    PrintEndLine();
    PrintRule();
  }
  PrintPopFont();
  PrintEnsureRoom("", 1);
  PrintRule();
  PrintRule();
  PrintAt(1, "Antal aktiva medlemmar:" + IntStr(printed, 3));
  PrintEndLine();
  EndListJob();
}

void RenumberLnr(WindowHandle owner) {
  // Only Yes goes on, because the numbers of the picked members are overwritten.
  if (!MessageWithText(kMsgQuestion, W("Anmälningsnumren kommer att förstöras. Fortsätta"))) return;
  const std::int32_t inFile = MedlCount();
  ParkedMemberFilter parked(1, true);
  // Class first, so the numbers run class by class.
  SortBy({kSortClass, kSortNumber, kSortLastName, kSortFirstName});
  const auto picked = PickMembers(owner, MemberPickTitle(), {.multi = true, .sorter = true, .filter = true});
  if (!picked || !picked->OkExec()) return;

  OpenCounterNoCancel(owner, 3, W("Skapar anmälningslista"));
  for (int i = 0; !CounterAborted(); ++i) {
    const std::int32_t member = picked->GetPickData(i);
    if (member < 0) break;
    // Numbers follow pick order from 1 and are written as four zero-padded digits: the 12th member
    // gets "0012".
    const int number = i + 1;
    CounterText(2, "Antal:" + IntStr(number, 3) + " [" + IntStr(inFile, 3) + "] " + Quoted(CurMedl.SortOrdn));
    CurMedl.Lnr = IntStrZero(number, 4);
    MedlUpdateKeyed(member);
    // On a failed write the loop stops; the members already written keep their new numbers.
    if (!IsamOK) {
      ReportFileFailure("Medl" + IntStrZero(InfoState[state::kRecNr], 2));
      break;
    }
  }
  CloseCounter();
}

}  // namespace medl
