// Small helpers shared by every layer: numbers as text with field widths,
// rounding, padding and trimming, the Swedish-aware case tables, old DOS
// text, HTML entities and tagged text, the modulus-10 check, the owner and
// cursor stacks, the number dialog, memory figures and file tests.
//
// Texts are Windows-1252 bytes. No helper fails on length: number texts are
// cut at 32 characters, a tag at 5 and the other texts at 255.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/services.h"

namespace medl {

constexpr std::size_t kNumberTextMax = 32;
constexpr std::size_t kTextMax = 255;

// ---- Numbers to text --------------------------------------------------------
// A negative number puts its minus sign at the left edge of the field: the
// first padding character becomes "-", or "-" goes in front when there is no
// padding. A number wider than its field is never cut below its digits. A
// real that shows as zero ("0.00") has no sign, however small its negative
// rest.

// `count` fill characters (none when count <= 0), with the sign rule above
// applied for a negative value.
std::string FillSign(char fill, int count, double value);

std::string IntStr(std::int32_t value, int width);      // IntStr(-5, 4) == "-  5"
std::string IntStrZero(std::int32_t value, int width);  // IntStrZero(-5, 4) == "-005"
// Two decimals and "." (halves round to even); padded with blanks or zeros.
std::string RealStr2(double value, int width);
std::string RealStr2Zero(double value, int width);
// Rounded to a whole number (halves to even), padded with zeros.
std::string RealStr0Zero(double value, int width);
// A count and the words for one or for any other number: CountText(1,
// "post sparad", "poster sparade") == "1 post sparad".
std::string CountText(std::int32_t n, std::string_view one, std::string_view many);

// ---- Rounding ----------------------------------------------------------------

// x to the nearest whole number, halves to even (std::nearbyint in the
// default rounding mode): Round(2.5) == 2, Round(3.5) == 4.
int Round(double x);

// ---- Text to numbers --------------------------------------------------------
// A number as a user types it: blanks around it, a sign, digits and (for a
// real) a point and more digits. `value` receives what was read up to the
// first character that does not belong (0 when nothing was); the answer is
// whether the whole text is such a number. An empty text reads 0 and is no
// number. ReadInt refuses a value outside the 32-bit range (value: the
// nearest 32-bit bound).
bool ReadReal(std::string_view text, double& value);
bool ReadInt(std::string_view text, std::int32_t& value);

// ---- Padding and trimming ---------------------------------------------------

std::string CharStr(char c, int n);  // n copies, empty when n <= 0
// The text followed by fill characters up to the width; a longer text whole.
std::string PadStr(std::string_view text, char fill, int width);
std::string PadSpaces(std::string_view text, int width);
// Fill characters in front up to the width; a longer text whole.
std::string LeftPadStr(std::string_view text, char fill, int width);
// Trailing blanks removed, but never the first character: "   " gives " ".
std::string RTrimStr(std::string_view text);
// Blanks taken off both ends. Not cut.
std::string TrimBlanks(std::string_view text);
std::string RemoveBlanks(std::string_view text);

// ---- Case --------------------------------------------------------------------
// Upper case keeps å ä ö æ ç é ñ ü as capitals and folds the other accented
// vowels to plain capitals; lower case knows only A-Z and Ä Å Æ Ç É Ñ Ö Ü.

char UpChar(char c);
char LowChar(char c);
std::string UpStr(std::string_view text);
std::string LowStr(std::string_view text);
// Whether text begins with prefix, A-Z and a-z taken as the same letters
// ("HTTP://x" begins with "http://").
bool StartsWithAnyCase(std::string_view text, std::string_view prefix);
// First letter of every word upper, the rest lower; words are separated by
// blank, comma, hyphen, full stop and slash.
std::string ProperStr(std::string_view text);

// The order of names in a list the user reads: Swedish and without regard
// to case. Letters are taken in upper case by the tables above and weighed
// A .. Z, then Å, then Ä (and Æ), then Ö (and Ø); É counts as E, Ü as Y, and
// the other accented capitals as their plain letters. Every other character
// comes before the letters, by its byte. Texts that weigh the same are told
// apart by their bytes, so only equal texts compare equal.
//   SwedishCompare("zorn", "Åberg") < 0, SwedishCompare("Ärlig", "Öst") < 0
int SwedishCompare(std::string_view a, std::string_view b);
inline bool SwedishLess(std::string_view a, std::string_view b) { return SwedishCompare(a, b) < 0; }

// ---- Old DOS text, HTML and tagged text ----------------------------------------

// True when the text holds one of the twelve DOS-code-page letter bytes
// (Å Ä Ö å ä ö É é Ü ü Æ æ: 8F 8E 99 86 84 94 90 82 9A 81 92 91).
bool HasDosLetter(std::string_view text);
// True when it holds one of the first six (the Swedish letters Å Ä Ö å ä ö);
// the messages and the progress dialog test only these.
bool HasDosSwedishLetter(std::string_view text);

// A text holding a DOS letter byte was written in the DOS code page: it is
// converted to Windows-1252 byte for byte. Any other text is returned as it
// is. The result never holds a DOS letter byte.
std::string OemToAnsiText(std::string_view text);
// Texts are written in Windows-1252: returned unchanged.
std::string AnsiToOemText(std::string_view text);

// The twelve letters Ä Å Æ É Ö Ü ä å æ é ö ü as HTML entity names; nothing
// else is replaced (callers pass markup through it). Cut at 255.
std::string HtmlText(std::string_view text);
// HtmlText without the cut.
std::string HtmlLetters(std::string_view text);

// Data (a name, a cell) inside markup, so that it can never change the
// markup around it:
// HTML: "&", "<", ">" and '"' as entities, then the letter rule of
// HtmlText, and every other byte above 127 as a character reference
// ("&#248;"), so that the page reads the same whatever code page a browser
// takes it for. Not cut.
std::string HtmlData(std::string_view text);
// XML (and XSL) in ISO-8859-1: "&", "<", ">" and '"' as entities, the
// Windows-1252 characters ISO-8859-1 does not have (bytes 80-9F, such as
// the euro sign) as character references ("&#8364;"), and the control
// characters XML cannot hold (all below 32 but tab, LF and CR) as blanks.
std::string XmlData(std::string_view text);
// A text inside an XML comment: as XmlData, and no two hyphens in a row
// (a blank goes between them), which a comment cannot hold.
std::string XmlCommentText(std::string_view text);

// One character in tagged text: CR gives "<R>" CR LF, LF nothing, "<" "<<",
// ">" ">>", a DOS letter byte its decimal tag ("<134>"), 255 CR LF CR LF.
std::string CharTag(char c);

// A text in tagged text, in two parts of about 200 characters each (a
// ruled line or repeated filler gives two empty parts). When characters fit
// in neither part, or a tag carries the second part past 200, the second
// part ends in " TAPPADE TECKEN!!!".
struct TagParts {
  std::string first;
  std::string second;
};
TagParts TextToTags(std::string_view text);

// The modulus-10 (Luhn) check over the digits of the text; other characters
// are ignored and a text without digits passes.
bool Mod10Ok(std::string_view text);

// ---- Sound, stacks and the number dialog --------------------------------------

// The refusal beep: 440 Hz for 100 ms.
void Pip();
// The system's default sound: a beep of no pitch or length of its own
// (frequency and duration 0), as the platform's default message beep.
void DefaultSound();

// The owner stack holds 33 windows; deeper pushes are only counted, so
// pushes and pops stay balanced. CurrentOwner is nullptr when the stack is
// empty or deeper than 33.
void PushOwner(WindowHandle owner);
void PopOwner();
WindowHandle CurrentOwner();
int OwnerDepth();

// Saves the screen cursor (33 levels, deeper pushes only counted); a pop
// sets the saved cursor back.
void PushCursor();
void PopCursor();
int CursorDepth();

// Asks for a number in the modal number dialog ("Ange ett tal:" when the
// prompt is empty; the prompt is cut at 80). Enter gives the number the field
// begins with (up to five digits, 0 when it begins with none); Escape gives
// the default.
std::int32_t GetLong(WindowHandle owner, std::int32_t default_value, std::string_view prompt);

// ---- Memory and files -----------------------------------------------------------

std::int64_t AvailPhysMem();
std::int64_t AvailVirtualMem();
// True when n + 2,048 bytes of address space are available; then the two
// low-water marks take the memory left after n bytes when that is lower.
bool EnoughMem(std::int64_t n);
int EnoughMemCode(std::int64_t n);  // 0 when EnoughMem(n), else 4
// The lowest physical and virtual memory left after a successful check, in
// bytes; 0 before the first check.
std::int64_t LowestPhysMemLeft();
std::int64_t LowestVirtualMemLeft();

// Whether the folder or (non-folder) file exists, links followed. Names are
// Windows-1252.
bool DirFound(std::string_view name);
bool FileFound(std::string_view name);
// Forces the names in a folder (new, renamed and removed files) to the disk:
// 0 or the errno. A file system that cannot sync a folder counts as done.
// The name is the system's (UTF-8).
int SyncFolderUtf8(const std::string& folder);

// Empties both stacks and clears the low-water marks (for tests).
void ResetSmallState();

}  // namespace medl
