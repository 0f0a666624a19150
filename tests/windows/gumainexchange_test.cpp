// The result exchange, badge and e-mail items of the "rapporter" menu,
// chosen through the main window's controller over real record files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/codepage.h"
#include "base/esmall.h"
#include "base/glodefs.h"
#include "exchange/usendemail.h"
#include "forms/bases/epickform32.h"
#include "kit/clubdbfixture.h"
#include "kit/processstate.h"
#include "kit/programstate.h"
#include "model/guanmfile.h"
#include "model/gudefaults.h"
#include "model/gumedlfile.h"
#include "support/fakemainview.h"
#include "support/testsupport.h"
#include "windows/gumainform.h"
#include "windows/modelclubdata.h"

namespace medl {
namespace {

// Fixture that writes a real club into a temporary data folder through the record functions, then
// builds the main form over ModelClubData on those files and opens the first club. Each test
// therefore starts with the exchange, badge and e-mail items working on real records.
class ExchangeCommandTest : public test::ProgramStateTest {
 protected:
  // The clock is fixed before anything is written, so every run sees the same time. The club is
  // made before the form exists because FormCreate opens the files it finds.
  void SetUp() override {
    ProgramStateTest::SetUp();
    services_.clock.Set({2024, 5, 16, 4, 8, 30, 5, 0});
    // The folder has to exist before MakeClub points the records at it and creates the register
    // there.
    data_path_ = dir_.path() + "/docs/Vorp/data";
    std::filesystem::create_directories(data_path_);
    MakeClub();
    form_ = std::make_unique<TMainForm>(view_, data_);
    form_->FormCreate();
    // "v00" opens the first club in the register. The items tested here need an open club.
    form_->Command("v00");
  }
  // FormDestroy runs before the form is released so its files are closed in order. Process state
  // is cleared before the base class tears down its own state.
  void TearDown() override {
    form_->FormDestroy();
    form_.reset();
    ResetProcessState();
    ProgramStateTest::TearDown();
  }
  // A club of two members and one competition of season 1 that both ran,
  // made as the windows make them.
  void MakeClub() {
    // Every file created below lands in data_path_ because this program's data folder is set
    // first.
    Konfig.AppDataDir[kThisAppNr].assign(data_path_);
    // An ASSERT in a void helper leaves only MakeClub, not the test. SetUp then goes on with
    // whatever was made so far.
    ASSERT_TRUE(InitRecords());
    CreateRegisterFile();
    OpenRegister();
    ClearInfoRec();
    CurInfo.Klubb = "OK Orion";
    std::int32_t n = 0;
    ClubStore(true, n);
    CreateMemberFile();
    for (const char* first : {"Anna", "Bo"}) {
      ClearMedlRec();
      CurMedl.lastname = "Berg";
      CurMedl.firstname = first;
      CurMedl.aktiv = "H21";
      CurMedl.emailadr = std::string(first) + "@example.se";
      std::int32_t m = 0;
      MedlStore(true, m);
    }
    // The competition files are closed, the season number is set to 1, and only then are the files
    // opened. This makes season 1's files the ones opened; the assertion on SeasonOpen confirms
    // it.
    CloseCompetitionFiles();
    CurInfo.anmval = 1;
    OpenCompetitionFiles(true);
    ASSERT_TRUE(SeasonOpen);
    ClearAnmRec();
    CurAnm.tDatum = "24-05-12";
    CurAnm.eDatum = W("Onsdag  2024-05-01");
    CurAnm.Arr = "OK Ravinen";
    CurAnm.Tvl = "Natt-OL";
    // Entries 1 and 2 of persAnm are filled. Anna is placed 1 with ltid 3060, equal to segrtid
    // 3060, and Bo is placed 2 with 3120. Their marks 3 and 6 are what the badge test expects to
    // find under "Guld" and "ungdomens Silver".
    for (int i : {1, 2}) {
      persanmRec& s = CurAnm.persAnm[i];
      s.prec = static_cast<std::int16_t>(i);
      s.lastname = "Berg";
      s.firstname = i == 1 ? "Anna" : "Bo";
      s.klass = "H21";
      s.avgflag = 1;
      s.plats = static_cast<std::int16_t>(i);
      s.startande = 9;
      s.ltid = 3000 + 60 * i;
      s.segrtid = 3060;
      s.mark = static_cast<std::uint8_t>(i == 1 ? 3 : 6);
    }
    AnmFeeTotals(1);
    std::int32_t a = 0;
    AnmStore(true, a);
    // IsamError is printed if the competition could not be stored.
    ASSERT_TRUE(IsamOK) << IsamError;
    // Everything is closed again and process state is reset, so the form opens the files as a
    // fresh start would.
    CloseMemberFile();
    CloseRegister();
    DoneRecords();
    ResetProcessState();
  }
  // Chooses the item with every line of its pick list picked and the file
  // named; answers the file's text.
  std::string Choose(const char* item, const std::string& file) {
    // When the pick form shows, this script picks every line and presses OK. The item then writes
    // its output for the whole list.
    ScopedViewScript<TEPickForm> user([](TEPickForm& d) {
      d.allbtnClick();
      d.okBtnClick();
    });
    // The file dialog answers with this path, and the text read back afterwards comes from the
    // same path.
    services_.files.answers = {dir_.File(file)};
    form_->Command(item);
    // Each item must show exactly one pick form. The item name is printed on failure.
    EXPECT_EQ(user.shown, 1u) << item;
    return test::ReadFile(dir_.File(file));
  }

  std::string data_path_;
  test::FakeMainView view_;
  ModelClubData data_;
  std::unique_ptr<TMainForm> form_;
};

TEST_F(ExchangeCommandTest, TheResultExchangeItemsWriteTaggedTextAndThePage) {
  ASSERT_TRUE(form_->State("resventura").enabled);
  const std::string tagged = Choose("resventura", "bors.mdl");
  // Lines end in CRLF and fields are separated by tabs. Anna's winning line carries the <B>…<D>
  // tags; Bo's line does not.
  EXPECT_NE(tagged.find("\r\n\r\n@Resultat_entr = <B>H21\tAnna Berg\t1\t G<D>\r\n"), std::string::npos) << tagged;
  EXPECT_NE(tagged.find("\r\n\r\n@Resultat_entr = H21\tBo Berg\t2\tuS\r\n"), std::string::npos) << tagged;
  // The page is written by the same form right after the tagged export, into a file of its own.
  const std::string page = Choose("reshtml", "bors.htm");
  EXPECT_NE(page.find("<PRE><B>H21...... Anna Berg.....................  1 (  9) 051</B></PRE>\r\n"),
            std::string::npos)
      << page;
  // The status line reports the export.
  EXPECT_EQ(form_->History().front().rfind("Import/export av ", 0), 0u);
}

TEST_F(ExchangeCommandTest, TheBadgeItemListsTheMembersUnderTheirBadges) {
  ASSERT_TRUE(form_->State("mtagningventura").enabled);
  const std::string tagged = Choose("mtagningventura", "marken.mdl");
  // Members are grouped under the name of their badge. Anna's mark leads to "Guld" and Bo's to
  // "ungdomens Silver".
  EXPECT_NE(tagged.find("@Mark_value = Guld\r\n\r\n\r\n@Mark_entry = Anna Berg\r\n"), std::string::npos) << tagged;
  EXPECT_NE(tagged.find("@Mark_value = ungdomens Silver\r\n\r\n\r\n@Mark_entry = Bo Berg\r\n"), std::string::npos);
}

TEST_F(ExchangeCommandTest, SkickaEmailOpensTheEmailForm) {
  ASSERT_TRUE(form_->State("skickaEmail").enabled);
  std::string caption;
  // The script copies the member-list button caption and then closes the e-mail form with Done.
  ScopedViewScript<TFormSendEmail> user([&](TFormSendEmail& f) {
    caption = f.maillistBtnCaption;
    f.btnDoneClick();
  });
  form_->Command("skickaEmail");
  EXPECT_EQ(user.shown, 1u);
  EXPECT_EQ(caption, "medlems-email-message");
}

}  // namespace
}  // namespace medl
