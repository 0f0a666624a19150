// The grid window's Qt view, on the offscreen platform.
#include "forms/grid/egridformview.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTableView>

#include <memory>

#include "forms/gridtest.h"
#include "forms/qt/qtscreenfit.h"
#include "kit/processstate.h"
#include "kit/qtapp.h"

namespace medl {
namespace {

// Runs the grid fixture with MakeQtGridView installed as the view maker, so each Tgridform these
// tests open gets a real Qt window; test::App() comes first so that a Qt application exists before
// the fixture or any window is set up.
class QtGridFormTest : public test::GridFixture {
 protected:
  void SetUp() override {
    test::App();
    GridFixture::SetUp();
    SetViewMaker<Tgridform>(MakeQtGridView);
  }
  void TearDown() override {
    // Process state is reset while the Qt maker is still installed; the maker is then cleared, so
    // tests outside this fixture open forms without a Qt view.
    ResetProcessState();
    SetViewMaker<Tgridform>({});
    GridFixture::TearDown();
  }
  // The form's handle is the top-level QWidget of its view; the cast only holds while the Qt maker
  // built that view.
  static QWidget* Window(const Tgridform& form) { return static_cast<QWidget*>(form.Handle()); }
  template <class T>
  static T* Child(const Tgridform& form, const char* name) {
    // findChild searches by objectName through all descendants and gives null when no child has
    // that name and type, which the tests assert on.
    return Window(form)->findChild<T*>(name);
  }
  // A list with its headings, two members, a heading row between them.
  Tgridform& List(QWidget* owner = nullptr) {
    // Grid row 0 holds the headings, row 1 the first member, row 2 is marked as a heading row and
    // left empty, and row 3 holds the second member; the status and GridShow come last, so the
    // window is shown already filled.
    GridOpen(owner, W("medlvorp: medlemsrapport: Kalix OK"));
    GridPut("Lnr");
    GridPut("Efternamn");
    GridPut(W("Förnamn"));
    GridLine("");
    GridPut("1");
    GridPut(W("Åberg"));
    GridLine("Eva");
    GridMarkHead();
    GridLine("");
    GridPut("2");
    GridPut("Berg");
    GridLine("Per");
    GridStatus("Antal:   2");
    GridShow();
    return *GridFilling();
  }
};

TEST_F(QtGridFormTest, TheWindowShowsTheCaptionTheButtonsAndTheStatus) {
  Tgridform& form = List();
  QWidget* window = Window(form);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_FALSE(window->isModal());
  EXPECT_EQ(window->windowTitle(), QString::fromUtf8("medlvorp: medlemsrapport: Kalix OK"));
  EXPECT_GE(window->width(), 625);
  EXPECT_GE(window->height(), 526);
  struct Button {
    const char* name;
    const char* caption;
    const char* hint;
  };
  // Each button is found by its object name; the jpg and close buttons have no hint, so their tool
  // tips must be empty.
  for (const Button& b : {Button{"printBtn", "skriv", "utskrift med windows utskriftsrutiner"},
                          Button{"bnHtm", "htm", "exportera till htm-fil för publicering på weben"},
                          Button{"bnXml", "xml/xslt", "exportera till xml/xsl filer för publicering på weben och/eller "
                                                      "för att hantera i xml applikationer"},
                          Button{"bnPdf", "pdf", "exportera till acrobat reader pdf filer för publicering på weben"},
                          Button{"bnJpg", "jpg", ""}, Button{"BitBtn1", "stäng", ""}}) {
    auto* button = Child<QPushButton>(form, b.name);
    ASSERT_NE(button, nullptr) << b.name;
    EXPECT_EQ(button->text(), QString::fromUtf8(b.caption));
    EXPECT_EQ(button->toolTip(), QString::fromUtf8(b.hint));
  }
  EXPECT_TRUE(Child<QPushButton>(form, "BitBtn1")->isDefault());
  EXPECT_EQ(Child<QLabel>(form, "status")->text(), "Antal:   2");
}

TEST_F(QtGridFormTest, TheFixedRowAndColumnStayAsHeadersAndTheWidthsAreTheGrids) {
  Tgridform& form = List();
  const GridDocument& grid = form.Grid();
  auto* table = Child<QTableView>(form, "estringgrid");
  ASSERT_NE(table, nullptr);
  // Grid row 0 and column 0 become the table's headers, so the model is one smaller each way and
  // model cell (r, c) is grid cell (r + 1, c + 1); cells keep their padding blanks, hence
  // trimmed().
  EXPECT_EQ(table->model()->rowCount(), grid.RowCount() - 1);
  EXPECT_EQ(table->model()->columnCount(), grid.ColCount() - 1);
  EXPECT_EQ(table->model()->headerData(0, Qt::Horizontal).toString().trimmed(), "Efternamn");
  EXPECT_EQ(table->model()->headerData(0, Qt::Vertical).toString().trimmed(), "1");
  // Model row 1 is grid row 2, which was marked and left empty, yet it shows the heading texts:
  // "Lnr" in its header and "Förnamn" in its second column.
  EXPECT_EQ(table->model()->headerData(1, Qt::Vertical).toString().trimmed(), "Lnr");  // the heading row
  EXPECT_EQ(table->model()->data(table->model()->index(0, 0)).toString().trimmed(), QString::fromUtf8("Åberg"));
  EXPECT_EQ(table->model()->data(table->model()->index(1, 1)).toString().trimmed(), QString::fromUtf8("Förnamn"));
  // The vertical header takes grid column 0's width and model column c - 1 takes grid column c's
  // width, checked over every column.
  EXPECT_EQ(table->verticalHeader()->width(), grid.ColWidth(0));
  for (int c = 1; c < grid.ColCount(); ++c) EXPECT_EQ(table->columnWidth(c - 1), grid.ColWidth(c)) << c;
  // Texts are measured in the grid's font: a wide text gives a wide column.
  EXPECT_GT(grid.ColWidth(1), grid.ColWidth(0));
  // The user widens a column: the grid's width follows.
  table->horizontalHeader()->resizeSection(1, 300);
  // Section 1 of the horizontal header is grid column 2, because of the one-column shift.
  EXPECT_EQ(grid.ColWidth(2), 300);
}

TEST_F(QtGridFormTest, AHeadingRowIsPaintedInTheFixedColour) {
  Tgridform& form = List();
  auto* table = Child<QTableView>(form, "estringgrid");
  const QImage picture = table->viewport()->grab().toImage();
  auto colour_at = [&](int row, int col) {
    const QRect cell = table->visualRect(table->model()->index(row, col));
    // The colour is sampled 2 pixels inside the cell's bottom-right corner, away from the text and
    // the cell borders; model row 1 is the marked grid row 2, and model row 2 is an ordinary row.
    return picture.pixelColor(cell.right() - 2, cell.bottom() - 2);
  };
  EXPECT_EQ(colour_at(1, 1), table->palette().color(QPalette::Button));  // grid row 2, marked
  EXPECT_EQ(colour_at(2, 1), table->palette().color(QPalette::Base));
}

TEST_F(QtGridFormTest, TheButtonsActOnTheirOwnWindow) {
  Tgridform& form = List();
  Child<QPushButton>(form, "bnJpg")->click();
  EXPECT_EQ(Child<QLabel>(form, "status")->text(), QString::fromUtf8("ännu ej implementerat"));
  // Choose gives the path that the next export is written to; the htm file must hold "Å" as an
  // HTML entity, and the file dialog must have been opened with this form's window as its owner.
  const std::string path = Choose("lista.htm");
  Child<QPushButton>(form, "bnHtm")->click();
  EXPECT_NE(test::ReadFile(path).find(" &Aring;berg   "), std::string::npos);
  ASSERT_FALSE(services.files.asked.empty());
  EXPECT_EQ(services.files.asked.back().owner, form.Handle());
  // "stäng" hides the window but keeps the form, so Show brings back the same widget.
  Child<QPushButton>(form, "BitBtn1")->click();
  EXPECT_FALSE(Window(form)->isVisible());
  EXPECT_FALSE(form.Visible());
  form.Show();
  EXPECT_TRUE(Window(form)->isVisible());
}

TEST_F(QtGridFormTest, TheWindowGoesWithItsOwner) {
  auto owner = std::make_unique<QWidget>();
  Tgridform& first = List(owner.get());
  EXPECT_EQ(Window(first)->parentWidget(), owner.get());
  // QPointer goes null when its widget is deleted, which shows that deleting the owner also
  // deleted this child window.
  QPointer<QWidget> first_window = Window(first);
  List(owner.get());
  List(nullptr);
  ASSERT_EQ(GridForms().size(), 3u);
  // Deleting the owner removes both of its forms from GridForms; only the form without an owner is
  // left, and it becomes the target of the fill calls again, so GridStatus afterwards acts on it.
  owner.reset();
  EXPECT_EQ(first_window, nullptr);
  ASSERT_EQ(GridForms().size(), 1u);  // the one without an owner stays
  EXPECT_EQ(GridFilling(), GridForms().front());
  GridStatus("efter");
}

// The window opens over its owner, fitted onto the screen with the frame
// the platform gives it: an owner low on the screen does not take it past
// the bottom edge, and at a scale whose smallest window is higher than the
// screen it is as high as the screen allows, its button row and status
// line in view.
TEST_F(QtGridFormTest, TheWindowOpensWhollyOnTheScreenOverAnOwnerLowOnIt) {
  const ScopedScreenFit fitting;
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  QWidget owner;
  owner.resize(400, 200);
  // The owner's top edge is 210 pixels above the bottom of the available area, so a window opened
  // over it would run past that edge unless it is fitted.
  owner.move(area.left() + 100, area.bottom() - 210);
  owner.show();
  // Lets the owner's show and move take effect before the grid windows are placed over it.
  QCoreApplication::processEvents();
  for (const int scale : {100, 200}) {
    SCOPED_TRACE(scale);
    FormScale = static_cast<std::int16_t>(scale);
    Tgridform& form = List(&owner);
    QWidget* window = Window(form);
    QCoreApplication::processEvents();
    // frameGeometry includes the platform's frame, so it is the frame, not only the client area,
    // that must fit inside the area.
    EXPECT_TRUE(area.contains(window->frameGeometry()))
        << window->frameGeometry().bottom() << " below " << area.bottom();
    for (const char* kept : {"BitBtn1", "StatusBar1"}) {
      auto* w = Child<QWidget>(form, kept);
      ASSERT_NE(w, nullptr) << kept;
      // Maps each kept widget's top-left corner into window coordinates and checks that its whole
      // rectangle lies inside the window.
      EXPECT_TRUE(window->rect().contains(QRect(w->mapTo(window, QPoint(0, 0)), w->size()))) << kept;
    }
    window->hide();
  }
}

}  // namespace
}  // namespace medl
