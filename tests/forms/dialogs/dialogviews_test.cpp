// The Qt windows of the folder, date and address dialogs and the about
// boxes on the offscreen platform: each opens with the controls and caption
// it should have, and a user's clicks reach its controller.
#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDate>
#include <QFontMetrics>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeView>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/codepage.h"
#include "base/emsgtxt.h"
#include "base/esmall.h"
#include "base/glodefs.h"
#include "base/services.h"
#include "base/ulktypes.h"
#include "forms/dialogs/aboutview.h"
#include "forms/dialogs/eadressformview.h"
#include "forms/dialogs/edatepickview.h"
#include "forms/dialogs/edirformview.h"
#include "forms/main/qtformviews.h"
#include "forms/qt/qtformparts.h"
#include "kit/processtest.h"
#include "kit/qtapp.h"
#include "kit/testservices.h"
#include "support/testsupport.h"

namespace medl {
namespace {

using test::WhenModalShows;


// SetUp installs the Qt views for every dialog. TearDown puts back the form scale, the folder
// chooser and all five view makers, so no Qt view made here leaks into later tests. Child returns
// nullptr when no child has the name.
class DialogViewTest : public test::ProcessTest {
 protected:
  void SetUp() override {
    InstallQtFormViews();
  }
  void TearDown() override {
    FormScale = 100;
    SetFolderChooser(nullptr);
    SetViewMaker<Tedatadir>({});
    SetViewMaker<TEdateDlg>({});
    SetViewMaker<TadressDlg>({});
    SetViewMaker<TAboutBox>({});
    SetViewMaker<TAboutBoxX>({});
  }
  template <class T>
  static T* Child(QWidget* window, const char* name) {
    return window->findChild<T*>(name);
  }

  // Members are built in declaration order before SetUp runs. The application therefore exists
  // ahead of InstallQtFormViews, and the fake services and the temporary folder come after it.
  QApplication& app = test::App();
  ScopedTestServices services_;
  test::TempDir dir_;
};

TEST_F(DialogViewTest, FolderDialogStartsOnTheFolderAndOkAnswersTheOneChosenInTheTree) {
  const std::string start = dir_.File("start");
  std::filesystem::create_directories(start + "/inner");
  std::string caption;
  std::string shown;
  // WhenModalShows runs the lambda once the dialog is up inside ChooseDataFolder's modal loop.
  // Findings are copied to locals, because a failed assertion inside only ends the lambda.
  WhenModalShows([&](QWidget* modal) {
    caption = modal->windowTitle().toStdString();
    auto* tree = Child<QTreeView>(modal, "DirectoryListBox1");
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(Child<QComboBox>(modal, "DriveComboBox1"), nullptr);
    // The tree's file model uses the shared name-only icon provider.
    EXPECT_EQ(static_cast<QFileSystemModel*>(tree->model())->iconProvider(), NameOnlyIconProvider());
    // Read before the user moves, so it is the folder the dialog opened on.
    shown = static_cast<QtDataFolderDialog*>(modal)->TreeFolder();
    // The user opens the folder, picks the one inside and presses OK.
    const QPersistentModelIndex current = tree->currentIndex();
    tree->expand(current);
    test::WaitFor([&] { return tree->model()->rowCount(current) > 0; });
    tree->setCurrentIndex(tree->model()->index(0, 0, current));
    // BitBtn1 is OK here and BitBtn2 is Cancel.
    Child<QPushButton>(modal, "BitBtn1")->click();
  });
  std::string folder = start;
  // folder is passed in as the start and is written back with the chosen folder.
  const std::string chosen = ChooseDataFolder(nullptr, W("Välj bibliotek"), folder);
  EXPECT_EQ(caption, "Välj bibliotek");
  EXPECT_EQ(shown, start);
  EXPECT_EQ(chosen, start + "/inner");
  EXPECT_EQ(folder, chosen);
}

TEST_F(DialogViewTest, FolderDialogOpensTheTreeOnTheStartFolderExpandedSelectedAndInView) {
  const std::string start = test::DeepFolder(dir_.path());
  std::filesystem::create_directories(start + "/inner");
  FormScale = static_cast<std::int16_t>(test::ShotScale());
  // Starts non-empty so the test fails if the dialog never showed. FolderTreeLackSettled returns
  // an empty string when the tree is expanded, selected and in view.
  std::string lack = "not shown";
  WhenModalShows([&](QWidget* modal) {
    auto* tree = Child<QTreeView>(modal, "DirectoryListBox1");
    const QString folder = QString::fromStdString(start);
    lack = test::FolderTreeLackSettled(*tree, folder);
    test::Screenshot(*modal, "datadir-" + std::to_string(test::ShotScale()));
    Child<QPushButton>(modal, "BitBtn2")->click();
  });
  std::string folder = start;
  ChooseDataFolder(nullptr, W("Välj bibliotek"), folder);
  EXPECT_EQ(lack, "");
}

TEST_F(DialogViewTest, FolderDialogKeepsAFolderWindows1252CannotWriteOpenWithItsReason) {
  // Its letters fall outside Windows-1252, so the folder name cannot be stored.
  const std::string odd = dir_.File("Łódź");
  std::filesystem::create_directories(odd);
  std::string status;
  bool still_open = false;
  WhenModalShows([&](QWidget* modal) {
    auto* dialog = static_cast<QtDataFolderDialog*>(modal);
    auto* tree = Child<QTreeView>(modal, "DirectoryListBox1");
    auto* model = static_cast<QFileSystemModel*>(tree->model());
    tree->setCurrentIndex(model->index(QString::fromStdString(odd)));
    ASSERT_EQ(dialog->TreeFolder(), odd);
    Child<QPushButton>(modal, "BitBtn1")->click();
    // OK is refused: the dialog stays visible and its status label gives the reason, with one
    // beep. Cancel then ends it, and ChooseDataFolder returns an empty string.
    still_open = modal->isVisible();
    status = Child<QLabel>(modal, "StatusBar1")->text().toStdString();
    Child<QPushButton>(modal, "BitBtn2")->click();
  });
  std::string folder = dir_.path();
  EXPECT_EQ(ChooseDataFolder(nullptr, "kopiera till...", folder), "");
  EXPECT_TRUE(still_open);
  EXPECT_EQ(status, "Bibliotekets namn har tecken som inte kan sparas: välj ett annat bibliotek");
  EXPECT_EQ(services_.beep.beeps.size(), 1u);
}

TEST_F(DialogViewTest, DateDialogStartsOnTheDateAndOkGivesTheDayClickedInTheCalendar) {
  std::string caption;
  WhenModalShows([&](QWidget* modal) {
    caption = modal->windowTitle().toStdString();
    auto* calendar = Child<QCalendarWidget>(modal, "MonthCalendar1");
    ASSERT_NE(calendar, nullptr);
    // The calendar starts on the date part only; the time in the passed string is dropped.
    EXPECT_EQ(calendar->selectedDate(), QDate(2024, 6, 1));
    EXPECT_EQ(calendar->firstDayOfWeek(), Qt::Monday);
    calendar->setSelectedDate(QDate(2024, 6, 4));
    auto* ok = Child<QPushButton>(modal, "BitBtn1");
    EXPECT_TRUE(ok->isDefault());
    ok->click();
  });
  std::string date = "2024-06-01 10:00";
  std::string weekday;
  EXPECT_TRUE(PickDate(nullptr, weekday, date));
  EXPECT_EQ(caption, "datumval");
  // On OK the date is written back without the time. The weekday of 2024-06-04, a Tuesday, is
  // padded to eight characters.
  EXPECT_EQ(date, "2024-06-04");
  EXPECT_EQ(weekday, "Tisdag  ");
}

TEST_F(DialogViewTest, AddressMemoTakesFiveLinesOf22InTheLabelFontAndOkStoresThem) {
  CurEtikettEnv.Printer.MediumFont.Name = "Courier New";
  CurEtikettEnv.Printer.MediumFont.Size = 12;
  std::string caption;
  QString shown;
  int lines_fitting = 0;
  WhenModalShows([&](QWidget* modal) {
    caption = modal->windowTitle().toStdString();
    auto* memo = Child<QPlainTextEdit>(modal, "adressMemo");
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->font().pointSize(), 12);
    // The user types a sixth line and a long third one.
    memo->setPlainText(QString::fromUtf8("OK Alfa\nBox 12\n") + QString(30, 'y') + "\n4\n5\nsex");
    shown = memo->toPlainText();
    // A full line shows whole.
    const QFontMetrics metrics(memo->font());
    // Whole lines that fit in the viewport height; at least five must fit. The width must hold 22
    // of the wide glyph W.
    lines_fitting = memo->viewport()->height() / metrics.lineSpacing();
    EXPECT_GE(memo->viewport()->width(), metrics.horizontalAdvance(QString(22, 'W')));
    Child<QPushButton>(modal, "BitBtn1")->click();
  });
  TAdress address;
  address[1].assign("OK Alfa");
  EXPECT_TRUE(EditAddress(nullptr, address));
  EXPECT_EQ(caption, "adress");
  EXPECT_EQ(shown, QString("OK Alfa\nBox 12\n") + QString(22, 'y') + "\n4\n5");
  EXPECT_GE(lines_fitting, 5);
  EXPECT_EQ(address[3].str(), std::string(22, 'y'));
  EXPECT_EQ(address[5].str(), "5");
  CurEtikettEnv = EtikettEnvRec();
}

// A new club's addresses are empty: a click anywhere into the memo and four
// typed lines are the block's lines 1 to 4.
TEST_F(DialogViewTest, FourLinesTypedIntoAnEmptyAddressAreItsFirstFour) {
  QString shown_at_start;
  QString shown;
  WhenModalShows([&](QWidget* modal) {
    auto* memo = Child<QPlainTextEdit>(modal, "adressMemo");
    ASSERT_NE(memo, nullptr);
    shown_at_start = memo->toPlainText();
    QWidget* area = memo->viewport();
    const QPointF at(area->width() / 2, area->height() - 2);  // low in the memo, as a user clicks
    const QPointF global = area->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(area, &press);
    QApplication::sendEvent(area, &release);
    const char* const lines[] = {"OK Alfa", "Box 12", "123 45 Byn", "Sverige"};
    for (const char* line : lines) {
      // Return goes before every line but the first. The pointer comparison works because line
      // walks the array itself.
      if (line != lines[0]) {
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
        QApplication::sendEvent(memo, &enter);
      }
      test::TypeKeys(memo, line);
    }
    shown = memo->toPlainText();
    Child<QPushButton>(modal, "BitBtn1")->click();
  });
  TAdress address;
  EXPECT_TRUE(EditAddress(nullptr, address));
  EXPECT_EQ(shown_at_start, "");
  EXPECT_EQ(shown, "OK Alfa\nBox 12\n123 45 Byn\nSverige");
  const char* const stored[] = {"OK Alfa", "Box 12", "123 45 Byn", "Sverige", ""};
  // Lines are numbered 1 to kAddressLines; the fifth, never typed, stays empty.
  for (int i = 1; i <= kAddressLines; ++i) EXPECT_EQ(address[i].str(), stored[i - 1]) << i;
}

// A user replaces the first line with one a character too long and goes on
// to the second: the memo keeps 22, the cursor stays at the end of the
// line, and the status line says why, until the text fits again.
TEST_F(DialogViewTest, ALineTooLongForTheAddressIsToldAndTheCursorStaysOnIt) {
  FormScale = static_cast<std::int16_t>(test::ShotScale());
  QString shown;
  QString told;
  QString told_after;
  WhenModalShows([&](QWidget* modal) {
    auto* memo = Child<QPlainTextEdit>(modal, "adressMemo");
    auto* status = Child<QLabel>(modal, "StatusBar1");
    ASSERT_NE(memo, nullptr);
    ASSERT_NE(status, nullptr);
    QTextCursor line = memo->textCursor();
    line.movePosition(QTextCursor::Start);
    line.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    memo->setTextCursor(line);
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(memo, &del);
    // 23 characters: the last one is refused with a beep, and the status line says why.
    test::TypeKeys(memo, QString::fromUtf8("c/o Åsa Öberg-Lindqvist"));
    told = status->text();
    test::Screenshot(*modal, "adress-" + std::to_string(test::ShotScale()));
    EXPECT_EQ(memo->textCursor().blockNumber(), 0);
    EXPECT_EQ(memo->textCursor().positionInBlock(), 22);
    // One more character at the full end is refused too, giving the second beep.
    test::TypeKeys(memo, "!");  // still the end of the line
    // Down, End and " B" append to the second line. It still fits, so the status line empties
    // again.
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(memo, &down);
    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
    QApplication::sendEvent(memo, &end);
    test::TypeKeys(memo, " B");
    told_after = status->text();
    shown = memo->toPlainText();
    Child<QPushButton>(modal, "BitBtn1")->click();
  });
  TAdress address;
  address[1].assign("OK Alfa");
  address[2].assign("Box 12");
  EXPECT_TRUE(EditAddress(nullptr, address));
  EXPECT_EQ(told, QString::fromUtf8("adressraden rymmer högst 22 tecken"));
  EXPECT_EQ(told_after, "");
  EXPECT_EQ(shown, QString::fromUtf8("c/o Åsa Öberg-Lindqvis\nBox 12 B"));
  EXPECT_EQ(services_.beep.beeps.size(), 2u);  // the "t" and the "!"
  EXPECT_EQ(address[1].str(), W("c/o Åsa Öberg-Lindqvis"));
  EXPECT_EQ(address[2].str(), "Box 12 B");
}

TEST_F(DialogViewTest, AboutBoxShowsItsTextsAndClosesOnOk) {
  // The about box reads these globals; they are cleared again at the end of the test.
  AppTitle = "medlemsvorp w64";
  AppName = "KalpEx64";
  std::string caption;
  std::string product;
  WhenModalShows([&](QWidget* modal) {
    caption = modal->windowTitle().toStdString();
    product = Child<QLabel>(modal, "ProductName")->text().toStdString();
    EXPECT_TRUE(Child<QLabel>(modal, "Comments")->text().startsWith("system "));
    Child<QPushButton>(modal, "OKButton")->click();
  });
  TAboutBox box;
  EXPECT_EQ(box.ShowModal(), mr::kOk);
  EXPECT_EQ(caption, "medlemsvorp w64");
  EXPECT_EQ(product, "KalpEx64");
  AppTitle.clear();
  AppName.clear();
}

TEST_F(DialogViewTest, MakersBoxOpensALinkOnItsClickAndClosesOnAClickOnItsBackground) {
  // Sends a press and a release at the widget's centre through the event system, as a real mouse
  // click would.
  auto click = [](QWidget* widget) {
    const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
    const QPointF global = widget->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QApplication::sendEvent(widget, &release);
  };
  std::string caption;
  bool open_after_link = false;
  bool mail_there = true;
  WhenModalShows([&](QWidget* modal) {
    caption = modal->windowTitle().toStdString();
    // The mail link has no target, so no label for it is made at all.
    mail_there = Child<QLabel>(modal, "mailLabel") != nullptr;
    auto* web = Child<QLabel>(modal, "webLabel");
    if (web) {
      EXPECT_TRUE(web->isVisible());
      click(web);
    }
    // Clicking a link must leave the box open.
    open_after_link = modal->isVisible();
    // A click on the box's own background closes it with OK.
    click(modal);
  });
  TAboutBoxX box({{"mailLabel", "e-post", ""}, {"webLabel", "hemsida", "https://www.orion.se/"}});
  EXPECT_EQ(box.ShowModal(), mr::kOk);
  EXPECT_EQ(caption, "v  o  r  p");
  EXPECT_TRUE(open_after_link);
  EXPECT_FALSE(mail_there);  // its link is not set
  EXPECT_EQ(services_.urls.opened, std::vector<std::string>{"https://www.orion.se/"});
}

TEST_F(DialogViewTest, MakersBoxWithoutAnyLinkSetShowsNoContactLabelAndNoEmptyGroup) {
  // A release alone, at a corner away from the labels, is enough to close the box.
  auto click_background = [](QWidget* modal) {
    const QPointF at(2, 2);
    QMouseEvent release(QEvent::MouseButtonRelease, at, modal->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(modal, &release);
  };
  std::vector<std::string> shown_texts;
  bool group_shown = true;
  WhenModalShows([&](QWidget* modal) {
    auto* group = Child<QGroupBox>(modal, "GroupBox1");
    // Counts as shown only if the group exists and is visible.
    group_shown = group && group->isVisible();
    for (QLabel* label : modal->findChildren<QLabel*>())
      if (label->isVisible() && !label->text().isEmpty()) shown_texts.push_back(label->text().toStdString());
    click_background(modal);
  });
  std::vector<TAboutBoxX::Link> none = TAboutBoxX::MakerLinks();
  // Clears every target, so each link drops out of the box.
  for (TAboutBoxX::Link& link : none) link.target.clear();
  TAboutBoxX box(none);
  box.ShowModal();
  EXPECT_FALSE(group_shown);
  // No visible label with text at all: neither the contact labels nor a heading for them.
  EXPECT_EQ(shown_texts, std::vector<std::string>{});
  // The maker's box as the program opens it: no label of it names a placeholder.
  std::vector<std::string> texts;
  WhenModalShows([&](QWidget* modal) {
    for (QLabel* label : modal->findChildren<QLabel*>()) texts.push_back(label->text().toStdString());
    test::Screenshot(*modal, "vorp");
    click_background(modal);
  });
  TAboutBoxX maker;
  maker.ShowModal();
  // No label of the box as the program opens it may contain "example".
  for (const std::string& text : texts) EXPECT_EQ(text.find("example"), std::string::npos) << text;
}

}  // namespace
}  // namespace medl
