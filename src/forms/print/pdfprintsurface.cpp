#include "forms/print/pdfprintsurface.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <utility>

#include "base/codepage.h"
#include "forms/print/pdfwriter.h"
#include "forms/ixport/safefile.h"

namespace medl {

namespace {

// Objects of fixed numbers; the others follow from kFirstFree.
constexpr int kCatalog = 1;
constexpr int kInfo = 2;
constexpr int kPages = 3;
constexpr int kResources = 4;
constexpr int kFirstFree = 5;

// A PDF text string of a Windows-1252 text: UTF-16 with its byte order mark,
// in hexadecimal, so that every character comes out as it is.
std::string PdfTextString(std::string_view text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string s = "<FEFF";
  for (char c : text) {
    const char16_t u = Cp1252ToUnicode(static_cast<std::uint8_t>(c));
    for (int shift : {12, 8, 4, 0}) s += kHex[(u >> shift) & 0xF];
  }
  return s + ">";
}

// A number of at most three decimals, no trailing zeros.
void AppendNumber(std::string& out, double v) {
  const double rounded = std::nearbyint(v * 1000.0) / 1000.0;
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, rounded == 0 ? 0.0 : rounded, std::chars_format::fixed, 3);
  char* end = r.ptr;
  while (end > buf && end[-1] == '0') --end;
  if (end > buf && end[-1] == '.') --end;
  out.append(buf, end);
}

std::string Number(double v) {
  std::string s;
  AppendNumber(s, v);
  return s;
}

}  // namespace

// The file: written whole at the end, or not at all, and on the disk, its
// name too, before the job is called done (as the exports write theirs).
class PdfFileOut : public PdfWriter {
 public:
  int Open(const std::string& path) { return file_.Open(path); }
  int Commit() { return file_.Commit(); }
  void Abandon() { file_.Abandon(); }

 protected:
  void PutLine(std::string_view line) override {
    file_.Write(line);
    file_.Write("\r\n");
  }
  void PutBytes(std::string_view bytes) override { file_.Write(bytes); }

 private:
  SafeFileWriter file_;
};

PdfPrintSurface::PdfPrintSurface(std::string file, const PdfPageSpec& page)
    : file_(std::move(file)), page_(page), measure_(StdFaceOrHelvetica({}), 10, page.dpi) {}

PdfPrintSurface::~PdfPrintSurface() { Abort(); }

PrintDeviceInfo PdfPrintSurface::Device() const {
  return {page_.width_dots, page_.height_dots, page_.dpi, page_.dpi};
}

bool PdfPrintSurface::Begin(const PrintJobSpec& job) {
  if (printing_ || page_.dpi <= 0) return false;
  out_ = std::make_unique<PdfFileOut>();
  if (out_->Open(file_) != 0) {
    out_.reset();
    return false;
  }
  printing_ = true;
  next_object_ = kFirstFree;
  out_->Line("%PDF-1.4");
  out_->Bytes("%\xE2\xE3\xCF\xD3\r\n");
  out_->Object(kInfo);
  out_->Lines({"<< /Title " + PdfTextString(job.title), "   /Creator (medlvorp)", "   /Producer (medlvorp)", ">>",
               "endobj"});
  DoSelectFont(Font());
  return true;
}

void PdfPrintSurface::DoSelectFont(const FontSpec& font) {
  spec_ = font;
  measure_ = PdfFontMeasure(StdFaceOrHelvetica(font), std::max(1, font.points), page_.dpi);
  colour_ = font.colour;
  font_tf_.clear();
}

bool PdfPrintSurface::DoMetrics(TextMetrics& out) {
  out = measure_.Metrics();
  return out.height > 0;
}

int PdfPrintSurface::DoTextWidth(std::string_view text) { return measure_.TextWidth(text); }

void PdfPrintSurface::Num(double v) {
  AppendNumber(content_, v);
  content_ += ' ';
}

void PdfPrintSurface::X(double dots) { Num(page_.left_pt + dots * 72.0 / page_.dpi); }
void PdfPrintSurface::Y(double dots) { Num(page_.height_pt - page_.top_pt - dots * 72.0 / page_.dpi); }

int PdfPrintSurface::FontObject(const PdfStdFace& face) {
  auto [it, added] = fonts_.emplace(&face, static_cast<int>(fonts_.size()) + 1);
  if (added) font_faces_.push_back(&face);
  return it->second;
}

void PdfPrintSurface::DoText(int x, int y, std::string_view text) {
  const TextMetrics& m = measure_.Metrics();
  const int baseline = y + m.ascent;  // the cell's top is given
  const std::string shown = PdfShownText(text);
  if (!shown.empty()) {
    if (colour_ != stream_colour_) {
      for (int shift : {0, 8, 16}) Num(((colour_ >> shift) & 0xFF) / 255.0);
      content_ += "rg\n";
      stream_colour_ = colour_;
    }
    content_ += "BT\n";
    // The font is text state, which outlasts BT and ET.
    if (font_tf_.empty())
      font_tf_ = "/F" + std::to_string(FontObject(measure_.Face())) + " " +
                 Number(measure_.PixelsPerEm() * 72.0 / page_.dpi) + " Tf\n";
    if (font_tf_ != stream_font_) {
      content_ += font_tf_;
      stream_font_ = font_tf_;
    }
    X(x);
    Y(baseline);
    content_ += "Td\n[(";
    // The face's kerns as adjustments between the bytes they part.
    std::size_t run = 0;
    const std::string_view all(shown);
    for (std::size_t i = 0; i + 1 < shown.size(); ++i) {
      const int kern = measure_.KernUnits(static_cast<std::uint8_t>(shown[i]), static_cast<std::uint8_t>(shown[i + 1]));
      if (kern == 0) continue;
      content_ += PdfStringText(all.substr(run, i + 1 - run));
      content_ += ")";
      AppendNumber(content_, -kern * 1000.0 / kPdfFontUnitsPerEm);
      content_ += "(";
      run = i + 1;
    }
    content_ += PdfStringText(all.substr(run));
    content_ += ")] TJ\nET\n";
  }
  // Underline and strike-out as the printer draws them: bars of the face's
  // line width (in 1/64 dot), centred under the base line where the face
  // puts its underline (rounded up to a whole dot and half a dot more, so
  // that the bar keeps clear of the letters) and at a third of the ascent
  // above the base line.
  if (spec_.style & (fontstyle::kUnderline | fontstyle::kStrikeOut)) {
    auto in64 = [this](int units) {
      return std::floor(static_cast<double>(units) * measure_.PixelsPerEm() * 64 / kPdfFontUnitsPerEm + 0.5) / 64;
    };
    const double bar = std::max(1.0, in64(measure_.Face().underline_width));
    const int width = measure_.TextWidth(text);
    auto draw = [&](double centre) {
      X(x);
      Y(centre + bar / 2);
      Num(width * 72.0 / page_.dpi);
      Num(bar * 72.0 / page_.dpi);
      content_ += "re f\n";
    };
    if (spec_.style & fontstyle::kUnderline) draw(baseline + std::ceil(in64(measure_.Face().underline_position)) + 0.5);
    if (spec_.style & fontstyle::kStrikeOut) draw(baseline - std::nearbyint(m.ascent / 3.0));
  }
}

void PdfPrintSurface::DoLine(int x1, int y1, int x2, int y2, int pen_width) {
  Num(pen_width * 72.0 / page_.dpi);
  content_ += "w ";
  X(x1);
  Y(y1);
  content_ += "m ";
  X(x2);
  Y(y2);
  content_ += "l S\n";
}

void PdfPrintSurface::DoFrame(const PrintRect& r) {
  content_ += "q 1 g ";
  Num(72.0 / page_.dpi);
  content_ += "w ";
  X(r.left);
  Y(r.bottom);
  Num((r.right - r.left) * 72.0 / page_.dpi);
  Num((r.bottom - r.top) * 72.0 / page_.dpi);
  content_ += "re B Q\n";
}

// A picture's pixels packed for the file: its colours, and its opacity when
// any pixel is not opaque. The closing pictures are the same in every job,
// so the last few packed stay at hand.
struct PackedImage {
  int width = 0, height = 0;
  std::vector<std::uint32_t> argb;
  std::string rgb, alpha;  // deflated; alpha empty when opaque
};

const PackedImage& Packed(const PrintImage& image) {
  static std::vector<PackedImage> kept;
  for (const PackedImage& p : kept)
    if (p.width == image.width && p.height == image.height && p.argb == image.argb) return p;
  PackedImage p{image.width, image.height, image.argb, {}, {}};
  std::string rgb, alpha;
  rgb.reserve(image.argb.size() * 3);
  alpha.reserve(image.argb.size());
  bool opaque = true;
  for (std::uint32_t px : image.argb) {
    rgb += static_cast<char>((px >> 16) & 0xFF);
    rgb += static_cast<char>((px >> 8) & 0xFF);
    rgb += static_cast<char>(px & 0xFF);
    alpha += static_cast<char>(px >> 24);
    opaque = opaque && (px >> 24) == 0xFF;
  }
  p.rgb = PdfDeflate(rgb);
  if (!opaque) p.alpha = PdfDeflate(alpha);
  if (kept.size() >= 5) kept.erase(kept.begin());
  kept.push_back(std::move(p));
  return kept.back();
}

void PdfPrintSurface::DoImage(const PrintRect& r, const PrintImage& image) {
  const PackedImage& packed = Packed(image);
  auto write_image = [&](int object, const std::string& pixels, const char* space, int mask) {
    out_->Object(object);
    out_->Line("<< /Type /XObject /Subtype /Image /Width " + std::to_string(image.width) + " /Height " +
               std::to_string(image.height) + " /ColorSpace /" + space + " /BitsPerComponent 8" +
               (mask > 0 ? " /SMask " + PdfRef(mask) : std::string()) + " /Filter /FlateDecode /Length " +
               std::to_string(pixels.size()) + " >>");
    out_->BeginStream();
    out_->Bytes(pixels);
    out_->Line("");
    out_->EndStream();
    out_->Line("endobj");
  };
  const int object = next_object_++;
  const int mask = packed.alpha.empty() ? 0 : next_object_++;
  if (mask > 0) write_image(mask, packed.alpha, "DeviceGray", 0);
  write_image(object, packed.rgb, "DeviceRGB", mask);
  images_.push_back(object);

  content_ += "q ";
  Num((r.right - r.left) * 72.0 / page_.dpi);
  content_ += "0 0 ";
  Num((r.bottom - r.top) * 72.0 / page_.dpi);
  X(r.left);
  Y(r.bottom);
  content_ += "cm /Im" + std::to_string(images_.size()) + " Do Q\n";
}

void PdfPrintSurface::EndPage() {
  const std::string packed = PdfDeflate(content_);
  const int page = next_object_++;
  const int contents = next_object_++;
  out_->Object(page);
  out_->Lines({"<< /Type /Page /Parent " + PdfRef(kPages) + " /Resources " + PdfRef(kResources) + " /Contents " +
                   PdfRef(contents) + " >>",
               "endobj"});
  out_->Object(contents);
  out_->Line("<< /Length " + std::to_string(packed.size()) + " /Filter /FlateDecode >>");
  out_->BeginStream();
  out_->Bytes(packed);
  out_->Line("");
  out_->EndStream();
  out_->Line("endobj");
  pages_.push_back(page);
  content_.clear();
  stream_font_.clear();
  stream_colour_ = 0;
}

void PdfPrintSurface::NewPage() {
  if (printing_) EndPage();
}

void PdfPrintSurface::WriteFonts() {
  std::string font_list;
  for (std::size_t i = 0; i < font_faces_.size(); ++i) {
    const PdfStdFace& face = *font_faces_[i];
    const int font = next_object_++;
    const int descriptor = next_object_++;
    font_list += " /F" + std::to_string(i + 1) + " " + PdfRef(font);
    // The widths and the descriptor give readers the measures this file was
    // laid out by; the font itself is the reader's own.
    std::string widths;
    for (int b = 0x20; b <= 0xFF; ++b) {
      if (!widths.empty()) widths += ' ';
      AppendNumber(widths, face.advance[b - 0x20] * 1000.0 / kPdfFontUnitsPerEm);
    }
    auto per_mille = [](int units) { return Number(units * 1000.0 / kPdfFontUnitsPerEm); };
    const std::string name = face.base_font;
    const bool italic = name.find("Italic") != std::string::npos || name.find("Oblique") != std::string::npos;
    const bool fixed = name.rfind("Courier", 0) == 0;
    const bool serif = name.rfind("Times", 0) == 0;
    const int flags = (fixed ? 1 : 0) | (serif ? 2 : 0) | 32 | (italic ? 64 : 0);
    out_->Object(font);
    out_->Lines({"<< /Type /Font /Subtype /Type1 /BaseFont /" + name + " /Encoding /WinAnsiEncoding",
                 "   /FirstChar 32 /LastChar 255 /FontDescriptor " + PdfRef(descriptor), "   /Widths [" + widths + "]",
                 ">>", "endobj"});
    out_->Object(descriptor);
    out_->Lines({"<< /Type /FontDescriptor /FontName /" + name + " /Flags " + std::to_string(flags),
                 "   /FontBBox [-1000 -" + per_mille(face.descent) + " 2000 " + per_mille(face.ascent) +
                     "] /ItalicAngle " + (italic ? "-12" : "0"),
                 "   /Ascent " + per_mille(face.ascent) + " /Descent -" + per_mille(face.descent) +
                     " /CapHeight " + per_mille(face.ascent * 7 / 10) + " /StemV 80",
                 ">>", "endobj"});
  }
  std::string image_list;
  for (std::size_t i = 0; i < images_.size(); ++i)
    image_list += " /Im" + std::to_string(i + 1) + " " + PdfRef(images_[i]);
  out_->Object(kResources);
  out_->Lines({"<< /ProcSet [/PDF /Text /ImageB /ImageC]", "   /Font <<" + font_list + " >>",
               "   /XObject <<" + image_list + " >>", ">>", "endobj"});
}

bool PdfPrintSurface::End() {
  if (!printing_) return false;
  EndPage();
  WriteFonts();
  std::string kids;
  for (int page : pages_) kids += (kids.empty() ? "" : " ") + PdfRef(page);
  out_->Object(kPages);
  out_->Lines({"<< /Type /Pages /Count " + std::to_string(pages_.size()) + " /MediaBox [0 0 " +
                   Number(page_.width_pt) + " " + Number(page_.height_pt) + "]",
               "   /Kids [" + kids + "]", ">>", "endobj"});
  out_->Object(kCatalog);
  out_->Lines({"<< /Type /Catalog /Pages " + PdfRef(kPages) + " >>", "endobj"});
  out_->Trailer(kCatalog, kInfo);
  printing_ = false;
  const int error = out_->Commit();
  out_.reset();
  if (error != 0) {
    // The file that did not come whole was never given its name.
    end_error_ = error;
    return false;
  }
  // Readable by all, as the printer's files are (a new safe file is the
  // owner's only).
  namespace fs = std::filesystem;
  std::error_code ignored;
  fs::permissions(fs::u8path(Cp1252ToUtf8(file_)),
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read,
                  ignored);
  return true;
}

PrintEndFailure PdfPrintSurface::EndFailure() const {
  if (end_error_ == 0) return {};
  return {file_, PrintFileFailureWords(end_error_)};
}

void PdfPrintSurface::Abort() {
  if (!printing_) return;
  printing_ = false;
  out_->Abandon();
  out_.reset();
}

}  // namespace medl
