// Prints the metrics table of src/forms/print/pdffonts.cpp (the lines between its
// "kHelveticaKerns" and the end of "kFaces"): for each of PDF's
// twelve standard Latin faces, the metric-compatible Liberation face as Qt
// loads it (Liberation Sans for Helvetica, Serif for Times, Mono for
// Courier): ascent, descent, line gap, underline, the advance of every
// Windows-1252 character and the pairs that the face kerns, all in font
// units of 1/2048 em. The few advances where Liberation departs from the
// standard font a reader draws are the standard font's (kStandardWidths).
// Run it where the Liberation fonts are installed:
//
//   QT_QPA_PLATFORM=offscreen build/tools/pdffontsgen > table.txt
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPrinter>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "base/codepage.h"

namespace {

constexpr int kUnitsPerEm = 2048;

// The advances of the standard fonts, per 1,000 em, where Liberation's
// differ: the macron, plus-minus, micro, middle dot and division signs of
// Helvetica and Times. Courier's are Liberation Mono's, 600 as every other.
struct StandardWidth {
  int byte;
  int per_mille;
};
using StandardWidths = StandardWidth[5];
constexpr StandardWidths kHelvetica = {{0xAF, 333}, {0xB1, 584}, {0xB5, 556}, {0xB7, 278}, {0xF7, 584}};
constexpr StandardWidths kHelveticaBold = {{0xAF, 333}, {0xB1, 584}, {0xB5, 611}, {0xB7, 278}, {0xF7, 584}};
constexpr StandardWidths kTimes = {{0xAF, 333}, {0xB1, 564}, {0xB5, 500}, {0xB7, 250}, {0xF7, 564}};
constexpr StandardWidths kTimesBold = {{0xAF, 333}, {0xB1, 570}, {0xB5, 556}, {0xB7, 250}, {0xF7, 570}};
constexpr StandardWidths kTimesItalic = {{0xAF, 333}, {0xB1, 675}, {0xB5, 500}, {0xB7, 250}, {0xF7, 675}};
constexpr StandardWidths kTimesBoldItalic = {{0xAF, 333}, {0xB1, 570}, {0xB5, 576}, {0xB7, 250}, {0xF7, 570}};

struct FaceName {
  const char* family;
  bool bold, italic;
  const char* base_font;
  const StandardWidths* standard;  // nullptr: Liberation's advances throughout
};

constexpr FaceName kFaces[] = {
    {"Liberation Sans", false, false, "Helvetica", &kHelvetica},
    {"Liberation Sans", true, false, "Helvetica-Bold", &kHelveticaBold},
    {"Liberation Sans", false, true, "Helvetica-Oblique", &kHelvetica},
    {"Liberation Sans", true, true, "Helvetica-BoldOblique", &kHelveticaBold},
    {"Liberation Serif", false, false, "Times-Roman", &kTimes},
    {"Liberation Serif", true, false, "Times-Bold", &kTimesBold},
    {"Liberation Serif", false, true, "Times-Italic", &kTimesItalic},
    {"Liberation Serif", true, true, "Times-BoldItalic", &kTimesBoldItalic},
    {"Liberation Mono", false, false, "Courier", nullptr},
    {"Liberation Mono", true, false, "Courier-Bold", nullptr},
    {"Liberation Mono", false, true, "Courier-Oblique", nullptr},
    {"Liberation Mono", true, true, "Courier-BoldOblique", nullptr},
};

// A character the table measures: a printable Windows-1252 byte other than
// the soft hyphen, which a text shows as nothing (the five bytes that
// Windows-1252 leaves undefined map to control characters).
bool Measured(int byte) {
  const char16_t u = medl::Cp1252ToUnicode(static_cast<std::uint8_t>(byte));
  return byte >= 0x20 && byte != 0x7F && byte != 0xAD && !(u >= 0x80 && u <= 0x9F);
}

QString Text(std::initializer_list<int> bytes) {
  QString s;
  for (int b : bytes) s += QChar(medl::Cp1252ToUnicode(static_cast<std::uint8_t>(b)));
  return s;
}

int Units(double v) { return static_cast<int>(std::lround(v)); }

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QStringLiteral("/dev/null"));
  struct FaceMetrics {
    int ascent, descent, line_gap, underline, line_width;
    int advance[256];
    std::string kerns;  // "{first, second, units}, ..." lines
  };
  std::vector<FaceMetrics> faces;
  for (const FaceName& face : kFaces) {
    QFont font(QString::fromLatin1(face.family));
    font.setPixelSize(kUnitsPerEm);
    font.setBold(face.bold);
    font.setItalic(face.italic);
    const QFontMetricsF fm(font, &printer);
    if (QFontInfo(font).family() != font.family()) std::fprintf(stderr, "%s is not installed\n", face.family);
    FaceMetrics m{Units(fm.ascent()), Units(fm.descent()), Units(fm.leading()), Units(fm.underlinePos()),
               Units(fm.lineWidth()), {}, {}};
    for (int b = 0x20; b < 256; ++b)
      if (Measured(b)) m.advance[b] = Units(fm.horizontalAdvance(Text({b})));
    int pairs = 0;
    for (int a = 0x20; a < 256; ++a) {
      if (!Measured(a)) continue;
      for (int b = 0x20; b < 256; ++b) {
        if (!Measured(b)) continue;
        const int kern = Units(fm.horizontalAdvance(Text({a, b}))) - m.advance[a] - m.advance[b];
        if (kern == 0) continue;
        m.kerns += (pairs == 0 ? "    " : (pairs % 6 == 0 ? ",\n    " : ", ")) + std::string("{") + std::to_string(a) +
                   ", " + std::to_string(b) + ", " + std::to_string(kern) + "}";
        ++pairs;
      }
    }
    // Kerned by Liberation's advances, shown by the standard font's.
    if (face.standard)
      for (const StandardWidth& w : *face.standard) m.advance[w.byte] = Units(w.per_mille * kUnitsPerEm / 1000.0);
    faces.push_back(m);
  }
  auto ident = [](const char* base_font) {
    std::string s = "k";
    for (const char* c = base_font; *c; ++c)
      if (*c != '-') s += *c;
    return s;
  };
  for (std::size_t i = 0; i < faces.size(); ++i)
    if (!faces[i].kerns.empty())
      std::printf("constexpr PdfKernPair %sKerns[] = {\n%s};\n", ident(kFaces[i].base_font).c_str(),
                  faces[i].kerns.c_str());
  std::printf("constexpr PdfStdFace kFaces[] = {\n");
  for (std::size_t i = 0; i < faces.size(); ++i) {
    const FaceMetrics& m = faces[i];
    std::printf("    {\"%s\", %d, %d, %d, %d, %d,\n     {", kFaces[i].base_font, m.ascent, m.descent, m.line_gap,
                m.underline, m.line_width);
    for (int b = 0x20; b < 256; ++b) {
      std::printf("%d%s", m.advance[b], b == 255 ? "" : ",");
      if (b % 16 == 15 && b != 255) std::printf("\n      ");
    }
    const std::string kerns = ident(kFaces[i].base_font) + "Kerns";
    if (m.kerns.empty()) std::printf("},\n     nullptr, 0},\n");
    else std::printf("},\n     %s, static_cast<int>(std::size(%s))},\n", kerns.c_str(), kerns.c_str());
  }
  std::printf("};\n");
  return 0;
}
