// The "visningar" menu of the main window over a real club in a temporary
// home: each item opens its pick lists (played by a scripted user) and
// fills a grid window; and once through the real menu of the Qt window,
// which opens a real grid window.
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QTableView>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/codepage.h"
#include "base/emsgtxt.h"
#include "base/esmall.h"
#include "base/glodefs.h"
#include "base/services.h"
#include "base/userdirs.h"
#include "forms/bases/epickform32.h"
#include "forms/grid/egridform.h"
#include "forms/grid/egridformview.h"
#include "kit/clubdbfixture.h"
#include "kit/processtest.h"
#include "kit/qtapp.h"
#include "kit/testservices.h"
#include "support/fakemainview.h"
#include "support/testsupport.h"
#include "windows/gufilterform.h"
#include "windows/gumainform.h"
#include "windows/gumainformview.h"
#include "windows/gusorterform.h"
#include "windows/modelclubdata.h"

namespace medl {
namespace {

// The pick dialogs as a user plays them: the filter dialog with every fee
// category ticked, the sort dialog as it opens, every line picked.
class ScriptedPicks {
 public:
  ScriptedPicks()
      : filter_([](TFilterDlg& d) {
          d.rgFilter = TFilterDlg::kKategorier;
          d.cbChecked.fill(true);
          d.BitBtn1Click();
        }),
        sort_([](TsorterDlg& d) { d.BitBtn1Click(); }),
        pick_([this](TEPickForm& d) {
          lines.clear();
          for (int i = 0; i < d.Count(); ++i) lines.push_back(Cp1252ToUtf8(d.Line(i)));
          captions.push_back(Cp1252ToUtf8(d.xname.str()));
          d.allbtnClick();
          d.okBtnClick();
        }) {}
  std::size_t Filters() const { return filter_.shown; }
  std::size_t Sorts() const { return sort_.shown; }

  std::vector<std::string> lines;     // of the last pick dialog
  std::vector<std::string> captions;  // of every pick dialog

 private:
  ScopedViewScript<TFilterDlg> filter_;
  ScopedViewScript<TsorterDlg> sort_;
  ScopedViewScript<TEPickForm> pick_;
};

std::int32_t AddMember(const std::string& last, const std::string& first, const std::string& aktiv,
                       const std::string& persnr) {
  ClearMedlRec();
  CurMedl.lastname = W(last);
  CurMedl.firstname = W(first);
  CurMedl.aktiv = aktiv;
  CurMedl.persnr = persnr;
  std::int32_t n = 0;
  MedlStore(true, n);
  EXPECT_GT(n, 0);
  return n;
}

persanmRec Entry(std::int32_t rec, const std::string& first, const std::string& last, std::int16_t plats,
                 std::uint8_t mark = 0) {
  persanmRec s;
  s.prec = static_cast<std::int16_t>(rec);
  s.firstname = W(first);
  s.lastname = W(last);
  s.klass = "H21";
  s.plats = plats;
  s.mark = mark;
  return s;
}

void AddCompetition(const std::string& date, const std::string& name, std::vector<persanmRec> entries) {
  ClearAnmRec();
  CurAnm.tDatum = date;
  CurAnm.Tvl = W(name);
  CurAnm.Arr = "OK Linne";
  CurAnm.iDatum = "Onsdag  20" + date;
  CurAnm.eDatum = "Fredag  20" + date;
  for (std::size_t i = 0; i < entries.size(); ++i) CurAnm.persAnm[static_cast<int>(i) + 1] = entries[i];
  CurAnm.Sum.no = static_cast<std::int16_t>(entries.size());  // as the entry grid counts them
  std::int32_t n = 0;
  AnmStore(true, n);
  EXPECT_GT(n, 0);
}

// A club in the data folder of a home of its own: three members (one
// without a class) and, on 2024-05-16, a past competition with results, a
// coming one with an entry and a coming one without.
void MakeClub(const std::string& data) {
  std::filesystem::create_directories(data);
  Konfig.AppDataDir[kThisAppNr].assign(data);
  ASSERT_TRUE(InitRecords());
  CreateRegisterFile();
  OpenRegister();
  ClearInfoRec();
  CurInfo.Klubb = "OK Orion";
  std::int32_t club = 0;
  ClubStore(true, club);
  CreateMemberFile();
  const std::int32_t alm = AddMember("Alm", "Bo", "H21", "900101-1111");
  const std::int32_t berg = AddMember("Berg", "Eva", "D16", "750101-2222");
  AddMember("Ceder", "Lo", "", "800101-3333");
  CurInfo.anmval = 2;
  OpenCompetitionFiles(true);
  AddCompetition("24-04-10", "Vår", {Entry(alm, "Bo", "Alm", 1, 3), Entry(berg, "Eva", "Berg", -5)});
  AddCompetition("24-06-10", "Sommar", {Entry(alm, "Bo", "Alm", 0)});
  AddCompetition("24-07-01", "Juli", {});
  CloseMemberFile();
  CloseRegister();
  DoneRecords();
}

class ScreenCommandsTest : public test::ProcessTest {
 protected:
  void SetUp() override {
    ResetProcess();
    SetViewMaker<Tgridform>({});  // headless grid windows, whatever ran before
    services_.clock.Set({2024, 5, 16, 4, 8, 30, 5, 0});
    SetUserFolders(root_.File("config"), root_.File("docs"));
    MakeClub(root_.File("docs/Vorp/data"));
    ResetProcess();
  }
  void TearDown() override {
    Stop();
    ResetProcessState();
    SetUserFolders("", "");
    ResetProcess();
  }
  static void ResetProcess() {
    ResetProcessState();
    FormScale = 100;
  }
  void Start() {
    view_ = std::make_unique<test::FakeMainView>();
    data_ = std::make_unique<ModelClubData>();
    form_ = std::make_unique<TMainForm>(*view_, *data_);
    form_->FormCreate();
    form_->Command("v00");
    form_->Command("s02");
    ASSERT_EQ(MedlCount(), 3);
    ASSERT_EQ(AnmCount(), 3);
  }
  void Stop() {
    if (!form_) return;
    form_->FormDestroy();
    form_.reset();
  }

  // The cells of row r of the newest grid window, without their padding.
  static std::vector<std::string> Row(int r) {
    const GridDocument& grid = GridFilling()->Grid();
    std::vector<std::string> cells;
    for (int c = 0; c < grid.ColCount(); ++c) {
      const std::string& cell = grid.Cell(c, r);
      if (cell.empty()) break;
      cells.push_back(Cp1252ToUtf8(cell.substr(1, cell.size() - 4)));
    }
    return cells;
  }

  test::TempDir root_;
  ::medl::test::KeptWorkingDirectory kept_cwd_;  // the working folder put back
  ScopedTestServices services_;
  std::unique_ptr<test::FakeMainView> view_;
  std::unique_ptr<ModelClubData> data_;
  std::unique_ptr<TMainForm> form_;
};

TEST_F(ScreenCommandsTest, EveryItemOpensItsPickAndFillsAGridWindowOwnedByTheMainWindow) {
  Start();
  struct Case {
    const char* item;
    const char* title;  // of the window's caption
    std::size_t filters, sorts;
    std::vector<std::string> pick_lines;  // the first words of the lines offered
    int row;                              // a row of the list and its cells
    std::vector<std::string> cells;
  };
  const std::vector<Case> cases = {
      {"medlemslista2", "medlemsrapport", 1, 1, {"Alm", "Berg", "Ceder"}, 3,
       {"9999", "Ceder", "Lo", "", "", "", "", "", "800101-3333", "", "ZZ", "", " ", " ", "", " ", " "}},
      {"klasskontroll2", "klasskontroll", 0, 0, {"Alm", "Berg"}, 1,
       {"9999", "Eva Berg", "D16", "750101-2222", "\"Fel ålder i klassbeteckningen\""}},
      {"fullanmlningsrapport1", "anmälningar", 0, 1, {"Alm", "Berg"}, 1,
       {"24-04-10", "Vår", "OK Linne", "H21", "1 [0] ", "000:00  G [000:00](000:00)", "", "", "", "  80.00", "  ",
        "", "", ""}},
      {"mrkestagning2", "erövrade märken", 0, 0, {"Alm", "Berg"}, 3, {"Guld", "Bo Alm"}},
      {"inbjudningar2", "aktuella tävlingsinbjudningar", 0, 0, {"2024-06-10", "2024-07-01"}, 2,
       {"24-07-01", "Juli", "OK Linne"}},
      {"anmlningar2", "aktuella tävlingsinbjudningar och anmälningar", 0, 0, {"2024-06-10", "2024-07-01"}, 2,
       {"", "H21 Bo Alm"}},
      {"resultat2", "tävlingsresultat", 0, 0, {"2024-04-10"}, 3, {"", "H21 Eva Berg", "godkänd"}},
      {"resultatbrs2", "resultatbörs", 0, 0, {"2024-04-10", "2024-06-10"}, 1,
       {"24-04-10", "Vår", "OK Linne", "", "H21", "Bo Alm", "  1 G  "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    ScriptedPicks user;
    ASSERT_TRUE(form_->State(c.item).enabled);
    const std::size_t before = GridForms().size();
    form_->Command(c.item);
    ASSERT_EQ(GridForms().size(), before + 1);
    const Tgridform& grid = *GridFilling();
    EXPECT_TRUE(grid.Visible());
    EXPECT_EQ(grid.Owner(), form_->Owner());
    EXPECT_EQ(Cp1252ToUtf8(grid.Caption()), "KalpEx64: " + std::string(c.title) + ": OK Orion 2024-05-16");
    EXPECT_EQ(user.Filters(), c.filters);
    EXPECT_EQ(user.Sorts(), c.sorts);
    ASSERT_EQ(user.lines.size(), c.pick_lines.size());
    for (std::size_t i = 0; i < c.pick_lines.size(); ++i)
      EXPECT_EQ(user.lines[i].rfind(c.pick_lines[i], 0), 0u) << user.lines[i];
    std::vector<std::string> row = Row(c.row);
    ASSERT_GE(row.size(), c.cells.size());
    row.resize(c.cells.size());  // the cells the case names
    EXPECT_EQ(row, c.cells);
  }
  EXPECT_EQ(ParkedFilters(), 0);
  // The windows go with their owner.
  FreeGridForms(form_->Owner());
  EXPECT_TRUE(GridForms().empty());
}

TEST_F(ScreenCommandsTest, ThePickDialogsAreTitledForMembersAndCompetitions) {
  Start();
  ScriptedPicks user;
  form_->Command("klasskontroll2");
  form_->Command("resultatbrs2");
  EXPECT_EQ(user.captions, (std::vector<std::string>{"Välj medlem(mar)", "Välj tävling(ar)"}));
}

TEST_F(ScreenCommandsTest, ACancelledPickLeavesNoWindowAndTheClubsFilterAsItWas) {
  Start();
  CurInfo.xfilter[2] = true;
  ScopedViewScript<TEPickForm> user([](TEPickForm& d) { d.cancelBtnClick(); });
  for (const char* item : {"klasskontroll2", "fullanmlningsrapport1", "mrkestagning2", "resultat2"}) {
    ScopedViewScript<TsorterDlg> sort([](TsorterDlg& d) { d.BitBtn1Click(); });
    form_->Command(item);
  }
  EXPECT_EQ(user.shown, 4u);
  EXPECT_TRUE(GridForms().empty());
  EXPECT_TRUE(CurInfo.xfilter[2]);
  EXPECT_FALSE(CurInfo.xfilter[1]);
  EXPECT_EQ(ParkedFilters(), 0);
}

// The real main window on the offscreen platform: "visningar" >
// "medlemmar" > "medlemslista" opens a real grid window over it.
TEST_F(ScreenCommandsTest, TheMemberListChosenInTheRealMenuOpensARealGridWindow) {
  QApplication& app = test::App();
  SetViewMaker<Tgridform>(MakeQtGridView);
  {
    ModelClubData data;
    MainWindow window(data);
    window.show();
    window.Action("v00")->trigger();
    window.Action("s02")->trigger();
    QAction* item = window.Action("medlemslista2");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), "medlemslista");
    ASSERT_TRUE(item->isEnabled());
    {
      ScriptedPicks user;
      item->trigger();
    }
    ASSERT_EQ(GridForms().size(), 1u);
    Tgridform& grid = *GridForms().front();
    auto* shown = static_cast<QWidget*>(grid.Handle());
    ASSERT_NE(shown, nullptr);
    for (int i = 0; i < 5; ++i) app.processEvents();
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(shown->parentWidget(), &window);
    EXPECT_EQ(shown->windowTitle().toStdString(), "KalpEx64: medlemsrapport: OK Orion 2024-05-16");
    auto* table = shown->findChild<QTableView*>();
    ASSERT_NE(table, nullptr);
    // Row 0 is the grid's header; the members follow.
    EXPECT_EQ(table->model()->rowCount(), grid.Grid().RowCount() - 1);
    EXPECT_EQ(grid.Grid().Cell(1, 1), " Alm   ");
    test::Screenshot(*shown, "medlemslista");
    window.Action("avsluta1")->trigger();
  }
  EXPECT_TRUE(GridForms().empty());  // gone with the main window
  SetViewMaker<Tgridform>({});
}

}  // namespace
}  // namespace medl
