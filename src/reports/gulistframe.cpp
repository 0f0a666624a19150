/*
 * Implements the shared frame of the list commands: the pick captions, a walk over a pick's record
 * numbers, the guard that parks the member filter, and the start, title block and end of a print
 * job. The filter guard restores the filter in its destructor, so a command that creates it before
 * picking gets the filter back on every return path.
 */
#include "reports/gulistframe.h"

#include "base/codepage.h"
#include "base/glodefs.h"
#include "forms/print/ewrite32.h"
#include "model/gubuffers.h"

namespace medl {

namespace {
constexpr int kOnlyWithClass = 1;  // xfilter entry: members with a competition class
}  // namespace

const std::string& MemberPickTitle() {
  // The function-local static is built on the first call, and the returned reference stays valid
  // for the rest of the program.
  static const std::string title = W("Välj medlem(mar)");
  return title;
}

const std::string& CompetitionPickTitle() {
  static const std::string title = W("Välj tävling(ar)");
  return title;
}

int ForEachPicked(TEPick& pick, const std::function<bool(std::int32_t rec)>& visit) {
  int visited = 0;
  for (int i = 0;; ++i) {
    const std::int32_t rec = pick.GetPickData(i);
    // A negative number from GetPickData ends the pick.
    if (rec < 0) break;
    // Record 0 is skipped without being counted, so the result counts only the records handed to
    // visit, including the one that stopped the walk.
    if (rec == 0) continue;
    ++visited;
    if (!visit(rec)) break;
  }
  return visited;
}

ParkedMemberFilter::ParkedMemberFilter(int mode, bool onlyWithClass) {
  SaveFilter(mode);
  if (onlyWithClass) CurInfo.xfilter[kOnlyWithClass] = true;
}

ParkedMemberFilter::~ParkedMemberFilter() { RestoreFilter(); }

bool StartListJob(std::string_view title, WindowHandle owner) {
  if (!PrinterInit(title, CurPrEnv.Printer, owner)) return false;
  PrintStatus1(title);
  return true;
}

void PrintTitleBlock(std::initializer_list<std::string> lines) {
  PrintPushFont('B');
  // Asks for room for every line of the block at once, so the title block is not split.
  PrintEnsureRoom("", static_cast<double>(lines.size()));
  for (const std::string& line : lines) {
    PrintTab(1);
    PrintWriteLn(line);
  }
  PrintPopFont();
}

bool EndListJob() {
  PrintClosingPictures();
  return PrinterExit(false);
}

}  // namespace medl
