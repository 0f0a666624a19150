// The print engine: one character-cell print job at a time, laid out in one
// or more columns per page, broken into columns and pages by a running count
// of the height used, with a foot on every page, a continuation heading on
// every following page, and a progress window with a cancel button.
//
//   if (!PrinterInit(title, CurPrEnv.Printer, owner)) return;
//   for (...) {
//     PrintEnsureRoom(title, 1);
//     PrintPushFont('S'); PrintTab(2); PrintWrite(name); PrintWriteLn(""); PrintPopFont();
//     PrintProgress(i, n);
//     if (PrintAborted()) break;
//   }
//   PrintClosingPictures();
//   PrinterExit(false);
//
// Measures are dots of the job's surface (printsurface.h), origin at the
// top-left corner of the printable area. Derived measures:
//   line height        = text height + external leading of the current font
//   small line height  = the line height of the job's small font
//   column width       = net width div columns
//   left edge of column k = left margin + (k - 1) * (column width + column gap)
//   foot line y        = net height + top margin - 3 * small line height
// Every drawing call does nothing once the job is cancelled; font and
// position pushes and pops are still counted.
//
// The engine is process-wide; ResetPrintEngine puts it back as at start.
// Texts are Windows-1252. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/prsetup.h"
#include "base/services.h"
#include "forms/print/printsurface.h"

namespace medl {

// Page geometry in dots (values before the first job: 1000, 1414, 0 ...).
struct PageGeometry {
  std::int32_t net_width = 1000;   // printable width - left margin - column gap
  std::int32_t net_height = 1414;  // printable height - top margin - bottom margin
  std::int32_t left_margin = 0;
  std::int32_t top_margin = 0;
  std::int32_t right_margin = 0;
  std::int32_t column_gap = 0;     // right margin div columns, rounded
  std::int32_t bottom_margin = 0;
  friend bool operator==(const PageGeometry&, const PageGeometry&) = default;
};

// Where the closing pictures go: the free row reaches left to right_edge,
// its pictures are row_height high and stand on bottom_line.
struct PictureCursor {
  std::int32_t right_edge = 0;
  std::int32_t row_height = 0;
  std::int32_t bottom_line = 0;
};

struct PrintPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend bool operator==(const PrintPoint&, const PrintPoint&) = default;
};

// A view of the job's state, for callers that lay out by hand and for tests.
struct PrintEngineState {
  bool running = false;
  bool aborted = false;
  std::string job_title;  // application name ":" title, at most 64 characters
  PageGeometry geometry;
  int columns = 1;
  int column = 1;  // 1 .. columns
  int page = 1;
  double used_height = 0;
  PrintPoint position;  // where the next text goes
  PrintPoint pen;       // the drawing position
  PrintPoint mark;
  int font_depth = 0;      // pushes not yet popped
  int position_depth = 0;
  FontSpec font;           // the current font
  TextMetrics metrics;     // of the current font
  FontSpec normal_font, big_font, small_font;
  int line_height = 0;
  int small_line_height = 0;
  int foot_line_y = 0;
  PictureCursor picture_cursor;
  int progress_percent = 0;
};

PrintEngineState PrintState();
// Ends a running job without foot, message or output, and puts every value
// back as before the first job (for tests).
void ResetPrintEngine();

// ---- Jobs, pages and geometry ----------------------------------------------------

// Starts a job on the printer of the set-up (the printer used in its place
// when it is not on this machine), with the set-up's margins, fonts and
// columns. The title (first 64 characters) names the job. The owner is
// disabled while the progress window shows. False, with everything undone,
// when no printer can be had, the printer gives no canvas ("Kan ej skapa
// vald skrivare enligt inställningar"), or the page cannot hold its foot
// and two lines of the tallest font; also when a job is already running.
// A printer whose print system takes no job (it refuses jobs, is gone, its
// server does not answer, or does not let the user print there: a login it
// asks for is asked for before anything is drawn) is told in a box with the
// reason, and
// PrintRefused() answers true; when the print server does not answer, the
// user is first asked whether a PDF file is to be written instead (its name
// is in the status line at the end; the answer serves the command's later
// jobs, PrintCommand). A printer whose name is longer than the set-up holds
// (the set-up holds it cut) is told in a box, and PrintRefused() answers
// true: no other printer is taken in its place.
bool PrinterInit(std::string_view title, const PrinterSetupRec& setup, WindowHandle owner);
// True when the last PrinterInit failed because the print system took no job
// there or the user declined a PDF file in its place: a command of one job
// per item stops, as after a cancel.
bool PrintRefused();
// Prints the last foot (unless no_foot), ends the document and cleans up.
// Fonts still pushed are reported (" savefontc<>0 prexit") and popped.
// True when the document was delivered (a printer's queue that took it
// puts its job number in the status line, and the note of a paused queue);
// false after a cancel, when no job runs, and when the document could not
// be delivered: that is told as a job that cannot start is ("Kan ej skriva
// utskriften", with the reason and the file; for a printer whose print
// system did not take it "Skrivaren ... tog inte emot utskriften"), nothing
// of it is left, and PrintAborted() answers true as after a cancel, so that
// the jobs meant to follow stop.
bool PrinterExit(bool no_foot);
// True when the job was cancelled or could not be delivered at its end
// (until the next job starts).
bool PrintAborted();

// A command of the program (a menu item) that may print several jobs: the
// entry letters print one per competition, the full entry report one per
// member. For the life of the object, its jobs are one command:
// - the question asked when the print server does not answer is asked once,
//   and its answer serves the command's later jobs (each a PDF file, or
//   none of them is printed and PrintRefused() answers true);
// - the status line at each job's end tells what the command's jobs
//   delivered so far: the first and the last file ("Utskrifterna finns i
//   "<first>" till "<last>"") or the first and the last job number in the
//   queue ("jobb 49-54"), with the queue's state as the last job left it;
// - a user name and password given for a print server serve its later jobs,
//   and are forgotten at the command's end.
// Outside one every job is a command of its own. An object made while one
// lives belongs to that command.
class PrintCommand {
 public:
  PrintCommand();
  ~PrintCommand();
  PrintCommand(const PrintCommand&) = delete;
  PrintCommand& operator=(const PrintCommand&) = delete;
};
// Cancels the running job as its cancel button does: nothing more is drawn
// and nothing of it is delivered; PrinterExit still cleans up.
void PrintCancel();

// Makes room for that many lines of the current font, breaking to the next
// column or page first when they do not fit, and counts them as used. A
// call breaks at most once, so a block taller than an empty column is
// placed at the top of the next one.
void PrintEnsureRoom(std::string_view title, double lines);
// Whether that many lines still fit; when not and brk is set, breaks to the
// next column or page. The lines are not counted.
bool PrintCheckRoom(bool brk, double lines);
// The top of the next column, or the end of the page and the next page.
void PrintNextColumn(std::string_view title);
// The foot (unless no_foot), then the end of the document (more == 0) or
// the next page with its continuation heading (more > 0).
void PrintPageEnd(bool no_foot, int more, std::string_view title);

std::int32_t PrintNetPageWidth();   // printable width - left margin - column gap
std::int32_t PrintNetPageHeight();  // printable height - top margin - bottom margin
std::int32_t PrintColumnWidth();
std::int32_t PrintCharsPerColumn();  // in the current font; 0 without metrics
// Characters of the current font from the current column's left edge to
// where its texts may reach: the next column, or in the last column the
// edge of the printable area (the right margin is printable); 0 without
// metrics. Past it a text goes on the next line (PrintWrite).
std::int32_t PrintCharsPerLine();
// A new printer page, nothing else (labels and slips).
void PrintNewPage();
// The job's surface, nullptr when no job runs. Labels and slips set its
// mapping and draw on it.
PrintSurface* PrintCanvasHandle();

// The progress window: "  antal:", the item in 5 positions, "[" total "]",
// and its bar at the percentage (at the item when total <= 0); lets pending
// events run.
void PrintProgress(std::int32_t item, std::int32_t total);
void PrintStatus1(std::string_view text);
void PrintStatus2(std::string_view text);
void PrintStatus3(std::string_view text);
void PrintStatus4(std::string_view text);
void PrintStatus5(std::string_view text);
void PrintShowPage();  // "  sida:" and the page number in 3 positions

// The progress window's lines.
namespace printline {
constexpr int kDevice = 1;  // device, driver and port
constexpr int kJob = 2;     // the job title
constexpr int kPage = 3;    // page and count
constexpr int kStatus1 = 4; // .. kStatus1 + 4 for PrintStatus5
}  // namespace printline

// ---- Text, fonts, lines and pictures ------------------------------------------------

// c >= 0: character column c of the current column; c < 0: -c average
// characters right of the current x. y stays.
void PrintTab(std::int32_t c);
// d >= 0: d dots right of the current column's left edge; d < 0: -d dots
// right of the current x.
void PrintGotoX(std::int32_t d);
// x as PrintTab(c); l >= 0: line l of the page, l < 0: -l lines down.
void PrintGotoColLine(std::int32_t c, std::int32_t l);
void PrintMoveTo(std::int32_t x, std::int32_t y);  // the drawing position only
// A black line from the drawing position, which moves to (x, y); nothing at
// all when the pen width is below 1.
void PrintLineTo(std::int32_t x, std::int32_t y, std::int32_t pen_width);
std::int32_t PrintPenX();
std::int32_t PrintPenY();
void PrintPushPos();  // 12 levels; deeper pushes are only counted
void PrintPopPos();
// Draws the text (cut to 255, every control character a blank) at the
// drawing position; both positions move to its end. Layouts place texts in
// character cells, and a text in a proportional font can be longer than its
// cells, so a text is moved where it would not stand clear:
// - when its ink (the text less the blanks at either end) would start
//   inside the ink of the text before it on its line, or less than half a
//   blank after it, it starts a blank after it;
// - when it would then reach past PrintCharsPerLine, it goes on the next
//   line at its own column when it fits there;
// - a text that does not fit at its column even on a line of its own keeps
//   its column: it is broken after the last word that fits, and the rest
//   goes on the next line at that column (the blanks at a break left out);
//   a text whose first word does not fit at its column starts at the
//   nearest cell to the left from which that word ends by the edge, and a
//   word longer than the line goes on from the column's edge in as many
//   characters as each line holds.
// Each line a text goes on is made room for, breaking to the next column or
// page when there is none. So every text of a line that does not fit stands
// on the character cells its layout gives, and none is lost. A text that
// stands clear where it is put stays there, and the positions end where its
// last part ends. A mark taken where the text was to start (PrintMark)
// moves with it.
void PrintWrite(std::string_view text);
// PrintWrite, then character column 1 of the next line; lets events run.
void PrintWriteLn(std::string_view text);
std::int32_t PrintTextWidth(std::string_view text);  // as PrintWrite prints it; 0 .. 65,535
// "N", "n", "?": normal font; "B", "b": big; "S", "s": small; any other: the
// surface's default font. Lower case halves the size. 12 levels; deeper
// pushes are only counted.
void PrintPushFont(char code);
void PrintPopFont();  // nothing on an empty stack
// A rule across the current column at the current y; takes the small
// font's descent of height.
void PrintRule();
// A centred line in the big font, then an empty line.
void PrintTitle(std::string_view title);
void PrintMark();  // mark := the drawing position
// Three lines from the mark to the drawing position at the current font's
// base line (+0, +2, +4 dots); the drawing position goes back to the mark's y.
void PrintUnderlineFromMark();
// Draws a picture file stretched into the rectangle (in the surface's
// mapping); a file that cannot be read gives a status text.
void PrintPictureFile(const PrintRect& rect, const std::string& file);
// Prints the active pictures of the current printout set-up, right to left
// in rows standing on the foot line, in the room left below the text; a
// picture that fits in no column is left out. A file that is missing or
// cannot be read is replaced by the slot's built-in picture.
void PrintClosingPictures();

}  // namespace medl
