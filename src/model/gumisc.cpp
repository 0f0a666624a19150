/*
 * Implements the class rules declared in gumisc.h as case-sensitive substring tests on the class
 * text. The fee and badge functions read CurAnm: its fees, its late-entry factor efaktor and its
 * badge table number mtabell. Apart from constant strings built on first use, the code keeps no
 * state. A badge is decided in three steps: the class is sorted as excluded, youth or adult, that
 * kind picks a table of percentages, and the time is compared with those percentages of the
 * winner's time rounded up to whole minutes.
 */
#include "model/gumisc.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>

#include "base/codepage.h"
#include "base/esmall.h"
#include "model/gubuffers.h"

namespace medl {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool Has(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

bool HasAny(std::string_view text, std::initializer_list<std::string_view> parts) {
  for (std::string_view p : parts)
    if (Has(text, p)) return true;
  return false;
}

bool HasYouthRunningNumber(std::string_view klass) {  // "U1" .. "U5"
  return HasAny(klass, {"U1", "U2", "U3", "U4", "U5"});
}

const std::string& CapitalOWithDiaeresis() {
  static const std::string s = W("Ö");
  return s;
}

// Matches a capital O anywhere in the class, not only at its start.
bool IsOpenClass(std::string_view klass) { return Has(klass, "O") || Has(klass, CapitalOWithDiaeresis()); }

// The number at the start of the text, as far as it reads (0 for none).
double ReadNumber(std::string_view s) {
  double v = 0;
  ReadReal(s, v);
  return v;
}

// The late-entry rule of the competition applied to an ordinary fee.
double ApplyLateRule(double fee, std::string_view efaktor) {
  // With a '*', the text multiplies the fee: "*1.5" makes 100 into 150, and a factor outside (0,
  // 10) such as "*12" becomes 2. Without a '*', it is a sum added to the fee: "50" makes 100 into
  // 150, and a sum outside (0, 1000) adds nothing.
  const std::size_t star = efaktor.find('*');
  if (star != std::string_view::npos) {
    double f = ReadNumber(efaktor.substr(star + 1));
    if (f <= 0 || f >= 10) f = 2;
    return fee * f;
  }
  double a = ReadNumber(efaktor);
  if (a <= 0 || a >= 1000) a = 0;
  return fee + a;
}

// ---- Badge thresholds -------------------------------------------------------

constexpr int kAlways = -1;  // the badge is given whatever the time
// Percentages of the winner's time; 0 is never reached.
struct YouthLimits {
  int m, e, g, s, b, j;
};
struct AdultLimits {
  int g, s, b;
};

YouthLimits YouthThresholds(std::string_view klass, int mtabell) {
  // Table 11 gives no youth badge to the listed classes (all zero). Every other youth class gets
  // the same set of limits.
  if (mtabell == 11) {
    if (HasAny(klass, {"A", "B", "L", "M", "C", "INS", "HU", "DU"}) || HasYouthRunningNumber(klass))
      return {0, 0, 0, 0, 0, 0};
    return {130, 150, 175, 200, 200, 200};
  }
  // The fixed-kind classes are tested before the bare age digits because "14B" also contains "14"
  // and "16B" contains "16".
  if (HasAny(klass, {"14B", "12B", "14L", "12L", "INSKOL", "HU", "DU"}) || HasYouthRunningNumber(klass))
    return {0, 0, 0, 0, 0, kAlways};
  if (HasAny(klass, {"16B", "16L"})) return {0, 0, 0, 0, kAlways, kAlways};
  if (Has(klass, "10")) return {0, 0, 0, 0, 150, 200};
  if (Has(klass, "12")) return {0, 0, 110, 130, 150, 200};
  if (Has(klass, "14")) return {0, 110, 120, 150, 175, 200};
  if (Has(klass, "16")) return {110, 120, 130, 150, 175, 200};
  return {0, 0, 0, 0, 0, 0};
}

AdultLimits AdultThresholds(std::string_view klass, int mtabell) {
  static const std::string kLatt = W("LÄTT");
  switch (mtabell) {
    case 11:
      // With kLatt in the list, the table-11 exclusion also covers classes whose text holds that
      // word.
      if (HasAny(klass, {"A", "B", kLatt, "M", "C", "INS"})) return {0, 0, 0};
      return {120, 140, 150};
    case 12:
    case 21:
      if (Has(klass, "C")) return {0, 0, 130};
      if (HasAny(klass, {"B", "M"})) return {0, 120, 150};
      return {110, 140, 150};
    case 13:
    case 22:
      if (Has(klass, "C")) return {0, 0, 130};
      if (HasAny(klass, {"B", "M"})) return {0, 120, 150};
      return {0, 140, 150};
    case 14:
    case 23:
      return {0, 0, 130};
    default:
      return {0, 0, 0};
  }
}

// Times in 64 bits: a winner's time near the 32-bit limit times a percentage
// must not overflow.
std::int64_t UpToWholeMinute(std::int64_t t) { return t % 60 == 0 ? t : (t / 60 + 1) * 60; }

// Does the time earn the badge of a percentage of the winner's time w?
bool Within(std::int64_t time, std::int64_t w, int percent) {
  // A zero limit means the level does not exist for the class, so the level is skipped.
  if (percent <= 0) return false;
  // For w = 3600 and 110%, the limit is 3960, already a whole minute. For w = 3601 and 100%, it
  // rounds up to 3660.
  return time <= UpToWholeMinute(w * percent / 100);
}

}  // namespace

std::int32_t ClassAgeNumber(const Strng8& klass) {
  const std::string_view t = klass.view();
  std::size_t i = 0;
  while (i < t.size() && !IsDigit(t[i])) ++i;
  std::int32_t n = 0;
  for (; i < t.size(); ++i)
    if (IsDigit(t[i])) n = n * 10 + (t[i] - '0');
  return n;
}

void CheckClassAge(std::int32_t refYear, std::int32_t birthYear, const Strng8& klass,
                   ClassAgeMessage& message) {
  static const std::string kNoAgeGroup = W("Fel klassbetecking! Ingen åldersgrupp angiven");
  static const std::string kTooYoung = W(" åldern mindre än sex år");
  static const std::string kWrongAge = W("Fel ålder i klassbeteckningen");

  const std::string_view cls = klass.view();
  if (cls == "**") {
    message = "Default klass angiven";
    return;
  }
  const char first = cls.empty() ? '\0' : cls[0];
  std::string_view rest = cls;
  // Only one leading non-digit is dropped, so "H16" reads 16 and "21" reads 21. "HD" reads no
  // digits and gets kNoAgeGroup.
  if (!rest.empty() && !IsDigit(rest[0])) rest.remove_prefix(1);

  std::int32_t n = 0;
  std::size_t digits = 0;
  for (; digits < rest.size() && IsDigit(rest[digits]); ++digits) n = n * 10 + (rest[digits] - '0');
  if (digits == 0 || n == 0) {
    message = kNoAgeGroup;
    return;
  }

  // Widened so the subtraction cannot overflow for extreme years.
  const std::int64_t age = static_cast<std::int64_t>(refYear) - birthYear;
  if (age < 6) {
    message = kTooYoung;
    return;
  }
  // The "17N" class accepts any age from 17 up, and a class starting with 'N' accepts any age up
  // to 17. Either way the message stays untouched.
  if ((rest == "17N" && age >= 17) || (first == 'N' && age <= 17)) return;

  // Youth classes span two years (H16: 15 and 16), the open adult class 21
  // to 34, veteran classes five years (H35: 35 to 39). Age numbers 22 to 34
  // name no class and never fit.
  bool fits = false;
  if (n <= 20) {
    fits = age == n - 1 || age == n;
  } else if (n == 21) {
    fits = age >= 21 && age <= 34;
  } else if (n >= 35) {
    fits = age >= n && age <= n + 4;
  }
  if (!fits) message = kWrongAge;
}

BirthYear PersnrBirthYear(std::string_view persnr, std::int32_t thisYear) {
  if (persnr.size() < 2) return {BirthYear::kMissing, 0};
  if (!IsDigit(persnr[0]) || !IsDigit(persnr[1])) return {BirthYear::kNotDigits, 0};
  const std::int32_t yy = (persnr[0] - '0') * 10 + (persnr[1] - '0');
  const std::int32_t year = 2000 + yy;
  return {BirthYear::kKnown, year <= thisYear ? year : year - 100};
}

namespace {

// The twelve digits of a personal number typed "yyyymmdd-xxxx" or
// "yyyymmddxxxx"; nothing for any other text.
std::optional<std::string> TwelveDigits(std::string_view typed) {
  std::string digits(typed);
  if (digits.size() == 13 && digits[8] == '-') digits.erase(8, 1);
  // "19450312-1234" loses its dash at position 8 and becomes "194503121234". Any other length or
  // any non-digit gives nothing.
  if (digits.size() != 12 || !std::all_of(digits.begin(), digits.end(), IsDigit)) return std::nullopt;
  return digits;
}

}  // namespace

std::optional<std::string> StoredPersnr(std::string_view typed) {
  // A text that fits the field is stored as typed, even when it is not a personal number.
  if (typed.size() <= Strng11::kCapacity) return std::string(typed);
  const std::optional<std::string> digits = TwelveDigits(typed);
  if (!digits) return std::nullopt;
  // "194503121234" is stored as "450312-1234": the century digits and the dash position are
  // dropped.
  return digits->substr(2, 6) + "-" + digits->substr(8);
}

PersnrCentury TypedPersnrCentury(std::string_view typed, std::int32_t today, std::int32_t& readYear) {
  readYear = 0;
  const std::optional<std::string> digits = TwelveDigits(typed);
  if (!digits) return PersnrCentury::kKept;
  const std::int32_t born = std::stoi(digits->substr(0, 8));
  if (born > today) return PersnrCentury::kLaterThanToday;
  // Example: today 20240601. "19450312-1234" reads "45" as 2045, which is later than 2024, so the
  // year is 1945 and kKept. "19150312-1234" reads 2015, which is not 1915, so the result is
  // kCenturyLost with readYear 2015.
  const std::int32_t read = PersnrBirthYear(digits->substr(2), today / 10000).year;
  if (read == born / 10000) return PersnrCentury::kKept;
  readYear = read;
  return PersnrCentury::kCenturyLost;
}

void CheckMemberClass(std::int32_t thisYear, std::string_view persnr, const Strng8& klass,
                      ClassAgeMessage& message) {
  const BirthYear born = PersnrBirthYear(persnr, thisYear);
  switch (born.status) {
    case BirthYear::kMissing: message = W("Födelseår saknas!!"); break;
    case BirthYear::kNotDigits: message = W("Fel tecken i personnumret, endast numerer tillåtna"); break;
    case BirthYear::kKnown: CheckClassAge(thisYear, born.year, klass, message); break;
  }
}

bool KmTime(std::int32_t ltid, std::uint32_t bansize, std::uint32_t& kmtid) {
  constexpr std::uint32_t kShortestKmCourse = 500;
  if (bansize <= kShortestKmCourse) return false;
  constexpr std::uint32_t kMost = std::numeric_limits<std::uint32_t>::max();
  // Example: 3000 s over 6000 m gives 500 s per km. The result is clamped into the uint32 range,
  // so a negative time gives 0.
  const double v = std::nearbyint(static_cast<double>(ltid) * 1000 / 6 / bansize * 6);
  kmtid = v <= 0 ? 0 : v >= kMost ? kMost : static_cast<std::uint32_t>(v);
  return true;
}

double EntryFee(char entryKind, const Strng8& klass, const Strng8& klass2, std::uint8_t& feeKind) {
  const std::string_view cls = klass.view();
  // Preset to kYouth, so the early youth return and the youth-age branch leave it unchanged.
  feeKind = fee::kYouth;
  // This return comes before the late rule, so these classes pay avgu whatever entryKind is.
  if (HasAny(cls, {"INSK", "HU", "DU"}) || HasYouthRunningNumber(cls)) return CurAnm.avgu;

  if (IsOpenClass(cls)) {
    // The recursion goes at most one level deep. The inner class is either klass2, which is not
    // open, or " ", which is not open and has age number 0, so it falls to avgo with kOther. The
    // late rule is applied once, inside that inner call.
    const Strng8 charged = IsOpenClass(klass2.view()) ? Strng8(" ") : klass2;
    return EntryFee(entryKind, charged, Strng8(" "), feeKind);
  }

  double amount;
  if (Has(cls, "E")) {
    amount = CurAnm.avge;
    feeKind = fee::kElite;
  } else if (const std::int32_t age = ClassAgeNumber(klass); age >= 1 && age <= 16) {
    amount = CurAnm.avgu;
  } else {
    amount = CurAnm.avgo;
    feeKind = fee::kOther;
  }
  if (entryKind == 'E' || entryKind == 'e') amount = ApplyLateRule(amount, CurAnm.efaktor.view());
  return amount;
}

void SplitDayDate(bool skipCentury, const Strng18& text, Strng7& day, Strng10& date) {
  const std::string_view t = text.view();
  const std::size_t blank = t.find(' ');
  std::size_t p = blank == std::string_view::npos ? 0 : blank;
  // For "weekday YYYY-MM-DD", the day is the text before the first blank. Without a blank, the day
  // is empty and the whole text is the date.
  day = blank == std::string_view::npos ? std::string_view() : t.substr(0, blank);
  while (p + 1 < t.size() && t[p] == ' ') ++p;
  const std::size_t from = p + (skipCentury ? 2 : 0);
  date = from < t.size() ? t.substr(from) : std::string_view();
}

// The index is the stored mark. The codes are distinct, so MarkIndex(MarkCode(i)) returns i for
// every i from 0 to 9.
const std::array<Strng_2, 10> MarkCodes = {"  ", " B", " S", " G", "uJ", "uB", "uS", "uG", "uE", "uM"};

Strng_2 MarkCode(int mark) { return mark >= 0 && mark <= 9 ? MarkCodes[mark] : MarkCodes[0]; }

std::uint8_t MarkIndex(std::string_view code) {
  for (std::size_t i = 0; i < MarkCodes.size(); ++i)
    if (MarkCodes[i] == code) return static_cast<std::uint8_t>(i);
  return 0;
}

void BadgeCode(Strng_2& code, std::string_view current, std::int32_t time, std::int32_t winnerTime,
               const Strng8& klass) {
  // Padded to two characters: the code is looked up among the two-character
  // codes, also when the current one is empty.
  std::string padded(current.substr(0, 2));
  padded.resize(2, ' ');
  code = padded;

  const int mtabell = CurAnm.mtabell;
  // Without a badge table, or with a missing time, the padded current code stays.
  if (mtabell == 0 || time <= 0 || winnerTime <= 0) return;
  const std::string_view cls = klass.view();
  if (cls.substr(0, 1) == CapitalOWithDiaeresis()) {
    code = "  ";
    return;
  }
  // The winner's time is rounded up once here, and each limit is rounded up again in Within.
  const std::int64_t w = UpToWholeMinute(winnerTime);
  if (HasAny(cls, {"P", "08", "N1", "N2", "N3", "N4", "N5", "N6", "N7", "N8", "N9", "HD"})) {
    code = "  ";
    return;
  }

  const bool youth =
      HasAny(cls, {"16", "14", "12", "10", "INSKOL", "HU", "DU"}) || HasYouthRunningNumber(cls);
  if (youth) {
    const YouthLimits l = YouthThresholds(cls, mtabell);
    // A kAlways level gives its badge for any positive time, before any comparison. The "uB" check
    // comes before "uJ", so a class with both set, such as 16B, gets "uB".
    if (l.b == kAlways) {
      code = "uB";
    } else if (l.j == kAlways) {
      code = "uJ";
    } else if (Within(time, w, l.m)) {
      code = "uM";
    } else if (Within(time, w, l.e)) {
      code = "uE";
    } else if (Within(time, w, l.g)) {
      code = "uG";
    } else if (Within(time, w, l.s)) {
      code = "uS";
    } else if (Within(time, w, l.b)) {
      code = "uB";
    } else if (Within(time, w, l.j)) {
      code = "uJ";
    } else {
      code = "  ";
    }
    return;
  }

  // A class reaching this point matched none of the youth markers.
  const AdultLimits l = AdultThresholds(cls, mtabell);
  if (Within(time, w, l.g)) {
    code = " G";
  } else if (Within(time, w, l.s)) {
    code = " S";
  } else if (Within(time, w, l.b)) {
    code = " B";
  } else {
    code = "  ";
  }
}

}  // namespace medl
