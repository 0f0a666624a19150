// The fixture of the tests of the competition dialog, its register and the
// entry grids: a club "OK Orion" with season 1 open in a temporary data
// folder, members made as the member register makes them, competitions
// stored as the register stores them, and the stored bytes of a
// competition and of the season's statistics, to tell that nothing changed;
// and an entry grid that counts what reaches its cells.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/codepage.h"
#include "isam/efiler.h"
#include "kit/clubdbfixture.h"
#include "model/guanmfile.h"
#include "model/gubuffers.h"
#include "model/gudefaults.h"
#include "model/gurecords.h"
#include "windows/guanmform1.h"

namespace medl::test {

class CompetitionTest : public ClubDbTest {
 protected:
  void SetUp() override {
    ClubDbTest::SetUp();
    NewRegister();
    AddClub("OK Orion");
    CurInfo.Category[1].Name = "SE";
    CurInfo.Category[2].Name = "JU";
    ChooseSeason(1);
    ASSERT_TRUE(SeasonOpen);
  }

  // A member with a competition class and fee code (names in UTF-8).
  std::int32_t Runner(const std::string& last, const std::string& first, const std::string& aktiv,
                      const std::string& lnr, const std::string& avgkod = "SE") {
    const std::int32_t n = AddMember(W(last), W(first), lnr, avgkod, "", aktiv);
    EXPECT_TRUE(IsamOK) << last;
    return n;
  }

  // Puts member rec into entry slot `slot` of CurAnm as the grid's pick does.
  static void Enter(int slot, std::int32_t rec, const std::string& last, const std::string& first,
                    const std::string& klass) {
    persanmRec& e = CurAnm.persAnm[slot];
    e = persanmRec{};
    e.prec = static_cast<std::int16_t>(rec);
    e.lastname = W(last);
    e.firstname = W(first);
    e.klass = klass;
  }

  // A competition in CurAnm stored anew, with its counters counted.
  std::int32_t StoreCompetition() {
    AnmRecount(nullptr, 1);
    std::int32_t n = 0;
    AnmStore(true, n);
    EXPECT_TRUE(IsamOK);
    return n;
  }

  static std::vector<std::uint8_t> StoredBytes(std::int32_t rec) {
    std::vector<std::uint8_t> bytes(AnmRec::kSize);
    efiler::GetRec(AnmFile, rec, bytes);
    return bytes;
  }
  static std::array<CategoryAnmRec, kCategories + 1> SeasonStats() {
    std::array<CategoryAnmRec, kCategories + 1> cells;
    for (int c = 0; c <= kCategories; ++c) cells[static_cast<std::size_t>(c)] = CurInfo.CategoryAnm[CurInfo.anmval][c];
    return cells;
  }
  // How many keys of the competition file stand for record rec.
  static int KeysOf(std::int32_t rec) {
    int n = 0;
    efiler::ClearKey(AnmFile, 1);
    for (;;) {
      std::int32_t ref = 0;
      IsamKeyStr key;
      efiler::NextKey(AnmFile, 1, ref, key);
      if (!IsamOK) break;
      n += ref == rec;
    }
    return n;
  }
};

// The entry grid that counts how often a typed text reaches each cell.
class CountingGrid : public TanmDlg1 {
 public:
  std::map<std::pair<int, int>, int> stored;  // (kind, row) -> times

 protected:
  void SetEditText(int col, int row, std::string_view text) override {
    ++stored[{KindAt(col), row}];
    TanmDlg1::SetEditText(col, row, text);
  }
};

}  // namespace medl::test
