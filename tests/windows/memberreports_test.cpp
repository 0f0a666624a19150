// The member reports of the "rapporter" menu chosen through the main
// window's controller over a real club in a temporary home, the picks made
// in the real pick lists and every job printed to PDF files that poppler
// and qpdf read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "base/codepage.h"
#include "base/esmall.h"
#include "base/printers.h"
#include "base/randomness.h"
#include "base/userdirs.h"
#include "forms/bases/emodal.h"
#include "forms/bases/epickform32.h"
#include "forms/print/printsurface.h"
#include "kit/clubdbfixture.h"
#include "kit/qtapp.h"
#include "model/guanmfile.h"
#include "model/gudefaults.h"
#include "model/gumedlfile.h"
#include "support/fakemainview.h"
#include "support/testsupport.h"
#include "windows/gumainform.h"
#include "windows/gusorterform.h"
#include "windows/modelclubdata.h"
#include "windows/pdfcommandtest.h"

namespace medl {
namespace {

// One member as MakeClub stores it. persnr keeps its default when an initializer gives only four
// values, as the runner with no class does in the first test.
struct Runner {
  const char* last;
  const char* first;
  const char* klass;
  const char* lnr;
  const char* persnr = "750101-1234";
};

class MemberReportCommands : public test::PdfCommandTest {
 protected:
  // The base setup runs first so that dir_ exists. The data folder is then created under the
  // temporary home before MakeClub writes the register into it.
  void SetUp() override {
    PdfCommandTest::SetUp();
    data_path_ = dir_.path() + "/docs/Vorp/data";
    std::filesystem::create_directories(data_path_);
  }

  // A club with these members and, in season 1, competitions whose entries
  // are given by member index (and badge).
  void MakeClub(const std::vector<Runner>& runners,
                const std::vector<std::vector<std::pair<int, std::uint8_t>>>& competitions) {
    // MakeClubRegister asserts inside itself, and such a failure only returns from that helper, so
    // HasFatalFailure stops this one too.
    test::MakeClubRegister(data_path_, "Alfa OK");
    if (HasFatalFailure()) return;
    // ClearMedlRec empties CurMedl so that no field of the previous runner carries over. members_
    // keeps each record number in runner order, so competition entries can name members by their
    // position in runners.
    for (const Runner& r : runners) {
      ClearMedlRec();
      CurMedl.lastname = r.last;
      CurMedl.firstname = r.first;
      CurMedl.aktiv = r.klass;
      CurMedl.Lnr = r.lnr;
      CurMedl.persnr = r.persnr;
      std::int32_t n = 0;
      MedlStore(true, n);
      ASSERT_TRUE(IsamOK);
      members_.push_back(n);
    }
    // Season 1 is chosen before the competition files are opened, so the competitions below are
    // stored in that season.
    CurInfo.anmval = 1;
    OpenCompetitionFiles(true);
    // Each competition gets the next day, padded to two digits: the first is dated "24-06-01" and
    // the second "24-06-02".
    int day = 1;
    for (const auto& entries : competitions) {
      ClearAnmRec();
      CurAnm.tDatum = "24-06-" + IntStrZero(day++, 2);
      CurAnm.Arr = "Mora OK";
      CurAnm.Dag = W("Lördag");
      CurAnm.avgo = 120;
      // slot is incremented before use, so entries fill persAnm from index 1 and index 0 stays
      // unused; two entries take slots 1 and 2.
      int slot = 0;
      for (const auto& [member, mark] : entries) {
        persanmRec& e = CurAnm.persAnm[++slot];
        // prec holds the member's record number narrowed to 16 bits. The member index must lie
        // within both runners and members_.
        e.prec = static_cast<std::int16_t>(members_[static_cast<std::size_t>(member)]);
        e.lastname = runners[static_cast<std::size_t>(member)].last;
        e.firstname = runners[static_cast<std::size_t>(member)].first;
        e.klass = runners[static_cast<std::size_t>(member)].klass;
        e.mark = mark;
        e.avgift = 100;
      }
      std::int32_t n = 0;
      AnmStore(true, n);
      ASSERT_TRUE(IsamOK);
    }
    // The club files are closed so that the window opens them itself, from what was written here.
    CloseClubFiles();
  }

  // The member file being open afterwards shows that the main window reopened the club by itself.
  void Start() {
    StartMainWindow();
    ASSERT_TRUE(MedlOpen);
  }

  // Chooses the item with every member picked (and the sort dialog, when it
  // shows, left as it is); the PDF files it wrote, in order.
  std::vector<std::string> Choose(const char* item) {
    // EXPECT rather than ASSERT, so a disabled item is reported while the command is still tried.
    EXPECT_TRUE(form_->State(item).enabled) << item;
    // Whenever the pick form shows, every member is picked and OK is pressed; whenever the sort
    // dialog shows, BitBtn1 is pressed. Both scripts last only for this call.
    ScopedViewScript<TEPickForm> pick([](TEPickForm& d) {
      d.allbtnClick();
      d.okBtnClick();
    });
    ScopedViewScript<TsorterDlg> sort([](TsorterDlg& d) { d.BitBtn1Click(); });
    // New PDF files are numbered after the count taken here, so the files from before+1 up to the
    // new count are exactly the ones this command wrote.
    const int before = PdfCount();
    form_->Command(item);
    // Each report command must show the pick form exactly once.
    EXPECT_EQ(pick.shown, 1u) << item;
    std::vector<std::string> files;
    for (int i = before + 1; i <= PdfCount(); ++i) files.push_back(PdfFile(i));
    return files;
  }
  // Seeks by record number (RcRtn with an empty key) and returns CurMedl by value, so later seeks
  // leave the returned record unchanged.
  MedlRec Read(std::int32_t n) {
    bool found = false;
    bool eof = false;
    MedlSeek(RcRtn, "", n, found, eof);
    EXPECT_TRUE(found);
    return CurMedl;
  }

  test::KeptWorkingDirectory cwd_;
  std::string data_path_;
  std::vector<std::int32_t> members_;
};

// Competition 1 enters members 0 and 1, and competition 2 enters members 0 and 3. Member 3 has no
// class and is never picked, so "sammanställning" counts 3 entries (2 for the first member, 1 for
// the second) in 2 competitions, not 4 entries.
TEST_F(MemberReportCommands, EveryMemberReportPrintsToPdfFromTheMainWindow) {
  MakeClub({{"Alm", "Bo", "H21", "0001", "990101-1234"},
            {"Berg", "Anna", "D16", "0002", "050101-1234"},  // 19 this year: D16 does not fit
            {"Ceder", "Cilla", "H35", "0003", ""},           // no birth year
            {"Dahl", "Dan", "", "0004"}},                    // no class: never picked
           {{{0, 3}, {1, 1}}, {{0, 4}, {3, 2}}});
  Start();

  struct Item {
    const char* name;
    // The outer vector holds one element per PDF file, so its size must equal the number of files
    // the command writes.
    std::vector<std::vector<const char*>> texts;  // per PDF file, texts it holds
  };
  const std::vector<Item> items = {
      {"klasskontroll1",
       {{"klasskontroll 2024", "Anna Berg", "\"Fel ålder i klassbeteckningen\"", "Cilla Ceder",
         "\"Födelseår saknas!!\"", "Antal:   2 [  3]"}}},
      {"anmlningsblankett1", {{"anmälningslista 2024", "O  Bo Alm", "O  Cilla Ceder", "Antal aktiva medlemmar:  3"}}},
      {"fanmrapport",
       {{"anmälningar", "Namn        : Bo Alm", "Antal tävlingsanmälningar   :   2"},
        {"anmälningar", "Namn        : Anna Berg", "Antal tävlingsanmälningar   :   1"},
        {"sammanställning", "Antal tävlingsanmälningar:    3", "Antal olika tävlingar    :    2"}}},
      {"antalanmlningar1",
       {{"medlemsrapport", "Alm", "Antal utskrivna medlemmar:  2"},
        {"sammanställning", "Antal anmälda medlemmar  :    2"}}},
      {"statistikanmlningar1", {{"sammanställning", "Mest anmälda medlemmen   :    2"}}},
      {"mtagningutenh", {{"erövrade märken 2024-05-16", "Brons", "Anna Berg", "ungdomens Järn", "Bo Alm"}}},
  };
  // For each item, every file must hold its own texts and must not mention the member who has no
  // class.
  for (const Item& item : items) {
    SCOPED_TRACE(item.name);
    const std::vector<std::string> files = Choose(item.name);
    ASSERT_EQ(files.size(), item.texts.size());
    for (std::size_t f = 0; f < files.size(); ++f) {
      const std::string text = PdfText(files[f]);
      for (const char* want : item.texts[f]) EXPECT_TRUE(Holds(text, want)) << want << "\n" << text;
      EXPECT_FALSE(Holds(text, "Dahl")) << text;
    }
  }
  // No filter may stay parked once all the reports have run.
  EXPECT_EQ(ParkedFilters(), 0);
}

TEST_F(MemberReportCommands, TwelveMembersAreNumberedClassByClassAndStayFoundByTheirKeys) {
  // Elite before the rest, men before women, older classes before younger;
  // within a class the previous number decides.
  MakeClub({{"Alm", "Bo", "H21", "0040"},
            {"Berg", "Anna", "D21", "0001"},
            {"Ceder", "Carl", "H21E", "0030"},
            {"Dahl", "Dan", "H35", "0020"},
            {"Ek", "Eva", "D16", "0003"},
            {"Fors", "Filip", "H21", "0010"},
            {"Gran", "Gun", "D21", "0002"},
            {"Holm", "Hugo", "H10", "0005"},
            {"Ivarsson", "Ida", "D16", "0004"},
            {"Jansson", "Jan", "H21E", "0031"},
            {"Karlsson", "Karl", "H35", "0021"},
            {"Lind", "Lisa", "D10", "0006"},
            {"Moberg", "Mats", "", "0007"}},  // no class: keeps its number
           {});
  Start();
  // The single Yes answers the question the renumbering command asks.
  services_.boxes.answers = {id::kYes};
  // Choose still requires the pick form to show once, even though no PDF is written.
  EXPECT_TRUE(Choose("skapaanmlningsblankett1").empty());  // prints nothing

  // Worked from the rule above: elite H21E comes first, ordered by old number (0030, then 0031),
  // giving 0001 and 0002. Next come H35 (0003, 0004), H21 (0010 before 0040: 0005, 0006) and H10
  // (0007), then the women's D21, D16 and D10 (0008 to 0012). The classless member keeps 0007, so
  // numbers can repeat.
  const std::map<std::string, std::string> numbers = {
      {"Ceder", "0001"},    {"Jansson", "0002"}, {"Dahl", "0003"}, {"Karlsson", "0004"}, {"Fors", "0005"},
      {"Alm", "0006"},      {"Holm", "0007"},    {"Berg", "0008"}, {"Gran", "0009"},     {"Ek", "0010"},
      {"Ivarsson", "0011"}, {"Lind", "0012"},    {"Moberg", "0007"}};
  // Besides its new number, each member must be found again through its SortOrdn key by FindRtn,
  // at the same record number as before.
  for (std::int32_t n : members_) {
    const MedlRec m = Read(n);
    EXPECT_EQ(m.Lnr.str(), numbers.at(m.lastname.str())) << m.lastname.str();
    std::int32_t found_nr = 0;
    bool found = false;
    bool eof = false;
    MedlSeek(FindRtn, m.SortOrdn.str(), found_nr, found, eof);
    EXPECT_TRUE(found) << m.lastname.str();
    EXPECT_EQ(found_nr, n) << m.lastname.str();
  }

  // The list counts the 12 classed members and leaves out the classless one; each line starts with
  // the member's new number.
  const std::vector<std::string> form = Choose("anmlningsblankett1");
  ASSERT_EQ(form.size(), 1u);
  const std::string text = PdfText(form[0]);
  EXPECT_TRUE(Holds(text, "Antal aktiva medlemmar: 12")) << text;
  for (const char* line : {"1 O  Carl Ceder", "6 O  Bo Alm", "7 O  Hugo Holm", "12 O  Lisa Lind"})
    EXPECT_TRUE(Holds(text, line)) << line << "\n" << text;
}

}  // namespace
}  // namespace medl
