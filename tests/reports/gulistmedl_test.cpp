/*
 * Exercises the member-list, label and fee-slip print commands end to end. Each test stores
 * members and competitions through the model's store calls, scripts the pick dialogs, runs one
 * print command and reads back what the recorded print surfaces captured. The MemberLists fixture
 * sets a one-label-a-sheet label setup, so each recorded page holds exactly one label or slip.
 * Picking installs a scoped pick maker that serves every pick the following commands open, and an
 * optional PickRecord captures the title and options of each pick. Labels and JobTexts flatten the
 * last job's pages into strings for comparison.
 */
#include "reports/gulistmedl.h"

#include <QImage>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/codepage.h"
#include "base/emsgtxt.h"
#include "base/esmall.h"
#include "base/glodefs.h"
#include "base/prsetup.h"
#include "forms/labels/eetikett32.h"
#include "forms/labels/egiro.h"
#include "forms/print/ewrite32.h"
#include "kit/playedpicks.h"
#include "kit/processstate.h"
#include "model/guanmfile.h"
#include "model/gubuffers.h"
#include "model/gumedlfile.h"
#include "model/gumisc.h"
#include "reporttest.h"
#include "support/scopedpicks.h"

namespace medl {
namespace {

using test::PrintedLines;
using test::ReportTest;

// Filled in call order by the makers below. Titles of member and competition picks share one
// vector, while their options go to separate vectors, so a test can check both which dialog opened
// and how it was configured.
struct PickRecord {
  std::vector<std::string> titles;
  std::vector<MedlPickOptions> member_options;
  std::vector<AnmPickOptions> competition_options;
};

// The user picks these records, in this order (kit/playedpicks.h: only
// records the pick offers).
test::PickUser Picks(const std::vector<std::int32_t>& recs) {
  test::PickUser user;
  user.picks = recs;
  return user;
}

// The lambda captures recs and record by value, so the PickRecord it points at must outlive every
// pick the maker serves. A null record skips recording, and every call replays the same record
// numbers as the user's choice.
MedlPickMaker Members(const std::vector<std::int32_t>& recs, PickRecord* record = nullptr) {
  return [=](WindowHandle, std::string_view title, const MedlPickOptions& o) -> std::unique_ptr<TEPick> {
    if (record) {
      record->titles.emplace_back(title);
      record->member_options.push_back(o);
    }
    return test::PlayMemberPick(title, o, Picks(recs));
  };
}

// Same as Members, but for the competition pick; its options go to competition_options.
AnmPickMaker Competitions(const std::vector<std::int32_t>& recs, PickRecord* record = nullptr) {
  return [=](WindowHandle, std::string_view title, const AnmPickOptions& o) -> std::unique_ptr<TEPick> {
    if (record) {
      record->titles.emplace_back(title);
      record->competition_options.push_back(o);
    }
    return test::PlayCompetitionPick(title, o, Picks(recs));
  };
}

// A pick the user cancelled.
MedlPickMaker Cancelled() {
  // The user carries no picks, only the cancel flag, so the played pick ends without a choice.
  return [](WindowHandle, std::string_view title, const MedlPickOptions& o) {
    test::PickUser user;
    user.cancel = true;
    return test::PlayMemberPick(title, o, user);
  };
}

class MemberLists : public ReportTest {
 protected:
  // The base fixture's setup runs first, so the printer and label settings below overwrite
  // whatever it leaves in CurPrEnv and CurEtikettEnv.
  void SetUp() override {
    ReportTest::SetUp();
    CurPrEnv.Printer = test::MakeSetup(test::kReportMargins);
    // One label a sheet, wide enough for every line: page i is label i.
    CurEtikettEnv = DefaultEtikettEnv(1, test::MakeSetup({0, 0, 0, 0}));
    // With one copy, one label across and one row, every label is a page of its own; the Labels
    // helper relies on this.
    CurEtikettEnv.Copies = 1;
    CurEtikettEnv.Across = 1;
    CurEtikettEnv.Rows = 1;
    CurEtikettEnv.LeftMargin = CurEtikettEnv.TopMargin = 0;
    // Width equal to pitch and height equal to pitch leave no gap between cells, so a label's text
    // has the whole cell.
    CurEtikettEnv.LabelWidth = CurEtikettEnv.ColumnPitch = 1900;
    CurEtikettEnv.LabelHeight = CurEtikettEnv.RowPitch = 2700;
    // These payee numbers are what the slip tests look for: "12345-6" is counted once per slip in
    // the printed texts.
    CurInfo.EgetPG = "12345-6";
    CurInfo.EgetBG = "987-6543";
  }
  void TearDown() override {
    // Process state is reset before the base teardown runs.
    ResetProcessState();
    ReportTest::TearDown();
  }

  // Clears the member buffer, fills it and stores it as a new record. n receives the stored
  // record's number, which the tests use as the member's reference in picks and competition
  // entries. Every member gets the same person number and class "H21".
  std::int32_t Member(const std::string& last, const std::string& first, const std::string& adress = "",
                      const std::string& ort = "") {
    ClearMedlRec();
    CurMedl.lastname = W(last);
    CurMedl.firstname = W(first);
    CurMedl.adress = W(adress);
    CurMedl.ort = W(ort);
    CurMedl.persnr = "750101-1234";
    CurMedl.aktiv = "H21";
    std::int32_t n = 0;
    MedlStore(true, n);
    EXPECT_TRUE(IsamOK) << last;
    return n;
  }
  // A competition with these members entered, each with the fee given.
  std::int32_t Competition(const std::string& date, const std::string& arr, const std::vector<std::int32_t>& members,
                           double fee = 100) {
    ClearAnmRec();
    CurAnm.tDatum = date;
    CurAnm.Arr = W(arr);
    CurAnm.Tvl = "Natt-OL";
    CurAnm.adress[1] = "Box 1";
    CurAnm.adress[4] = "Rad fyra";
    // Pre-incremented, so the first member goes into persAnm[1] and slot 0 is never written.
    int slot = 0;
    for (std::int32_t m : members) {
      bool found = false, eof = false;
      std::int32_t ref = m;
      // Loads the member into CurMedl so its names can be copied into the entry; an unknown number
      // fails the found expectation.
      MedlSeek(RcRtn, "", ref, found, eof);
      EXPECT_TRUE(found);
      persanmRec& e = CurAnm.persAnm[++slot];
      e.prec = static_cast<std::int16_t>(m);
      e.lastname = CurMedl.lastname;
      e.firstname = CurMedl.firstname;
      e.klass = "H21";
      EntryFee(' ', e.klass, e.klass, e.avgflag);  // its fee kind, as the entry grid sets it
      e.avgift = fee;
    }
    AnmFeeTotals(1);  // the entries' totals, as the competition dialog keeps them
    std::int32_t n = 0;
    AnmStore(true, n);
    EXPECT_TRUE(IsamOK) << date;
    return n;
  }

  // Every text of the last job, in drawing order.
  std::vector<std::string> JobTexts() const {
    // Reads the last job, so at least one job must have been recorded. Empty texts are kept here,
    // unlike in Labels.
    std::vector<std::string> texts;
    for (const RecordedPage& p : surfaces_.jobs.back()->pages)
      for (const RecordedText& t : p.texts) texts.push_back(t.text);
    return texts;
  }
  // The labels or slips of the last job: the lines of each, joined by "|".
  std::vector<std::string> Labels() const {
    // One string per page, which SetUp makes one label. Empty texts are dropped before joining,
    // but a lone blank is not: a page drawing "Alm Bo", "" and " " gives "Alm Bo| ".
    std::vector<std::string> labels;
    for (const RecordedPage& p : surfaces_.jobs.back()->pages) {
      std::string label;
      for (const RecordedText& t : p.texts)
        if (!t.text.empty()) label += (label.empty() ? "" : "|") + t.text;
      labels.push_back(label);
    }
    return labels;
  }
  // Counts every job recorded since the test began, aborted ones included.
  int Jobs() const { return static_cast<int>(surfaces_.jobs.size()); }
  // The member or competition picks of the commands that follow.
  void Picking(MedlPickMaker maker) { member_picks_.emplace(std::move(maker)); }
  void Picking(AnmPickMaker maker) { competition_picks_.emplace(std::move(maker)); }
  // The expected text is passed through W before it is compared, so callers give it in UTF-8.
  static bool Has(const std::vector<std::string>& texts, const std::string& utf8) {
    return std::find(texts.begin(), texts.end(), W(utf8)) != texts.end();
  }

 private:
  // Empty until the first Picking call of each kind; each holds its maker in place while it lives.
  std::optional<test::ScopedMedlPickMaker> member_picks_;
  std::optional<test::ScopedAnmPickMaker> competition_picks_;
};

// ---- Member list ---------------------------------------------------------------------------

TEST_F(MemberLists, AMemberListPicksWithBothDialogsAndEndsWithItsCount) {
  const std::int32_t alm = Member("Alm", "Bo");
  const std::int32_t berg = Member("Berg", "Eva");
  PickRecord picks;
  Picking(Members({berg, alm}, &picks));
  // Both the member list and the order of its lines follow the pick.
  PrintMedlLista(owner_, 2);
  // A single pick served the whole command, opened with the multi-select, sorter and filter
  // options below.
  ASSERT_EQ(picks.titles, std::vector<std::string>{W("Välj medlem(mar)")});
  EXPECT_EQ(picks.member_options[0],
            (MedlPickOptions{.multi = true, .sorter = true, .sforce = true, .filter = true, .fforce = true}));
  ASSERT_EQ(Jobs(), 1);
  EXPECT_EQ(surfaces_.jobs[0]->request.title, "medlvorp:medlemsrapport");
  const auto lines = test::Texts(PrintedLines(surfaces_.jobs[0]->pages.at(0)));
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], " medlemsrapport");
  // Berg is picked first, so if the list follows the pick rather than the names, Berg's line must
  // come before Alm's.
  const auto berg_line = std::find_if(lines.begin(), lines.end(), [](auto& l) { return l.starts_with(" Berg "); });
  const auto alm_line = std::find_if(lines.begin(), lines.end(), [](auto& l) { return l.starts_with(" Alm "); });
  ASSERT_NE(alm_line, lines.end());
  EXPECT_LT(berg_line, alm_line) << "in the order of the pick";
  // The count is right-aligned in a field three characters wide: 2 prints as "  2" and 200 as
  // "200".
  EXPECT_NE(std::find(lines.begin(), lines.end(), " Antal utskrivna medlemmar:  2"), lines.end());
}

TEST_F(MemberLists, ALongMemberListCarriesItsTitleOntoEveryFollowingPage) {
  std::vector<std::int32_t> recs;
  // Two hundred members are enough to push the list onto at least three pages, which the next
  // check requires.
  for (int i = 0; i < 200; ++i) recs.push_back(Member("Namn" + IntStrZero(i, 3), "Bo"));
  Picking(Members(recs));
  PrintMedlLista(owner_, 1);
  ASSERT_EQ(Jobs(), 1);
  const RecordedJob& job = *surfaces_.jobs[0];
  ASSERT_GE(job.pages.size(), 3u);
  for (std::size_t p = 0; p < job.pages.size(); ++p) {
    const auto lines = test::Texts(PrintedLines(job.pages[p]));
    const bool heading = std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
      // The page number is padded to three characters, so page 2 reads "002" only if IntStr pads
      // with zeros; the expected text is built the same way the report builds it.
      return l.find("forts.. \"medlemsrapport\" sida: " + IntStr(static_cast<int>(p) + 1, 3)) != std::string::npos;
    });
    // The continuation heading is expected on every page after the first and never on the first.
    EXPECT_EQ(heading, p > 0) << "page " << p + 1;
  }
  const auto last = test::Texts(PrintedLines(job.pages.back()));
  EXPECT_NE(std::find(last.begin(), last.end(), " Antal utskrivna medlemmar:200"), last.end());
}

// All three commands open a member pick first, so a cancelled pick must leave each of them without
// a job.
TEST_F(MemberLists, ACancelledPickPrintsNothing) {
  Member("Alm", "Bo");
  Picking(Cancelled());
  PrintMedlLista(owner_, 1);
  PrintMedlEtiketter(owner_);
  PrintMedlAvgGiro(owner_);
  EXPECT_EQ(Jobs(), 0);
}

// ---- Member labels ---------------------------------------------------------------------------

TEST_F(MemberLists, MemberLabelsAllPickedEndWithTheCountLabelAndNoUrval) {
  // Category 2 is named "SE" and has its filter on; the header label is expected to carry "SE "
  // after the club name.
  CurInfo.Category[2].Name = "SE";
  CurInfo.Category[2].filter = true;
  CurInfo.xfilter[1] = true;  // and the members with a class, as both are
  const std::int32_t alm = Member("Alm", "Bo", "Storgatan 5", "Orsa");
  const std::int32_t berg = Member("Berg", "Eva", "Lillgatan 2", "Mora");
  Picking(Members({alm, berg}));
  PrintMedlEtiketter(owner_);
  ASSERT_EQ(Jobs(), 1);
  EXPECT_EQ(surfaces_.jobs[0]->request.title, "medlvorp:medlemsadresser");
  // The expected labels are a header, one label per picked member in pick order, then the count
  // label.
  EXPECT_EQ(Labels(), (std::vector<std::string>{"Adresser. ..|OK Orion |SE ", "Alm Bo|Storgatan 5| Orsa",
                                                "Berg Eva|Lillgatan 2| Mora", "Utskrivna etiketter:  2 [  2]"}));
}

TEST_F(MemberLists, MemberLabelsOfAChoiceSayUrvalOnTheHeaderAndTheCountLabel) {
  const std::int32_t alm = Member("Alm", "Bo");
  Member("Berg", "Eva");
  // Picking fewer members than exist makes this a choice, so "Urval." is expected on both the
  // header label and the count label.
  Picking(Members({alm}));  // of two
  PrintMedlEtiketter(owner_);
  EXPECT_EQ(Labels(), (std::vector<std::string>{"Adresser. .. Urval.|OK Orion ", "Alm Bo| ",
                                                "Utskrivna etiketter:  1 [  1]|Urval."}));
}

// A member label that reads like a picture label, naming a picture that
// is there, prints as the member's name.
TEST_F(MemberLists, AMemberLabelIsNeverReadAsAPicture) {
  const std::int32_t m = Member("Bitmap", "Bo");
  const std::filesystem::path was = std::filesystem::current_path();
  // The picture file must sit in the working directory, so the test switches into its temporary
  // folder.
  std::filesystem::current_path(dir_.path());
  QImage image(8, 4, QImage::Format_RGB32);
  image.fill(Qt::blue);
  // The file name is exactly the label text after the last name, so if the label text were taken
  // as a picture name, this file would be found.
  const bool saved = image.save(QString::fromLatin1(" Bo\r\r "), "PNG");  // the label's text after "Bitmap"
  Picking(Members({m}));
  PrintMedlEtiketter(owner_);
  // The working directory is restored before any ASSERT can return early, so a failing test does
  // not leave later tests in the temporary folder.
  std::filesystem::current_path(was);
  ASSERT_TRUE(saved);
  for (const RecordedPage& page : surfaces_.jobs.at(0)->pages) EXPECT_TRUE(page.images.empty());
  EXPECT_EQ(Labels().at(1), "Bitmap Bo| ");
}

// ---- Entry labels ------------------------------------------------------------------------------

TEST_F(MemberLists, EntryLabelsGiveEachMemberAndEachHouseholdOneLabel) {
  const std::int32_t alm = Member("Alm", "Bo", "Storgatan 5", "Orsa");
  const std::int32_t alm2 = Member("Alm", "Siv", "Storgatan 5", "Orsa");  // same household
  const std::int32_t berg = Member("Berg", "Eva", "Lillgatan 2", "Mora");
  // Alm Bo is entered in both competitions and Alm Siv shares his address, so the expected output
  // keeps only one label for the two Alm entries across both competitions.
  const std::int32_t first = Competition("24-06-01", "Mora OK", {alm, alm2});
  const std::int32_t second = Competition("24-06-08", "Orsa OK", {alm, berg});
  // These club addresses give the two extra club labels "Startlistor" and "Resultat" after the
  // plain club label.
  CurInfo.adressS[1] = "Startlistor";
  CurInfo.adressR[2] = "Resultat";
  PickRecord picks;
  Picking(Competitions({first, second}, &picks));
  PrintAnmEtiketter(owner_);
  ASSERT_EQ(picks.titles, std::vector<std::string>{W("Välj tävling(ar)")});
  EXPECT_EQ(picks.competition_options[0], (AnmPickOptions{.multi = true, .xonly = true}));
  ASSERT_EQ(Jobs(), 1);
  EXPECT_EQ(surfaces_.jobs[0]->request.title, "medlvorp:anm.medl.etiketter");
  EXPECT_EQ(Labels(), (std::vector<std::string>{
                          W("Adresser. ..|OK Orion |Anmälning"),
                          "Mora OK 24-06-01|Orsa OK 24-06-08",
                          "OK Orion|Startlistor",
                          "OK Orion|Resultat",
                          "OK Orion",
                          "Mora OK|Box 1",
                          "Alm Bo|Storgatan 5| Orsa",
                          "Orsa OK|Box 1",
                          "Berg Eva|Lillgatan 2| Mora",
                      }))
      << "one label for the Alm household; no address line 4 on an organiser's label";
}

// Member record 1 and competition record 1 are different items.
TEST_F(MemberLists, AMemberWhoseNumberIsACompetitionsIsStillLabelled) {
  const std::int32_t alm = Member("Alm", "Bo", "Storgatan 5", "Orsa");
  const std::int32_t comp = Competition("24-06-01", "Mora OK", {alm});
  // Both files start numbering alike, so the member and the competition get the same number; the
  // test depends on that overlap.
  ASSERT_EQ(alm, comp);
  Picking(Competitions({comp}));
  PrintAnmEtiketter(owner_);
  EXPECT_EQ(Labels().back(), "Alm Bo|Storgatan 5| Orsa");
}

TEST_F(MemberLists, EntryLabelsListTheCompetitionsFourToALabel) {
  const std::int32_t alm = Member("Alm", "Bo");
  std::vector<std::int32_t> comps;
  for (int d = 1; d <= 5; ++d) comps.push_back(Competition("24-06-0" + std::to_string(d), "Mora OK", {alm}));
  Picking(Competitions(comps));
  PrintAnmEtiketter(owner_);
  const std::vector<std::string> labels = Labels();
  // Five competitions need two listing labels, the first holding four and the second holding one.
  ASSERT_EQ(labels.size(), 12u) << "header, two listing labels, three club labels, five organisers, one member";
  EXPECT_EQ(labels[1], "Mora OK 24-06-01|Mora OK 24-06-02|Mora OK 24-06-03|Mora OK 24-06-04");
  EXPECT_EQ(labels[2], "Mora OK 24-06-05");
}

// Beyond the first 75 items only the same member is recognised: the
// household test keeps no more addresses than that.
TEST_F(MemberLists, TheHouseholdTestCoversTheFirst75Items) {
  std::vector<std::int32_t> runners;
  // Each runner gets its own street, so none of the 80 shares a household with another.
  for (int i = 0; i < 80; ++i) runners.push_back(Member("Namn" + IntStrZero(i, 2), "Bo", "Gata " + std::to_string(i), "Orsa"));
  const std::int32_t early = Member("Tidig", "Siv", "Gata 0", "Orsa");  // shares item 2's address
  const std::int32_t late = Member("Sen", "Siv", "Gata 79", "Orsa");    // shares item 81's address
  std::vector<std::int32_t> entered = runners;
  entered.push_back(early);
  entered.push_back(late);
  // The competition holds 82 entries: the 80 runners, then Tidig and Sen.
  const std::int32_t comp = Competition("24-06-01", "Mora OK", entered);
  Picking(Competitions({comp}));
  PrintAnmEtiketter(owner_);
  const std::vector<std::string> labels = Labels();
  const auto has = [&](const std::string& name) {
    return std::any_of(labels.begin(), labels.end(), [&](const std::string& l) { return l.starts_with(name); });
  };
  // Tidig shares Namn00's address, which the household test still holds, so Tidig gets no label;
  // Sen shares Namn79's address, which it no longer holds, so Sen is labelled.
  EXPECT_FALSE(has("Tidig Siv"));
  EXPECT_TRUE(has("Sen Siv"));
}

// ---- Fee slips -----------------------------------------------------------------------------------

TEST_F(MemberLists, PayeeNumbersAndMemberSlipKindsFollowTheClubsSlipKind) {
  // One row per club slip kind: whether each slip list pays to the bankgiro number, and which slip
  // kind member fees use.
  struct Case {
    Tgirotyp kind;
    bool memberFeesByBg, competitionFeesByBg, memberCompetitionFeesByBg;
    Tgirotyp memberSlip;
  };
  const Case cases[] = {
      {Tgirotyp::plusgiro, false, false, false, Tgirotyp::plusgiro},
      {Tgirotyp::postgiro, false, false, false, Tgirotyp::postgiro},
      {Tgirotyp::postgiro1, false, true, false, Tgirotyp::postgiro1},
      {Tgirotyp::bankgiro, true, true, true, Tgirotyp::bankgiro1},
      {Tgirotyp::bankgiro1, true, true, true, Tgirotyp::bankgiro},
  };
  for (const Case& c : cases) {
    // Failures are tagged with the slip kind's integer value.
    SCOPED_TRACE(static_cast<int>(c.kind));
    // The check compares addresses, not text: PayeeGiroNumber returns a reference, and only being
    // the very field CurInfo.EgetBG counts as paying to the bankgiro.
    const auto bg = [&](SlipList list) { return &PayeeGiroNumber(list, c.kind) == &CurInfo.EgetBG; };
    EXPECT_EQ(bg(SlipList::kMemberFees), c.memberFeesByBg);
    EXPECT_EQ(bg(SlipList::kCompetitionFees), c.competitionFeesByBg);
    EXPECT_EQ(bg(SlipList::kMemberCompetitionFees), c.memberCompetitionFeesByBg);
    EXPECT_EQ(MemberFeeSlipKind(c.kind), c.memberSlip);
  }
}

// A postgiro1 club's member-fee slips print in its own layout, paid to its
// postgiro number.
TEST_F(MemberLists, APostgiro1ClubsMemberFeeSlipsPrintOnItsPostgiroNumber) {
  CurInfo.postgiromode = Tgirotyp::postgiro1;
  CurInfo.Category[1].Name = "SE";
  // Category 1 carries a member fee of 300, so the picked members have a fee to put on their
  // slips.
  CurInfo.Category[1].medlavg = 300;
  const std::int32_t alm = Member("Alm", "Bo");
  const std::int32_t berg = Member("Berg", "Eva");
  Picking(Members({alm, berg}));
  PrintMedlAvgGiro(owner_);
  ASSERT_EQ(Jobs(), 1);
  EXPECT_EQ(surfaces_.jobs[0]->request.title, "medlvorp:medlemsgiro");
  // After the command, CurGiro still holds the last slip's payee and number: the postgiro number
  // set in SetUp.
  EXPECT_EQ(CurGiro.TillG, "12345-6");
  EXPECT_EQ(CurGiro.Mottagare, "OK Orion");
  const auto texts = JobTexts();
  // Two members give two slips, and each slip shows the payee number exactly once.
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "12345-6"), 2) << "one payee number a slip";
  // The slip may show the name in either order; the test accepts both.
  EXPECT_TRUE(Has(texts, "Berg Eva") || Has(texts, "Eva Berg"));
}

// A fresh configuration prints labels and slips on "Laser 3x8": no slip
// command puts its slips into those cells, each cancels its job before
// anything is drawn and names the giro set-up, on which the slips print one
// a page as before.
TEST_F(MemberLists, SlipsAreNeverPrintedIntoAddressLabelCellsAndPrintOnTheGiroSetup) {
  // Restores every setup's default name and selects setup n with default settings, as a fresh
  // configuration has.
  const auto fresh_setup = [](int n) {
    for (int k = 1; k <= kSetupCount; ++k)
      Konfig.EtikettEnvName[static_cast<std::size_t>(k - 1)] = DefaultEtikettEnvName(k);
    Konfig.EtikettEnvNr = static_cast<std::uint8_t>(n);
    CurEtikettEnv = DefaultEtikettEnv(n, test::MakeSetup({0, 0, 0, 0}));
  };
  CurInfo.Category[1].Name = "SE";
  CurInfo.Category[1].medlavg = 300;
  std::vector<std::int32_t> members;
  for (const char* first : {"Erik", "Anna", "Bo", "Eva", "Ola", "Kim", "Per", "Siv"})
    members.push_back(Member("Alm", first));
  const std::int32_t race = Competition("24-06-01", "Mora OK", members);
  const auto name_of = [](std::int32_t rec) {
    bool found = false, eof = false;
    MedlSeek(RcRtn, "", rec, found, eof);
    return CurMedl.firstname.str() + " " + CurMedl.lastname.str();
  };
  // The message is expected to name both the refused setup 1 and setup 10, which the second half
  // of the test uses.
  const std::string refused =
      W("Giroblanketten (192 x 83 mm) ryms inte i rutorna på etikettinställning 1 \"Laser 3x8\": "
        "välj etikettinställning 10 \"Giroblanketter\" under konfig");
  const struct {
    const char* what;
    void (*command)(WindowHandle);
  } commands[] = {
      {"giro medlemsavgifter", PrintMedlAvgGiro},
      {"giro tävling", PrintTvlGiro},
      {"giro medlem", PrintMedlTvlGiro},
  };
  for (const auto& c : commands) {
    SCOPED_TRACE(c.what);
    fresh_setup(1);
    // Copied to check that a refused command leaves the label setup unchanged.
    const EtikettEnvRec setup = CurEtikettEnv;
    services_.boxes.shown.clear();
    // Both picks are installed because the three commands do not all open the same pick.
    Picking(Members(members));
    Picking(Competitions({race}));
    c.command(owner_);
    // Exactly one message box, the refusal.
    ASSERT_EQ(services_.boxes.shown.size(), 1u);
    EXPECT_EQ(services_.boxes.shown[0].text, refused);
    const RecordedJob& job = *surfaces_.jobs.back();
    // The job is started and then aborted, never ended, and nothing is drawn on it.
    EXPECT_TRUE(job.aborted);
    EXPECT_FALSE(job.ended);
    EXPECT_TRUE(JobTexts().empty()) << "nothing drawn";
    EXPECT_EQ(CurEtikettEnv, setup);
  }

  // Setup 10 is the one the refusal names; on it the member-fee slips must print.
  fresh_setup(10);
  services_.boxes.shown.clear();
  Picking(Members(members));
  PrintMedlAvgGiro(owner_);
  EXPECT_TRUE(services_.boxes.shown.empty());
  const RecordedJob& job = *surfaces_.jobs.back();
  EXPECT_TRUE(job.ended);
  // Eight picked members with a fee give eight slips, one a page.
  ASSERT_EQ(job.pages.size(), 8u);
  for (std::size_t i = 0; i < job.pages.size(); ++i) {
    std::vector<std::string> page;
    for (const RecordedText& t : job.pages[i].texts) page.push_back(t.text);
    EXPECT_EQ(std::count(page.begin(), page.end(), "12345-6"), 1) << i;
    // Pages follow the pick order, so page i carries member i's name, first name first.
    EXPECT_TRUE(Has(page, name_of(members[i]))) << i;
    for (const RecordedText& t : job.pages[i].texts) {
      // Every text must end inside the device's width and height.
      EXPECT_LE(t.x + t.width, job.device.width) << t.text;
      EXPECT_LE(t.bottom(), job.device.height) << t.text;
    }
  }
}

TEST_F(MemberLists, AMissingPayeeAsksAndYesEndsTheCommand) {
  CurInfo.EgetPG = "";
  const std::int32_t alm = Member("Alm", "Bo");
  // Answers are consumed in order; Yes to "Avbryta" ends the command before a job starts.
  services_.boxes.answers.push_back(id::kYes);
  Picking(Members({alm}));
  PrintMedlAvgGiro(owner_);
  EXPECT_EQ(Jobs(), 0);
  ASSERT_EQ(services_.boxes.shown.size(), 1u);
  EXPECT_EQ(services_.boxes.shown[0].text, "Betalningsmottagare/GiroNr ej angivna. Avbryta ");
  // No lets the command go on with the empty number and print a job.
  services_.boxes.answers.push_back(id::kNo);
  PrintMedlAvgGiro(owner_);
  EXPECT_EQ(Jobs(), 1) << "No prints with the empty number";
}

TEST_F(MemberLists, CompetitionFeeSlipsAreOnePerEntryAndNameADeletedMemberUnknown) {
  // With no competition stored, the command is expected to stop with a message in MsgBuf before
  // any pick or job.
  EXPECT_EQ(AnmCount(), 0);
  Picking(Competitions({}));
  PrintTvlGiro(owner_);
  EXPECT_EQ(MsgBuf.str(), W("Inga tävlingsinbjudningar inmatade!"));
  EXPECT_EQ(Jobs(), 0);

  const std::int32_t alm = Member("Alm", "Bo");
  const std::int32_t berg = Member("Berg", "Eva");
  const std::int32_t comp = Competition("24-06-01", "Mora OK", {alm, berg});
  // Berg is deleted after being entered, so his slip must name an unknown member instead of
  // another record.
  MedlDelete(RcRtn, "", berg, true);
  ASSERT_TRUE(IsamOK);
  Picking(Competitions({comp}));
  PrintTvlGiro(owner_);
  ASSERT_EQ(Jobs(), 1);
  EXPECT_EQ(surfaces_.jobs[0]->request.title, W("medlvorp:tävlingsgiro"));
  // Slips do not count toward the label counter.
  EXPECT_EQ(LabelState().labels, 0) << "slips are not label texts";
  const auto texts = JobTexts();
  EXPECT_TRUE(Has(texts, "Bo Alm"));
  EXPECT_TRUE(Has(texts, "Okänd ev. raderad medlem"));
  // Both entries carry the default fee of 100, so the fee line appears once per slip.
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "Anmavg:  100.00"), 2);
}

// Two members over two competitions: a slip each and the total slip.
TEST_F(MemberLists, MemberCompetitionSlipsEndWithTheTotalSlip) {
  // Alm owes 100 + 50 = 150 over both competitions and Berg owes 100. The expected total slip is
  // 250 for 3 entries, and Ek, with no entries, gets no slip.
  const std::int32_t alm = Member("Alm", "Bo");
  const std::int32_t berg = Member("Berg", "Eva");
  const std::int32_t none = Member("Ek", "Ola");  // no entries: no slip
  const std::int32_t first = Competition("24-06-01", "Mora OK", {alm, berg}, 100);
  const std::int32_t second = Competition("24-06-08", "Orsa OK", {alm}, 50);
  Picking(Members({alm, berg, none}));
  Picking(Competitions({first, second}));
  PrintMedlTvlGiro(owner_);
  ASSERT_EQ(Jobs(), 1);
  const auto texts = JobTexts();
  std::vector<std::string> payers;
  for (const std::string& t : texts)
    if (t == "Bo Alm" || t == "Eva Berg" || t == "Ola Ek" || t.starts_with("Sammanlagt")) payers.push_back(t);
  EXPECT_EQ(payers, (std::vector<std::string>{"Bo Alm", "Eva Berg", "Sammanlagt "}));
  EXPECT_EQ(std::count(texts.begin(), texts.end(), W("Anmälningsavgift  :  150.00")), 1);  // Alm
  EXPECT_EQ(std::count(texts.begin(), texts.end(), W("Anmälningsavgift  :  250.00")), 1);  // the total
  EXPECT_TRUE(CurGiro.gtxt.str().find(W("Antal anmälningar :    3")) != std::string::npos);
}

}  // namespace
}  // namespace medl
