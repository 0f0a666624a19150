/*
 * Checks that a font's size, bold, italic and underline go to a Qt font dialog and come back, with
 * its other fields kept, and that the font, printer and picture choosers return false while the
 * session closes down.
 */
#include "forms/settings/eprintersetupview.h"
#include "forms/settings/qtchoosers.h"

#include <gtest/gtest.h>

#include "forms/qt/qtservices.h"
#include "kit/qtapp.h"

namespace medl {
namespace {

TEST(QtChoosers, AFontGoesToTheFontDialogAndBackKeepingWhatTheDialogHasNot) {
  test::App();
  FontObject font;
  font.name = "Courier New";
  font.SetSize(12);
  font.style = fontstyle::kBold | fontstyle::kUnderline;
  font.colour = 0x0000FF;
  font.charset = 238;
  font.pitch = fontpitch::kFixed;
  QFont q = QFontOf(font);
  EXPECT_EQ(q.family(), "Courier New");
  EXPECT_EQ(q.pointSize(), 12);
  EXPECT_TRUE(q.bold());
  EXPECT_TRUE(q.underline());
  EXPECT_FALSE(q.italic());

  // The dialog changes size, bold and italic only; underline, colour, charset and pitch are
  // expected back unchanged.
  q.setPointSize(15);
  q.setBold(false);
  q.setItalic(true);
  PutQFont(q, font);
  // The size is kept as a negative height as well: 15 comes back as -20.
  EXPECT_EQ(font.Size(), 15);
  EXPECT_EQ(font.Height(), -20);
  EXPECT_EQ(font.style, fontstyle::kItalic | fontstyle::kUnderline);
  EXPECT_EQ(font.colour, 0x0000FF);
  EXPECT_EQ(font.charset, 238);
  EXPECT_EQ(font.pitch, fontpitch::kFixed);

  // A cell height (positive) gives a negative size: the dialog shows its magnitude.
  FontObject cell;
  cell.SetHeight(16);
  EXPECT_EQ(QFontOf(cell).pointSize(), 12);
}

TEST(QtChoosers, NothingIsShownWhileTheSessionCloses) {
  test::App();
  SetClosingDown(true);
  FontObject font;
  EXPECT_FALSE(QtFontChooser().Choose(nullptr, font));
  // A view maker for the printer set-up dialog is registered just for the printer chooser's call,
  // then cleared.
  SetViewMaker<TPrinterSetupDlg>([](TPrinterSetupDlg& form) { return std::make_unique<QtPrinterSetupDlg>(form); });
  EXPECT_FALSE(DialogPrinterChooser().Choose(nullptr));
  SetViewMaker<TPrinterSetupDlg>({});
  EXPECT_FALSE(QtPictureChooser().Choose(nullptr, "", "jpg"));
  // Closing down is process state, so it is reset for the tests that follow.
  SetClosingDown(false);
}

}  // namespace
}  // namespace medl
