// Chance, for the windows that pick one of several pictures: an injectable
// source of random numbers. The program's source takes a fresh seed for
// every pick; tests script the picks.
#pragma once

#include <deque>
#include <vector>

namespace medl {

class RandomService {
 public:
  virtual ~RandomService() = default;
  // A number 0 .. n - 1, each equally likely; 0 when n <= 1.
  virtual int Below(int n) = 0;
};

RandomService& Random();
// nullptr restores the system source. The caller keeps ownership.
void SetRandom(RandomService* service);

// Seeds afresh from the system's entropy source at every pick.
class SystemRandom : public RandomService {
 public:
  int Below(int n) override;
};

}  // namespace medl
