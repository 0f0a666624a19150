// Prints the metrics table of src/forms/pdffonts.cpp: for each of PDF's
// twelve standard Latin faces, the metric-compatible Liberation face as Qt
// loads it (Liberation Sans for Helvetica, Serif for Times, Mono for
// Courier): ascent, descent, line gap, underline, the advance of every
// Windows-1252 character and the pairs that the face kerns, all in font
// units of 1/2048 em. Run it where the Liberation fonts are installed:
//
//   QT_QPA_PLATFORM=offscreen build/tools/pdffontsgen > table.txt
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPrinter>

#include <cmath>
#include <cstdio>
#include <string>

#include "base/codepage.h"

namespace {

constexpr int kUnitsPerEm = 2048;

struct FaceName {
  const char* family;
  bool bold, italic;
  const char* base_font;
};

constexpr FaceName kFaces[] = {
    {"Liberation Sans", false, false, "Helvetica"},       {"Liberation Sans", true, false, "Helvetica-Bold"},
    {"Liberation Sans", false, true, "Helvetica-Oblique"}, {"Liberation Sans", true, true, "Helvetica-BoldOblique"},
    {"Liberation Serif", false, false, "Times-Roman"},     {"Liberation Serif", true, false, "Times-Bold"},
    {"Liberation Serif", false, true, "Times-Italic"},     {"Liberation Serif", true, true, "Times-BoldItalic"},
    {"Liberation Mono", false, false, "Courier"},          {"Liberation Mono", true, false, "Courier-Bold"},
    {"Liberation Mono", false, true, "Courier-Oblique"},   {"Liberation Mono", true, true, "Courier-BoldOblique"},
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
  for (const FaceName& face : kFaces) {
    QFont font(QString::fromLatin1(face.family));
    font.setPixelSize(kUnitsPerEm);
    font.setBold(face.bold);
    font.setItalic(face.italic);
    const QFontMetricsF fm(font, &printer);
    if (QFontInfo(font).family() != font.family()) std::fprintf(stderr, "%s is not installed\n", face.family);
    std::printf("    {\"%s\", %d, %d, %d, %d, %d,\n     {", face.base_font, Units(fm.ascent()), Units(fm.descent()),
                Units(fm.leading()), Units(fm.underlinePos()), Units(fm.lineWidth()));
    int advance[256] = {};
    for (int b = 0x20; b < 256; ++b) {
      if (Measured(b)) advance[b] = Units(fm.horizontalAdvance(Text({b})));
      std::printf("%d%s", advance[b], b == 255 ? "" : ",");
      if (b % 16 == 15 && b != 255) std::printf("\n      ");
    }
    std::printf("},\n     {");
    int pairs = 0;
    for (int a = 0x20; a < 256; ++a) {
      if (!Measured(a)) continue;
      for (int b = 0x20; b < 256; ++b) {
        if (!Measured(b)) continue;
        const int kern = Units(fm.horizontalAdvance(Text({a, b}))) - advance[a] - advance[b];
        if (kern == 0) continue;
        std::printf("%s{%d, %d, %d}", pairs == 0 ? "" : (pairs % 6 == 0 ? ",\n      " : ", "), a, b, kern);
        ++pairs;
      }
    }
    std::printf("}},\n");
  }
  return 0;
}
