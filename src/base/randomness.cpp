/*
 * Random() returns the service SetRandom installed, else a static SystemRandom that seeds a fresh
 * engine per pick.
 */
#include "base/randomness.h"

#include <random>

namespace medl {
namespace {

SystemRandom g_default_random;
RandomService* g_random = nullptr;

}  // namespace

RandomService& Random() { return g_random ? *g_random : g_default_random; }
void SetRandom(RandomService* service) { g_random = service; }

int SystemRandom::Below(int n) {
  // Keeps the distribution's upper bound n - 1 from dropping below 0.
  if (n <= 1) return 0;
  std::random_device entropy;
  std::mt19937 engine(entropy());
  return std::uniform_int_distribution<int>(0, n - 1)(engine);
}

}  // namespace medl
