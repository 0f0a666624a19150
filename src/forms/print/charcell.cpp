#include "forms/print/charcell.h"

#include <array>

namespace medl {

namespace {

// Weights of a to z, then of the blank; they sum to 1,000.
constexpr std::array<int, 27> kWeights = {64, 14, 27, 35, 100, 20, 14, 42, 63, 3,  6,  35, 20, 56,
                                          56, 17, 4,  49, 56,  71, 31, 10, 18, 3,  18, 2,  166};

}  // namespace

double ClassicAverageCharWidth(const std::function<double(char)>& advance_of) {
  double sum = 0;
  for (int i = 0; i < 26; ++i) sum += kWeights[i] * advance_of(static_cast<char>('a' + i));
  sum += kWeights[26] * advance_of(' ');
  return sum / 1000.0;
}

}  // namespace medl
