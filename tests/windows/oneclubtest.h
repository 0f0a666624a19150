// The fixture of the tests of the club and member windows over real record
// files: a club register whose one club "Alfa OK" is open, made as the club
// dialog makes it, with scripted services.
#pragma once

#include "forms/main/emainform.h"
#include "kit/clubdbfixture.h"

namespace medl::test {

class OneClubTest : public ClubDbTest {
 protected:
  void SetUp() override {
    ClubDbTest::SetUp();
    NewRegister();
    AddClub("Alfa OK");
  }
};

}  // namespace medl::test
