#include "forms/print/elst.h"

#include <algorithm>
#include <memory>

#include "base/printers.h"
#include "forms/print/printsurface.h"

namespace medl {
namespace {

constexpr std::size_t kLineMax = 255;

struct LogList {
  std::unique_ptr<PrintSurface> surface;
  int left_x = 0;       // the width of "WWWWWW"
  int line_height = 0;  // text height of "WW" * 6 div 5
  int y = 0;            // top of the next line
  int bottom = 0;       // page height - 2 line heights
  bool page_full = false;
};

LogList g_list;
// A page could not be delivered: the list stays shut until it is opened
// anew by name (LstOpen), so that one failure is told once.
bool g_failed = false;

FontSpec ListFont() {
  FontSpec font;
  font.name = "Courier New";
  font.points = 10;
  font.style = fontstyle::kBold;
  font.pitch = fontpitch::kFixed;
  return font;
}

}  // namespace

bool LstIsOpen() { return g_list.surface != nullptr; }

void LstOpen(std::string_view title) {
  LstClose();
  g_failed = false;
  PrintJobSpec job;
  job.title = std::string(title);
  job.fonts = {ListFont()};
  int error = 0;
  if (!Printers().DefaultPrinter(job.printer, error)) job.printer = MakePdfPrinter();
  auto surface = Surfaces().Open();
  if (!surface) return;
  if (!surface->Begin(job)) {
    // A printer whose print system takes no job is told once; the list's
    // lines after it are not printed.
    if (const std::optional<PrintEndFailure> refused = surface->BeginFailure()) {
      g_failed = true;
      TellPrintEndFailure(*refused);
    }
    return;
  }
  surface->SelectFont(ListFont());
  TextMetrics m;
  surface->Metrics(m);
  LogList list;
  list.left_x = surface->TextWidth("WWWWWW");
  list.line_height = m.height * 6 / 5;
  list.bottom = surface->Device().height - 2 * list.line_height;
  list.y = 2 * list.line_height;
  list.surface = std::move(surface);
  g_list = std::move(list);
}

void LstWriteLn(std::string_view text) {
  if (!LstIsOpen()) return;
  if (g_list.page_full) {
    if (!LstClose()) return;
    LstOpen(". forts...");
    if (!LstIsOpen()) return;
  }
  g_list.surface->Text(g_list.left_x, g_list.y, text.substr(0, std::min(text.size(), kLineMax)));
  g_list.y += g_list.line_height;
  g_list.page_full = g_list.y > g_list.bottom;
}

bool LstClose() {
  if (!LstIsOpen()) return true;
  const bool delivered = g_list.surface->End();
  const PrintEndFailure failure = delivered ? PrintEndFailure{} : g_list.surface->EndFailure();
  g_list = LogList();
  if (delivered) return true;
  g_failed = true;
  TellPrintEndFailure(failure);
  return false;
}

std::string LstEnsureOpen(std::string_view text) {
  if (!LstIsOpen() && !g_failed) LstOpen("logglista");
  return std::string(text);
}

void ResetLst() {
  if (g_list.surface) g_list.surface->Abort();
  g_list = LogList();
  g_failed = false;
}

}  // namespace medl
