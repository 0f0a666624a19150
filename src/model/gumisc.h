// Rules that read class designations (H21, D16, H35, HU, H21E ...): the age
// number of a class, the check of a class against a member's age, the entry
// fee under the current competition's fee table and late-entry rule, the
// split of a deadline text, the personal number a member's field holds, the
// time per kilometre, and the performance badge earned by a time.
//
// Plain functions over their arguments and CurAnm; class texts are
// Windows-1252 and taken as at most 8 characters. "Contains" tests are
// case-sensitive substring tests.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/ulktypes.h"

namespace medl {

using ClassAgeMessage = LStr<80>;

// The digits of the class from its first digit on, joined, as a number
// ("H21E" 21, "HU" 0).
std::int32_t ClassAgeNumber(const Strng8& klass);

// Sets message when the class does not fit age = refYear - birthYear;
// leaves it as it was when the class fits.
void CheckClassAge(std::int32_t refYear, std::int32_t birthYear, const Strng8& klass,
                   ClassAgeMessage& message);

// The birth year of a personal number "yymmdd-nnnn": its first two digits
// yy are the year 20yy when that is not later than thisYear, else 19yy.
// kMissing for a number of fewer than two characters, kNotDigits when they
// are not two digits.
struct BirthYear {
  enum Status { kKnown, kMissing, kNotDigits };
  Status status = kMissing;
  std::int32_t year = 0;  // four digits when kKnown
};
BirthYear PersnrBirthYear(std::string_view persnr, std::int32_t thisYear);

// The personal number a typed text stores in its field of 11 characters:
// the text itself when it fits; the 12-digit form "yyyymmdd-xxxx" or
// "yyyymmddxxxx" in the field's own form "yymmdd-xxxx"; nothing for any
// other longer text, which the field cannot hold.
std::optional<std::string> StoredPersnr(std::string_view typed);

// What the field's own form of a personal number typed in the 12-digit form
// keeps of its birth year, on the day today (yyyymmdd): kKept when the
// stored "yymmdd-xxxx" reads as born in the typed year (PersnrBirthYear);
// kLaterThanToday for a birth date after today, a typo; kCenturyLost when it
// reads as born a hundred years later (born a hundred years or more before
// this year). kKept for a text not in the 12-digit form. readYear receives
// the year the stored form reads as when kCenturyLost, else 0.
enum class PersnrCentury { kKept, kLaterThanToday, kCenturyLost };
PersnrCentury TypedPersnrCentury(std::string_view typed, std::int32_t today, std::int32_t& readYear);

// The class check of a member in thisYear: "Födelseår saknas!!" when the
// personal number holds no birth year, "Fel tecken i personnumret, endast
// numerer tillåtna" when it begins with other than two digits, else
// CheckClassAge of the class against the birth year. The message is left as
// it was when the class fits.
void CheckMemberClass(std::int32_t thisYear, std::string_view persnr, const Strng8& klass,
                      ClassAgeMessage& message);

// The entry fee of a class from CurAnm's fees; entryKind 'E' or 'e' is a late
// entry. feeKind receives fee::kElite, fee::kYouth or fee::kOther. An open
// class ("O", "Ö") is charged by klass2.
double EntryFee(char entryKind, const Strng8& klass, const Strng8& klass2, std::uint8_t& feeKind);

// A deadline text "weekday YYYY-MM-DD" split into its weekday and date; with
// skipCentury the date loses its first two digits.
void SplitDayDate(bool skipCentury, const Strng18& text, Strng7& day, Strng10& date);

// The time per kilometre (seconds) of an own time over a course of bansize
// metres, rounded with halves to even; false, and kmtid as it was, for a
// course of 500 m or shorter.
bool KmTime(std::int32_t ltid, std::uint32_t bansize, std::uint32_t& kmtid);

// The badge code a time earns against the winner's time under CurAnm's
// badge table. code is always written: the current code padded to two
// characters when no badge is decided, else a code of MarkCodes.
void BadgeCode(Strng_2& code, std::string_view current, std::int32_t time, std::int32_t winnerTime,
               const Strng8& klass);

// Badge codes by the mark index of an entry: "  ", " B", " S", " G", "uJ",
// "uB", "uS", "uG", "uE", "uM".
extern const std::array<Strng_2, 10> MarkCodes;
// The code of a stored mark; a mark above 9 is no badge.
Strng_2 MarkCode(int mark);
// The mark index of a code, 0 when it is not in the table.
std::uint8_t MarkIndex(std::string_view code);

}  // namespace medl
