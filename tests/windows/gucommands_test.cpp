#include "windows/gucommands.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "forms/main/emainform.h"
#include "windows/gumainhandlers.h"

namespace medl {
namespace {

TEST(MainCommandTable, NamesAreUniqueAndEveryParentIsAMenuAboveIt) {
  std::set<std::string> menus{"", "ToolBar1"};
  std::set<std::string> names;
  for (const MainCommand& c : MainCommands()) {
    EXPECT_TRUE(names.insert(c.name).second) << c.name;
    EXPECT_TRUE(menus.count(c.parent)) << c.name << " in " << c.parent;
    if (c.kind == CmdKind::kMenu) menus.insert(c.name);
  }
}

TEST(MainCommandTable, EveryCommandRowNamesAHandlerThatExists) {
  for (const MainCommand& c : MainCommands()) {
    if (c.action != MainAction::kHandler) continue;
    EXPECT_NE(FindMainHandler(c.handler), nullptr) << c.name << ": " << c.handler;
  }
  EXPECT_EQ(FindMainHandler("noSuchClick"), nullptr);
}

// Every menu item, tool button, button and link label of the main window and
// of its base has its command: none is left without one.
TEST(MainCommandTable, NoCommandIsLeftForLater) {
  auto chooses = [](CmdKind kind) { return kind != CmdKind::kMenu && kind != CmdKind::kSeparator; };
  for (const MainCommand& c : MainCommands())
    if (chooses(c.kind)) {
      EXPECT_NE(c.action, MainAction::kNone) << c.name;
    }
  for (const BaseCommand& c : BaseCommands())
    if (chooses(c.kind)) {
      EXPECT_NE(c.action, BaseAction::kNone) << c.name;
    }
}

}  // namespace
}  // namespace medl
