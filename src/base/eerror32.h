// The shared Swedish error-text table: a number (a file or run-time error,
// an engine error, or a text number of the programs) gives its text.
#pragma once

#include <cstdint>
#include <string>

namespace medl {

// The text of number n, at most 100 characters. Engine numbers (9500..10499)
// read "Btree: " + the engine text, "Btree: errornr=" + n in six places when
// the table lacks them; other numbers the table lacks read
// "Okänt nummer i msgtextanrop= " + n in six places. Texts 101 and 10193 are
// held in the DOS code page (the message routines convert them when shown).
std::string ErrorText(std::int32_t n);

}  // namespace medl
