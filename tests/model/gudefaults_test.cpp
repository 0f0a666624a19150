/*
 * Tests the routines that give each record kind its fresh defaults, and the code page conversions
 * between DOS and Windows text. The fixture sets the clock to a Thursday in May 2024. It then
 * fills every buffer and record number with junk, so a default that leaves a field as it was shows
 * up when the encoded record is compared, byte for byte, with an expected image built by the Put
 * helpers.
 */
#include "model/gudefaults.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "base/codepage.h"
#include "base/services.h"
#include "kit/processtest.h"
#include "kit/testservices.h"
#include "model/gubuffers.h"

namespace medl {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes the low n bytes of v at b[at], least significant byte first.
void Put(Bytes& b, std::size_t at, std::uint64_t v, int n) {
  for (int i = 0; i < n; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void PutReal(Bytes& b, std::size_t at, double v) { Put(b, at, std::bit_cast<std::uint64_t>(v), 8); }
// A stored text: a length byte followed by the characters; the bytes of the field past the text
// keep what b held.
void PutText(Bytes& b, std::size_t at, const std::string& s) {
  b[at] = static_cast<std::uint8_t>(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) b[at + 1 + i] = static_cast<std::uint8_t>(s[i]);
}

template <class Rec>
Bytes Encoded(const Rec& r) {
  // Every byte is 0xEE first, so any byte Encode leaves unwritten differs from the expected zero.
  Bytes b(Rec::kSize, 0xEE);
  r.Encode(b.data());
  return b;
}

// Puts junk into every buffer, so that a default that forgets a field shows.
void FillBuffers() {
  CurInfo.Klubb = "old club";
  CurInfo.reserv2.fill(0x55);
  CurInfo.CategoryAnm[4][2].AnmCount = 9;
  CurMedl.lastname = "old";
  CurMedl.reserv.fill(0x55);
  CurAnm.persAnm[200].klass = "H21";
  CurAnm.Sum.all = 5;
  CurAnm.avgee = 99;
  CurLag.L[3].antal = 1;
  // Record numbers are given junk too, so each test can check that its clear sets them to 0.
  InfoState[state::kRecNr] = 3;
  MedlState[state::kRecNr] = 4;
  AnmState[state::kRecNr] = 5;
  LagState[state::kRecNr] = 6;
}

class Defaults : public test::ProcessTest {
 protected:
  void SetUp() override {
    LocalDateTime now;
    now.year = 2024;
    now.month = 5;
    now.day = 16;
    now.weekday = 4;
    services_.clock.Set(now);
    FillBuffers();
  }
  void TearDown() override { ResetProcessState(); }
  ScopedTestServices services_;
};

TEST_F(Defaults, NewClubRecordIsByteExact) {
  ClearInfoRec();
  Bytes want(InfoRec::kSize, 0);
  // The category rows start at 1094 and are 22 bytes apart, so category 5's name lies at 1094 +
  // 5*22 = 1204.
  PutText(want, 1094 + 5 * 22, "ZZ");  // category 5
  for (int i = 1; i <= 10; ++i) want[3071 + i - 1] = static_cast<std::uint8_t>(i);
  Put(want, 3197, 1, 2);  // season 1
  PutReal(want, 3199, 120.0);
  PutReal(want, 3207, 35.0);
  PutReal(want, 3215, 80.0);
  PutReal(want, 8830, 10.0);
  PutReal(want, 8838, 20.0);
  // 31 and 11 entries, each holding its own index.
  for (int i = 0; i <= 30; ++i) want[8846 + i] = static_cast<std::uint8_t>(i);
  for (int i = 0; i <= 10; ++i) want[8877 + i] = static_cast<std::uint8_t>(i);
  Put(want, 8888, 899, 2);
  EXPECT_EQ(Encoded(CurInfo), want);
  EXPECT_EQ(InfoState[state::kRecNr], 0);
}

TEST_F(Defaults, NewMemberIsByteExactAndCountsInCategoryFive) {
  ClearInfoRec();
  ClearMedlRec();
  Bytes want(MedlRec::kSize, 0);
  PutText(want, 4, "9999");
  PutText(want, 164, "ZZ");
  EXPECT_EQ(Encoded(CurMedl), want);
  EXPECT_EQ(MedlState[state::kRecNr], 0);

  CategoryAddMember();
  EXPECT_EQ(CurInfo.Category[5].Count, 1);
  EXPECT_EQ(CurInfo.Category[0].Count, 1);
}

TEST_F(Defaults, NewCompetitionTakesTheClubsFeesAndThisYear) {
  ClearInfoRec();
  CurInfo.avge = 150;
  CurInfo.avgu = 60;
  CurInfo.avgo = 110;
  CurInfo.licens = true;
  CurInfo.mtabell = 12;
  CurInfo.slistavg = 12.5;
  CurInfo.rlistavg = 22.5;
  ClearAnmRec();

  Bytes want(AnmRec::kSize, 0);
  PutText(want, 6, W("Söndag "));
  // Only the year comes from the clock: month and day stay zero in every date text.
  PutText(want, 14, "24-00-00");
  PutText(want, 25, W("Måndag  2024-00-00"));
  PutText(want, 44, "Onsdag  2024-00-00");
  PutText(want, 63, "Fredag  2024-00-00");
  PutReal(want, 175, 12.5);
  PutReal(want, 207, 150);
  PutReal(want, 215, 60);
  PutReal(want, 223, 110);
  PutText(want, 343, "*1.5");
  want[46296] = 1;
  Put(want, 46297, 12, 2);
  PutReal(want, 46303, 22.5);
  EXPECT_EQ(Encoded(CurAnm), want);
  EXPECT_EQ(AnmState[state::kRecNr], 0);

  EXPECT_EQ(Encoded(CurLag), Bytes(LagRec::kSize, 0));
  // ClearAnmRec also empties the team buffer, wiping the junk in row 3, yet leaves the team record
  // number at the 6 set by FillBuffers.
  EXPECT_EQ(LagState[state::kRecNr], 6);  // the team buffer's state is not touched
}

// DOS letters: "Ström" with ö as 0x94, "Åsa" with Å as 0x8F.
const std::string kDosName = "Str\x94m";
const std::string kAnsiName = W("Ström");
const std::string kDosFirst = "\x8F" "sa";
const std::string kAnsiFirst = W("Åsa");

TEST_F(Defaults, ReadConversionTurnsDosTextIntoWindowsText) {
  MedlRec m;
  m.lastname = kDosName;
  m.firstname = kDosFirst;
  m.aktiv = "H\x94";
  m.emailadr = kDosName;  // not converted
  m.Lnr = "\x94";         // not converted
  MedlRecToAnsi(m);
  EXPECT_EQ(m.lastname.str(), kAnsiName);
  EXPECT_EQ(m.firstname.str(), kAnsiFirst);
  EXPECT_EQ(m.aktiv.str(), W("Hö"));
  EXPECT_EQ(m.emailadr.str(), kDosName);
  EXPECT_EQ(m.Lnr.str(), "\x94");

  InfoRec i;
  i.Klubb = kDosName;
  i.Category[0].Name = "\x94";
  i.adressK[5] = kDosFirst;
  i.girotext[9] = kDosName;
  i.juniorlimit = "\x94";
  InfoRecToAnsi(i);
  EXPECT_EQ(i.Klubb.str(), kAnsiName);
  EXPECT_EQ(i.Category[0].Name.str(), W("ö"));
  EXPECT_EQ(i.adressK[5].str(), kAnsiFirst);
  EXPECT_EQ(i.girotext[9].str(), kAnsiName);
  EXPECT_EQ(i.juniorlimit.str(), W("ö"));

  AnmRec a;
  a.Tvl = kDosName;
  // The first and the last entry slot, 0 and 200, are both converted.
  a.persAnm[200].lastname = kDosName;
  a.persAnm[0].klass = "\x8F";
  a.adress[1] = kDosFirst;
  a.arrurl = kDosName;  // not converted
  AnmRecToAnsi(a);
  EXPECT_EQ(a.Tvl.str(), kAnsiName);
  EXPECT_EQ(a.persAnm[200].lastname.str(), kAnsiName);
  EXPECT_EQ(a.persAnm[0].klass.str(), W("Å"));
  EXPECT_EQ(a.adress[1].str(), kAnsiFirst);
  EXPECT_EQ(a.arrurl.str(), kDosName);

  LagRec l;
  l.L[20].namn = kDosName;
  LagRecToAnsi(l);
  EXPECT_EQ(l.L[20].namn.str(), kAnsiName);
}

// A text without DOS letters is left byte for byte, bytes past its length
// included, so reading and writing back a record changes nothing.
TEST_F(Defaults, ConversionsLeaveWindowsTextAndItsStoredBytesAlone) {
  Bytes raw(MedlRec::kSize, 0);
  PutText(raw, 44, W("Ström"));
  // 44 + 1 + 5 is the first byte after a five-byte text, inside the field but past its length.
  raw[44 + 1 + 5] = 'x';  // junk past the length
  MedlRec m = MedlRec::Decode(raw.data());
  MedlRecToAnsi(m);
  // Converting to Windows text and back must leave the bytes as decoded, the junk included.
  MedlRecToOem(m);
  EXPECT_EQ(Encoded(m), raw);
}

}  // namespace
}  // namespace medl
