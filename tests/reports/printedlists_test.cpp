// Every list of the "rapporter" menu that a printout set-up lays out, over a
// small season of long names, printed to PDF with each of the printout
// set-ups 1 to 4 as a new configuration makes them, and read back with
// pdftotext: no word of a line starts before the end of the one before it,
// none stands past the printable area of its page, and in the Courier
// set-ups every word of the normal font stands on its character cells (a
// line too long for the page goes on below at its column).
#include <gtest/gtest.h>

#include <QPageLayout>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/codepage.h"
#include "base/glodefs.h"
#include "base/prsetup.h"
#include "forms/print/printsurface.h"
#include "forms/qt/qtprinters.h"
#include "forms/qt/qtprintsurface.h"
#include "kit/qtapp.h"
#include "model/guanmfile.h"
#include "model/gubuffers.h"
#include "model/gudefaults.h"
#include "model/gumedlfile.h"
#include "reports/guprinta.h"
#include "reports/gulistanm.h"
#include "reports/gulistklass.h"
#include "reports/gulistmedl.h"
#include "reports/gutvlprint.h"
#include "listtest.h"
#include "support/pdfwords.h"
#include "support/scopedpicks.h"
#include "support/testsupport.h"

namespace medl {
namespace {

// Every competition of the season picked, in key order, as the user does
// with "&Alla" and OK.
class EverySeasonCompetition : public TEPick {
 public:
  static std::unique_ptr<TEPick> Make() {
    std::unique_ptr<EverySeasonCompetition> pick(new EverySeasonCompetition());
    pick->Init(nullptr, "tävlingar", 0, true, false);
    return pick;
  }
  allStrng FormPickStr() override { return allStrng(CurAnm.Arr.view()); }
  void FixtSelect(FixtRtnTypes mode, std::string_view key, std::int32_t& rc, bool& found, bool& eof) override {
    AnmSeek(mode, key, rc, found, eof);
  }
  void PickDlg() override { OkExecute = true; }

 private:
  EverySeasonCompetition() = default;
};

struct PrintedList {
  const char* name;
  std::function<void(WindowHandle)> print;
  // Every text at a character column; the result exchange sets its date and
  // places to end at the right edge of the print column.
  bool in_cells = true;
};

// Members whose names fill their fields, competitions of long organisers
// and names, with licence numbers, a team competition, list fees, extras,
// late entries, start times, results and badges; some competitions held
// before today (2024-05-16), some to come.
class PrintedLists : public test::ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    test::App();
    CurInfo.Lnr = "01";
    CurInfo.Klubb = W("Orienteringsklubben Ärlan Umeå");
    const char* lines[3][4] = {{"OK Ärlan, c/o Öhrström", "Storgatan 114 lgh 1102", "903 27  Umeå", "090-12 34 56"},
                               {"Startlistor: Åsa Öberg", "Björkvägen 12 B", "907 40  Umeå", "070-987 65 43"},
                               {"Resultat: Per Wåhlin", "Lärkstigen 7", "905 95  Umeå", "070-123 45 67"}};
    TAdress* blocks[3] = {&CurInfo.adress, &CurInfo.adressS, &CurInfo.adressR};
    for (int b = 0; b < 3; ++b)
      for (int i = 1; i <= 4; ++i) (*blocks[b])[i] = W(lines[b][i - 1]);
    const char* names[][2] = {{"Lindqvist-Johansson", "Mikael"}, {"Lindqvist-Johansson", "Ingrid"},
                              {"Lindqvist-Johansson", "Anders"}, {"Lindqvist-Johansson", "Karin"},
                              {"Wåhlin", "Åsa"},                 {"Öberg", "Örjan"}};
    for (const auto& [last, first] : names) {
      const std::int32_t n = test::AddRunner(W(last), W(first), "H21AL", "780101-1234",
                                             "0" + std::to_string(100 + static_cast<int>(members_.size())));
      CurMedl.tfn = "070-598 83 85";
      CurMedl.adress = "Storgatan 106";
      CurMedl.bricknummersi = 378219;
      CurMedl.bricknummerem = 929891;
      CurMedl.ranking = 8202;
      MedlUpdate(n);
      members_.push_back(n);
    }
    user_.order = members_;  // every member picked
    Competition("24-05-04", W("OK Kolmården & Norrköpings OK"), W("Östgötamästerskap medeldistans"), false, false);
    Competition("24-05-11", W("Lunds OK & Höörs OK"), "Natt-OL", true, false);
    Competition("24-05-12", W("IFK Göteborg Orientering"), W("Höstkavlen stafett"), false, true);
    Competition("24-06-02", W("OK Österåker-Vallentuna"), W("Vårsprinten"), true, false);
  }

  void Competition(const std::string& date, const std::string& arr, const std::string& tvl, bool licence,
                   bool team) {
    ClearAnmRec();
    CurAnm.tDatum = date;
    CurAnm.Arr = arr;
    CurAnm.Tvl = tvl;
    CurAnm.Dag = W("Lördag");
    CurAnm.aDatum = W("Måndag  2024-05-01");
    CurAnm.iDatum = "Onsdag  2024-05-08";
    CurAnm.eDatum = "Fredag  2024-05-10";
    const char* address[4] = {"Box 1234", "Tävlingsledare Åsa Öhr", "221 00  Lund", "046-12 34 56"};
    for (int i = 1; i <= 4; ++i) CurAnm.adress[i] = W(address[i - 1]);
    CurAnm.pgiro = "12 34 56-7";
    CurAnm.avgo = 80;
    CurAnm.startlista = 15;
    CurAnm.resultatlista = 20;
    for (int k = 1; k <= 3; ++k) CurAnm.logi[k] = 250 - 70 * k;
    CurAnm.licens = licence;
    CurAnm.vakthund = !licence;
    for (std::size_t i = 0; i < members_.size(); ++i) {
      persanmRec& slot = CurAnm.persAnm[static_cast<int>(i) + 1];
      MedlSeek(RcRtn, "", members_[i], found_, eof_);
      slot.prec = static_cast<std::int16_t>(members_[i]);
      slot.lastname = CurMedl.lastname;
      slot.firstname = CurMedl.firstname;
      slot.klass = "H21AL";
      slot.avgflag = fee::kOther;
      slot.eavgflag = i % 3 == 0 ? fee::kLate : fee::kOrdinary;
      for (int k = 1; k <= 3; ++k) slot.logi[k] = (i + k) % 2 == 0;
      slot.stid = 11 * 3600 + 120 * static_cast<int>(i);
      slot.plats = static_cast<std::int16_t>(i == 5 ? -1 : 20 + i);
      slot.startande = 140;
      slot.segrtid = 1800;
      slot.ltid = 3000 + 61 * static_cast<int>(i);
      slot.bansize = 5500;
      slot.mark = 7;  // every member a youth gold: one badge, six names
    }
    if (team) {
      for (int r = 1; r <= 3; ++r) {
        CurLag.L[r].antal = static_cast<std::int16_t>(r);
        CurLag.L[r].namn = r == 1 ? "H21 Lindqvist-Johansson m.fl." : W("D21 Öberg, Åberg, Ängström");
        CurLag.L[r].avgift = 450;
        CurLag.L[r].plats = static_cast<std::int16_t>(r);
        CurLag.L[r].startande = 30;
        CurLag.L[r].segrtid = 5400;
        CurLag.L[r].ltid = 5400 + 60 * r;
      }
      LagTotals();
    }
    AnmFeeTotals(1);
    std::int32_t n = 0;
    AnmStore(true, n);
    ASSERT_TRUE(IsamOK) << tvl;
  }

  // Prints the list to PDF with printout set-up n; the files it wrote.
  std::vector<std::string> Print(int n, int list_number, const PrintedList& list) {
    const std::string folder = dir_.path() + "/pdf-" + std::to_string(n) + "-" + std::to_string(list_number);
    std::filesystem::create_directories(folder);
    SetPrintToPdfFolder(folder);
    list.print(owner_);
    ClearPrintToPdfSetting();
    std::vector<std::string> files;
    for (int i = 1; test::Exists(folder + "/" + NextName(i)); ++i) files.push_back(folder + "/" + NextName(i));
    return files;
  }
  static std::string NextName(int i) {
    char name[32];
    std::snprintf(name, sizeof name, "utskrift-%04d.pdf", i);
    return name;
  }

  test::PickPlayer user_;
  test::ScopedMedlPickMaker members_picked_{user_.Maker()};
  test::ScopedAnmPickMaker competitions_picked_{
      [](WindowHandle, std::string_view, const AnmPickOptions&) -> std::unique_ptr<TEPick> {
        return EverySeasonCompetition::Make();
      }};
  std::vector<std::int32_t> members_;
  bool found_ = false, eof_ = false;
};

TEST_F(PrintedLists, NoWordStandsOverAnotherOrPastThePrintableAreaWithAnyPrintoutSetup) {
  const std::vector<PrintedList> lists = {
      {"inbjudningar", [](WindowHandle o) { PrintTvlLista(o, tvlkind::kInvitations); }},
      {"anmälningar", [](WindowHandle o) { PrintTvlLista(o, tvlkind::kEntries); }},
      {"resultat", [](WindowHandle o) { PrintTvlLista(o, tvlkind::kResults); }},
      {"anmälningsbrev", [](WindowHandle o) { PrintAnmBrev(o); }},
      {"resultatbörs", [](WindowHandle o) { PrintResultatBors(o); }, false},
      {"medlemslista 1", [](WindowHandle o) { PrintMedlLista(o, 1); }},
      {"medlemslista 2", [](WindowHandle o) { PrintMedlLista(o, 2); }},
      {"klasskontroll", [](WindowHandle o) { PrintKlassKontroll(o); }},
      {"anmälningsblankett", [](WindowHandle o) { PrintAnmBlankett(o); }},
      {"full anmälningsrapport", [](WindowHandle o) { PrintMedlAnmRapport(o, anmrapport::kFull); }},
      {"antal anmälningar", [](WindowHandle o) { PrintMedlAnmRapport(o, anmrapport::kCount); }},
      {"märkestagning", [](WindowHandle o) { PrintMarken(o); }},
  };
  PrinterSetupRec printer;
  ASSERT_TRUE(getdefdevmode(printer));
  SetPrintSurfaces(&QtSurfaces());
  for (int n = 1; n <= 4; ++n) {
    CurPrEnv = DefaultPrEnv(n, printer);
    // The printable area as the PDF printer lays it out, in points.
    const std::optional<QPageLayout> layout = PdfPageLayout(CurPrEnv.Printer);
    ASSERT_TRUE(layout);
    const QRectF area = QRectF(layout->paintRectPixels(1200)).adjusted(-0.5, -0.5, 0.5, 0.5);
    const double left = area.left() * 72 / 1200, top = area.top() * 72 / 1200;
    const double right = area.right() * 72 / 1200, bottom = area.bottom() * 72 / 1200;
    const bool courier = CurPrEnv.Printer.MediumFont.Name.str() == "Courier New";
    const double cell = 0.6 * CurPrEnv.Printer.MediumFont.Size;  // a character of the normal font, in points
    for (const PrintedList& list : lists) {
      const std::string where = Cp1252ToUtf8(DefaultPrEnvName(n)) + ", " + list.name;
      const std::vector<std::string> files = Print(n, static_cast<int>(&list - lists.data()), list);
      ASSERT_FALSE(files.empty()) << where << ": " << Cp1252ToUtf8(MsgBuf.str());
      int words = 0, reported = 0;
      for (const std::string& file : files) {
        for (const std::vector<test::PdfWord>& page : test::PdfPages(file)) {
          words += static_cast<int>(page.size());
          for (const auto& [before, after] : test::WordsOverWords(page)) {
            if (reported++ < 3)
              ADD_FAILURE() << where << " page " << after.page << ": \"" << after.text << "\" at " << after.x_min
                            << " starts before \"" << before.text << "\" ends at " << before.x_max;
          }
          // In Courier every word of the normal font stands on its cells.
          if (courier && list.in_cells) {
            for (const test::PdfWord& w : test::WordsOffTheCells(page, cell)) {
              if (reported++ < 3)
                ADD_FAILURE() << where << " page " << w.page << ": \"" << w.text << "\" at " << w.x_min
                              << " stands off the character cells of " << cell << " pt";
            }
          }
          for (const test::PdfWord& w : page) {
            if (w.x_min < left || w.x_max > right || w.y_min < top || w.y_max > bottom) {
              if (reported++ < 3)
                ADD_FAILURE() << where << " page " << w.page << ": \"" << w.text << "\" from " << w.x_min << " to "
                              << w.x_max << " stands past the printable area " << left << " to " << right;
            }
            // A label and what follows it are two words.
            if (w.text.rfind(Cp1252ToUtf8(W("Anmälda:")), 0) == 0) {
              EXPECT_EQ(w.text, Cp1252ToUtf8(W("Anmälda:"))) << where;
            }
          }
        }
      }
      EXPECT_GT(words, 0) << where;
    }
  }
  SetPrintSurfaces(nullptr);
}

}  // namespace
}  // namespace medl
