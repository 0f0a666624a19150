// The program started over damaged record files, through the main window's
// controller over real files in a temporary home: what the start tells,
// and that "indexbygg" in the menu mends what it tells to mend.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/codepage.h"
#include "base/emsgtxt.h"
#include "clubhometest.h"
#include "model/gubuffers.h"
#include "model/gudefs.h"
#include "model/gurecords.h"
#include "support/testsupport.h"

namespace medl {
namespace {

class DamagedFilesTest : public test::ClubHomeTest {
 protected:
  std::string DataFile(const std::string& name) const { return dir_.File("alfa/docs/Vorp/data/" + name); }

  // What the box after "indexbygg" says of the club's one season file.
  static std::string SeasonKept(std::int32_t competitions) {
    return W("; 1 tävlingsfil: ") + std::to_string(competitions) + W(" poster sparade, 0 poster kunde ej läsas");
  }
  // Page 1 of an index overwritten with bytes of no meaning.
  void GarblePageOne(const std::string& file, std::size_t row) {
    std::string bytes = test::ReadFile(DataFile(file));
    ASSERT_GE(bytes.size(), 2 * row);
    for (std::size_t i = row; i < 2 * row; ++i) bytes[i] = static_cast<char>(i * 131 + 7);
    test::WriteFile(DataFile(file), bytes);
  }
};

// A member index page of garbage opened silently as an empty register;
// now the start says so in a box, the club stays chosen with "indexbygg"
// allowed, and "indexbygg" brings every member back.
TEST_F(DamagedFilesTest, AMemberIndexOfGarbageIsToldAtStartAndIndexbyggBringsEveryMemberBack) {
  NewHome("alfa", W("Järfälla OK"));
  const std::int32_t members = data_->MemberCount();
  const std::int32_t competitions = data_->CompetitionCount();
  ASSERT_GT(members, 0);
  Stop();
  GarblePageOne("Medl01.IX", 6 + 62 * (30 + 9));

  Start();
  ASSERT_EQ(services_.boxes.shown.size(), 1u);
  EXPECT_EQ(services_.boxes.shown[0].text,
            W("Kan ej öppna datafil! \"Medl01.DAT\" Indexfilen är skadad (\"Medl01.IX\"), kör \"indexbygg\"!"));
  EXPECT_FALSE(data_->MedlOpen());
  EXPECT_EQ(InfoState[state::kRecNr], 1);
  EXPECT_TRUE(form_->State("indexbygg1").enabled);
  EXPECT_FALSE(form_->State("change").enabled);

  form_->Command("indexbygg1");
  EXPECT_TRUE(data_->MedlOpen());
  EXPECT_EQ(data_->MemberCount(), members);
  // The box that a data file cut short gets tells what the files kept.
  ASSERT_EQ(services_.boxes.shown.size(), 2u);
  EXPECT_EQ(services_.boxes.shown[1].text, W("Datafilen \"Medl01.DAT\": ") + std::to_string(members) +
                                               W(" poster sparade, 0 poster kunde ej läsas") + SeasonKept(competitions));
  EXPECT_TRUE(form_->State("change").enabled);  // the menus follow the file that opened
  EXPECT_EQ(MsgBuf.str().rfind(W(" indexerar fil: ")), 0u) << MsgBuf.str();
  EXPECT_EQ(MsgBuf.str().substr(MsgBuf.str().size() - 11), " ...klart!!");
}

// A missing member index said "Indexfilen redan öppen"; now the box says
// that it is missing, and "indexbygg" makes it again.
TEST_F(DamagedFilesTest, AMissingMemberIndexIsToldAsMissingAndIndexbyggMakesItAgain) {
  NewHome("alfa", W("Järfälla OK"));
  const std::int32_t members = data_->MemberCount();
  Stop();
  std::filesystem::remove(DataFile("Medl01.IX"));

  Start();
  ASSERT_EQ(services_.boxes.shown.size(), 1u);
  EXPECT_EQ(services_.boxes.shown[0].text, W("Kan ej öppna datafil! \"Medl01.DAT\" Btree: OpenFileBlock: Indexfilen "
                                             "saknas (\"Medl01.IX\"), kör \"indexbygg\"!"));
  form_->Command("indexbygg1");
  EXPECT_TRUE(data_->MedlOpen());
  EXPECT_EQ(data_->MemberCount(), members);
  EXPECT_TRUE(std::filesystem::exists(DataFile("Medl01.IX")));
}

// A member data file cut short inside its last record said only "Btree:
// Generellt fel"; now the box names the damage and "indexbygg", and
// "indexbygg" keeps every whole member and says that one could not be read.
TEST_F(DamagedFilesTest, AMemberFileCutShortIsToldAtStartAndIndexbyggKeepsTheWholeMembersAndCountsTheRest) {
  NewHome("alfa", W("Järfälla OK"));
  const std::int32_t members = data_->MemberCount();
  const std::int32_t competitions = data_->CompetitionCount();
  ASSERT_GT(members, 1);
  Stop();
  const std::string file = DataFile("Medl01.DAT");
  std::filesystem::resize_file(file, std::filesystem::file_size(file) - 500);

  Start();
  ASSERT_EQ(services_.boxes.shown.size(), 1u);
  EXPECT_EQ(services_.boxes.shown[0].text,
            W("Kan ej öppna datafil! \"Medl01.DAT\" Datafilen är avkortad, kör \"indexbygg\"!"));
  EXPECT_TRUE(form_->State("indexbygg1").enabled);

  form_->Command("indexbygg1");
  ASSERT_EQ(services_.boxes.shown.size(), 2u);
  EXPECT_EQ(services_.boxes.shown[1].text, W("Datafilen \"Medl01.DAT\" var avkortad: ") + std::to_string(members - 1) +
                                               W(" poster sparade, 1 post kunde ej läsas") + SeasonKept(competitions));
  EXPECT_TRUE(data_->MedlOpen());
  EXPECT_EQ(data_->MemberCount(), members - 1);
  EXPECT_TRUE(form_->State("change").enabled);
}

// A member log whose records the repair cannot read named no remedy; now the
// box says to run "indexbygg", which reads the members from the data file
// and brings every one back.
TEST_F(DamagedFilesTest, AMemberLogTheRepairCannotReadIsToldWithItsRemedyAndIndexbyggMendsIt) {
  NewHome("alfa", W("Järfälla OK"));
  const std::int32_t members = data_->MemberCount();
  Stop();
  test::WriteFile(DataFile("Medl01.DIA"), std::string(300, '\x7f'));

  Start();
  ASSERT_EQ(services_.boxes.shown.size(), 1u);
  EXPECT_EQ(services_.boxes.shown[0].text, W("Kan ej öppna datafil! \"Medl01.DAT\" Btree: Reparationsförsöket "
                                             "misslyckades (\"Medl01.DIA\"), kör \"indexbygg\"!"));
  form_->Command("indexbygg1");
  EXPECT_TRUE(data_->MedlOpen());
  EXPECT_EQ(data_->MemberCount(), members);
  EXPECT_EQ(test::ReadFile(DataFile("Medl01.DIA")).size(), 1u);  // a clean log of its own
}

// Texts stored longer than their fields (a length byte of 255 in three
// members' last names): "indexbygg" cuts them to their fields and its box
// says how many records it mended.
TEST_F(DamagedFilesTest, IndexbyggSaysHowManyRecordsWithTextsPastTheirFieldsItMended) {
  NewHome("alfa", W("Järfälla OK"));
  const std::int32_t members = data_->MemberCount();
  ASSERT_GE(members, 3);
  Stop();
  std::string bytes = test::ReadFile(DataFile("Medl01.DAT"));
  for (std::size_t slot = 1; slot <= 3; ++slot) bytes[slot * MedlRec::kSize + 44] = '\xff';
  test::WriteFile(DataFile("Medl01.DAT"), bytes);

  Start();
  services_.boxes.shown.clear();
  form_->Command("indexbygg1");
  ASSERT_FALSE(services_.boxes.shown.empty());
  const std::string box = services_.boxes.shown.back().text;
  EXPECT_EQ(box.rfind(W("Datafilen \"Medl01.DAT\": ") + std::to_string(members) +
                          W(" poster sparade, 0 poster kunde ej läsas, 3 poster med för långa texter lagade;"),
                      0),
            0u)
      << box;
  EXPECT_TRUE(data_->MedlOpen());
  EXPECT_EQ(data_->MemberCount(), members);
  // Mended: a second run finds nothing to mend.
  form_->Command("indexbygg1");
  EXPECT_EQ(services_.boxes.shown.back().text.find(W("långa texter")), std::string::npos);
}

// Without a chosen club "indexbygg" stays disabled, as before.
TEST_F(DamagedFilesTest, WithoutAChosenClubIndexbyggStaysDisabled) {
  NewHome("alfa");
  EXPECT_FALSE(form_->State("indexbygg1").enabled);
}

}  // namespace
}  // namespace medl
