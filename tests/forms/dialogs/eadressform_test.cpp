/*
 * Checks the address helpers and the TadressDlg controller without a window. It covers the
 * conversion between a five-line TAdress and its CRLF memo text, the limit of five lines of 22
 * characters, and the trip between code pages. It also covers how the dialog cuts, reports and
 * stores an edit. The EditAddress calls are answered by scripted users, one script per call, in
 * order.
 */
#include "forms/dialogs/eadressform.h"

#include <gtest/gtest.h>

#include <string>

#include "base/codepage.h"
#include "kit/processtest.h"
#include "kit/testservices.h"

namespace medl {
namespace {

// Fills lines from 1 in the given order; TAdress is indexed from 1.
TAdress Block(std::initializer_list<const char*> lines) {
  TAdress a;
  int i = 1;
  for (const char* line : lines) a[i++].assign(W(line));
  return a;
}

TEST(AddressMemo, ShowsTheFilledLinesWithoutTrailingBreaks) {
  const struct {
    TAdress block;
    std::string memo;
  } cases[] = {
      {Block({"OK Alfa", "Box 12", "123 45 Byn", "", ""}), W("OK Alfa\r\nBox 12\r\n123 45 Byn")},
      {Block({"A", "", "C", "", ""}), "A\r\n\r\nC"},
      {Block({"", "", "", "", ""}), ""},  // an empty memo: what is typed starts on line 1
      {Block({"", "Box 12", "", "", ""}), "\r\nBox 12"},
      {Block({"a", "b", "c", "d", "e"}), "a\r\nb\r\nc\r\nd\r\ne"},
  };
  // Each case must convert both ways. Trailing empty lines are dropped, while empty lines between
  // filled ones stay as bare CRLFs.
  for (const auto& c : cases) {
    EXPECT_EQ(AddressMemoText(c.block), c.memo);
    EXPECT_EQ(AddressFromMemo(c.memo), c.block);
  }
}

TEST(AddressMemo, KeepsFiveLinesOf22AndTheLastLineAsTyped) {
  const std::string thirty(30, 'x');
  const TAdress a = AddressFromMemo("1\r\n2\r\n3\r\n4\r\n5  \r\n6\r\n\r\n");
  EXPECT_EQ(a, Block({"1", "2", "3", "4", "5  "}));
  EXPECT_EQ(AddressFromMemo(thirty)[1].str(), std::string(22, 'x'));
  EXPECT_EQ(AddressFromMemo("a\r\nb")[2].str(), "b");
}

TEST(AddressMemo, TheEditorTakesInFiveFullLinesAndNothingBeyond) {
  const std::string line(22, 'a');
  const std::string five = line + "\r\n" + line + "\r\n" + line + "\r\n" + line + "\r\n" + line;
  // 5 × 22 characters plus 4 CRLFs of two bytes: 118.
  EXPECT_EQ(five.size(), 118u);
  EXPECT_EQ(LimitAddressMemo(five), five);
  EXPECT_EQ(LimitAddressMemo(five + "b"), five);         // a 23rd character on the last line
  EXPECT_EQ(LimitAddressMemo(five + "\r\nsex"), five);   // a sixth line
  // An overlong middle line is cut back to 22 and keeps its trailing break.
  EXPECT_EQ(LimitAddressMemo("kort\r\n" + line + "zz\r\n"), "kort\r\n" + line + "\r\n");
}

TEST(AddressCodePages, AWindows1252BlockComesBackUnchanged) {
  TAdress a = Block({"Åsa Öberg", "Ängsvägen 3", "Övre Gården", "", ""});
  const TAdress before = a;
  // Converting to ANSI and back to OEM must give the block back unchanged.
  AddressToAnsi(a);
  AddressToOem(a);
  EXPECT_EQ(a, before);
  // A block in the DOS code page becomes Windows-1252.
  TAdress dos;
  dos[1].assign("\x8F" "sa \x99" "berg");
  // The test expects these DOS code page bytes to come out as the Windows-1252 text below.
  AddressToAnsi(dos);
  EXPECT_EQ(dos[1].str(), W("Åsa Öberg"));
}

class AddressDialogTest : public test::ProcessTest {
 protected:
  ScopedTestServices services_;
};

TEST_F(AddressDialogTest, OkStoresTheEditedBlockAndCancelLeavesIt) {
  const TAdress before = Block({"OK Alfa", "Box 12", "", "", ""});
  // The two scripts answer the two EditAddress calls in order: the first edits and presses OK, the
  // second edits and cancels.
  ScopedViewScript<TadressDlg> user({
      [](TadressDlg& d) {
        EXPECT_EQ(d.MemoText(), "OK Alfa\r\nBox 12");
        d.MemoChanged("OK Alfa\r\nBox 12\r\n" + std::string(30, 'y') + "\r\n4\r\n5\r\n6");
        EXPECT_EQ(d.MemoText(), "OK Alfa\r\nBox 12\r\n" + std::string(22, 'y') + "\r\n4\r\n5");
        // The text was both too long on a line and too many lines; the status names the line
        // limit.
        EXPECT_EQ(d.StatusText(), W("adressen rymmer högst 5 rader"));
        d.OkClick();
      },
      [](TadressDlg& d) {
        d.MemoChanged("annat");
        d.CancelClick();
      },
  });
  TAdress a = before;
  EXPECT_TRUE(EditAddress(nullptr, a));
  EXPECT_EQ(a, Block({"OK Alfa", "Box 12", "yyyyyyyyyyyyyyyyyyyyyy", "4", "5"}));
  const TAdress edited = a;
  // Cancel returns false and leaves the block as it was, the memo edit included.
  EXPECT_FALSE(EditAddress(nullptr, a));
  EXPECT_EQ(a, edited);
}

// The memo never stores less than it shows: what it does not take in goes
// at once, with a beep and a word in the status line, which goes again
// once the text fits.
TEST_F(AddressDialogTest, WhatTheMemoDoesNotTakeInIsToldWithABeep) {
  const std::string box = W("Box 12\r\n");
  const struct {
    const char* what;
    std::string typed;
    std::string kept;
    const char* status;  // UTF-8
  } cases[] = {
      {"a 23rd character", W("c/o Åsa Öberg-Lindqvist\r\n") + box, W("c/o Åsa Öberg-Lindqvis\r\n") + box,
       "adressraden rymmer högst 22 tecken"},
      {"a 22-character line", W("c/o Åsa Öberg-Lindqvis\r\n") + box, W("c/o Åsa Öberg-Lindqvis\r\n") + box, ""},
      {"Enter on the fifth line", "1\r\n2\r\n3\r\n4\r\n5\r\n", "1\r\n2\r\n3\r\n4\r\n5",
       "adressen rymmer högst 5 rader"},
      {"five lines", "1\r\n2\r\n3\r\n4\r\n5", "1\r\n2\r\n3\r\n4\r\n5", ""},
  };
  // One dialog is reused for every case; each MemoChanged replaces the text and sets or clears the
  // status.
  TadressDlg d(TAdress{});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Beeps are cleared per case so each case counts only its own.
    services_.beep.beeps.clear();
    d.MemoChanged(c.typed);
    EXPECT_EQ(d.MemoText(), c.kept);
    EXPECT_EQ(d.StatusText(), W(c.status));
    // AddressMemoRefusal gives the same message from the typed text alone.
    EXPECT_EQ(AddressMemoRefusal(c.typed), W(c.status));
    // Exactly one beep when there is a message, and none otherwise.
    ASSERT_EQ(services_.beep.beeps.size(), *c.status ? 1u : 0u);
    if (*c.status) {
      EXPECT_EQ(services_.beep.beeps[0].frequency_hz, 440);
    }
  }
  d.MemoChanged(W("c/o Åsa Öberg-Lindqvist"));
  d.OkClick();
  // OK stores the text as cut in the memo, not as typed.
  EXPECT_EQ(d.adress()[1].str(), W("c/o Åsa Öberg-Lindqvis"));  // as the memo showed it
}

}  // namespace
}  // namespace medl
