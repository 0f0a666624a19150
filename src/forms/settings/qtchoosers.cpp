/*
 * Connects the settings dialog's font and picture choosers to Qt's standard dialogs. QFontOf and
 * PutQFont convert between FontObject and QFont in both directions. Each chooser opens over the
 * given owner window, or over the active window when the handle is null. It reports no choice when
 * the user cancels or while ClosingDown() is true.
 */
#include "forms/settings/qtchoosers.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QImageReader>

#include <cmath>
#include <cstdlib>

#include "base/codepage.h"
#include "base/userdirs.h"
#include "forms/qt/qtformparts.h"
#include "forms/qt/qtservices.h"
#include "forms/qt/qttext.h"

namespace medl {
namespace {

QWidget* OwnerOf(WindowHandle owner) {
  return owner ? static_cast<QWidget*>(owner) : QApplication::activeWindow();
}

constexpr int kFallbackPoints = 10;

}  // namespace

QFont QFontOf(const FontObject& font) {
  QFont q(QStr(font.name));
  // The sign of the stored size is dropped, and a zero size falls back to 10 points, so Qt never
  // gets a zero point size.
  const int points = std::abs(font.Size());
  q.setPointSize(points > 0 ? points : kFallbackPoints);
  q.setBold(font.style & fontstyle::kBold);
  q.setItalic(font.style & fontstyle::kItalic);
  q.setUnderline(font.style & fontstyle::kUnderline);
  q.setStrikeOut(font.style & fontstyle::kStrikeOut);
  // Only a fixed pitch is passed on; any other pitch leaves Qt's default.
  if (font.pitch == fontpitch::kFixed) q.setFixedPitch(true);
  return q;
}

void PutQFont(const QFont& chosen, FontObject& font) {
  font.name = Cp1252Of(chosen.family());
  // A font sized in pixels reports a pointSize of -1, so the fractional size is rounded instead;
  // if that is still not positive, 10 points is stored.
  const int points = chosen.pointSize() > 0 ? chosen.pointSize()
                                            : static_cast<int>(std::nearbyint(chosen.pointSizeF()));
  font.SetSize(points > 0 ? points : kFallbackPoints);
  // The style is rebuilt from nothing, so bits other than these four are cleared; the pitch is not
  // written back.
  std::uint8_t style = 0;
  if (chosen.bold()) style |= fontstyle::kBold;
  if (chosen.italic()) style |= fontstyle::kItalic;
  if (chosen.underline()) style |= fontstyle::kUnderline;
  if (chosen.strikeOut()) style |= fontstyle::kStrikeOut;
  font.style = style;
}

bool QtFontChooser::Choose(WindowHandle owner, FontObject& font) {
  if (ClosingDown()) return false;
  bool ok = false;
  const QFont chosen = QFontDialog::getFont(&ok, QFontOf(font), OwnerOf(owner), QStr(W("välj typsnitt")));
  if (!ok) return false;
  PutQFont(chosen, font);
  return true;
}

std::optional<std::string> QtPictureChooser::Choose(WindowHandle owner, const std::string& file,
                                                    const std::string& default_extension) {
  QStringList patterns;
  // One "*.ext" pattern is built for each format QImageReader can read, so the first filter lists
  // only files Qt can load.
  for (const QByteArray& format : QImageReader::supportedImageFormats())
    patterns << "*." + QString::fromLatin1(format);
  QFileDialog dialog(OwnerOf(owner), QStr(W("öppna bild")));
  dialog.setObjectName("picturedialog");
  // Qt's own dialog is forced because a custom icon provider affects only the non-native dialog.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setIconProvider(NameOnlyIconProvider());
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters({QStr(W("bilder")) + " (" + patterns.join(' ') + ")", QStr(W("alla filer")) + " (*)"});
  dialog.setDefaultSuffix(QStr(default_extension));
  // The dialog starts in the given file's folder with that file selected; an empty name leaves the
  // dialog's default folder.
  if (!file.empty()) {
    const QFileInfo start(QStr(file));
    dialog.setDirectory(start.absolutePath());
    dialog.selectFile(start.fileName());
  }
  // Loops until the chosen path survives a round trip through Windows-1252. A name with characters
  // outside that code page comes back different, so the user is told and asked again. Cancelling
  // or closing down ends the loop with nullopt.
  for (;;) {
    if (ClosingDown() || ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    const std::string utf8 = dialog.selectedFiles().front().toStdString();
    const std::string name = Utf8ToCp1252Exact(utf8);
    if (Cp1252ToUtf8(name) == utf8) return name;
    MessageBoxes().Show(W("Filens namn har tecken som inte kan sparas, välj en annan fil: ") + name, "info",
                        mb::kOk | mb::kIconExclamation);
  }
}

}  // namespace medl
