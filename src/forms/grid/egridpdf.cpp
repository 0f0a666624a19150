/*
 * Writes a grid as a PDF through the import/export file. Measure fixes the font sizes, line steps
 * and page size, PageStarts splits the rows into pages, and GridPdfWriter emits fixed-number head
 * objects, one image object per closing picture, then six objects per page, then the page count
 * and page array. Each page's text stream carries the page number, title, heading row, its rows
 * and a foot, and its second stream draws the pictures that PdfPictureLayout fits below the last
 * row. g_previous_height carries each export's page height into the next export's choice of
 * orientation, and ExportGridPdf opens the file before writing and closes it afterwards.
 */
#include "forms/grid/egridpdf.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "base/ecountform.h"
#include "base/esmall.h"
#include "base/etider.h"
#include "base/glodefs.h"
#include "forms/ixport/eixport.h"
#include "forms/print/jpegwriter.h"
#include "forms/print/pdfwriter.h"
#include "forms/print/printpicture.h"
#include "forms/settings/epublish.h"

namespace medl {
namespace {

constexpr int kMargin = 40;
constexpr int kFirstHeight = 792;  // the previous page height before the first export
constexpr double kAspect = 1.375;
// Fixed number of the page count object. When the pages' own objects would reach it, Write moves
// the count to just past the last page.
constexpr int kPageCountObject = 9998;
constexpr int kFirstImageObject = 18;
// A page at object p uses p, p + 1 (text stream), p + 2 (its length), p + 3 (picture stream) and p
// + 4 (its length). StartPage and EndPage both count on these offsets.
constexpr int kObjectsPerPage = 6;

// Shared by every export in the process: Write stores the page height here, the next Measure
// compares its width with it, and ResetGridPdf puts 792 back.
int g_previous_height = kFirstHeight;

std::string N(std::int64_t value) { return std::to_string(value); }
std::string Ref(int object) { return PdfRef(object); }

// What one export lays out by.
struct Measures {
  int s1, s2, s3;  // font sizes of the title, the rows and the foot
  int l1, l2;      // line steps of the title and the rows
  int width, height;
};

Measures Measure(const GridDocument& grid, int font_points) {
  Measures m{};
  // A font size below 1 point counts as 1.
  const int fs = std::max(font_points, 1);
  // With fs 8, integer division gives s1 10, s2 8, s3 6, l1 13 and l2 10.
  m.s1 = fs * 15 / 12;
  m.s2 = fs;
  m.s3 = fs * 10 / 12;
  m.l1 = m.s1 * 20 / 15;
  m.l2 = m.s2 * 20 / 15;
  m.width = kMargin + grid.WidthOfCols(grid.ColCount());
  // The page is landscape only when the previous height is below the new width. A 600-wide page
  // after 792 gets 600 x 1.375 = 825. An 880-wide page after 825 gets 880 / 1.375 = 640, and the
  // next export then compares with 640.
  m.height = g_previous_height < m.width ? Round(m.width / kAspect) : Round(m.width * kAspect);
  return m;
}

// Where the text stands once a page has its title and row 0.
int TopOfRows(const Measures& m) { return m.height - kMargin - 2 * m.l1 - 2 * m.l2; }

// The first grid row of every page.
std::vector<int> PageStarts(int rows, const Measures& m) {
  // Row 0 is the heading that StartPage repeats, so the first page begins at grid row 1.
  std::vector<int> starts{1};
  int y = TopOfRows(m);
  for (int r = 1; r < rows; ++r) {
    // A new page begins once the text line is at or below four row steps. With height 825, l1 13
    // and l2 10, rows start at 739, and a page takes the rows at 739, 729, ... 49 (70 rows) before
    // the 71st opens the next page.
    if (y <= 4 * m.l2) {
      starts.push_back(r);
      y = TopOfRows(m);
    }
    y -= m.l2;
  }
  return starts;
}

// "D:YYYYMMDDHHmmSS" of a date and time "YYYY-MM-DD hh:mm:ss".
std::string PdfDate(std::string_view date_time) {
  // Keeps only the digits, so a "YYYY-MM-DD hh:mm:ss" text becomes "D:" followed by fourteen
  // digits.
  std::string date = "D:";
  for (char c : date_time)
    if (c >= '0' && c <= '9') date += c;
  return date;
}

// The file through the import/export file, line by line.
class PdfOut : public PdfWriter {
 protected:
  // Lines go through the line writer, which converts their characters and ends each with CR LF.
  // JPEG data instead needs PutBytes, which passes bytes through IxportWrite unconverted.
  void PutLine(std::string_view line) override { IxportWriteLongLine(line); }
  void PutBytes(std::string_view bytes) override { IxportWrite(bytes); }
};

// An active closing picture, decoded and encoded once per export; the
// images are numbered in slot order from kFirstImageObject.
struct Picture {
  int slot;
  int per_row;
  PrintImage image;
  std::string jpeg;
  // Set only once the JPEG is made, so image numbers have no gaps even when slots are skipped.
  int object;
};

std::vector<Picture> ClosingPictures() {
  std::vector<Picture> pictures;
  int object = kFirstImageObject;
  for (int slot = 0; slot < static_cast<int>(CurPrEnv.Pictures.size()); ++slot) {
    const PrPicture& p = CurPrEnv.Pictures[slot];
    if (!p.Active) continue;
    std::string shown, why;
    // shown and why are passed to ClosingPicture and not read afterwards.
    Picture picture{slot, PicturesPerRow(p.Size), ClosingPicture(slot, p.FileName.str(), shown, why), {}, 0};
    // A picture that could not be had at all (nor its built-in one) is left out.
    if (!EncodeJpeg(picture.image, picture.jpeg)) continue;
    picture.object = object++;
    pictures.push_back(std::move(picture));
  }
  return pictures;
}

// Writes one PDF for one grid: build it and call Write once, with the import/export file already
// open for creating. The constructor measures the page, takes the date text and encodes the
// closing pictures before anything is written.
class GridPdfWriter {
 public:
  GridPdfWriter(std::string title, const GridDocument& grid, int font_points)
      : title_(PdfStringText(title)),
        grid_(grid),
        m_(Measure(grid, font_points)),
        date_(DateTimePart(21)),
        pictures_(ClosingPictures()) {}

  void Write() {
    // Stored before any output, so even a cancelled export sets the next export's orientation.
    g_previous_height = m_.height;
    const std::vector<int> starts = PageStarts(grid_.RowCount(), m_);
    // Page objects follow the image objects. With 2 pictures at 18 and 19, the pages start at 20,
    // then 26, 32 and so on.
    const int first_page = kFirstImageObject + static_cast<int>(pictures_.size());
    const int last_page = first_page + kObjectsPerPage * (static_cast<int>(starts.size()) - 1);
    // The page count and the page array keep their numbers unless the
    // pages reach them.
    const int count_object = last_page + 4 < kPageCountObject ? kPageCountObject : last_page + kObjectsPerPage;
    const int kids_object = count_object + 1;

    Head(count_object, kids_object);
    for (const Picture& p : pictures_) Image(p);
    // StartPage reads n_ for the page's object numbers, so it must be set first.
    n_ = first_page;
    std::size_t next_start = 1;
    StartPage();
    for (int r = 1; r < grid_.RowCount(); ++r) {
      // starts[0] is row 1, whose page is opened above, so the scan begins at index 1.
      if (next_start < starts.size() && starts[next_start] == r) {
        EndPage();
        StartPage();
        ++next_start;
      }
      Row(r);
      // A cancel ends the file here; the close drops what it holds.
      ExportProgress(grid_.Cell(0, r), 1, grid_.RowCount() - 1);
      if (CounterAborted()) return;
    }
    EndPage();

    // The count is a bare number referenced from /Count in the page tree, because page_ is known
    // only now.
    out_.Object(count_object);
    out_.Lines({N(page_), "endobj", ""});
    out_.Object(kids_object);
    out_.Line("[");
    // One reference per page, stepping by six from the first page. EndPage left n_ one page past
    // the last.
    for (int p = first_page; p < n_; p += kObjectsPerPage) out_.Line(Ref(p));
    out_.Lines({"]", "endobj", ""});
    // 11 and 10 are the catalogue and information objects that Head wrote.
    out_.Trailer(11, 10);
  }

 private:
  // /Kids and /Count are references to objects written at the end, so the head needs no page
  // count.
  void Head(int count_object, int kids_object) {
    out_.Line("%PDF-1.4");
    out_.Object(10);
    out_.Lines({"  << /Title (" + title_ + ")", "     /Author (" + PdfStringText(ReadPublishSettings().pdf_author) + ")",
                "     /Creator (" + PdfStringText(AppCaption) + ")", "     /Producer ( V O R P: visningar )",
                "     /Subject (visningarPDF)", "     /CreationDate (" + PdfDate(date_) + ")", "  >>", "endobj"});
    out_.Object(11);
    out_.Lines({"  << /Type /Catalog", "     /Outlines 12 0 R", "     /Pages 13 0 R", "  >>", "endobj", ""});
    out_.Object(12);
    out_.Lines({"  << /Type /Outlines", "     /Count 0", "  >>", "endobj", ""});
    out_.Object(13);
    out_.Lines({"  <<", "     /Type /Pages", "     /Kids " + Ref(kids_object),
                "     /MediaBox [0 0 " + N(m_.width) + " " + N(m_.height) + "]", "     /Resources 2 0 R",
                "     /Count " + Ref(count_object), "  >>", "endobj", ""});
    out_.Object(2);
    out_.Lines({"<< /ProcSet [/PDF /Text /ImageB /ImageC /ImageI]", "   /Font  <<", "            /F1 15 0 R",
                "            /F2 16 0 R", "            /F3 17 0 R", "          >>", "    /XObject <<"});
    // Names follow the slot (/Im1 for slot 0), so they keep the gaps of skipped slots. Draw uses
    // the same names.
    for (const Picture& p : pictures_) out_.Line("               /Im" + N(p.slot + 1) + " " + Ref(p.object));
    out_.Lines({"             >>", ">>", "endobj", ""});
    // All three fonts are Courier in the style of the set-up's large font: bold and italic give
    // Courier-BoldOblique, bold alone Courier-Bold, and neither plain Courier. Only the Tf sizes
    // differ.
    const std::uint8_t style = CurPrEnv.Printer.LargeFont.Style;
    std::string suffix;
    if (style & (fontstyle::kBold | fontstyle::kItalic)) suffix = "-";
    if (style & fontstyle::kBold) suffix += "Bold";
    if (style & fontstyle::kItalic) suffix += "Oblique";
    for (int f = 1; f <= 3; ++f) {
      out_.Object(14 + f);
      out_.Lines({"  << /Type /Font", "     /Subtype /Type1", "     /Name /F" + N(f), "     /BaseFont /Courier" + suffix,
                  "     /Encoding /WinAnsiEncoding", "  >>", "endobj", ""});
    }
  }

  // DCTDecode lets the stream hold the JPEG unchanged, written as raw bytes. /Length is its byte
  // count.
  void Image(const Picture& p) {
    out_.Line("");
    out_.Object(p.object);
    out_.Lines({"<< /Type /XObject", "   /Subtype /Image", "   /Width " + N(p.image.width),
                "   /Height " + N(p.image.height), "   /ColorSpace /DeviceRGB", "   /BitsPerComponent 8",
                "   /Filter /DCTDecode", "   /Length " + N(static_cast<std::int64_t>(p.jpeg.size())), ">>",
                "stream"});
    out_.Bytes(p.jpeg);
    out_.Lines({"", "endstream", "endobj", ""});
  }

  // Opens page object n_ with two content streams, n_ + 1 for text and n_ + 3 for pictures. Both
  // lengths are indirect (n_ + 2 and n_ + 4) because EndPage writes them after the streams end.
  // The BT text object stays open until EndPage.
  void StartPage() {
    const int p = n_;
    ++page_;
    y_ = m_.height - kMargin;
    out_.Object(p);
    out_.Lines({"  << /Type /Page", "     /Parent 13 0 R", "     /Contents [", "                  " + Ref(p + 1),
                "                  " + Ref(p + 3), "                ]", "  >>", "endobj", ""});
    out_.Object(p + 1);
    out_.Line("  << /Length " + Ref(p + 2) + " >>");
    out_.BeginStream();
    // Td moves are relative: first to (0, height - 40), then in by the margin for the page number
    // and title, then back to x 0 before row 0.
    out_.Lines({"  BT", "    /F1 " + N(m_.s1) + " Tf", "    0 " + N(m_.height - kMargin) + " Td"});
    y_ -= m_.l1;
    out_.Lines({"    " + N(kMargin) + " -" + N(m_.l1) + " Td", "     (Sida " + N(page_) + ") Tj"});
    y_ -= m_.l1;
    out_.Lines({"    0 -" + N(m_.l1) + " Td", "    (" + title_ + ") Tj"});
    // y_ follows every Td step down, so after Row(0) it equals TopOfRows, which PageStarts
    // assumes.
    y_ -= m_.l2;
    out_.Line("    -" + N(kMargin) + " -" + N(m_.l2) + " Td");
    Row(0);
  }

  // Each cell's Td moves right by the previous column's width, or by the margin for column 0.
  void Row(int r) {
    out_.Line("    /F2 " + N(m_.s2) + " Tf");
    for (int c = 0; c < grid_.ColCount(); ++c) {
      const int step = c == 0 ? kMargin : grid_.ColWidth(c - 1);
      out_.Lines({"    " + N(step) + " 0 Td", "    (" + PdfStringText(grid_.Cell(c, r)) + ") Tj"});
    }
    y_ -= m_.l2;
    // Moves left by the margin plus WidthOfCols(ColCount() - 1) and down one row step. This leaves
    // x at 0 when that width equals the sum of the steps above.
    out_.Line("    -" + N(kMargin + grid_.WidthOfCols(grid_.ColCount() - 1)) + " -" + N(m_.l2) + " Td");
  }

  // room is taken before the padding, so pictures may reach up to the last row written. The
  // padding then steps down until at most two row steps remain, so the foot sits near the bottom.
  void EndPage() {
    const int p = n_;
    const int room = y_;
    while (y_ > 2 * m_.l2) {
      y_ -= m_.l2;
      out_.Line("    0 -" + N(m_.l2) + " Td");
    }
    out_.Lines({"    /F3 " + N(m_.s3) + " Tf", "    " + N(kMargin) + " 0 Td",
                "     (" + PdfStringText(CurPrEnv.Footer.str() + " " + date_) + ") Tj", "  ET"});
    // EndStream yields the stream's length, which is written afterwards into object p + 2 that
    // /Length refers to.
    const std::int64_t text_length = out_.EndStream();
    out_.Line("endobj");
    out_.Object(p + 2);
    out_.Lines({N(text_length), "endobj", ""});

    out_.Object(p + 3);
    out_.Line("  << /Length " + Ref(p + 4) + " >>");
    out_.BeginStream();
    // Every page gets a new layout over the full width and its own room. Each picture is placed
    // anew on each page, and one that does not fit is left off that page.
    PdfPictureLayout layout(m_.width, room);
    for (const Picture& picture : pictures_) {
      if (const auto box = layout.Place(picture.image.width, picture.image.height, picture.per_row))
        Draw(picture, *box);
    }
    const std::int64_t picture_length = out_.EndStream();
    out_.Lines({"endobj", ""});
    out_.Object(p + 4);
    out_.Lines({N(picture_length), "endobj", ""});
    // Moves to the next page's numbers. Write relies on n_ being one page past the last for the
    // page array.
    n_ += kObjectsPerPage;
  }

  // Two frames, the second one point inside the first, and the picture in it.
  void Draw(const Picture& picture, const PdfPictureLayout::Box& box) {
    // For x 100, w 50, top 80 and h 30: the outer frame spans 100..150 by 50..80, the inner one
    // 101..149 by 51..79, and the image is scaled to 48 by 28 with its lower left at (101, 51).
    int x0 = box.x, x1 = box.x + box.w, y0 = box.top, y1 = box.top - box.h;
    for (int frame = 0; frame < 2; ++frame) {
      if (frame == 1) ++x0, --y0, --x1, ++y1;
      out_.Lines({"  " + N(x0) + " " + N(y0) + " m", "  " + N(x1) + " " + N(y0) + " l",
                  "  " + N(x1) + " " + N(y1) + " l", "  " + N(x0) + " " + N(y1) + " l",
                  "  " + N(x0) + " " + N(y0) + " l S"});
    }
    out_.Lines({"  q", "   " + N(box.w - 2) + " 0 0 " + N(box.h - 2) + " " + N(x0) + " " + N(y1) + " cm",
                "   /Im" + N(picture.slot + 1) + " Do", "   Q", ""});
  }

  const std::string title_;
  const GridDocument& grid_;
  const Measures m_;
  const std::string date_;
  const std::vector<Picture> pictures_;
  PdfOut out_;
  int n_ = 0;     // the next page's first object
  int page_ = 0;  // pages begun
  int y_ = 0;     // the text line, from the bottom
};

// Returns IxportClose's result. The counts it hands back are not used.
bool Close() {
  std::int32_t first = 0, second = 0, lines = 0;
  return IxportClose(first, second, lines);
}

}  // namespace

// Rows fill from the right edge leftwards, with two points after each picture. A picture that does
// not fit left of the last one opens a new row above, raised by the tallest picture of the row
// before plus two points.
std::optional<PdfPictureLayout::Box> PdfPictureLayout::Place(int w, int h, int k) {
  k = std::max(k, 1);
  if (w <= 0 || h <= 0) return std::nullopt;
  // As wide as one of k side by side, the height in proportion.
  const int sw = (page_width_ - 2 * k) / k;
  // Computed in 64 bits, so sw x h cannot overflow int.
  const int sh = static_cast<int>(static_cast<std::int64_t>(sw) * h / w);
  // Example: page width 640 and k 3 give sw = (640 - 6) / 3 = 211. A 400 x 300 image gets sh = 211
  // x 300 / 400 = 158, x = 640 - 213 = 427 and top 160. The next two pictures go to 214 and 1, and
  // a fourth starts a row at 427 with used_ 160.
  if (sw < 3 || sh < 3) return std::nullopt;
  // Kept so that a refused picture leaves right_, used_ and row_ as they were.
  const PdfPictureLayout before = *this;
  int x = right_ - sw - 2;
  if (x >= 0) {
    right_ = x;
  } else {
    // An empty row counts as this picture's height.
    if (row_ == 0) row_ = sh;
    used_ += row_ + 2;
    row_ = 0;
    x = page_width_ - sw - 2;
    right_ = x;
  }
  row_ = std::max(row_, sh);
  const int top = used_ + sh + 2;
  if (top > room_) {
    *this = before;
    return std::nullopt;
  }
  return Box{x, sw, sh, top};
}

bool ExportGridPdf(WindowHandle owner, std::string_view caption, const GridDocument& grid, int font_points) {
  TLongPathName path;
  // ';' is the comment sign and 'C' creates the file. A positive progress count opens the progress
  // window. Files ending in ".pdf" get no comment line, so the file starts with %PDF.
  const bool open = IxportOpenDlg(owner, ';', 'C', 5, "*.pdf", "pdf", Konfig.IxportDir, path);
  if (open) {
    // Called before the writer is built, whose constructor reads DateTimePart(21) for the date.
    MakeNowText();
    GridPdfWriter(std::string(caption.substr(0, std::min(caption.size(), kTextMax))), grid, font_points).Write();
  }
  // Close runs even after a cancelled dialog, closing the progress state and showing the status.
  // IxportClose gives true when nothing was opened, so open is checked too.
  return Close() && open;
}

void ResetGridPdf() { g_previous_height = kFirstHeight; }

}  // namespace medl
