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
#include "model/gurecords.h"
#include "support/testsupport.h"

namespace medl {
namespace {

class DamagedFilesTest : public test::ClubHomeTest {
 protected:
  std::string DataFile(const std::string& name) const { return dir_.File("alfa/docs/Vorp/data/" + name); }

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
                                               W(" poster sparade, 1 post kunde ej läsas"));
  EXPECT_TRUE(data_->MedlOpen());
  EXPECT_EQ(data_->MemberCount(), members - 1);
  EXPECT_TRUE(form_->State("change").enabled);
}

// Without a chosen club "indexbygg" stays disabled, as before.
TEST_F(DamagedFilesTest, WithoutAChosenClubIndexbyggStaysDisabled) {
  NewHome("alfa");
  EXPECT_FALSE(form_->State("indexbygg1").enabled);
}

}  // namespace
}  // namespace medl
