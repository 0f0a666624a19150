// The root of the fixture ladder: a GoogleTest fixture that resets the
// process-wide state (ResetProcessState) before its members are made and
// again after they are gone, so that every test starts as a fresh process
// and leaves nothing (an installed window view, an open block, a message)
// to the next one in the same binary. Every fixture derives from it, or
// from a fixture that does (tests/kit/README.md names them).
#pragma once

#include <gtest/gtest.h>

#include "kit/processstate.h"

namespace medl::test {

class ProcessTest : public ::testing::Test {
 protected:
  ProcessTest() { ResetProcessState(); }
  ~ProcessTest() override { ResetProcessState(); }
};

}  // namespace medl::test
