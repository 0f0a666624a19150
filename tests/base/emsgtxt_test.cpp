/*
 * Tests messages chosen by number. The number decides the caption, the buttons, whether a box is
 * shown at all, and whether MsgBuf is first filled with a stock text. ScopedTestServices records
 * each box and plays back scripted answers, and MsgNr turns the answer into true or false. The
 * fixture resets process state after each test. The headless test uses no test services, to see
 * how questions come out when there is no display.
 */
#include "base/emsgtxt.h"

#include <gtest/gtest.h>

#include "base/codepage.h"
#include "base/eerror32.h"
#include "kit/processtest.h"
#include "kit/testservices.h"

namespace medl {
namespace {

class MsgTest : public test::ProcessTest {
 protected:
  void TearDown() override { ResetProcessState(); }
  ScopedTestServices services;
};

TEST_F(MsgTest, ClassPicksBoxCaptionAndFlags) {
  // In the cases, 101 and 199 ask yes/no, 201 informs, 301 offers abort/retry/ignore, and 401 to
  // 25599 are plain errors. Every box is also expected to be top-most.
  struct Case {
    std::int32_t number;
    int answer;
    const char* caption;
    unsigned flags;
  } cases[] = {
      {101, id::kNo, "??", mb::kYesNo},
      {199, id::kYes, "??", mb::kYesNo},
      {201, id::kOk, "info", mb::kOk | mb::kIconExclamation},
      {301, id::kRetry, "error", mb::kAbortRetryIgnore},
      {401, id::kOk, "error", mb::kOk},
      {25599, id::kOk, "error", mb::kOk},
  };
  for (const auto& c : cases) {
    services.boxes.shown.clear();
    // Exactly one answer is scripted for each case, so the returned value shows that the box's
    // answer is passed through.
    services.boxes.answers = {c.answer};
    EXPECT_EQ(MsgTxt(c.number, "text"), c.answer) << c.number;
    ASSERT_EQ(services.boxes.shown.size(), 1u) << c.number;
    EXPECT_EQ(services.boxes.shown[0].text, "text");
    EXPECT_EQ(services.boxes.shown[0].caption, c.caption) << c.number;
    EXPECT_EQ(services.boxes.shown[0].flags, c.flags | mb::kTopMost) << c.number;
  }
  // A message shown in a box leaves MsgBuf untouched.
  EXPECT_TRUE(MsgBuf.empty());
}

TEST_F(MsgTest, ClassZeroIsAStatusTextWithoutABox) {
  // Numbers 1 and 99 store their text in MsgBuf, show no box and return 1.
  EXPECT_EQ(MsgTxt(1, "Import klar"), 1);
  EXPECT_EQ(MsgBuf, "Import klar");
  EXPECT_TRUE(services.boxes.shown.empty());
  MsgBuf = "egen text";
  EXPECT_TRUE(MsgNr(1));
  EXPECT_EQ(MsgBuf, "egen text");
  // MsgBuf given as its own text must survive being read and written at once.
  EXPECT_EQ(MsgTxt(99, MsgBuf), 1);  // its own buffer as text
  EXPECT_EQ(MsgBuf, "egen text");
  EXPECT_TRUE(services.boxes.shown.empty());
}

TEST_F(MsgTest, DetailSetsTheBufferFirst) {
  struct Case {
    std::int32_t number;
    std::string want;
  } cases[] = {
      {0, ""},
      {34, ""},
      {7, ErrorText(324)},
      {31, ErrorText(325)},
      {33, ErrorText(326)},
      {36, ErrorText(329)},
      {39, ErrorText(330)},
      {16, "kvar"},
  };
  // Some numbers replace MsgBuf with an error text, 0 and 34 empty it, and 16 leaves it as it was.
  for (const auto& c : cases) {
    MsgBuf = "kvar";
    EXPECT_TRUE(MsgNr(c.number)) << c.number;
    EXPECT_EQ(MsgBuf.str(), c.want) << c.number;
  }
  EXPECT_EQ(ErrorText(324), "Datafiler saknas/ ej i aktuellt bibliotek");
  EXPECT_TRUE(services.boxes.shown.empty());

  MsgBuf = "kvar";
  services.boxes.answers = {id::kYes};
  // Number 134 is expected to empty MsgBuf before showing its box, so the box text is empty.
  EXPECT_TRUE(MsgNr(134));
  ASSERT_EQ(services.boxes.shown.size(), 1u);
  EXPECT_EQ(services.boxes.shown[0].text, "");
}

TEST_F(MsgTest, AnswersGiveTrueOrFalse) {
  struct Case {
    std::int32_t number;
    int answer;
    bool want;
  } cases[] = {
      {101, id::kYes, true},     {101, id::kNo, false},     {201, id::kOk, true},
      {301, id::kAbort, false},  {301, id::kRetry, true},   {301, id::kIgnore, true},
      {401, id::kCancel, false}, {201, id::kNone, true},    {401, id::kNone, true},
      {101, id::kNone, false},  // a question that could not be asked is no Yes
  };
  // kNone stands for a box that gave no answer. Information and error boxes still count as true.
  for (const auto& c : cases) {
    MsgBuf = "Radera?";
    services.boxes.answers = {c.answer};
    EXPECT_EQ(MsgNr(c.number), c.want) << c.number << " answer " << c.answer;
  }
}

TEST(MsgHeadless, WithoutADisplayQuestionsAreNotConsent) {
  // The state is reset before and after the test, because no fixture does it here.
  ResetMsgState();
  MsgBuf = W("Befintliga datafiler kommer att förstöras. OK?");
  EXPECT_FALSE(MsgNr(101));
  EXPECT_TRUE(MsgNr(201));
  ResetMsgState();
}

TEST_F(MsgTest, TextsAreCutAt160AndSwedishDosLettersConverted) {
  // 200 characters are cut to 160.
  MsgTxt(201, std::string(200, 'x'));
  ASSERT_EQ(services.boxes.shown.size(), 1u);
  EXPECT_EQ(services.boxes.shown[0].text, std::string(160, 'x'));

  MsgTxt(1, "F\x94rs\x94k p\x86 nytt \x90");
  EXPECT_EQ(MsgBuf, W("Försök på nytt É"));
  MsgTxt(1, "Caf\x82 \x81");  // only é and ü: not taken for DOS text
  EXPECT_EQ(MsgBuf, "Caf\x82 \x81");
  // The Ansi variant skips the DOS conversion.
  MsgTxtAnsi(1, "p\x86");
  EXPECT_EQ(MsgBuf, "p\x86");

  // Texts held in the DOS code page read right once shown.
  MsgTxt(1, ErrorText(10193));
  EXPECT_EQ(MsgBuf, W("Btree: PutRec: Försök att skriva record noll"));
  MsgBuf = ErrorText(101);
  MsgNr(1);
  EXPECT_EQ(MsgBuf, W("Skrivfel på skivan"));
}

}  // namespace
}  // namespace medl
