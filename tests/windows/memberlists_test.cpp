// The member lists, labels and fee slips of the "rapporter" menu chosen
// through the main window's controller over a club in a temporary home,
// picked in the real pick lists and printed to PDF files that qpdf and
// poppler read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/codepage.h"
#include "base/emsgtxt.h"
#include "base/esmall.h"
#include "base/glodefs.h"
#include "base/printers.h"
#include "base/prsetup.h"
#include "base/randomness.h"
#include "base/userdirs.h"
#include "exchange/guimport.h"
#include "forms/bases/emodal.h"
#include "forms/bases/epickform32.h"
#include "forms/print/printsurface.h"
#include "forms/settings/choosers.h"
#include "forms/settings/ekonfig32.h"
#include "forms/settings/eprintersetup.h"
#include "kit/clubdbfixture.h"
#include "kit/qtapp.h"
#include "model/guanmfile.h"
#include "model/gubuffers.h"
#include "model/gumedlfile.h"
#include "support/fakemainview.h"
#include "support/pdfwords.h"
#include "support/testsupport.h"
#include "windows/gufilterform.h"
#include "windows/gumainform.h"
#include "windows/gusorterform.h"
#include "windows/modelclubdata.h"
#include "windows/pdfcommandtest.h"
#include "windows/printserver.h"

namespace medl {
namespace {

// Fixture for the report commands: MakeClub writes the club's files, closes them and starts the
// main window on season 2, and Choose plays one menu item through its pick, sort and filter
// dialogs and returns the PDF files that command added. PdfCommandTest supplies dir_, form_,
// services_, the PDF folder and the text readers used here.
class MemberListCommands : public test::PdfCommandTest {
 protected:
  // Club "OK Orion" with `members` members and, in season 2, competitions
  // that the first `entered` members entered.
  void MakeClub(int members, int competitions = 0, int entered = 0) {
    // The data folder lies under the temporary home's docs/Vorp, where StartMainWindow below is
    // expected to find the club.
    const std::string data = dir_.File("docs/Vorp/data");
    std::filesystem::create_directories(data);
    test::MakeClubRegister(data, "OK Orion");  // written back with these when its member file closes
    // These CurInfo values are set after the register exists, so they reach the file only through
    // the write-back at CloseClubFiles below. Category 1 "SE" with fee 300 is the code every
    // member gets in avgkod, so each member-fee slip shows 300.00.
    CurInfo.EgetPG = "12345-6";
    CurInfo.EgetBG = "987-6543";
    CurInfo.Category[1].Name = "SE";
    CurInfo.Category[1].medlavg = 300;
    std::vector<std::int32_t> recs;
    for (int i = 0; i < members; ++i) {
      ClearMedlRec();
      CurMedl.lastname = "Namn" + IntStrZero(i + 1, 3);
      // Even indexes get "Bo" and odd ones "Eva": member 1 is "Namn001 Bo" and member 2 is
      // "Namn002 Eva", as the slip and label tests expect.
      CurMedl.firstname = i % 2 ? "Eva" : "Bo";
      CurMedl.adress = "Gata " + std::to_string(i + 1);
      CurMedl.postnr = "123 45";
      CurMedl.ort = "Orsa";
      CurMedl.persnr = "750101-1234";
      CurMedl.avgkod = "SE";
      CurMedl.aktiv = "H21";
      std::int32_t n = 0;
      MedlStore(true, n);
      ASSERT_TRUE(IsamOK);
      // recs keeps each member's record number in store order, so the i-th entry below points at
      // the i-th member.
      recs.push_back(n);
    }
    // The competitions are stored under season 2, the season that the "s02" command below opens
    // again in the main window.
    CurInfo.anmval = 2;
    OpenCompetitionFiles(true);
    for (int c = 0; c < competitions; ++c) {
      ClearAnmRec();
      // Dates run 24-06-01, 24-06-02 and so on, so each competition gets its own key.
      CurAnm.tDatum = "24-06-" + IntStrZero(c + 1, 2);
      CurAnm.Arr = "Mora OK";
      CurAnm.Tvl = "Natt-OL";
      CurAnm.avgo = 100;
      for (int i = 0; i < entered; ++i) {
        // Entries fill persAnm from index 1, entry i+1 for member i. prec narrows the record
        // number to 16 bits, which holds for the few members these tests make.
        persanmRec& e = CurAnm.persAnm[i + 1];
        e.prec = static_cast<std::int16_t>(recs[static_cast<std::size_t>(i)]);
        e.lastname = "Namn" + IntStrZero(i + 1, 3);
        e.firstname = i % 2 ? "Eva" : "Bo";
        e.klass = "H21";
        e.avgflag = fee::kOther;
        e.avgift = 100;
      }
      // The competition's totals are counted from its entries before AnmStore writes the record,
      // so the stored record carries them.
      CountCompetitionTotals();
      std::int32_t n = 0;
      AnmStore(true, n);
      ASSERT_TRUE(IsamOK);
    }
    // The files are closed, as at the end of a run, so the main window opens them itself. The
    // asserts below check that "s02" left both the member file and the season open.
    CloseClubFiles();
    StartMainWindow();
    form_->Command("s02");
    ASSERT_TRUE(MedlOpen);
    ASSERT_TRUE(SeasonOpen);
    // Labels of 100 x 35 mm, two across, wide enough for the count label's line.
    CurEtikettEnv.Across = 2;
    CurEtikettEnv.Rows = 8;
    // Measures are in tenths of a millimetre: 1000 is 100 mm, 350 is 35 mm and 50 is 5 mm. Two
    // cells across plus the left margin take 5 + 2 x 100 = 205 mm of an A4 sheet's 210.
    CurEtikettEnv.LabelWidth = CurEtikettEnv.ColumnPitch = 1000;
    CurEtikettEnv.LabelHeight = CurEtikettEnv.RowPitch = 350;
    CurEtikettEnv.LeftMargin = 50;
    CurEtikettEnv.TopMargin = 50;
    CurEtikettEnv.Copies = 1;
  }

  // The set-up of the giro slips: one slip a page.
  static void UseSlipSetup() {
    // This takes the default of set-up 10 from DefaultEtikettEnv on the current label printer, not
    // what the configuration file holds, so edits written to the stored set-up 10 do not reach it.
    // Copies is set to one so each slip prints once.
    CurEtikettEnv = DefaultEtikettEnv(kGiroSetup, CurEtikettEnv.Printer);
    CurEtikettEnv.Copies = 1;
  }
  static constexpr int kGiroSetup = 10;

  // Chooses the item with every record picked and the filter and sort
  // dialogs left as they are; the PDF files it wrote, in order.
  std::vector<std::string> Choose(const char* item, std::size_t picks = 1) {
    // A disabled item fails here but is still commanded, so the pick count and the file list below
    // still show what it did.
    EXPECT_TRUE(form_->State(item).enabled) << item;
    // Every pick list the command shows is answered with all records picked. picks is how many
    // pick lists are expected: two for a command that picks twice.
    ScopedViewScript<TEPickForm> pick([](TEPickForm& d) {
      d.allbtnClick();
      d.okBtnClick();
    });
    ScopedViewScript<TsorterDlg> sort([](TsorterDlg& d) { d.BitBtn1Click(); });
    ScopedViewScript<TFilterDlg> filter([](TFilterDlg& d) { d.BitBtn1Click(); });
    const int before = PdfCount();
    // The message state is cleared before the command, so MsgBuf checks afterwards see only this
    // command's messages.
    ResetMsgState();
    form_->Command(item);
    EXPECT_EQ(pick.shown, picks) << item;
    std::vector<std::string> files;
    // PDF files are numbered in the order they are written, so those numbered above the count
    // taken before the command are the ones it made. An empty result means nothing went to PDF.
    for (int i = before + 1; i <= PdfCount(); ++i) files.push_back(PdfFile(i));
    return files;
  }
  static int Pages(const std::string& file) {
    // PdfText ends each page with a form feed, so counting them gives the page count: a two-page
    // file gives 2.
    const std::string text = PdfText(file);
    return static_cast<int>(std::count(text.begin(), text.end(), '\f'));
  }
  static int Count(const std::string& text, const std::string& words) {
    // Both strings go through Squeezed before matching, and the search restarts one character past
    // each hit, so overlapping matches count: "aa" in "aaa" counts 2.
    const std::string t = Squeezed(text), w = Squeezed(words);
    int n = 0;
    for (std::size_t at = t.find(w); at != std::string::npos; at = t.find(w, at + 1)) ++n;
    return n;
  }
};

TEST_F(MemberListCommands, A200MemberListRunsToSeveralPagesWithItsFootAndContinuationHeading) {
  // 200 members fill at least three pages, so both the first page's foot and the continued
  // headings of later pages can be checked.
  MakeClub(200);
  for (const char* item : {"allauppgifter1", "viktigauppgifter1"}) {
    SCOPED_TRACE(item);
    const std::vector<std::string> files = Choose(item);
    ASSERT_EQ(files.size(), 1u);
    const int pages = Pages(files[0]);
    ASSERT_GE(pages, 3);
    const std::string first = PdfText(files[0], 1);
    EXPECT_TRUE(Holds(first, "medlemsrapport"));
    // The first page's foot names the report with "forts...". Every later page's heading names it
    // again with its page number, and the last page's foot carries the count instead.
    EXPECT_TRUE(Holds(first, "\"medlemsrapport\" forts...")) << first;
    EXPECT_TRUE(Holds(first, "2024-05-16")) << "the foot's date";
    for (int p = 2; p <= pages; ++p) {
      const std::string text = PdfText(files[0], p);
      EXPECT_TRUE(Holds(text, "forts.. \"medlemsrapport\" sida: " + std::to_string(p))) << text;
    }
    const std::string last = PdfText(files[0], pages);
    EXPECT_TRUE(Holds(last, "Antal utskrivna medlemmar:200")) << last;
    EXPECT_EQ(Count(last, "forts..."), 0) << "the last foot has no forts...";
    // Every member's last name begins with "Namn", so 200 hits over all pages means each member
    // printed once.
    EXPECT_EQ(Count(PdfText(files[0]), "Namn"), 200);
  }
}

TEST_F(MemberListCommands, MemberLabelsAllPickedEndWithTheCountLabelAndNoUrval) {
  MakeClub(5);
  const std::vector<std::string> files = Choose("etiketter1");
  ASSERT_EQ(files.size(), 1u);
  const std::string text = PdfText(files[0]);
  EXPECT_TRUE(Holds(text, "Adresser. ..")) << text;
  EXPECT_TRUE(Holds(text, "Namn005 Bo")) << text;
  // With all five picked, the count label shows 5 printed of 5, and the labels carry no "Urval."
  // line.
  EXPECT_TRUE(Holds(text, "Utskrivna etiketter:  5 [  5]")) << text;
  EXPECT_FALSE(Holds(text, "Urval.")) << text;
}

TEST_F(MemberListCommands, TwoMembersFeeSlipsOverTwoCompetitionsGiveThreeSlipsTheLastForTheTotal) {
  // Two members, both entered in two competitions, give two entries of 100 each per member. The
  // total slip then shows four entries and 4 x 100 = 400.00.
  MakeClub(2, 2, 2);
  UseSlipSetup();
  // This command shows two pick lists, both answered with all records picked.
  const std::vector<std::string> files = Choose("giromedlem1", 2);
  ASSERT_EQ(files.size(), 1u);
  // With one slip a page, a slip per member and one for the total make three pages.
  ASSERT_EQ(Pages(files[0]), 3);
  const std::string slips[] = {PdfText(files[0], 1), PdfText(files[0], 2), PdfText(files[0], 3)};
  const char* const payers[] = {"Bo Namn001", "Eva Namn002", "Sammanlagt"};
  const char* const counts[] = {"2", "2", "4"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(Holds(slips[i], payers[i])) << slips[i];
    EXPECT_TRUE(Holds(slips[i], std::string("Antal anmälningar : ") + counts[i])) << slips[i];
    EXPECT_TRUE(Holds(slips[i], "PG:12345-6, BG:987-6543")) << slips[i];
    EXPECT_TRUE(Holds(slips[i], "OK Orion"));
  }
  EXPECT_TRUE(Holds(slips[2], "Anmälningsavgift : 400.00")) << slips[2];
}

// On a fresh configuration the current label set-up is "Laser 3x8": the
// member-fee slips are not printed into its cells (no PDF file), the box
// names the giro set-up, and which set-up it names is read from the stored
// set-ups by their measures.
TEST_F(MemberListCommands, FeeSlipsOnAFreshConfigurationPrintNothingAndNameASetupThatHoldsThem) {
  MakeClub(8);
  // The fresh configuration's current label set-up is number 1, which the refusals below name as
  // "Laser 3x8".
  ASSERT_EQ(Konfig.EtikettEnvNr, 1);
  CurEtikettEnv = DefaultEtikettEnv(1, CurEtikettEnv.Printer);  // as the fresh configuration holds it
  const auto refusal = [](const std::string& setup) {
    return W("Giroblanketten (192 x 83 mm) ryms inte i rutorna på etikettinställning 1 \"Laser 3x8\": ") + setup;
  };
  // The slips are refused, so no PDF file is written, and the last box gives the reason and the
  // set-up to choose instead.
  EXPECT_TRUE(Choose("giromedlemsavgifter1").empty());
  ASSERT_FALSE(services_.boxes.shown.empty());
  EXPECT_EQ(services_.boxes.shown.back().text,
            refusal(W("välj etikettinställning 10 \"Giroblanketter\" under konfig")));

  // The user has made set-up 10 three across and set-up 6 one slip a sheet.
  const EtikettEnvRec current = CurEtikettEnv;
  // Set-up 10 made three across no longer holds a slip in a cell, while set-up 6 made one cell a
  // sheet does, so the box now names 6.
  ASSERT_TRUE(ReopenKonfigFile());
  ASSERT_TRUE(ReadEtikettEnv(10));
  CurEtikettEnv.Across = 3;
  ASSERT_TRUE(WriteEtikettEnv(10));
  ASSERT_TRUE(ReadEtikettEnv(6));
  CurEtikettEnv.Across = CurEtikettEnv.Rows = 1;
  CurEtikettEnv.RowPitch = CurEtikettEnv.LabelHeight = 1000;
  CurEtikettEnv.LeftMargin = 0;  // its cells began 4.1 mm left of the page
  ASSERT_TRUE(WriteEtikettEnv(6));
  ASSERT_TRUE(CloseKonfigFile());
  CurEtikettEnv = current;
  EXPECT_TRUE(Choose("giromedlemsavgifter1").empty());
  EXPECT_EQ(services_.boxes.shown.back().text,
            refusal(W("välj etikettinställning 6 \"Löpande 3x12\" under konfig")));
  // The refusal and its search of the stored set-ups leave the current set-up as it was.
  EXPECT_EQ(CurEtikettEnv, current);

  // No stored set-up holds them.
  ASSERT_TRUE(ReopenKonfigFile());
  ASSERT_TRUE(ReadEtikettEnv(6));
  // Set-up 6 made three across holds no slip either, so the box names no set-up and tells the user
  // to make one.
  CurEtikettEnv.Across = 3;
  ASSERT_TRUE(WriteEtikettEnv(6));
  ASSERT_TRUE(CloseKonfigFile());
  CurEtikettEnv = current;
  EXPECT_TRUE(Choose("giromedlemsavgifter1").empty());
  EXPECT_EQ(services_.boxes.shown.back().text,
            refusal(W("ställ in en etikettinställning med en blankett per ark under konfig")));

  // The default giro set-up holds the slips: eight members give eight pages, one slip each.
  UseSlipSetup();
  const std::vector<std::string> files = Choose("giromedlemsavgifter1");
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(Pages(files[0]), 8);
}

TEST_F(MemberListCommands, EveryWiredItemPrintsFromTheMainWindow) {
  // Three members, all entered in two competitions, give every label and slip command records to
  // print.
  MakeClub(3, 2, 3);
  struct Item {
    const char* name;
    std::size_t picks;
    std::vector<std::string> texts;
  };
  const std::vector<Item> items = {
      {"allauppgifter1", 1, {"medlemsrapport", "Antal utskrivna medlemmar:  3"}},
      {"viktigauppgifter1", 1, {"medlemsrapport", "Namn003"}},
      {"etiketter1", 1, {"Adresser. ..", "Namn002 Eva", "Utskrivna etiketter:  3 [  3]"}},
      {"giromedlemsavgifter1", 1, {"Medlavg: 300.00", "Eva Namn002"}},
      {"etiketter2", 1, {"Anmälning", "Mora OK 24-06-01", "Mora OK 24-06-02", "Namn001 Bo"}},
      {"girotvling1", 1, {"Anmavg:  100.00", "Bo Namn001"}},
      {"giromedlem1", 2, {"Antal anmälningar :    2", "Sammanlagt "}},
  };
  const EtikettEnvRec labels = CurEtikettEnv;
  for (const Item& item : items) {
    SCOPED_TRACE(item.name);
    // Giro items print on the slip set-up. The rest get the fixture's labels back, because an
    // earlier giro item replaced CurEtikettEnv.
    if (std::string(item.name).starts_with("giro"))
      UseSlipSetup();
    else
      CurEtikettEnv = labels;
    const std::vector<std::string> files = Choose(item.name, item.picks);
    ASSERT_EQ(files.size(), 1u);
    const std::string text = PdfText(files[0]);
    for (const std::string& words : item.texts) EXPECT_TRUE(Holds(text, words)) << words << "\n" << text;
    // An empty MsgBuf means the command ended with nothing for the status line.
    EXPECT_EQ(MsgBuf.str(), "") << "nothing left to say";
  }
}

// The lists on a printer of a print server: each job reaches its queue on
// its set-up's paper and orientation, completes, and holds the words of the
// same job printed to a PDF file.
class MemberListsOnAPrinter : public MemberListCommands {
 protected:
  void SetUp() override {
    MemberListCommands::SetUp();
    MEDL_NEED_TOOL(test::CupsServer::Installed(), "cupsd, its admin programs and cups-filters (the cups package)");
    ASSERT_TRUE(server_.Start(dir_.File("docs/Vorp/utskrift.pdf")));
  }
  // Chooses the item printing to the queue; nothing is written to PDF files.
  void ChooseOnTheQueue(const char* item, std::size_t picks = 1) {
    // UseQueue points printing at the test queue. Afterwards the PDF surfaces and folder are set
    // back, so a later Choose in the same test writes PDF files again.
    test::PrintServerOfTheTest::UseQueue();
    EXPECT_TRUE(Choose(item, picks).empty()) << item;
    SetPrintSurfaces(&twins_);
    SetPrintToPdfFolder(pdf_folder_);
  }
  // Every word of what the printer was sent stands inside the area it
  // prints (12 points in from each edge) and no word stands over another,
  // whichever way its page is turned.
  static void ExpectInsideThePrintersAreaAndApart(const std::string& file) {
    // Twelve points is a sixth of an inch. Each edge allows half a point of slack for rounding in
    // the word boxes.
    constexpr double kBorder = 12;
    // poppler gives the page's size unturned and its words as they stand.
    const auto [width, height] = test::ShownPageSize(file);
    for (const std::vector<test::PdfWord>& page : test::PdfPages(file)) {
      for (std::size_t i = 0; i < page.size(); ++i) {
        const test::PdfWord& w = page[i];
        EXPECT_TRUE(w.x_min >= kBorder - 0.5 && w.y_min >= kBorder - 0.5 && w.x_max <= width - kBorder + 0.5 &&
                    w.y_max <= height - kBorder + 0.5)
            << "\"" << w.text << "\" at " << w.x_min << "," << w.y_min << "-" << w.x_max << "," << w.y_max;
        for (std::size_t j = i + 1; j < page.size(); ++j) {
          const test::PdfWord& v = page[j];
          // across and down are the overlap of the two word boxes along each axis. Both positive
          // means the boxes meet, and the check fails when the shared area exceeds a quarter of
          // the smaller box: two 10 x 10 boxes shifted by 4 and 5 share 6 x 5 = 30 > 25.
          const double across = std::min(w.x_max, v.x_max) - std::max(w.x_min, v.x_min);
          const double down = std::min(w.y_max, v.y_max) - std::max(w.y_min, v.y_min);
          const double smaller = std::min((w.x_max - w.x_min) * (w.y_max - w.y_min), (v.x_max - v.x_min) * (v.y_max - v.y_min));
          EXPECT_FALSE(across > 0 && down > 0 && across * down > 0.25 * smaller)
              << "\"" << w.text << "\" over \"" << v.text << "\" on page " << w.page;
        }
      }
    }
  }
  test::PrintServerOfTheTest server_;
};

TEST_F(MemberListsOnAPrinter, AListLabelsAndSlipsPrintOnTheirSetUpsPaperAndOrientation) {
  MakeClub(3);
  // orientation is the IPP value, 3 portrait and 4 landscape. paper_pt is the page size in points:
  // A4 210 x 297 mm is 595 x 842, and DL 110 x 220 mm is 312 x 624, since 110 / 25.4 x 72 = 311.8.
  struct Item {
    const char* name;
    int setup;  // 0: the list's, 1: labels, 10: the slips
    const char* media;
    int orientation;
    std::pair<int, int> paper_pt;
  } items[] = {
      {"allauppgifter1", 0, "iso_a4_210x297mm", 3, {595, 842}},
      {"etiketter1", 1, "iso_a4_210x297mm", 3, {595, 842}},
      {"giromedlemsavgifter1", 10, "iso_dl_110x220mm", 4, {312, 624}},
  };
  // The list printer and the label printer are both put on the test queue with A4 portrait. The
  // slip set-up is expected to reach the queue with DL paper by itself.
  test::PrintServerOfTheTest::OnQueue(CurPrEnv.Printer, devmode::kPaperA4, devmode::kPortrait);
  test::PrintServerOfTheTest::OnQueue(CurEtikettEnv.Printer, devmode::kPaperA4, devmode::kPortrait);
  const EtikettEnvRec labels = CurEtikettEnv;
  std::size_t sent = 0;
  for (const Item& item : items) {
    SCOPED_TRACE(item.name);
    if (item.setup == 10) {
      UseSlipSetup();
      EXPECT_EQ(CurEtikettEnv.Printer.Device.str(), test::kQueueName);
      EXPECT_EQ(CurEtikettEnv.Printer.PaperSize(), devmode::kPaperDlEnvelope);
    } else {
      CurEtikettEnv = labels;
    }
    ChooseOnTheQueue(item.name);
    EXPECT_TRUE(services_.boxes.shown.empty()) << services_.boxes.shown.back().text;
    const test::CupsServer::Job job = server_.LastJob();
    // Job state 9 is IPP's completed state. On a failure the server's log is printed with it.
    EXPECT_EQ(job.state, 9) << "completed\n" << server_.cups.Log();
    EXPECT_EQ(job.media, item.media);
    EXPECT_EQ(job.orientation, item.orientation);
    EXPECT_EQ(MsgBuf.str(), W("Utskriften lämnades till skrivaren \"Kansliet\" som jobb ") + std::to_string(job.id));
    // sent counts the jobs so far, so Sent fetches this item's own document: the first, second or
    // third job.
    const std::string printed = server_.Sent(++sent, dir_.File("sent.pdf"));
    ASSERT_FALSE(printed.empty());
    EXPECT_EQ(test::ShownPageSize(printed), item.paper_pt);
    ExpectInsideThePrintersAreaAndApart(printed);

    const std::vector<std::string> files = Choose(item.name);
    ASSERT_EQ(files.size(), 1u);
    // The same item printed to a PDF file must carry the same words as what the queue received.
    EXPECT_EQ(Squeezed(PdfText(printed)), Squeezed(PdfText(files[0])));
  }
}

// The giro slips' set-up given a queue without DL and then its own queue
// again in the settings dialog, as a user would: the fee slips reach the
// queue on DL, landscape.
TEST_F(MemberListsOnAPrinter, SlipsSetUpOnAQueueWithoutDlAndBackReachTheQueueAsDl) {
  MakeClub(3);
  // Hallen offers only A4 and Letter, so it cannot take the DL slips.
  ASSERT_TRUE(server_.cups.AddPrinter("Hallen", {"A4", "Letter"})) << server_.cups.error();
  UseSlipSetup();
  test::PrintServerOfTheTest::OnQueue(CurEtikettEnv.Printer, devmode::kPaperDlEnvelope, devmode::kLandscape);
  // The slip set-up on the queue, DL landscape, is stored as set-up 10 and made current, so the
  // settings dialog opens on it.
  ASSERT_TRUE(ReopenKonfigFile());
  WriteEtikettEnv(kGiroSetup);
  CloseKonfigFile();
  Konfig.EtikettEnvNr = kGiroSetup;

  DialogPrinterChooser chooser;
  SetPrinterChooser(&chooser);
  ScopedViewScript<TPrinterSetupDlg> setup([](TPrinterSetupDlg& d) {
    // pick chooses a printer by name in the setup dialog and returns the paper the dialog then
    // selects for it.
    auto pick = [&d](const std::string& name) {
      const auto& names = d.PrinterNames();
      d.PrinterChange(static_cast<int>(std::find(names.begin(), names.end(), name) - names.begin()));
      EXPECT_EQ(d.PrinterNames()[static_cast<std::size_t>(d.PrinterIndex())], name);
      return d.Papers()[static_cast<std::size_t>(d.PaperIndex())].id;
    };
    // On Hallen the dialog falls back to A4 and shows a status. Back on the test queue it selects
    // DL again and the status clears.
    EXPECT_EQ(pick("Hallen"), devmode::kPaperA4);
    EXPECT_NE(d.StatusText(), "");
    EXPECT_EQ(pick(test::kQueueName), devmode::kPaperDlEnvelope);
    EXPECT_EQ(d.StatusText(), "");
    d.BitBtn1Click();
  });
  ScopedViewScript<TEKonfigDlg> konfig([](TEKonfigDlg& d) {
    d.PageChange(konfigdlg::kLabelsPage);
    EXPECT_EQ(d.LabelTab(), kGiroSetup);
    d.LabelPrinterClick();
    d.OkClick();
  });
  form_->BaseCommandChosen("buttonKonfig");
  // The chooser is unset again so later commands do not use the dialog.
  SetPrinterChooser(nullptr);
  ASSERT_EQ(setup.shown, 1u);
  // The settings dialog's OK kept the slip set-up on the test queue.
  EXPECT_EQ(CurEtikettEnv.Printer.Device.str(), test::kQueueName);

  ChooseOnTheQueue("giromedlemsavgifter1");
  EXPECT_TRUE(services_.boxes.shown.empty()) << services_.boxes.shown.back().text;
  const test::CupsServer::Job job = server_.LastJob();
  EXPECT_EQ(job.state, 9) << "completed\n" << server_.cups.Log();
  EXPECT_EQ(job.media, "iso_dl_110x220mm");
  EXPECT_EQ(job.orientation, 4);
  const std::string printed = server_.Sent(1, dir_.File("sent.pdf"));
  ASSERT_FALSE(printed.empty());
  EXPECT_EQ(test::ShownPageSize(printed), std::make_pair(312, 624));
}

TEST_F(MemberListsOnAPrinter, LabelsOnAQueueThatTakesNoJobsAreToldInABoxAndNothingIsDone) {
  MakeClub(3);
  test::PrintServerOfTheTest::OnQueue(CurEtikettEnv.Printer, devmode::kPaperA4, devmode::kPortrait);
  // cupsreject with a reason makes the queue refuse jobs, and the box quotes that reason.
  ASSERT_TRUE(server_.cups.Admin("cupsreject", {"-r", "Underhåll", test::kQueueName})) << server_.cups.error();
  ChooseOnTheQueue("etiketter1");
  ASSERT_EQ(services_.boxes.shown.size(), 1u);
  EXPECT_EQ(services_.boxes.shown[0].text,
            W("Skrivaren \"Kansliet\" tog inte emot utskriften: skrivaren tar inte emot utskrifter (Underhåll)"));
  // There is no job number in the status line, no job in the queue and no PDF file: nothing was
  // done.
  EXPECT_EQ(MsgBuf.str().find("jobb"), std::string::npos) << MsgBuf.str();
  EXPECT_TRUE(server_.cups.Jobs().empty());
  EXPECT_EQ(PdfCount(), 0);
}

TEST_F(MemberListsOnAPrinter, ListsWithTheServerStoppedAskForAPdfFileAndSayWhereItWent) {
  MakeClub(3);
  test::PrintServerOfTheTest::OnQueue(CurPrEnv.Printer, devmode::kPaperA4, devmode::kPortrait);
  // With the server stopped the command asks whether to write a PDF file instead. Answered No,
  // nothing is written.
  server_.cups.Stop();
  services_.boxes.answers = {id::kNo};
  ChooseOnTheQueue("allauppgifter1");
  ASSERT_EQ(services_.boxes.shown.size(), 1u);
  EXPECT_EQ(services_.boxes.shown[0].text.rfind(W("Skrivaren \"Kansliet\" kan inte nås: utskriftsservern svarar inte"), 0),
            0u)
      << services_.boxes.shown[0].text;
  EXPECT_FALSE(std::filesystem::exists(dir_.File("docs/Vorp/utskrift-0001.pdf")));

  // Answered Yes, the list goes to the first numbered file in docs/Vorp, and the status line gives
  // its full path.
  services_.boxes.answers = {id::kYes};
  ChooseOnTheQueue("allauppgifter1");
  const std::string file = dir_.File("docs/Vorp/utskrift-0001.pdf");
  EXPECT_EQ(MsgBuf.str(), "Utskriften finns i \"" + file + "\"");
  EXPECT_TRUE(Holds(PdfText(file), "Antal utskrivna medlemmar:  3"));
}

// "full anmälningsrapport" prints a job per member with entries and one of
// statistics, as one command: with the print server silent one question
// serves every job, and the status line names the command's first and last
// file; on a paused queue it names every job's number.
TEST_F(MemberListsOnAPrinter, TheFullEntryReportsJobsAreOneCommand) {
  MakeClub(3, 1, 3);  // three members with entries: three jobs and the statistics
  test::PrintServerOfTheTest::OnQueue(CurPrEnv.Printer, devmode::kPaperA4, devmode::kPortrait);
  // cupsdisable pauses the queue: jobs are accepted and wait, so all four get numbers and the
  // status line names their range.
  ASSERT_TRUE(server_.cups.Admin("cupsdisable", {test::kQueueName})) << server_.cups.error();
  ChooseOnTheQueue("fanmrapport");
  EXPECT_TRUE(services_.boxes.shown.empty()) << services_.boxes.shown.back().text;
  std::vector<int> jobs = server_.cups.Jobs();
  ASSERT_EQ(jobs.size(), 4u);
  // The job numbers are sorted so the first and last of the range can be compared with the status
  // line.
  std::sort(jobs.begin(), jobs.end());
  EXPECT_EQ(MsgBuf.str(), W("Utskrifterna lämnades till skrivaren \"Kansliet\" som jobb ") + std::to_string(jobs[0]) +
                              "-" + std::to_string(jobs[3]) + W(": skrivaren är pausad, utskrifterna väntar i kön"));

  server_.cups.Stop();
  const std::string docs = dir_.File("docs/Vorp");
  // With the server stopped, each case answers the one question. No writes nothing. Yes writes the
  // four jobs as files 0001 to 0004, and the status line names the first file in full and the last
  // by name.
  struct Case {
    int answer;
    std::vector<std::string> files;
    std::string status;
  } cases[] = {
      {id::kNo, {}, ""},
      {id::kYes,
       {"utskrift-0001.pdf", "utskrift-0002.pdf", "utskrift-0003.pdf", "utskrift-0004.pdf"},
       "Utskrifterna finns i \"" + docs + "/utskrift-0001.pdf\" till \"utskrift-0004.pdf\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer == id::kYes ? "yes" : "no");
    // The boxes are cleared so each case sees only its own single question.
    services_.boxes.shown.clear();
    services_.boxes.answers = {c.answer};
    ChooseOnTheQueue("fanmrapport");
    ASSERT_EQ(services_.boxes.shown.size(), 1u);
    EXPECT_NE(services_.boxes.shown[0].text.find(W("Skriva utskriften till en PDF-fil i stället?")), std::string::npos);
    std::vector<std::string> written;
    if (std::filesystem::exists(docs)) {
      // Only the .pdf files in docs/Vorp are collected, and they are sorted so their names compare
      // with the case's list.
      for (const auto& entry : std::filesystem::directory_iterator(docs))
        if (entry.path().extension() == ".pdf") written.push_back(entry.path().filename());
    }
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, c.files);
    if (!c.status.empty()) {
      EXPECT_EQ(MsgBuf.str(), c.status);
    }
  }
  // The statistics job is the fourth file, after the three members' reports.
  EXPECT_TRUE(Holds(PdfText(docs + "/utskrift-0004.pdf"), "sammanställning"));
}

}  // namespace
}  // namespace medl
