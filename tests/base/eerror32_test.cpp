/*
 * Checks ErrorText, which maps message numbers to Windows-1252 texts. It tests a sample of known
 * numbers, and unknown numbers that get a fixed prefix followed by the number right-aligned to six
 * characters. A sweep from -40 to 10600 then compares which numbers have a text against the
 * hand-kept list in TableNumbers.
 */
#include "base/eerror32.h"

#include <set>

#include <gtest/gtest.h>

#include "base/codepage.h"
#include "base/esmall.h"

namespace medl {
namespace {

// Every number the table holds.
std::set<std::int32_t> TableNumbers() {
  // Lists the known numbers by hand as ranges and single values; its size is asserted to be 280,
  // so any change here must keep that count in step.
  std::set<std::int32_t> s;
  auto range = [&](std::int32_t from, std::int32_t to) {
    for (std::int32_t n = from; n <= to; ++n) s.insert(n);
  };
  range(-15, -1);
  for (std::int32_t n : {0, 1, 2, 3, 4, 5, 6, 8, 12, 15, 16, 17, 99}) s.insert(n);
  range(100, 106);
  range(150, 162);
  range(200, 216);
  range(251, 253);
  range(280, 287);
  range(301, 379);
  range(401, 404);
  range(501, 546);
  range(990, 995);
  s.insert(9500);
  range(9900, 9906);
  range(10000, 10004);
  for (std::int32_t n : {10010, 10020, 10030, 10040, 10050, 10055, 10060, 10070, 10075, 10080, 10090, 10100,
                         10120, 10140, 10150, 10160})
    s.insert(n);
  range(10168, 10180);
  range(10190, 10194);
  for (std::int32_t n : {10200, 10205, 10210, 10220, 10230, 10240, 10245, 10250, 10255, 10260, 10265, 10270,
                         10310, 10315, 10322, 10330})
    s.insert(n);
  range(10400, 10402);
  range(10410, 10412);
  return s;
}

const std::string& Unknown() {
  // Passed through W so it compares byte for byte with ErrorText's Windows-1252 output.
  static const std::string u = W("Okänt nummer i msgtextanrop= ");
  return u;
}

TEST(ErrorText, TextsOfTheNumbersShown) {
  struct Case {
    std::int32_t n;
    const char* want;
  } cases[] = {
      {0, "Inget fel!"},
      {3, "Filvägen ej funnen"},
      {5, "Filåtkomst förvägras"},
      {8, "Otillräckligt minne"},
      {17, "Kan ej göra namnbyte mellan skivenheter"},
      {106, "Ogiltigt numeriskt format"},
      {330, "Databas ej vald/ datafiler saknas!"},
      {504, "Befintliga datafiler kommer att förstöras. OK?"},
      {513, " kopierad till "},
      {518, "Kan ej \"Rename\" fil "},
      {519, " misslyckad \"indexBuild\" "},
      {526, "Max antal tävlingar uppnått, kan ej addera fler!"},
      {9500, "Btree: IOresult=  0"},
      {9501, "Btree: errornr=  9501"},
      {9900, "Btree: Filvägen finns inte!"},
      {10002, "Btree: DeleteRec: IOerror, reparatonen lyckad"},
      {10150, "Btree: Ogiltigt \"opening mode\""},
      {10265, "Btree: PrevKey: Sekevensiellt anrop ej tillåten"},
      {10322, "Btree: CloseFileBlock: Misslyckat försök att avlägsna läslåset"},
      {10412, "Btree: Reorg: Dataposten större än 65535"},
      {10499, "Btree: errornr= 10499"},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorText(c.n), W(c.want)) << c.n;
  // These two are compared as raw bytes, since their texts stay in the DOS code page.
  EXPECT_EQ(ErrorText(101), "Skrivfel p\x86 skivan");
  EXPECT_EQ(ErrorText(10193), "Btree: PutRec: F\x94rs\x94k att skriva record noll");
}

TEST(ErrorText, UnknownNumbers) {
  struct Case {
    std::int32_t n;
    const char* number;
  } cases[] = {
      {7, "     7"},   {-16, "   -16"}, {400, "   400"},  {600, "   600"},       {9499, "  9499"},
      {10500, " 10500"}, {547, "   547"}, {989, "   989"}, {INT32_MIN, "-2147483648"},
  };
  // Numbers are padded to six characters, so 7 becomes five spaces and "7"; INT32_MIN is wider
  // than six and is shown in full.
  for (const auto& c : cases) EXPECT_EQ(ErrorText(c.n), Unknown() + c.number) << c.n;
}

TEST(ErrorText, ExactlyTheListedNumbersAreKnown) {
  const auto known = TableNumbers();
  ASSERT_EQ(known.size(), 280u);
  for (std::int32_t n = -40; n <= 10600; ++n) {
    const std::string t = ErrorText(n);
    // A text counts as unknown when it starts with the prefix or holds "errornr=", the Btree
    // fallback seen for 9501 and 10499.
    const bool unknown = t.rfind(Unknown(), 0) == 0 || t.find("errornr=") != std::string::npos;
    EXPECT_EQ(!unknown, known.count(n) == 1) << n << ": " << Cp1252ToUtf8(t);
    EXPECT_FALSE(t.empty()) << n;
    // Every text, known or not, is non-empty and at most 100 bytes.
    EXPECT_LE(t.size(), 100u) << n;
    // Only the two texts kept in the DOS code page hold its letter bytes,
    // so no other text is ever misread as DOS text.
    if (n != 101 && n != 10193) {
      EXPECT_FALSE(HasDosLetter(t)) << n;
    }
  }
  // Number 252 is the one text checked to start with "SB: ".
  EXPECT_EQ(ErrorText(252).rfind("SB: ", 0), 0u);
}

}  // namespace
}  // namespace medl
