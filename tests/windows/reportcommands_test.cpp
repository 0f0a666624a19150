// The printed competition commands of the "rapporter" menu, and the
// printout of a grid window, chosen through the main window's controller
// over a filled club: every item prints through the PDF printer, and qpdf
// and pdftotext read the files back.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/codepage.h"
#include "base/glodefs.h"
#include "clubhometest.h"
#include "forms/bases/epickform32.h"
#include "forms/grid/egridform.h"
#include "forms/pdfcheck.h"
#include "forms/print/printsurface.h"
#include "forms/qt/qtprinters.h"
#include "kit/qtapp.h"
#include "model/gubuffers.h"
#include "support/pdfwords.h"
#include "support/testsupport.h"
#include "windows/gusorterform.h"
#include "windows/printserver.h"

namespace medl {
namespace {

using test::RunTool;
using test::ShellQuote;

class ReportCommandsTest : public test::ClubHomeTest {
 protected:
  void SetUp() override {
    test::App();
    ClubHomeTest::SetUp();
    NewHome("alfa", W("Järfälla OK"));
    // A competition held before today, with a result.
    ClearAnmRec();
    CurAnm.tDatum = "24-05-05";
    CurAnm.Tvl = "Majsprinten";
    CurAnm.Arr = "Sprint OK";
    CurAnm.Dag = W("Söndag");
    CurAnm.eDatum = "Onsdag  2024-05-01";
    persanmRec e = test::Entry(1, "D21", 3, 0, 100, 0);
    e.plats = 1;
    e.mark = 3;
    e.startande = 9;
    e.ltid = 1500;
    e.segrtid = 1500;
    CurAnm.persAnm[1] = e;
    test::StoreCompetition();
    form_->UpdateMenus();
    pdf_ = dir_.File("pdf");
    // The Qt surfaces, every job twinned with Qt's PDF writer.
    twins_ = std::make_unique<test::TwinSurfaces>(dir_.File("pdf-qt"), pdf_);
    SetPrintSurfaces(twins_.get());
    SetPrintToPdfFolder(pdf_);
  }
  void TearDown() override {
    test::ExpectTwinsAgree(pdf_, dir_.File("pdf-qt"));
    SetPrintSurfaces(nullptr);
    ClearPrintToPdfSetting();
    ClubHomeTest::TearDown();
  }

  // Chooses the item with every competition of its pick list picked; the
  // PDF files it wrote, each found sound by qpdf, as pdftotext reads them.
  std::vector<std::string> Print(const char* item) {
    std::vector<std::string> texts;
    EXPECT_TRUE(form_->State(item).enabled) << item;
    const std::size_t before = Files().size();
    ScopedViewScript<TEPickForm> user([](TEPickForm& d) {
      EXPECT_EQ(d.xname, W("Välj tävling(ar)"));
      d.allbtnClick();
      d.okBtnClick();
    });
    form_->Command(item);
    EXPECT_EQ(user.shown, 1u) << item;
    const std::vector<std::string> files = Files();
    for (std::size_t i = before; i < files.size(); ++i) {
      int status = -1;
      const std::string check = RunTool("qpdf --check " + ShellQuote(files[i]) + " 2>&1", &status);
      EXPECT_EQ(status, 0) << files[i] << "\n" << check;
      texts.push_back(RunTool("pdftotext -layout " + ShellQuote(files[i]) + " -"));
    }
    return texts;
  }
  std::vector<std::string> Files() const {
    std::vector<std::string> files;
    if (!std::filesystem::exists(pdf_)) return files;
    for (const auto& entry : std::filesystem::directory_iterator(pdf_)) files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    return files;
  }
  // The PDF files written since `before` files were there.
  std::vector<std::string> FilesSince(std::size_t before) const {
    std::vector<std::string> files = Files();
    files.erase(files.begin(), files.begin() + static_cast<std::ptrdiff_t>(std::min(before, files.size())));
    return files;
  }
  // Every word of the files stands left of the page's unprintable border
  // on the right; the words named are among them.
  static void ExpectInsideThePage(const std::vector<std::string>& files, const std::vector<std::string>& named) {
    const double border = kPdfUnprintableMm / 25.4 * 72;
    std::vector<test::PdfWord> all;
    for (const std::string& file : files) {
      SCOPED_TRACE(file);
      const std::vector<test::PdfWord> words = test::PdfWords(file);
      ASSERT_FALSE(words.empty());
      EXPECT_NEAR(words.front().page_width, 210 / 25.4 * 72, 1.0);  // A4, portrait
      EXPECT_EQ(test::WordsPastTheRightEdge(words, border), "");
      all.insert(all.end(), words.begin(), words.end());
    }
    for (const std::string& word : named)
      EXPECT_TRUE(std::any_of(all.begin(), all.end(), [&](const test::PdfWord& w) { return w.text == word; }))
          << word;
  }
  static void ExpectHas(const std::string& text, const std::vector<std::string>& parts) {
    for (const std::string& part : parts) EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
  }

  std::string pdf_;
  std::unique_ptr<test::TwinSurfaces> twins_;
};

TEST_F(ReportCommandsTest, TheInvitationEntryAndResultListsPrintFromTheMenu) {
  const std::vector<std::string> invitations = Print("inbjudningar1");
  ASSERT_EQ(invitations.size(), 1u);
  ExpectHas(invitations[0], {"tävlingsinbjudningar", "Natt-OL", "Stafett", "OK Ravinen", "IFK Lidingö"});
  EXPECT_EQ(invitations[0].find("Majsprinten"), std::string::npos) << "held before today";

  const std::vector<std::string> entries = Print("anmlningar1");
  ASSERT_EQ(entries.size(), 1u);
  ExpectHas(entries[0], {"tävlingsinbjudningar och anmälningar", "Anmälda:", "Anna Åberg", "Damlaget"});

  const std::vector<std::string> results = Print("resultat1");
  ASSERT_EQ(results.size(), 1u);
  ExpectHas(results[0], {"tävlingsresultat", "Majsprinten", "D21", "Anna Åberg", "1 [ 9]"});
}

TEST_F(ReportCommandsTest, TheEntryLettersPrintOneFileEachFromTheMenuAndTheBrevButton) {
  for (const char* item : {"anmlningsbrev1", "tbanmbrev"}) {
    SCOPED_TRACE(item);
    const std::vector<std::string> letters = Print(item);
    ASSERT_EQ(letters.size(), 2u);
    ExpectHas(letters[0], {"Anmälan: \"Järfälla OK\"", "\"OK Ravinen\" Lördag 24-05-18", "\"Natt-OL\"",
                           "Åberg Anna", "SLUT", "Redovisning: \"Järfälla OK\"", "Att betala"});
    ExpectHas(letters[1], {"\"IFK Lidingö\" Lördag 24-06-01", "Damlaget", "Herrlaget", "Att betala"});
  }
}

// The season's letters on the default set-up "arial.stående": the headings
// of a letter with and without licence numbers and every line stand inside
// the printable width of A4.
TEST_F(ReportCommandsTest, TheSeasonsEntryLettersStandInsideThePrintableAreaOfA4) {
  PrEnvDefaults(1);
  ASSERT_EQ(Cp1252ToUtf8(Konfig.PrEnvName[0].str()), "arial.stående");
  ClearAnmRec();  // a competition without licence numbers, beside the fixture's with them
  CurAnm.tDatum = "24-05-25";
  CurAnm.Tvl = W("Långdistansen");
  CurAnm.Arr = "OK Tjalve";
  CurAnm.Dag = W("Lördag");
  CurAnm.avgo = 110;
  CurAnm.licens = false;
  persanmRec e = test::Entry(2, "H16", 2, 1, 60, 30);
  e.logi[1] = e.logi[2] = e.logi[3] = true;
  CurAnm.persAnm[1] = e;
  CurAnm.persAnm[2] = test::Entry(1, "D21", 3, 0, 0, 0);
  test::StoreCompetition();

  const std::size_t before = Files().size();
  ASSERT_EQ(Print("anmlningsbrev1").size(), 3u);
  ExpectInsideThePage(FilesSince(before), {"Anmärkningar", "Eftanm", "Anmär", "Licensnr...", "Redovisning:"});
}

// "skriv" of the "anmälningar" list of the grid window: its title (with a
// club name as long as the club dialog takes) and every cell stand inside
// the page.
TEST_F(ReportCommandsTest, TheGridWindowsPrintedEntryListStandsInsideThePage) {
  PrEnvDefaults(1);
  CurInfo.Klubb = W("Orienteringsklubben Järfälla N");
  SetViewMaker<Tgridform>({});  // a headless grid window
  {
    ScopedViewScript<TEPickForm> pick([](TEPickForm& d) {
      d.allbtnClick();
      d.okBtnClick();
    });
    ScopedViewScript<TsorterDlg> sort([](TsorterDlg& d) { d.BitBtn1Click(); });
    form_->Command("fullanmlningsrapport1");
    EXPECT_EQ(pick.shown, 1u);
  }
  ASSERT_NE(GridFilling(), nullptr);
  const std::size_t before = Files().size();
  GridFilling()->PrintClick();
  const std::vector<std::string> files = FilesSince(before);
  ASSERT_EQ(files.size(), 1u);
  // The title, as the window's caption has it.
  EXPECT_NE(RunTool("pdftotext -layout " + ShellQuote(files[0]) + " -")
                .find("KalpEx64: anmälningar: Orienteringsklubben Järfälla N 2024-05-16"),
            std::string::npos);
  ExpectInsideThePage(files, {"2024-05-16", "datum", "tävling", "logi3"});
  ResetGridForms();
}

TEST_F(ReportCommandsTest, TheResultExchangePrintsThePlacedFromTheMenu) {
  const std::vector<std::string> exchange = Print("resutenh");
  ASSERT_EQ(exchange.size(), 1u);
  ExpectHas(exchange[0], {"resultatbörs 2024-05-16", "Sprint OK", "24-05-05", "OK Ravinen", "IFK Lidingö"});
  // The place and its badge, in the small font, as pdftotext spaces them.
  std::string packed = exchange[0];
  std::erase(packed, ' ');
  ExpectHas(packed, {"D21AnnaÅberg1G", "D21AnnaÅberg3S", "Damlaget2"});
  EXPECT_EQ(exchange[0].find("Herrlaget"), std::string::npos) << "not placed";
}

TEST_F(ReportCommandsTest, ACancelledPickPrintsNothing) {
  ScopedViewScript<TEPickForm> user([](TEPickForm& d) {
    d.allbtnClick();
    d.cancelBtnClick();
  });
  for (const char* item : {"inbjudningar1", "anmlningar1", "resultat1", "anmlningsbrev1", "resutenh"})
    form_->Command(item);
  EXPECT_EQ(user.shown, 5u);
  EXPECT_TRUE(Files().empty());
}

TEST_F(ReportCommandsTest, AListFromTodayOnWithNoCompetitionLeftSaysSoAndShowsNoPick) {
  services_.clock.Set({2025, 1, 10, 5, 12, 0, 0, 0});  // after every competition of the season
  ScopedViewScript<TEPickForm> user([](TEPickForm& d) { d.cancelBtnClick(); });
  // The printed lists and the screen lists of invitations and entries, and
  // the entry letters.
  for (const char* item : {"inbjudningar1", "anmlningar1", "inbjudningar2", "anmlningar2", "anmlningsbrev1"}) {
    SCOPED_TRACE(item);
    MsgBuf = "";
    form_->Command(item);
    EXPECT_EQ(MsgBuf, W("inga tävlingar att välja"));
    EXPECT_EQ(form_->History()[0], W("inga tävlingar att välja"));
  }
  EXPECT_EQ(user.shown, 0u);
  EXPECT_TRUE(Files().empty());
  // The results offer the competitions held up to today: their pick shows.
  form_->Command("resultat1");
  EXPECT_EQ(user.shown, 1u);
}

// The letters on a printer of a print server that takes no jobs, or does
// not answer: one box for the first letter, and the letters after it stop.
class LettersOnAPrinter : public ReportCommandsTest {
 protected:
  void SetUp() override {
    ReportCommandsTest::SetUp();
    MEDL_NEED_TOOL(test::CupsServer::Installed(), "cupsd, its admin programs and cups-filters (the cups package)");
    ASSERT_TRUE(server_.Start(dir_.File("docs/Vorp/utskrift.pdf")));
    test::PrintServerOfTheTest::OnQueue(CurPrEnv.Printer, devmode::kPaperA4, devmode::kPortrait);
  }
  void TearDown() override {
    SetPrintSurfaces(twins_.get());
    ReportCommandsTest::TearDown();
  }
  test::PrintServerOfTheTest server_;
};

TEST_F(LettersOnAPrinter, ARefusingQueueIsToldOnceAndTheLettersStop) {
  ASSERT_TRUE(server_.cups.Admin("cupsreject", {test::kQueueName})) << server_.cups.error();
  EXPECT_TRUE(Print("anmlningsbrev1").empty());
  ASSERT_EQ(services_.boxes.shown.size(), 1u);
  EXPECT_EQ(services_.boxes.shown[0].text.rfind(W("Skrivaren \"Kansliet\" tog inte emot utskriften: skrivaren tar "
                                                  "inte emot utskrifter"),
                                                0),
            0u)
      << services_.boxes.shown[0].text;
  EXPECT_TRUE(server_.cups.Jobs().empty());

  // Taken again: both letters reach the queue.
  ASSERT_TRUE(server_.cups.Admin("cupsaccept", {test::kQueueName})) << server_.cups.error();
  services_.boxes.shown.clear();
  EXPECT_TRUE(Print("anmlningsbrev1").empty());
  EXPECT_TRUE(services_.boxes.shown.empty());
  EXPECT_EQ(server_.cups.WaitForPrinted(2).size(), 2u);
  EXPECT_EQ(server_.LastJob().state, 9);
}

TEST_F(LettersOnAPrinter, WithTheServerStoppedOneNoStopsEveryLetter) {
  server_.cups.Stop();
  services_.boxes.answers = {id::kNo};
  EXPECT_TRUE(Print("anmlningsbrev1").empty());
  ASSERT_EQ(services_.boxes.shown.size(), 1u);
  EXPECT_NE(services_.boxes.shown[0].text.find(W("Skriva utskriften till en PDF-fil i stället?")), std::string::npos);
}

// The letters are one command: with the server stopped one yes serves every
// letter, and the status line names the first and the last file.
TEST_F(LettersOnAPrinter, WithTheServerStoppedOneYesServesEveryLetter) {
  server_.cups.Stop();
  services_.boxes.answers = {id::kYes};
  EXPECT_TRUE(Print("anmlningsbrev1").empty());
  ASSERT_EQ(services_.boxes.shown.size(), 1u);
  const std::string docs = dir_.File("docs/Vorp");
  EXPECT_EQ(MsgBuf.str(), "Utskrifterna finns i \"" + docs + "/utskrift-0001.pdf\" till \"utskrift-0002.pdf\"");
  EXPECT_NE(RunTool("pdftotext " + ShellQuote(docs + "/utskrift-0002.pdf") + " -").find("Damlaget"),
            std::string::npos);
}

}  // namespace
}  // namespace medl
