// The print surface of PDF files of the program's own: every job one file,
// its text in PDF's standard fonts (pdffonts.h: Helvetica, Times, Courier
// with WinAnsiEncoding, not embedded), measured and placed on the dots of a
// device of the page's resolution exactly as the Qt printer measures and
// places the Liberation faces; rules, frames and pictures as the Qt printer
// draws them. Pages are deflated (zlib); the file is written whole at End or
// not at all (safefile.h).
//
// A font with no standard match is shown in Helvetica of its style; the Qt
// route (qtroutedsurface.h) sends such jobs to Qt's writer instead.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "forms/print/pdffonts.h"
#include "forms/print/printsurface.h"

namespace medl {

// The page and its printable area.
struct PdfPageSpec {
  double width_pt = 595, height_pt = 842;  // the page
  double left_pt = 0, top_pt = 0;          // the printable area's top-left corner
  int width_dots = 0, height_dots = 0;     // the printable area
  int dpi = 1200;
};

class PdfFileOut;

class PdfPrintSurface : public PrintSurface {
 public:
  // file: Windows-1252 path; its folder must exist.
  PdfPrintSurface(std::string file, const PdfPageSpec& page);
  ~PdfPrintSurface() override;

  bool Begin(const PrintJobSpec& job) override;
  void NewPage() override;
  bool End() override;
  PrintEndFailure EndFailure() const override;
  PrintDelivery Delivery() const override { return {file_, {}, 0, false}; }
  void Abort() override;
  bool Printing() const override { return printing_; }
  PrintDeviceInfo Device() const override;

  const std::string& OutputFile() const { return file_; }

 protected:
  void DoSelectFont(const FontSpec& font) override;
  bool DoMetrics(TextMetrics& out) override;
  int DoTextWidth(std::string_view text) override;
  void DoText(int x, int y, std::string_view text) override;
  void DoLine(int x1, int y1, int x2, int y2, int pen_width) override;
  void DoFrame(const PrintRect& rect) override;
  void DoImage(const PrintRect& rect, const PrintImage& image) override;

 private:
  void EndPage();
  int FontObject(const PdfStdFace& face);
  void WriteFonts();
  void X(double dots);  // a page x, y of a dot position into the page's stream
  void Y(double dots);
  void Num(double v);

  std::string file_;
  PdfPageSpec page_;
  std::unique_ptr<PdfFileOut> out_;
  bool printing_ = false;
  int end_error_ = 0;  // the file operations' error that stopped End
  FontSpec spec_;
  PdfFontMeasure measure_;
  std::int32_t colour_ = 0;
  std::string content_;                         // the page being drawn
  std::string font_tf_;                         // "/F1 10.02 Tf" of the font, once drawn in
  std::string stream_font_;                     // the font set in content_
  std::int32_t stream_colour_ = 0;              // the fill colour set in content_
  std::map<const PdfStdFace*, int> fonts_;      // font resource number by face
  std::vector<const PdfStdFace*> font_faces_;   // by number - 1
  std::vector<int> images_;                     // object number of /Im1, /Im2, ...
  std::vector<int> pages_;                      // page object numbers
  int next_object_ = 0;
};

}  // namespace medl
