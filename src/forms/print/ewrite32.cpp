#include "forms/print/ewrite32.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>

#include "base/codepage.h"
#include "base/ecountform.h"
#include "base/emsgtxt.h"
#include "base/esmall.h"
#include "base/etider.h"
#include "base/glodefs.h"
#include "base/msgnumbers.h"
#include "base/printers.h"
#include "forms/print/printpicture.h"
#include "forms/print/printqueue.h"

namespace medl {
namespace {

constexpr int kStackDepth = 12;
constexpr std::size_t kTitleMax = 64;
constexpr std::size_t kWriteMax = 255;
constexpr int kProgressLines = 8;

int LineHeightOf(const TextMetrics& m) { return m.height + m.external_leading; }

// The size in points decides; the stored height (pixels on a screen of 96
// per inch, as a font object gives it) is used only when the size is not
// positive. Several columns share the size among them.
FontSpec FontOfRec(const FontRec& rec, int columns) {
  int points = rec.Size;
  if (points <= 0) {
    FontObject font(96);
    font.SetHeight(rec.Height);
    points = std::abs(font.Size());
  }
  FontSpec wanted;
  wanted.name = rec.Name.str();
  wanted.points = std::max(1, Round(points * (1.0 / columns)));
  wanted.style = rec.Style;
  wanted.pitch = rec.Pitch;
  wanted.charset = rec.Charset;
  wanted.colour = rec.Colour;
  return wanted;
}

std::string Quoted(std::string_view title) { return "\"" + std::string(title) + "\""; }

// The text as it is printed: at most 255 characters, every control
// character (a tab in a name, say) a blank.
std::string Printable(std::string_view text) {
  std::string out(text.substr(0, std::min(text.size(), kWriteMax)));
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  return out;
}

class PrintJob {
 public:
  bool Init(std::string_view title, const PrinterSetupRec& setup, WindowHandle owner);
  bool Exit(bool no_foot);
  void Reset();
  bool Aborted();
  void Cancel();
  PrintEngineState State() const;

  void EnsureRoom(std::string_view title, double lines);
  bool CheckRoom(bool brk, double lines);
  void NextColumn(std::string_view title);
  void PageEnd(bool no_foot, int more, std::string_view title);
  std::int32_t ColumnWidth() const { return geo_.net_width / columns_; }
  std::int32_t CharsPerColumn() const {
    return tm_.ave_char_width > 0 ? ColumnWidth() / tm_.ave_char_width : 0;
  }
  std::int32_t CharsPerLine() const {
    return tm_.ave_char_width > 0 ? (TextRight() - ColumnLeft(column_)) / tm_.ave_char_width : 0;
  }
  void NewPage() {
    if (Drawable()) surface_->NewPage();
  }
  PrintSurface* Surface() const { return running_ ? surface_.get() : nullptr; }
  const PageGeometry& Geometry() const { return geo_; }

  void Progress(std::int32_t item, std::int32_t total);
  void Status(int n, std::string_view text) { SetLine(printline::kStatus1 + n - 1, std::string(text)); }
  void ShowPage();

  void Tab(std::int32_t c);
  void GotoX(std::int32_t d);
  void GotoColLine(std::int32_t c, std::int32_t l);
  void MoveTo(std::int32_t x, std::int32_t y) { pen_ = {x, y}; }
  void LineTo(std::int32_t x, std::int32_t y, std::int32_t width);
  PrintPoint Pen() const { return pen_; }
  void PushPos();
  void PopPos();
  void Write(std::string_view text);
  void WriteLn(std::string_view text);
  std::int32_t TextWidth(std::string_view text);
  void PushFont(char code);
  void PopFont();
  void Rule();
  void Title(std::string_view title);
  void Mark() { mark_ = pen_; }
  void UnderlineFromMark();
  void PictureFile(const PrintRect& rect, const std::string& file);
  void ClosingPictures();

 private:
  bool Drawable() const { return running_ && !aborted_ && surface_ && surface_->Printing(); }
  int LineHeight() const { return LineHeightOf(tm_); }
  int SmallLineHeight() const { return LineHeightOf(small_tm_); }
  int FootLineY() const { return geo_.net_height + geo_.top_margin - 3 * SmallLineHeight(); }
  int ColumnLeft(int k) const { return geo_.left_margin + (k - 1) * (ColumnWidth() + geo_.column_gap); }
  // How far right a text of the current column may reach: to the next
  // column, and in the last one to the edge of the printable area.
  int TextRight() const {
    return std::min(ColumnLeft(column_ + 1), geo_.left_margin + geo_.column_gap + geo_.net_width);
  }
  FontSpec FontOfCode(char code) const;
  void SelectFont(const FontSpec& font);
  void ReloadMetrics();
  void SetBoth(std::int32_t x, std::int32_t y) { pos_ = pen_ = {x, y}; }
  void WriteAt(std::int32_t x, std::int32_t y, std::string_view text);
  void DrawPiece(std::int32_t x, std::string_view piece);
  std::int32_t InkEnd(std::string_view text);
  std::size_t WordsThatFit(std::int32_t x, std::string_view text);
  std::size_t CharsThatFit(std::int32_t x, std::string_view text);
  void NextTextLine();
  void SetLine(int line, const std::string& text);
  void ShowPageLine();
  void PollCancel();
  void Undo();
  void StartDocument();
  bool ChoosePrinter(const PrinterSetupRec& setup);
  void PlacePicture(const PrintImage& image, int per_row, int& column);

  std::unique_ptr<PrintSurface> surface_;
  bool running_ = false;
  bool aborted_ = false;
  bool breaking_ = false;
  std::optional<PrintEndFailure> end_failure_;  // the document could not be delivered
  PrintDelivery delivery_;     // where the delivered document went
  bool pdf_instead_ = false;   // a PDF file in place of a printer its server left unanswered
  WindowHandle owner_ = nullptr;
  int counter_level_ = 0;  // the progress window's level; 0 when none was opened
  std::string job_title_;
  PageGeometry geo_;
  int columns_ = 1;
  int column_ = 1;
  int page_ = 1;
  double used_ = 0;
  FontSpec normal_, big_, small_;
  FontSpec font_;
  TextMetrics tm_;
  TextMetrics small_tm_;
  std::array<FontSpec, kStackDepth> font_stack_{};
  int font_count_ = 0;
  std::array<PrintPoint, kStackDepth> pos_stack_{};
  int pos_count_ = 0;
  PrintPoint pos_, pen_, mark_;
  // The ink (the text less the blanks at either end) of the last text
  // drawn, and the line it stands on.
  struct Ink {
    bool any = false;
    int page = 0, column = 0, y = 0;
    std::int32_t start = 0, end = 0;
  } ink_;
  PictureCursor pictures_;
  std::string page_text_, count_text_;
  int percent_ = 0;
};

PrintJob g_job;
// The last job's start was refused by the print system (or a PDF file in its
// place was declined): the jobs meant to follow stop.
bool g_start_refused = false;

// What the jobs of the running command (PrintCommand) have in common, or
// those of the one job outside a command.
struct CommandJobs {
  int depth = 0;                    // PrintCommand objects alive
  std::optional<bool> pdf_instead;  // the answer to a silent server's question
  std::string first_file;           // the first PDF file written in a printer's place
  std::string printer;              // the printer whose queue took the last job
  int first_job = 0;                // the first job of the command in that queue
};
CommandJobs g_command;

// Where the PDF files written in a printer's place went: the first and the
// last, the last by its name alone when it lies in the folder of the first.
std::string PdfFilesText(const std::string& first, const std::string& last) {
  if (first.empty() || first == last) return "Utskriften finns i \"" + last + "\"";
  const auto slash = first.rfind('/');
  const bool same_folder = slash != std::string::npos && last.size() > slash &&
                           last.compare(0, slash + 1, first, 0, slash + 1) == 0 &&
                           last.find('/', slash + 1) == std::string::npos;
  return "Utskrifterna finns i \"" + first + "\" till \"" + (same_folder ? last.substr(slash + 1) : last) + "\"";
}


// ---- Starting and ending ---------------------------------------------------------

// The printer whose name the set-up holds cut: a name longer than the
// set-up holds is stored cut to its length and matches no printer. Empty
// when none is listed whose name begins with the stored one.
std::string PrinterOfCutName(const std::string& stored) {
  if (stored.size() < kSetupDeviceLength) return {};
  for (const std::string& name : Printers().PrinterNames())
    if (name.size() > stored.size() && name.compare(0, stored.size(), stored) == 0) return name;
  return {};
}

// The set-up's printer, or the printer used in its place. When the print
// server does not answer, no other printer is taken in silence: the user is
// asked whether a PDF file is to be written instead. Nor is one taken for a
// printer whose name the set-up could hold only cut.
bool PrintJob::ChoosePrinter(const PrinterSetupRec& setup) {
  const std::string device = setup.Device.str();
  if (setup.Valid && !device.empty() && device != kPdfPrinterName && PrintToPdfFolder().empty() && !PrinterListed(device)) {
    if (const std::string named = PrinterOfCutName(device); !named.empty()) {
      AppMsgBox(owner_,
                PrinterNameTooLongText(named) + W(": ge skrivaren ett kortare namn i utskriftssystemet och välj den "
                                                  "igen, eller välj en annan skrivare"),
                "info", mb::kOk | mb::kIconExclamation);
      g_start_refused = true;
      return false;
    }
    const std::string silence = Printers().UnreachableReason();
    if (!silence.empty()) {
      // Asked once a command: the answer serves its later jobs.
      if (!g_command.pdf_instead) {
        const std::string question = W("Skrivaren \"") + device + W("\" kan inte nås: ") + silence +
                                     W(". Skriva utskriften till en PDF-fil i stället?");
        // The whole reason is shown: a box of its own, as a numbered question.
        g_command.pdf_instead = AppMsgBox(owner_, question, "??", mb::kYesNo) == id::kYes;
      }
      if (!*g_command.pdf_instead) {
        g_start_refused = true;
        return false;
      }
      pdf_instead_ = Printers().SelectPrinter(PdfPrinterFor(setup));
      return pdf_instead_;
    }
  }
  return SelectPrinterOrFallback(setup, DefaultPrinterSetup());
}

bool PrintJob::Init(std::string_view title, const PrinterSetupRec& setup, WindowHandle owner) {
  if (running_ || Printers().PrinterNames().empty()) return false;
  Reset();
  g_start_refused = false;
  if (g_command.depth == 0) {  // a job alone is a command of its own
    g_command = CommandJobs{};
    ForgetQueueLogins();
  }
  columns_ = std::max<std::int32_t>(1, setup.Kolumner);
  owner_ = owner;

  if (!ChoosePrinter(setup)) return false;
  PrintJobSpec job;
  if (!Printers().CurrentPrinter(job.printer)) return false;
  const std::string device_text = job.printer.device + "," + job.printer.driver + "," + job.printer.port;

  job_title_ = (AppName + ":" + std::string(title.substr(0, kTitleMax))).substr(0, kTitleMax);
  job.title = job_title_;
  normal_ = FontOfRec(setup.MediumFont, columns_);
  big_ = FontOfRec(setup.LargeFont, columns_);
  small_ = FontOfRec(setup.SmallFont, columns_);
  job.fonts = {normal_, big_, small_};
  surface_ = Surfaces().Open();
  if (!surface_ || !surface_->Begin(job)) {
    const std::optional<PrintEndFailure> refused = surface_ ? surface_->BeginFailure() : std::nullopt;
    Undo();
    if (refused) {
      TellPrintEndFailure(*refused);
      g_start_refused = true;
    } else {
      MsgTxtAnsi(kMsgInfoBox, W("Kan ej skapa vald skrivare enligt inställningar"));
    }
    return false;
  }
  running_ = true;

  PushOwner(owner_);
  OpenCounter(owner_, true, kProgressLines + 2, "rapport", "Cancel");
  counter_level_ = CounterLevel();
  SetLine(printline::kDevice, device_text);
  SetLine(printline::kJob, job_title_);

  // Margins from the page set-up in its own unit, on the device's resolution.
  const PrintDeviceInfo device = surface_->Device();
  const Margins m = setup.PageMargins();
  const double per_inch = setup.MarginUnitsPerInch();
  // A margin wider than the page leaves no room, as the page itself would;
  // so the stored numbers, whatever they are, give measures on the page.
  auto dots = [per_inch](std::int32_t margin, int dpi, int page) {
    if (margin <= 0 || dpi <= 0) return 0;
    return Round(std::min(std::nearbyint(dpi * static_cast<double>(margin) / per_inch),
                          static_cast<double>(std::max(0, page))));
  };
  geo_.left_margin = dots(m.left, device.dpi_x, device.width);
  geo_.top_margin = dots(m.top, device.dpi_y, device.height);
  geo_.right_margin = dots(m.right, device.dpi_x, device.width);
  geo_.bottom_margin = dots(m.bottom, device.dpi_y, device.height);
  if (columns_ > 1 && geo_.right_margin == 0)
    geo_.right_margin = Round((device.width - geo_.left_margin) * 0.05);
  geo_.column_gap = Round(geo_.right_margin / static_cast<double>(columns_));
  geo_.net_width = device.width - geo_.left_margin - geo_.column_gap;
  geo_.net_height = device.height - geo_.top_margin - geo_.bottom_margin;

  int tallest = 0;
  for (const FontSpec* f : {&big_, &normal_, &small_}) {
    SelectFont(*f);
    ReloadMetrics();
    tallest = std::max(tallest, LineHeight());
  }
  small_tm_ = tm_;

  // A page must hold its foot and two lines, or no column ever breaks.
  if (ColumnWidth() < 1 || geo_.net_height - 1 <= 3 * SmallLineHeight() + 2 * tallest) {
    Undo();
    MsgTxtAnsi(kMsgInfoBox, W("Sidan rymmer inte sidfoten och två rader: minska marginalerna eller teckenstorleken"));
    return false;
  }
  StartDocument();
  return true;
}

void PrintJob::StartDocument() {
  page_ = 1;
  used_ = 0;
  SetBoth(0, 0);
  column_ = 1;
  font_count_ = 0;
  PushFont('N');
  GotoColLine(0, 0);
  PushFont('S');
  PopFont();
  pictures_ = {geo_.left_margin + ColumnWidth(), 0, FootLineY()};
  ShowPage();
}

// Takes back what a start that failed had done: the document, the progress
// window and the owner.
void PrintJob::Undo() {
  if (surface_) surface_->Abort();
  if (counter_level_ > 0) {
    CloseCounter();
    PopOwner();
  }
  surface_.reset();
  running_ = false;
  counter_level_ = 0;
  if (g_command.depth == 0) ForgetQueueLogins();
}

bool PrintJob::Exit(bool no_foot) {
  if (!running_) return false;
  PageEnd(no_foot, 0, "");
  if (counter_level_ > 0) {
    PopOwner();
    CloseCounter();
    counter_level_ = 0;
  }
  if (font_count_ != 0) {
    MsgTxtAnsi(kMsgInfoBox, IntStr(font_count_, 3) + " savefontc<>0 prexit");
    while (font_count_ > 0) PopFont();
  }
  running_ = false;
  surface_.reset();
  // Told once the progress window is gone and the owner is back.
  if (end_failure_) {
    TellPrintEndFailure(*end_failure_);
  } else if (!aborted_) {
    // What the command's jobs delivered so far.
    if (delivery_.job_id > 0) {
      if (g_command.first_job == 0 || g_command.printer != delivery_.printer) g_command.first_job = delivery_.job_id;
      g_command.printer = delivery_.printer;
      MsgTxtAnsi(kMsgStatusLine, QueueDeliveryText(delivery_, g_command.first_job));
    } else if (pdf_instead_ && !delivery_.file.empty()) {
      if (g_command.first_file.empty()) g_command.first_file = delivery_.file;
      MsgTxtAnsi(kMsgStatusLine, PdfFilesText(g_command.first_file, delivery_.file));
    }
  }
  if (g_command.depth == 0) ForgetQueueLogins();
  return !aborted_;
}

void PrintJob::Reset() {
  if (surface_) surface_->Abort();
  if (running_ && counter_level_ > 0) {
    CloseCounter();
    PopOwner();
  }
  *this = PrintJob();
}

bool PrintJob::Aborted() {
  PollCancel();
  return aborted_;
}

void PrintJob::Cancel() {
  if (!running_ || aborted_) return;
  aborted_ = true;
  surface_->Abort();
}

void PrintJob::PollCancel() {
  if (!running_ || aborted_) return;
  const TCountForm* window = CounterWindow(counter_level_);
  if (window && window->AbortedCounter()) {
    aborted_ = true;
    surface_->Abort();
  }
}

PrintEngineState PrintJob::State() const {
  PrintEngineState s;
  s.running = running_;
  s.aborted = aborted_;
  s.job_title = job_title_;
  s.geometry = geo_;
  s.columns = columns_;
  s.column = column_;
  s.page = page_;
  s.used_height = used_;
  s.position = pos_;
  s.pen = pen_;
  s.mark = mark_;
  s.font_depth = font_count_;
  s.position_depth = pos_count_;
  s.font = font_;
  s.metrics = tm_;
  s.normal_font = normal_;
  s.big_font = big_;
  s.small_font = small_;
  s.line_height = LineHeight();
  s.small_line_height = SmallLineHeight();
  s.foot_line_y = FootLineY();
  s.picture_cursor = pictures_;
  s.progress_percent = percent_;
  return s;
}

// ---- Room and breaks -----------------------------------------------------------

void PrintJob::EnsureRoom(std::string_view title, double lines) {
  const double need = lines * LineHeight();
  // The heading of a new column or page makes room too; it never breaks again.
  if (!breaking_ && used_ + need + 3 * SmallLineHeight() >= geo_.net_height - 1) {
    breaking_ = true;
    NextColumn(title);
    breaking_ = false;
  }
  used_ += need;
}

bool PrintJob::CheckRoom(bool brk, double lines) {
  const bool fits = geo_.net_height - 1 > used_ + lines * LineHeight() + 3 * SmallLineHeight();
  if (!fits && brk && !breaking_) {
    breaking_ = true;
    NextColumn("");
    breaking_ = false;
    // Two small lines and a descent, as under a page's heading; a new column
    // starts two lines of the current font down, which may be more.
    used_ = std::max(used_, 2.0 * SmallLineHeight() + tm_.descent);
  }
  return fits;
}

void PrintJob::NextColumn(std::string_view title) {
  // What the new column or page prints first never breaks again.
  const bool was_breaking = std::exchange(breaking_, true);
  ++column_;
  if (column_ > columns_) {
    column_ = 1;
    PageEnd(false, 1, title);
  } else {
    // A new column starts two lines down, level with the text under a
    // page's continuation heading.
    GotoColLine(0, 0);
    used_ = 0;
    EnsureRoom("", 2);
    WriteLn("");
    WriteLn("");
  }
  breaking_ = was_breaking;
}

void PrintJob::PageEnd(bool no_foot, int more, std::string_view title) {
  PushFont('S');
  if (!no_foot && !aborted_) {
    const int foot_y = FootLineY();
    const int left = geo_.left_margin;
    MoveTo(left + geo_.net_width - 1, foot_y);
    LineTo(left + 1, foot_y, 2);
    MakeNowText();
    std::string first;
    if (!title.empty()) first = Quoted(title) + " ";
    if (more > 0) first += "forts... ";
    const int slh = SmallLineHeight();
    auto centred = [&](const std::string& text, int y) {
      WriteAt(left + std::max(0, (geo_.net_width - TextWidth(text)) / 2), y, text);
    };
    centred(first, foot_y + slh);
    centred(CurPrEnv.Footer.str() + " " + DateTimePart(21), foot_y + 2 * slh);
  }
  PopFont();
  if (more == 0) {
    PopFont();  // the normal font of the document's start
    if (surface_ && surface_->Printing()) {
      if (surface_->End()) {
        delivery_ = surface_->Delivery();
      } else {
        end_failure_ = surface_->EndFailure();
        // What was to follow this job stops, as after a cancel.
        aborted_ = true;
      }
    }
    return;
  }
  NewPage();
  used_ = 0;
  ++page_;
  ShowPage();
  if (more > 0 && !no_foot) {
    const bool was_breaking = std::exchange(breaking_, true);
    PushFont('S');
    GotoColLine(0, 0);
    EnsureRoom("", 2);
    std::string heading = "forts.. ";
    if (!title.empty()) heading += Quoted(title);
    heading += " sida: " + IntStr(page_, 3);
    Tab(std::max<std::int32_t>(0, (CharsPerColumn() - static_cast<std::int32_t>(heading.size())) / 2));
    WriteLn(heading);
    Rule();
    WriteLn("");
    PopFont();
    Tab(1);
    breaking_ = was_breaking;
  }
}

// ---- The progress window ----------------------------------------------------------

void PrintJob::SetLine(int line, const std::string& text) {
  if (TCountForm* window = CounterWindow(counter_level_); window && counter_level_ > 0)
    window->SetLine(line, text);
}

void PrintJob::ShowPageLine() { SetLine(printline::kPage, page_text_ + "   " + count_text_); }

void PrintJob::ShowPage() {
  page_text_ = "  sida:" + IntStr(page_, 3);
  ShowPageLine();
}

void PrintJob::Progress(std::int32_t item, std::int32_t total) {
  count_text_ = "  antal:" + IntStr(item, 5) + "[" + IntStr(total, 1) + "]";
  percent_ = total > 0 ? Round(static_cast<double>(item) / total * 100) : item;
  if (TCountForm* window = CounterWindow(counter_level_); window && counter_level_ > 0)
    window->SetProgress(percent_);
  ShowPageLine();
  Events().ProcessEvents();
  PollCancel();
}

// ---- Positions ----------------------------------------------------------------------

void PrintJob::Tab(std::int32_t c) {
  const std::int32_t x = c >= 0 ? ColumnLeft(column_) + c * tm_.ave_char_width : pos_.x - c * tm_.ave_char_width;
  SetBoth(x, pos_.y);
}

void PrintJob::GotoX(std::int32_t d) { SetBoth(d >= 0 ? ColumnLeft(column_) + d : pos_.x - d, pos_.y); }

void PrintJob::GotoColLine(std::int32_t c, std::int32_t l) {
  Tab(c);
  const std::int32_t y = l >= 0 ? geo_.top_margin + l * LineHeight() : pos_.y - l * LineHeight();
  SetBoth(pos_.x, y);
}

void PrintJob::LineTo(std::int32_t x, std::int32_t y, std::int32_t width) {
  if (width < 1) return;
  if (Drawable()) surface_->Line(pen_.x, pen_.y, x, y, width);
  pen_ = {x, y};
}

void PrintJob::PushPos() {
  ++pos_count_;
  if (pos_count_ <= kStackDepth) pos_stack_[pos_count_ - 1] = pen_;
}

void PrintJob::PopPos() {
  if (pos_count_ <= 0) return;
  if (pos_count_ <= kStackDepth) pen_ = pos_stack_[pos_count_ - 1];
  --pos_count_;
}

// ---- Text -----------------------------------------------------------------------------

void PrintJob::Write(std::string_view raw) {
  const std::string text = Printable(raw);
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) {  // blanks leave no ink: they stand where they are put
    DrawPiece(pen_.x, text);
    return;
  }
  // Where it goes: as PrintWrite tells (ewrite32.h).
  const PrintPoint from = pen_;
  const bool marked = mark_ == from;
  // The layout's column, from the column's left edge: where the lines it
  // goes on below start.
  std::int32_t column = from.x - ColumnLeft(column_);
  bool fresh = !(ink_.any && ink_.page == page_ && ink_.column == column_ && ink_.y == pen_.y);
  std::int32_t x = from.x;
  const std::int32_t lead = TextWidth(std::string_view(text).substr(0, first));
  const std::int32_t blank = TextWidth(" ");
  if (!fresh && x + lead >= ink_.start && x + lead < ink_.end + blank / 2) x = ink_.end + blank - lead;
  std::string_view rest = text;
  if (!fresh && x + InkEnd(rest) > TextRight() && from.x + InkEnd(rest) <= TextRight()) {
    NextTextLine();  // whole at its column on the next line
    x = ColumnLeft(column_) + column;
    fresh = true;
  }
  for (bool firstPiece = true;;) {
    std::size_t n = WordsThatFit(x, rest);
    if (n == 0 && !fresh) {  // not even its first word here: the next line, at its column
      NextTextLine();
      x = ColumnLeft(column_) + column;
      fresh = true;
      continue;
    }
    if (n == 0) {
      // Its first word does not fit at its column: the nearest cell to the
      // left from which it ends by the edge; a word longer than the line
      // from the column's edge, as many characters a line as it holds.
      const std::int32_t word = InkEnd(rest.substr(0, rest.find(' ', rest.find_first_not_of(' '))));
      const std::int32_t room = TextRight() - ColumnLeft(column_) - word;
      if (room >= 0 && tm_.ave_char_width > 0) {
        column = room / tm_.ave_char_width * tm_.ave_char_width;
        x = ColumnLeft(column_) + column;
        n = WordsThatFit(x, rest);
      } else {
        rest.remove_prefix(rest.find_first_not_of(' '));
        column = 0;
        x = ColumnLeft(column_);
        n = CharsThatFit(x, rest);
      }
    }
    if (firstPiece && marked) mark_ = {x, pen_.y};
    firstPiece = false;
    const std::string_view piece = rest.substr(0, n);
    const std::size_t ink = piece.find_first_not_of(' ');
    if (ink != std::string_view::npos)
      ink_ = {true, page_, column_, pen_.y, x + TextWidth(piece.substr(0, ink)), x + InkEnd(piece)};
    DrawPiece(x, piece);
    rest.remove_prefix(n);
    const std::size_t next = rest.find_first_not_of(' ');
    if (next == std::string_view::npos) break;
    rest.remove_prefix(next);  // what does not fit goes on below its column
    NextTextLine();
    x = ColumnLeft(column_) + column;
    fresh = true;
  }
}

void PrintJob::DrawPiece(std::int32_t x, std::string_view piece) {
  pos_.x += x - pen_.x;
  pen_.x = x;
  if (Drawable()) surface_->Text(pen_.x, pen_.y, piece);
  SetBoth(pos_.x + TextWidth(piece), pos_.y);
}

std::int32_t PrintJob::InkEnd(std::string_view text) {
  const std::size_t last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? 0 : TextWidth(text.substr(0, last + 1));
}

// The longest start of the text, the whole or up to the end of a word,
// whose ink ends by the edge when it starts at x; 0 when no word fits.
std::size_t PrintJob::WordsThatFit(std::int32_t x, std::string_view text) {
  if (x + InkEnd(text) <= TextRight()) return text.size();
  std::size_t end = text.find_last_not_of(' ');
  while (end != std::string_view::npos) {
    const std::size_t blank = text.find_last_of(' ', end);
    if (blank == std::string_view::npos) break;
    end = text.find_last_not_of(' ', blank);
    if (end != std::string_view::npos && x + TextWidth(text.substr(0, end + 1)) <= TextRight()) return end + 1;
  }
  return 0;
}

// How many characters of the text end by the edge from x; at least one.
std::size_t PrintJob::CharsThatFit(std::int32_t x, std::string_view text) {
  std::size_t n = text.size();
  while (n > 1 && x + TextWidth(text.substr(0, n)) > TextRight()) --n;
  return n;
}

// The line below the current one, in a column that has room for it.
void PrintJob::NextTextLine() {
  const int page = page_, column = column_;
  EnsureRoom("", 1);
  if (page_ == page && column_ == column) SetBoth(pen_.x, pen_.y + LineHeight());
}

// A line of the foot, centred on the net width across the page's columns:
// drawn where it is put.
void PrintJob::WriteAt(std::int32_t x, std::int32_t y, std::string_view text) {
  SetBoth(x, y);
  DrawPiece(x, Printable(text));
}

void PrintJob::WriteLn(std::string_view text) {
  Write(text);
  GotoColLine(1, -1);
  Events().ProcessEvents();
  PollCancel();
}

std::int32_t PrintJob::TextWidth(std::string_view text) {
  if (!surface_) return 0;
  return std::clamp(surface_->TextWidth(Printable(text)), 0, 65535);
}

// ---- Fonts ----------------------------------------------------------------------------

FontSpec PrintJob::FontOfCode(char code) const {
  FontSpec font;
  switch (code) {
    case 'N': case 'n': case '?': font = normal_; break;
    case 'B': case 'b': font = big_; break;
    case 'S': case 's': font = small_; break;
    default: return FontSpec{};  // the surface's default font
  }
  if (code == 'n' || code == 'b' || code == 's') font.points /= 2;
  return font;
}

void PrintJob::SelectFont(const FontSpec& font) {
  font_ = font;
  if (surface_) surface_->SelectFont(font);
}

void PrintJob::ReloadMetrics() {
  if (!surface_) return;
  TextMetrics m;
  if (surface_->Metrics(m)) tm_ = m;
  else MsgTxtAnsi(kMsgStatusLine, "Kan ej finna textinformation om denna font!");
}

void PrintJob::PushFont(char code) {
  ++font_count_;
  if (font_count_ <= kStackDepth) {
    font_stack_[font_count_ - 1] = font_;
    SelectFont(FontOfCode(code));
  }
  ReloadMetrics();
}

void PrintJob::PopFont() {
  if (font_count_ <= 0) return;
  if (font_count_ <= kStackDepth) SelectFont(font_stack_[font_count_ - 1]);
  ReloadMetrics();
  --font_count_;
}

// ---- Rules, titles and underlines ----------------------------------------------------------

void PrintJob::Rule() {
  PushFont('S');
  const int left = ColumnLeft(column_);
  MoveTo(left + ColumnWidth() - 1, pos_.y);
  LineTo(left + 1, pos_.y, 2);
  SetBoth(pos_.x, pos_.y + tm_.descent);
  used_ += tm_.descent;
  Tab(1);
  PopFont();
  Tab(1);
}

void PrintJob::Title(std::string_view title) {
  PushFont('B');
  EnsureRoom("", 1);
  Tab(std::max<std::int32_t>(0, (CharsPerColumn() - static_cast<std::int32_t>(title.size())) / 2));
  WriteLn(title);
  PopFont();
  EnsureRoom("", 1);
  WriteLn("");
}

void PrintJob::UnderlineFromMark() {
  const PrintPoint end = pen_;
  const std::int32_t base = std::max(end.y, mark_.y) + tm_.ascent;
  for (int offset : {0, 2, 4}) {
    MoveTo(mark_.x, base + offset);
    LineTo(end.x, base + offset, 1);
  }
  MoveTo(end.x, mark_.y);
}

// ---- Pictures -------------------------------------------------------------------------------

void PrintJob::PictureFile(const PrintRect& rect, const std::string& file) {
  if (!Drawable()) return;
  PrintImage image;
  std::string why;
  if (!LoadPictureFile(file, image, why)) {
    MsgTxtAnsi(kMsgStatusLine, W("Kan ej läsa bilden ") + file + ": " + why);
    return;
  }
  surface_->Image(rect, image);
}

void PrintJob::ClosingPictures() {
  if (!Drawable()) return;
  pictures_.right_edge = geo_.left_margin + ColumnWidth();
  pictures_.row_height = 0;
  int column = column_;
  for (int slot = 0; slot < static_cast<int>(CurPrEnv.Pictures.size()); ++slot) {
    if (Aborted()) break;
    const PrPicture& picture = CurPrEnv.Pictures[slot];
    if (!picture.Active) continue;
    const std::string path = picture.FileName.str();
    std::string shown, why;
    const PrintImage image = ClosingPicture(slot, path, shown, why);
    if (!why.empty()) MsgTxtAnsi(kMsgStatusLine, W("Kan ej läsa bilden ") + path + ": " + why);
    Status(5, shown);
    PlacePicture(image, PicturesPerRow(picture.Size), column);
  }
}

// Places one picture right to left in the rows of the picture cursor,
// starting in the column given, where it stays for the next picture. A
// column right of the last text is empty: there the rows start again on the
// foot line and may rise to the top margin. A row ends at the left margin,
// not at the edge of the printable area, and a picture in column k is moved
// by that column's left edge (the column gaps included), so no picture
// reaches into the margin or into the gap before its column.
void PrintJob::PlacePicture(const PrintImage& image, int per_row, int& column) {
  const int col_width = ColumnWidth();
  const int w = (col_width - 2 * per_row) / per_row;
  if (w <= 0 || image.empty()) return;
  const int h = static_cast<int>(static_cast<std::int64_t>(image.height) * w / image.width);
  const PictureCursor start = pictures_;
  for (int k = column; k <= columns_; ++k) {
    const PictureCursor saved = pictures_;
    PictureCursor& c = pictures_;
    if (c.right_edge - w - 2 >= geo_.left_margin) {
      c.right_edge -= w + 2;
    } else {
      if (c.row_height == 0) c.row_height = h;
      c.bottom_line -= c.row_height + 2;
      c.row_height = 0;
      c.right_edge = geo_.left_margin + col_width - 2 - w;
    }
    c.row_height = std::max(c.row_height, h);
    const int x = c.right_edge + ColumnLeft(k) - geo_.left_margin;
    const int y = c.bottom_line - h - 2;
    const int room_top = k == column_ ? pos_.y : geo_.top_margin;
    if (y >= room_top) {
      surface_->Frame({x, y, x + w, y + h});
      surface_->Image({x + 1, y + 1, x + w - 1, y + h - 1}, image);
      column = k;
      return;
    }
    pictures_ = saved;
    if (k + 1 <= columns_) pictures_ = {geo_.left_margin + col_width, 0, FootLineY()};
  }
  pictures_ = start;
}

}  // namespace

// ---- The free functions: thin calls on the one job --------------------------------------------

PrintEngineState PrintState() { return g_job.State(); }
void ResetPrintEngine() {
  g_job.Reset();
  g_start_refused = false;
  g_command = CommandJobs{};
  ForgetQueueLogins();
}

PrintCommand::PrintCommand() {
  if (g_command.depth++ == 0) {
    const int depth = g_command.depth;
    g_command = CommandJobs{};
    g_command.depth = depth;
    ForgetQueueLogins();
  }
}

PrintCommand::~PrintCommand() {
  if (g_command.depth > 0 && --g_command.depth == 0) ForgetQueueLogins();
}

bool PrinterInit(std::string_view title, const PrinterSetupRec& setup, WindowHandle owner) {
  return g_job.Init(title, setup, owner);
}
bool PrinterExit(bool no_foot) { return g_job.Exit(no_foot); }
bool PrintRefused() { return g_start_refused; }
bool PrintAborted() { return g_job.Aborted(); }
void PrintCancel() { g_job.Cancel(); }

void PrintEnsureRoom(std::string_view title, double lines) { g_job.EnsureRoom(title, lines); }
bool PrintCheckRoom(bool brk, double lines) { return g_job.CheckRoom(brk, lines); }
void PrintNextColumn(std::string_view title) { g_job.NextColumn(title); }
void PrintPageEnd(bool no_foot, int more, std::string_view title) { g_job.PageEnd(no_foot, more, title); }

std::int32_t PrintNetPageWidth() { return g_job.Geometry().net_width; }
std::int32_t PrintNetPageHeight() { return g_job.Geometry().net_height; }
std::int32_t PrintColumnWidth() { return g_job.ColumnWidth(); }
std::int32_t PrintCharsPerColumn() { return g_job.CharsPerColumn(); }
std::int32_t PrintCharsPerLine() { return g_job.CharsPerLine(); }
void PrintNewPage() { g_job.NewPage(); }
PrintSurface* PrintCanvasHandle() { return g_job.Surface(); }

void PrintProgress(std::int32_t item, std::int32_t total) { g_job.Progress(item, total); }
void PrintStatus1(std::string_view text) { g_job.Status(1, text); }
void PrintStatus2(std::string_view text) { g_job.Status(2, text); }
void PrintStatus3(std::string_view text) { g_job.Status(3, text); }
void PrintStatus4(std::string_view text) { g_job.Status(4, text); }
void PrintStatus5(std::string_view text) { g_job.Status(5, text); }
void PrintShowPage() { g_job.ShowPage(); }

void PrintTab(std::int32_t c) { g_job.Tab(c); }
void PrintGotoX(std::int32_t d) { g_job.GotoX(d); }
void PrintGotoColLine(std::int32_t c, std::int32_t l) { g_job.GotoColLine(c, l); }
void PrintMoveTo(std::int32_t x, std::int32_t y) { g_job.MoveTo(x, y); }
void PrintLineTo(std::int32_t x, std::int32_t y, std::int32_t pen_width) { g_job.LineTo(x, y, pen_width); }
std::int32_t PrintPenX() { return g_job.Pen().x; }
std::int32_t PrintPenY() { return g_job.Pen().y; }
void PrintPushPos() { g_job.PushPos(); }
void PrintPopPos() { g_job.PopPos(); }
void PrintWrite(std::string_view text) { g_job.Write(text); }
void PrintWriteLn(std::string_view text) { g_job.WriteLn(text); }
std::int32_t PrintTextWidth(std::string_view text) { return g_job.TextWidth(text); }
void PrintPushFont(char code) { g_job.PushFont(code); }
void PrintPopFont() { g_job.PopFont(); }
void PrintRule() { g_job.Rule(); }
void PrintTitle(std::string_view title) { g_job.Title(title); }
void PrintMark() { g_job.Mark(); }
void PrintUnderlineFromMark() { g_job.UnderlineFromMark(); }
void PrintPictureFile(const PrintRect& rect, const std::string& file) { g_job.PictureFile(rect, file); }
void PrintClosingPictures() { g_job.ClosingPictures(); }

}  // namespace medl
