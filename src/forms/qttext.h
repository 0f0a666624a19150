// Texts at the Qt edge: the program's Windows-1252 texts as QStrings, and
// back. Characters Windows-1252 cannot hold come back as "?"; where that
// matters (a typed name, a chosen folder) check them with Utf8ToCp1252Exact.
#pragma once

#include <QString>

#include <string>
#include <string_view>

#include "base/codepage.h"

namespace medl {

inline QString QStr(std::string_view cp1252) { return QString::fromStdString(Cp1252ToUtf8(cp1252)); }
inline std::string Cp1252Of(const QString& text) { return Utf8ToCp1252(text.toStdString()); }

}  // namespace medl
