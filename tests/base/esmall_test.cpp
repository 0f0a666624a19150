/*
 * Tests the small helpers one table at a time: number text and parsing, padding, case tables,
 * Swedish ordering, DOS text conversion, HTML and XML escaping, and the split of text into two tag
 * parts. It also covers the mod-10 check, the owner and cursor stacks, the number prompt, the
 * memory margin and file lookups. Pure helpers use plain tests. Helpers that go through services
 * use SmallTest, whose ScopedTestServices records beeps, cursors and prompts and plays back
 * scripted answers, and whose TearDown resets process state.
 */
#include "base/esmall.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <functional>
#include <map>

#include <gtest/gtest.h>

#include "base/codepage.h"
#include "kit/processtest.h"
#include "kit/testservices.h"
#include "support/testsupport.h"

namespace medl {
namespace {

class SmallTest : public test::ProcessTest {
 protected:
  void TearDown() override { ResetProcessState(); }
  ScopedTestServices services;
};

// Twelve bytes that HasDosLetter recognises. Only the first six count for HasDosSwedishLetter.
const std::string kDosLetterBytes = "\x8F\x8E\x99\x86\x84\x94\x90\x82\x9A\x81\x92\x91";

// n characters of ordinary text (letters a..z over and over, so no filler).
std::string Prose(std::size_t n) {
  // Cycling a..z gives text with no blanks, so TextToTags has nothing it could drop.
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s.push_back(static_cast<char>('a' + i % 26));
  return s;
}

TEST(NumberText, FieldWidthsZeroFillAndSignAtTheLeftEdge) {
  // The sign takes the first column, and the filler goes between it and the digits. A width that
  // is zero, negative or smaller than the number leaves the number unpadded, and INT_MIN is
  // written whole.
  struct Case {
    std::string got;
    std::string want;
  } cases[] = {
      {IntStr(-5, 4), "-  5"},
      {IntStrZero(-5, 4), "-005"},
      {IntStrZero(7, 2), "07"},
      {IntStr(12345, 3), "12345"},
      {IntStr(-5, 1), "-5"},
      {IntStr(0, 0), "0"},
      {IntStr(-7, 0), "-7"},
      {IntStrZero(-12, 3), "-12"},
      {IntStrZero(-12, 4), "-012"},
      {IntStr(7, -3), "7"},
      {IntStr(INT_MIN, 0), "-2147483648"},
      {IntStr(INT_MIN, 12), "- 2147483648"},
      {IntStrZero(INT_MAX, 11), "02147483647"},
      {IntStr(7, 32), std::string(31, ' ') + "7"},
      {RealStr2(-12.5, 8), "-  12.50"},
      {RealStr2(3, 0), "3.00"},
      {RealStr2(0.07, 0), "0.07"},
      {RealStr2Zero(-0.5, 6), "-00.50"},
      {RealStr2(1234567.891, 12), "  1234567.89"},
      {RealStr2(0.125, 0), "0.12"},  // halves to even
      {RealStr2(0.375, 0), "0.38"},
      {RealStr0Zero(2.5, 3), "002"},
      {RealStr0Zero(3.5, 3), "004"},
      {RealStr0Zero(-7.2, 3), "-07"},
      {RealStr0Zero(1e15, 0), "1000000000000000"},
      {FillSign('*', 3, -1), "-**"},
      {FillSign('*', 0, -1), "-"},
      {FillSign('*', -2, 4), ""},
      {FillSign('x', 2, 0), "xx"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
  // A huge value and a huge width are both expected to stop at kNumberTextMax characters.
  EXPECT_EQ(RealStr2(1e300, 0).size(), kNumberTextMax);
  EXPECT_EQ(IntStr(1, 100).size(), kNumberTextMax);
}

TEST(Numbers, AnAmountThatShowsAsZeroHasNoMinusSign) {
  // What a sum keeps after the same fees were added and taken off again.
  double total = 0;
  // Adding and then taking off 12.1 and 7.3 leaves a tiny negative remainder, as the assertion
  // proves. It must print as zero with no minus sign.
  for (double fee : {12.1, 7.3}) total += fee;
  for (double fee : {12.1, 7.3}) total -= fee;
  ASSERT_LT(total, 0);
  struct Case {
    std::string got;
    std::string want;
  } cases[] = {
      {RealStr2(total, 8), "    0.00"},      {RealStr2Zero(total, 6), "000.00"},
      {RealStr2(-0.004, 0), "0.00"},        {RealStr2(-0.005, 0), "0.00"},  // half to even: 0
      {RealStr0Zero(-0.4, 3), "000"},       {RealStr0Zero(-0.5, 0), "0"},
      {RealStr2(-0.006, 6), "- 0.01"},      {RealStr0Zero(-0.6, 3), "-01"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(Numbers, RoundTakesAHalfToTheEvenNeighbour) {
  struct Case {
    double x;
    int want;
  } cases[] = {
      {2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {0.5, 0}, {0.49, 0}, {0.51, 1}, {-0.51, -1}, {1234.5, 1234},
  };
  // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2.
  for (const auto& c : cases) EXPECT_EQ(Round(c.x), c.want) << c.x;
}

TEST(TextToNumbers, AWholeNumberReadsAndAPartOneKeepsWhatWasRead) {
  struct Case {
    const char* text;
    bool number;
    double value;
  } reals[] = {
      {"12.60", true, 12.6}, {" 150 ", true, 150}, {"-3.5", true, -3.5}, {"+7", true, 7}, {".5", true, 0.5},
      {"5.", true, 5},       {"12,50", false, 12}, {"3x", false, 3},     {"", false, 0},  {"  ", false, 0},
      {"-", false, 0},       {"1e3", false, 1},    {"1 2", false, 1},
  };
  // v starts at -1 to show that it is always written. On a false answer it holds what was read
  // before the stop: "12,50" gives 12 and "1e3" gives 1, while an empty, blank or lone "-" text
  // gives 0.
  for (const Case& c : reals) {
    double v = -1;
    EXPECT_EQ(ReadReal(c.text, v), c.number) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
  }
  struct IntCase {
    const char* text;
    bool number;
    std::int32_t value;
  } ints[] = {
      {"70000", true, 70000},        {"-11", true, -11},          {"12.5", false, 12},
      {"2147483647", true, INT_MAX}, {"2147483648", false, INT_MAX}, {"-99999999999", false, INT_MIN},
      {"", false, 0},
  };
  // Overflow gives false, with v clamped to INT_MAX or INT_MIN.
  for (const IntCase& c : ints) {
    std::int32_t v = -1;
    EXPECT_EQ(ReadInt(c.text, v), c.number) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
  }
}

TEST(Padding, PadTrimAndRepeat) {
  struct Case {
    std::string got;
    std::string want;
  } cases[] = {
      {PadStr("abc", '.', 2), "abc"}, {PadStr("ab", '.', 4), "ab.."},     {PadSpaces("a", 3), "a  "},
      {LeftPadStr("7", '0', 3), "007"}, {LeftPadStr("1234", '0', 3), "1234"}, {RTrimStr("   "), " "},
      {RTrimStr("a b  "), "a b"},     {RTrimStr(""), ""},                  {RTrimStr(" x"), " x"},
      {RemoveBlanks(" a b  c "), "abc"}, {CharStr('-', 3), "---"},        {CharStr('-', 0), ""},
      {CharStr('-', -4), ""},        {TrimBlanks("  a b  "), "a b"},      {TrimBlanks("   "), ""},
      {TrimBlanks(""), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
  // PadStr is capped at kTextMax both when it pads and when its input is already longer, while
  // TrimBlanks keeps all 300 characters.
  EXPECT_EQ(PadStr("x", ' ', 300).size(), kTextMax);
  EXPECT_EQ(PadStr(std::string(300, 'y'), ' ', 10).size(), kTextMax);
  EXPECT_EQ(TrimBlanks(" " + std::string(300, 'y')).size(), 300u);
}

// Every byte the case tables change, and what it becomes.
TEST(Case, TablesChangeExactlyTheListedBytes) {
  // ASCII letters move by 32, and each listed high byte goes to its given value. Every byte
  // missing from a map must come back unchanged.
  std::map<int, int> up;
  for (int c = 'a'; c <= 'z'; ++c) up[c] = c - 32;
  for (auto [from, to] : std::initializer_list<std::pair<int, int>>{
           {0xE0, 'A'}, {0xE1, 'A'}, {0xE2, 'A'}, {0xE4, 0xC4}, {0xE5, 0xC5}, {0xE6, 0xC6}, {0xE7, 0xC7},
           {0xE8, 'E'}, {0xE9, 0xC9}, {0xEA, 'E'}, {0xEB, 'E'}, {0xEC, 'I'}, {0xED, 'I'}, {0xEE, 'I'},
           {0xEF, 'I'}, {0xF1, 0xD1}, {0xF2, 'O'}, {0xF3, 'O'}, {0xF4, 'O'}, {0xF6, 0xD6}, {0xF9, 'U'},
           {0xFA, 'U'}, {0xFB, 'U'}, {0xFC, 0xDC}, {0xFF, 'Y'}})
    up[from] = to;
  std::map<int, int> low;
  for (int c = 'A'; c <= 'Z'; ++c) low[c] = c + 32;
  // Only these eight high capitals are lowered, so the other accented capitals stay as they are.
  for (int c : {0xC4, 0xC5, 0xC6, 0xC7, 0xC9, 0xD1, 0xD6, 0xDC}) low[c] = c + 32;

  // All 256 byte values are checked in both directions.
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    const int want_up = up.count(b) ? up[b] : b;
    const int want_low = low.count(b) ? low[b] : b;
    EXPECT_EQ(static_cast<std::uint8_t>(UpChar(c)), want_up) << "byte " << b;
    EXPECT_EQ(static_cast<std::uint8_t>(LowChar(c)), want_low) << "byte " << b;
  }
}

TEST(Case, UpperLowerAndProperText) {
  // UpStr turns some accented letters into plain capitals and leaves letters that have no table
  // entry alone. ProperStr starts a word after a blank, '-', '.', '/' or ',', but not after an
  // apostrophe.
  struct Case {
    std::function<std::string(std::string_view)> fn;
    const char* in;
    const char* want;
  } cases[] = {
      {UpStr, "åäöéèü", "ÅÄÖÉEÜ"},
      {UpStr, "ãðõøýþ", "ãðõøýþ"},
      {LowStr, "ÀÈÅ", "ÀÈå"},
      {LowStr, "ÄÖÜÉ Ab", "äöüé ab"},
      {ProperStr, "anna-lena af ström", "Anna-Lena Af Ström"},
      {ProperStr, "o'brien", "O'brien"},
      {ProperStr, "hélène", "Hélene"},
      {ProperStr, "VON DER BERG", "Von Der Berg"},
      {ProperStr, "a  b", "A  B"},
      {ProperStr, "a.-b", "A.-B"},
      {ProperStr, "per/åsa,öberg", "Per/Åsa,Öberg"},
      {ProperStr, "  ", "  "},
  };
  for (const auto& c : cases) EXPECT_EQ(c.fn(W(c.in)), W(c.want)) << c.in;
}

TEST(Case, SwedishOrderIgnoresCaseAndPutsTheThreeSwedishLettersAfterZ) {
  // Each name sorts before the next.
  const char* in_order[] = {"",     "  Bo",  "12",    "Adam",  "Anna", "anna",    "bo",    "Emil",
                            "Éva",  "Evert", "Yngve", "Üst",   "Zorn", "åberg",   "Åkesson", "Æble",
                            "Ärlig", "ärt",  "Öberg", "Ørn",   "östen"};
  // Every adjacent pair is checked both ways. The list shows blanks and digits first, É weighed as
  // E, Ü between Y and Z, and Å, Æ/Ä and Ö/Ø after Z.
  for (std::size_t i = 0; i + 1 < std::size(in_order); ++i) {
    const std::string a = W(in_order[i]), b = W(in_order[i + 1]);
    EXPECT_LT(SwedishCompare(a, b), 0) << in_order[i] << " < " << in_order[i + 1];
    EXPECT_GT(SwedishCompare(b, a), 0) << in_order[i + 1] << " > " << in_order[i];
    EXPECT_TRUE(SwedishLess(a, b));
  }
  EXPECT_EQ(SwedishCompare(W("Åsa"), W("Åsa")), 0);
  // Only equal texts are equal: case decides between names that weigh the same.
  EXPECT_NE(SwedishCompare("BERG", "Berg"), 0);
  EXPECT_EQ(SwedishCompare("BERG", "Berg"), -SwedishCompare("Berg", "BERG"));
  // Case does not decide before a later letter does.
  EXPECT_LT(SwedishCompare("berg a", "BERG B"), 0);
}

TEST(DosText, TwelveLettersAndTheRestOfCodePage850) {
  EXPECT_EQ(OemToAnsiText(kDosLetterBytes), W("ÅÄÖåäöÉéÜüÆæ"));
  // Other code-page-850 bytes, once the text is known to be DOS text.
  EXPECT_EQ(OemToAnsiText("\x86\x9B\xE1\x9C\x9F\xC4\xB3\xA4\xE4"), W("åøß£ƒ-|ñõ"));
  // No DOS letter: returned byte for byte, high bytes and all.
  const std::string windows = W("Åsa £ ø € œ ƒ");
  // A text with no DOS letter is returned byte for byte.
  EXPECT_EQ(OemToAnsiText(windows), windows);
  EXPECT_EQ(AnsiToOemText(kDosLetterBytes), kDosLetterBytes);
}

TEST(DosText, ConversionNeverLeavesADosLetterSoItIsDoneOnce) {
  // The leading DOS letter makes the whole string count as DOS text. After one conversion no DOS
  // letter is left, so a second conversion changes nothing.
  std::string every(1, '\x86');
  for (int b = 0; b < 256; ++b) every.push_back(static_cast<char>(b));
  const std::string once = OemToAnsiText(every);
  EXPECT_FALSE(HasDosLetter(once));
  EXPECT_EQ(OemToAnsiText(once), once);
}

TEST(DosText, LongDosTextIsConvertedWhole) {
  // A DOS letter at the very end is still found, and the length does not change.
  const std::string text = std::string(2000, 'a') + "\x94";
  const std::string got = OemToAnsiText(text);
  ASSERT_EQ(got.size(), text.size());
  EXPECT_EQ(got.back(), '\xF6');
}

// Text typed by the user comes in through the edge encoder, which never
// writes a DOS letter byte, so reading it back never turns it into letters.
TEST(DosText, TypedTextSurvivesTheReadSideRule) {
  const std::string typed = Utf8ToCp1252("O’Brien ‘x’ „Åsa” ‚ † ™ Šš Žž é");
  EXPECT_FALSE(HasDosLetter(typed));
  EXPECT_EQ(OemToAnsiText(typed), typed);
  // Each byte value is taken through UTF-8 and back, as typed text would be, and must then pass
  // through OemToAnsiText unchanged.
  for (int b = 0; b < 256; ++b) {
    const std::string in = Utf8ToCp1252(Cp1252ToUtf8(std::string(1, static_cast<char>(b))));
    EXPECT_EQ(OemToAnsiText(in), in) << "byte " << b;
  }
}

TEST(DosText, SwedishTestSeesOnlyTheFirstSix) {
  // Each of the twelve bytes is tested alone.
  for (std::size_t k = 0; k < kDosLetterBytes.size(); ++k) {
    const std::string one(1, kDosLetterBytes[k]);
    EXPECT_TRUE(HasDosLetter(one));
    EXPECT_EQ(HasDosSwedishLetter(one), k < 6) << k;
  }
  EXPECT_FALSE(HasDosLetter(W("ÅÄÖåäö")));
}

TEST(Html, EntitiesForTwelveLettersOnly) {
  // Only the twelve letters become entities, while '&' and '<' stay as they are. 100 letters would
  // make 600 characters, but the output stops at kTextMax. With the final "&ou" starting at 252,
  // that is 255, and the cut falls inside an entity.
  EXPECT_EQ(HtmlText(W("Åsa & Örjan")), "&Aring;sa & &Ouml;rjan");
  EXPECT_EQ(HtmlText(W("<b>ÄÆÉÜäåæéöü</b>")),
            "<b>&Auml;&AElig;&Eacute;&Uuml;&auml;&aring;&aelig;&eacute;&ouml;&uuml;</b>");
  EXPECT_EQ(HtmlText(W("àøñ\"")), W("àøñ\""));
  const std::string got = HtmlText(std::string(100, '\xF6'));
  ASSERT_EQ(got.size(), kTextMax);
  EXPECT_EQ(got.substr(0, 12), "&ouml;&ouml;");
  EXPECT_EQ(got.substr(252), "&ou");
}

TEST(Html, DataCannotChangeTheMarkupAndIsNeverCut) {
  struct Case {
    const char* in;  // UTF-8 here, Windows-1252 when given
    const char* want;
  } cases[] = {
      {"Åsa & Örjan", "&Aring;sa &amp; &Ouml;rjan"},
      {"<script>\"x\"</script>", "&lt;script&gt;&quot;x&quot;&lt;/script&gt;"},
      {"&Auml;", "&amp;Auml;"},           // an entity in the data is data
      {"àøñ€", "&#224;&#248;&#241;&#8364;"},  // other letters whatever the page's code page
      {"'a'", "'a'"},
  };
  // Markup characters are escaped and other non-ASCII letters become numeric references.
  // HtmlLetters gives 100 × 6 = 600 and HtmlData gives 300 × 4 = 1200, both past kTextMax.
  for (const Case& c : cases) EXPECT_EQ(HtmlData(W(c.in)), c.want) << c.in;
  EXPECT_EQ(HtmlLetters(std::string(100, '\xF6')).size(), 600u);
  EXPECT_EQ(HtmlData(std::string(300, '<')).size(), 1200u);
}

TEST(Xml, DataIsEscapedAndHeldInIso88591) {
  struct Case {
    const char* in;
    const char* want;
  } cases[] = {
      {"A & B <Ö>", "A &amp; B &lt;\xD6&gt;"},  // Ö is ISO-8859-1: it stays a byte
      {"\"citat\"", "&quot;citat&quot;"},
      {"5 €, „så”", "5 &#8364;, &#8222;s\xE5&#8221;"},
      {"a\x01" "b\tc", "a b\tc"},  // a control character XML cannot hold
  };
  // ISO-8859-1 letters stay single bytes, and anything beyond becomes a numeric reference. A
  // control character becomes a blank, but a tab is kept.
  for (const Case& c : cases) EXPECT_EQ(XmlData(W(c.in)), c.want) << c.in;
  // Each '-' followed by another '-' gets a blank after it, so no "--" can end the comment, and
  // '<' is escaped.
  EXPECT_EQ(XmlCommentText("a -- b --- c-"), "a - - b - - - c-");
  EXPECT_EQ(XmlCommentText("<!--"), "&lt;!- -");
}

TEST(Tags, OneCharacter) {
  struct Case {
    char in;
    const char* want;
  } cases[] = {
      {'\r', "<R>\r\n"}, {'\n', ""},     {'<', "<<"},         {'>', ">>"},     {'\x86', "<134>"},
      {'\x81', "<129>"}, {'\x91', "<145>"}, {'\xFF', "\r\n\r\n"}, {'a', "a"}, {'\xE5', "\xE5"},
      {'\x80', "\x80"},
  };
  // '<' and '>' are doubled, CR becomes <R> and a line break, and a lone LF is dropped. Some high
  // bytes become their decimal value in angle brackets (0x86 gives <134>), and other bytes pass
  // through.
  for (const auto& c : cases) EXPECT_EQ(CharTag(c.in), c.want) << int(static_cast<unsigned char>(c.in));
}

TEST(Tags, TextInTwoParts) {
  struct Case {
    std::string in;
    std::string first;
    std::string second;
  } cases[] = {
      {std::string(31, '='), "", ""},
      {std::string(30, '='), std::string(30, '='), ""},
      {"a<b", "a<<b", ""},
      {"<<", "<", ""},
      {">>>", ">>>", ""},  // six become ">>>" then stop
      {"a\r\n\r\nb", "a\r\n\r\nb", ""},
      {"a\r\n\r\nb\r\n\r\nc", "a\r\n\r\nb<R>\r\n<R>\r\nc", ""},  // only the first break is a paragraph
      {"a\r\r\n\r\n", "a\r\n\r\n\r\n", ""},                        // the line break before it collapses
      {Prose(240), Prose(200), Prose(240).substr(200)},
      {Prose(400), Prose(200), Prose(400).substr(200)},
      {Prose(400) + "\n", Prose(200), Prose(400).substr(200)},  // nothing visible lost
  };
  // Each part holds at most 200 characters. Only the first blank line stays a paragraph break. A
  // run of 31 '=' gives nothing, while 30 are kept.
  for (const auto& c : cases) {
    const TagParts got = TextToTags(c.in);
    EXPECT_EQ(got.first, c.first) << c.in.size() << " " << c.in.substr(0, 10);
    EXPECT_EQ(got.second, c.second) << c.in.size() << " " << c.in.substr(0, 10);
  }
}

TEST(Tags, DroppedCharactersAreAlwaysReported) {
  // A tag that carries the second part past 200.
  TagParts over = TextToTags(Prose(399) + "\x86");
  EXPECT_EQ(over.second, Prose(399).substr(200) + "<134> TAPPADE TECKEN!!!");
  // A second part that stops at exactly 200 with more text behind it.
  TagParts full = TextToTags(Prose(400) + "yz");
  EXPECT_EQ(full.first, Prose(200));
  EXPECT_EQ(full.second, Prose(400).substr(200) + " TAPPADE TECKEN!!!");
}

TEST(Mod10, LuhnOverTheDigits) {
  struct Case {
    const char* in;
    bool ok;
  } cases[] = {
      {"", true},          {"-", true},           {"18", true},          {"19", false},
      {"79927398713", true}, {"79927398710", false}, {"7992-7398 713", true}, {"0", true},
      {"5", false},
  };
  // Non-digits are skipped, so an empty text or a lone "-" passes. For "18", 1 doubled is 2, plus
  // 8 gives 10, which passes, and "5" fails.
  for (const auto& c : cases) EXPECT_EQ(Mod10Ok(c.in), c.ok) << c.in;
}

TEST_F(SmallTest, PipBeeps440HzFor100ms) {
  Pip();
  ASSERT_EQ(services.beep.beeps.size(), 1u);
  EXPECT_EQ(services.beep.beeps[0].frequency_hz, 440);
  EXPECT_EQ(services.beep.beeps[0].duration_ms, 100);
}

// 33 owners are kept. A 34th push is only counted, and while the depth is past 33, CurrentOwner
// gives nullptr. Popping an empty stack leaves the depth at 0.
TEST_F(SmallTest, OwnerStackCountsBeyond33) {
  int windows[34];
  EXPECT_EQ(CurrentOwner(), nullptr);
  for (int i = 0; i < 34; ++i) PushOwner(&windows[i]);
  EXPECT_EQ(OwnerDepth(), 34);
  EXPECT_EQ(CurrentOwner(), nullptr);
  PopOwner();
  EXPECT_EQ(CurrentOwner(), &windows[32]);
  for (int i = 0; i < 32; ++i) PopOwner();
  EXPECT_EQ(CurrentOwner(), &windows[0]);
  PopOwner();
  EXPECT_EQ(CurrentOwner(), nullptr);
  EXPECT_EQ(OwnerDepth(), 0);
  PopOwner();
  EXPECT_EQ(OwnerDepth(), 0);
}

// Each push saves the current cursor and each pop sets it back: popping gives hourglass, then 5.
TEST_F(SmallTest, CursorStackRestoresInOrderAndOnlyCountsBeyond33) {
  services.cursor.current = 5;
  PushCursor();
  ScreenCursor().Set(cursor::kHourGlass);
  PushCursor();
  ScreenCursor().Set(cursor::kHandPoint);
  services.cursor.sets.clear();
  PopCursor();
  PopCursor();
  EXPECT_EQ(services.cursor.sets, (std::vector<int>{cursor::kHourGlass, 5}));
  PopCursor();  // empty: nothing happens
  EXPECT_EQ(services.cursor.sets.size(), 2u);

  for (int i = 1; i <= 34; ++i) {
    services.cursor.current = i;
    PushCursor();
  }
  services.cursor.sets.clear();
  // 1..34 were pushed, so the 34th pop sets nothing and the next one restores 33, leaving 32.
  PopCursor();  // the 34th was only counted
  EXPECT_TRUE(services.cursor.sets.empty());
  PopCursor();
  EXPECT_EQ(services.cursor.sets, std::vector<int>{33});
  EXPECT_EQ(CursorDepth(), 32);
}

// Up to five leading digits are read, so "123456" gives 12345. A leading blank or letter gives 0,
// and escape (nullopt) keeps the default.
TEST_F(SmallTest, GetLongReadsTheLeadingDigitsOrKeepsTheDefault) {
  struct Case {
    std::optional<std::string> field;
    std::int32_t want;
  } cases[] = {
      {"12", 12}, {"123456", 12345}, {"7x", 7}, {"x7", 0}, {"", 0}, {" 3", 0}, {std::nullopt, -3},
  };
  for (const auto& c : cases) {
    services.numbers.answers = {c.field};
    EXPECT_EQ(GetLong(nullptr, -3, "Antal kopior:"), c.want) << c.field.value_or("<escape>");
  }
  int owner = 0;
  services.numbers.asked.clear();
  // An empty prompt gets the standard one, with the default value as preset text. A long prompt is
  // cut to 80 characters.
  GetLong(&owner, 1, "");
  GetLong(&owner, 1, std::string(100, 'p'));
  ASSERT_EQ(services.numbers.asked.size(), 2u);
  EXPECT_EQ(services.numbers.asked[0].prompt, "Ange ett tal:");
  EXPECT_EQ(services.numbers.asked[0].preset, "1");
  EXPECT_EQ(services.numbers.asked[0].max_length, 5);
  EXPECT_EQ(services.numbers.asked[0].owner, &owner);
  EXPECT_EQ(services.numbers.asked[1].prompt, std::string(80, 'p'));
}

TEST(GetLongHeadless, WithoutADialogTheDefaultStands) { EXPECT_EQ(GetLong(nullptr, 42, "x"), 42); }

// A request passes only if 2,048 bytes are still left after it. 7,953 + 2,048 = 10,001 exceeds the
// 10,000 virtual bytes, so it gives code 4, while 7,952 is exactly enough. The marks, which start
// at zero, record the lowest amount left after a granted request: 1,000,000 − 100 = 999,900.
TEST_F(SmallTest, EnoughMemKeepsAMarginAndTheLowestMemoryLeft) {
  services.memory.phys = 1'000'000;
  services.memory.virt = 10'000;
  EXPECT_EQ(LowestPhysMemLeft(), 0);
  EXPECT_EQ(LowestVirtualMemLeft(), 0);
  EXPECT_FALSE(EnoughMem(7953));
  EXPECT_EQ(EnoughMemCode(7953), 4);
  EXPECT_EQ(LowestVirtualMemLeft(), 0);  // a refusal leaves the marks
  EXPECT_TRUE(EnoughMem(100));
  EXPECT_EQ(LowestPhysMemLeft(), 999'900);
  EXPECT_EQ(LowestVirtualMemLeft(), 9'900);
  EXPECT_TRUE(EnoughMem(50));  // more left than before: marks stay
  EXPECT_EQ(LowestVirtualMemLeft(), 9'900);
  EXPECT_EQ(EnoughMemCode(7952), 0);  // exactly n + 2,048
  EXPECT_EQ(LowestPhysMemLeft(), 992'048);
  EXPECT_EQ(LowestVirtualMemLeft(), 2'048);
  EXPECT_TRUE(EnoughMem(0));
  // The largest request is refused without overflowing.
  EXPECT_FALSE(EnoughMem(INT64_MAX));
}

TEST(Memory, SystemFiguresArePlausible) {
  SystemMemoryStatus sys;
  const std::int64_t total = static_cast<std::int64_t>(sysconf(_SC_PHYS_PAGES)) * sysconf(_SC_PAGESIZE);
  EXPECT_GT(sys.AvailPhys(), 0);
  EXPECT_LE(sys.AvailPhys(), total);
  EXPECT_GT(sys.AvailVirtual(), 1LL << 30);
  EXPECT_TRUE(EnoughMem(0));
  EXPECT_FALSE(EnoughMem(sys.AvailVirtual()));
  // No fixture runs here, so the state this test leaves is reset by hand.
  ResetSmallState();
}

TEST(Files, FoldersAndFilesLinksFollowed) {
  test::TempDir dir;
  // The folder is made under its UTF-8 name, and the test expects lookups through the program's
  // own text to find it. Links are followed, and a dangling link is neither a file nor a folder.
  const std::string folder = dir.File("\xC3\x85sa");  // "Åsa" on disk
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  test::WriteFile(dir.File("f.txt"), "x");
  ASSERT_EQ(::symlink(dir.File("f.txt").c_str(), dir.File("to-file").c_str()), 0);
  ASSERT_EQ(::symlink(folder.c_str(), dir.File("to-dir").c_str()), 0);
  ASSERT_EQ(::symlink(dir.File("gone").c_str(), dir.File("dangling").c_str()), 0);

  const std::string cp = dir.path() + "/";
  struct Case {
    std::string name;
    bool dir;
    bool file;
  } cases[] = {
      {cp + W("Åsa"), true, false}, {cp + "f.txt", false, true},   {cp + "to-file", false, true},
      {cp + "to-dir", true, false}, {cp + "dangling", false, false}, {cp + "gone", false, false},
      {"", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DirFound(c.name), c.dir) << c.name;
    EXPECT_EQ(FileFound(c.name), c.file) << c.name;
  }
}

}  // namespace
}  // namespace medl
