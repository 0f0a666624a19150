// Texts and colours at the Qt edge: the program's Windows-1252 texts as
// QStrings, and back; Windows colour values (0x00BBGGRR) as QColors; the
// character cell of a font.
// Characters Windows-1252 cannot hold come back as "?"; where that matters
// (a typed name, a chosen folder) check them with Cp1252Holds.
#pragma once

#include <QColor>
#include <QFontMetricsF>
#include <QString>

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/codepage.h"
#include "forms/print/charcell.h"

namespace medl {

inline QString QStr(std::string_view cp1252) { return QString::fromStdString(Cp1252ToUtf8(cp1252)); }
inline std::string Cp1252Of(const QString& text) { return Utf8ToCp1252(text.toStdString()); }

// Whether Cp1252Of keeps every character of a typed text: false when one
// would come back as "?" (an edit refuses it rather than store it mangled).
inline bool Cp1252Storable(const QString& text) {
  for (const char32_t cp : text.toUcs4()) {
    if (cp == U'?') continue;
    if (Utf8ToCp1252(QString::fromUcs4(&cp, 1).toStdString()) == "?") return false;
  }
  return true;
}

inline QColor QColorOf(std::int32_t windows_colour) {
  return QColor(windows_colour & 0xFF, (windows_colour >> 8) & 0xFF, (windows_colour >> 16) & 0xFF);
}

// The character cell of the font, in the units of the device the metrics
// were made for: the classic weighted average of its advances (see
// forms/charcell.h), rounded to the nearest whole unit, halves to even. The
// printed layouts and the edits sized in characters count in these cells.
inline int CharCellWidth(const QFontMetricsF& metrics) {
  return static_cast<int>(
      std::nearbyint(ClassicAverageCharWidth([&](char c) { return metrics.horizontalAdvance(QChar(c)); })));
}

}  // namespace medl
