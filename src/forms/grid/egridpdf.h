// The grid window as a PDF 1.4 file of the program's own making: the grid's
// text in the standard Courier fonts, one text line per grid row, the
// column headings (row 0) under the title and page number on top of every
// page, a dated foot, and the closing pictures of the current printout
// set-up as JPEG images (made in memory) where the last rows leave room.
//
//   ExportGridPdf(window, caption, grid, 8);  // asks for "<name>.pdf"
//
// Measures are points, y from the bottom of the page. For a grid font of
// fs points: the title in fs x 15 div 12 (line step x 20 div 15), rows in fs,
// the foot in fs x 10 div 12. The page is 40 + the grid's width in pixels
// wide; its height is that width x 1.375 (portrait), or / 1.375 (landscape)
// once a page wider than the previous export's page height was asked for
// (the first export compares with 792). A page takes rows until fewer than
// four row steps remain above its bottom.
//
// Objects have fixed numbers: 10 information, 11 catalogue, 12 outlines,
// 13 page tree, 2 resources, 15 16 17 the fonts, 18 on one image per active
// picture (a picture that cannot be had, nor its built-in one, is left
// out), then six numbers per page (page, text stream and its length,
// picture stream and its length, one unused), then the page count and the
// page array (9998 and 9999 unless the pages reach them: then they follow
// the pages). The file ends with its cross-reference table. The same grid,
// set-up, clock and settings give the same bytes. The author of the
// information object is the club's setting (settings/epublish.h), or the
// club's name; the foot is the printout set-up's footer and the date.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/services.h"
#include "forms/grid/egridform.h"
#include "forms/print/pdfwriter.h"  // PdfStringText

namespace medl {

// Asks for a ".pdf" file and writes the grid into it, each row shown in the
// progress window. False when nothing was written (the dialog or the
// progress window cancelled, or the file could not be made; the status
// text says which): a file that was there then stays as it was.
bool ExportGridPdf(WindowHandle owner, std::string_view caption, const GridDocument& grid, int font_points);

// The previous export's page height back to 792, as at start (for tests).
void ResetGridPdf();

// Where the closing pictures go on a page: right to left in rows from the
// bottom up, each picture as wide as one of k side by side across the page,
// none reaching above the room the rows left.
class PdfPictureLayout {
 public:
  struct Box {
    int x = 0;  // left edge
    int w = 0;
    int h = 0;
    int top = 0;  // its bottom is top - h
  };
  PdfPictureLayout(int page_width, int room) : page_width_(page_width), room_(room), right_(page_width) {}
  // The place of a picture of w x h pixels, k to a row (k below 1 counts as
  // 1). Nothing when it has no width or height, is scaled to less than 3
  // points, or does not fit; the layout then stays as it was.
  std::optional<Box> Place(int w, int h, int k);

 private:
  int page_width_;
  int room_;
  int right_;     // the right end of the next picture
  int used_ = 0;  // the height of the full rows
  int row_ = 0;   // the height of the current row
};

}  // namespace medl
