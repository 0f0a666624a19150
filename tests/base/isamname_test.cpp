// Names of the record files: the extension rule, the block-name rule and
// files found whatever their letter case.
#include "base/isamname.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/codepage.h"
#include "support/testsupport.h"

namespace medl::test {
namespace {

TEST(IsamNameTest, ExtensionRule) {
  const std::vector<std::pair<std::string, std::string>> table = {
      {"/x/Medl01", "/x/Medl01.DAT"},
      {"/x/reg.dat", "/x/reg.DAT"},
      {"/x.d/Medl01", "/x.d/Medl01.DAT"},
      {"C:\\x.d\\Medl01", "C:\\x.d\\Medl01.DAT"},
      {"a.b.c", "a.b.DAT"},
  };
  for (const auto& [name, want] : table) EXPECT_EQ(WithExtension(name, "DAT"), want) << name;
}

TEST(IsamNameTest, BlockNameRule) {
  BlockFileNames n = BlockNamesAsWritten("/d/Medl01");
  EXPECT_EQ(n.data, "/d/Medl01.DAT");
  EXPECT_EQ(n.index, "/d/Medl01.IX");
  EXPECT_EQ(n.log, "/d/Medl01.DIA");
  n = BlockNamesAsWritten("/d/data;/e/index;ignored");
  EXPECT_EQ(n.data, "/d/data.DAT");
  EXPECT_EQ(n.index, "/e/index.IX");
  EXPECT_EQ(n.log, "/d/data.DIA");
}

TEST(IsamNameTest, ExistingFileIsFoundInAnyCase) {
  TempDir dir;
  WriteFile(dir.File("MEDL01.dat"), "x");
  WriteFile(Cp1252ToUtf8(dir.File(W("Övrigt.IX"))), "x");
  EXPECT_EQ(RecordFileName(dir.File("Medl01"), "DAT"), dir.File("MEDL01.dat"));
  EXPECT_EQ(RecordFileName(dir.File(W("övrigt")), "IX"), dir.File(W("Övrigt.IX")));
  // A file that exists as written is taken as it is; none found keeps the
  // written name.
  WriteFile(dir.File("Medl01.DAT"), "y");
  EXPECT_EQ(RecordFileName(dir.File("Medl01"), "DAT"), dir.File("Medl01.DAT"));
  EXPECT_EQ(RecordFileName(dir.File("Medl02"), "DAT"), dir.File("Medl02.DAT"));
}

}  // namespace
}  // namespace medl::test
