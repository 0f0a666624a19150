/*
 * Tests how the user folders are found. AppDataFolder comes from an absolute XDG_CONFIG_HOME or
 * else HOME/.config. DocumentsFolder comes from the XDG_DOCUMENTS_DIR line of user-dirs.dirs or
 * else HOME/Documents. SetUserFolders overrides both. EnvGuard undoes each case's environment
 * changes. The file also covers FitsCp1252, LinkTarget on chains, dangling and looping links, and
 * MakeFolders.
 */
#include "base/esmall.h"
#include "base/userdirs.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>

#include "base/esmall.h"
#include "support/testsupport.h"

namespace medl {
namespace {

// Sets environment variables for one test and puts the old values back.
class EnvGuard {
 public:
  void Set(const char* name, const char* value) {
    // Only the first Set of a name saves, so the destructor puts back the value from before the
    // guard, not that of an earlier Set.
    if (!saved_.count(name)) {
      const char* old = std::getenv(name);
      // nullopt records that the variable was unset, so the destructor unsets it rather than
      // setting it empty.
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~EnvGuard() {
    for (auto& [name, value] : saved_) {
      if (value) setenv(name.c_str(), value->c_str(), 1);
      else unsetenv(name.c_str());
    }
  }

 private:
  // Each name set through the guard maps to its value before the guard; nullopt means it was not
  // set.
  std::map<std::string, std::optional<std::string>> saved_;
};

TEST(UserDirs, ConfigurationAndDocumentsFolders) {
  test::TempDir home;
  struct Case {
    const char* xdg_config;       // nullptr: unset; "rel" stands for a relative path
    const char* user_dirs_line;   // written to <config>/user-dirs.dirs when not null
    std::string app_data;
    std::string documents;
  };
  const std::string h = home.path();
  // In this table, a relative XDG_CONFIG_HOME is ignored and a trailing slash is dropped. $HOME is
  // expanded and leading spaces before the line are allowed. A relative documents path falls back
  // to HOME/Documents.
  const Case cases[] = {
      {nullptr, nullptr, h + "/.config", h + "/Documents"},
      {"rel/cfg", nullptr, h + "/.config", h + "/Documents"},
      {"/abs/cfg/", nullptr, "/abs/cfg", h + "/Documents"},
      {nullptr, "XDG_DOCUMENTS_DIR=\"$HOME/Dokument\"", h + "/.config", h + "/Dokument"},
      {nullptr, "  XDG_DOCUMENTS_DIR=\"/data/docs/\"", h + "/.config", "/data/docs"},
      {nullptr, "XDG_DOCUMENTS_DIR=\"relative\"", h + "/.config", h + "/Documents"},
  };
  for (const Case& c : cases) {
    EnvGuard env;
    env.Set("HOME", h.c_str());
    env.Set("XDG_CONFIG_HOME", c.xdg_config);
    // Cleared before every case so a user-dirs.dirs written by an earlier case cannot leak into
    // one that writes none.
    std::filesystem::remove_all(h + "/.config");
    if (c.user_dirs_line) {
      MakeFolders(h + "/.config");
      // The file also holds a comment and a desktop line, so the documents line must be picked out
      // among others.
      test::WriteFile(h + "/.config/user-dirs.dirs",
                      std::string("# written by a test\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n") + c.user_dirs_line + "\n");
    }
    SCOPED_TRACE(c.user_dirs_line ? c.user_dirs_line : (c.xdg_config ? c.xdg_config : "defaults"));
    EXPECT_EQ(AppDataFolder(), c.app_data);
    EXPECT_EQ(DocumentsFolder(), c.documents);
  }
  // The folders given here win over everything the environment would yield.
  SetUserFolders("/x/app", "/x/docs");
  EXPECT_EQ(AppDataFolder(), "/x/app");
  EXPECT_EQ(DocumentsFolder(), "/x/docs");
  SetUserFolders("", "");
}

TEST(UserDirs, NamesWindows1252CannotWriteAreTold) {
  const struct {
    const char* utf8;
    bool fits;
  } cases[] = {
      {"/home/anna", true},          {"/home/\xC3\xA5sa/\xC3\xB6l", true},  // å, ö
      {"/home/\xE2\x80\x99x", true},  // ’ is in Windows-1252
      {"/home/\xC5\x82ukasz", false},  // ł
      {"/home/\xD0\x98\xD0\xB2", false},  // Cyrillic
      {"/home/\xFF\xFE", false},       // not UTF-8 at all
  };
  for (const auto& c : cases) EXPECT_EQ(FitsCp1252(c.utf8), c.fits) << c.utf8;
  EnvGuard env;
  env.Set("XDG_CONFIG_HOME", "/home/\xC5\x82ukasz/.config");
  // The UTF-8 path is returned as given even with a character outside Windows-1252, so callers can
  // test it with FitsCp1252.
  EXPECT_EQ(AppDataFolderUtf8(), "/home/\xC5\x82ukasz/.config");
  EXPECT_FALSE(FitsCp1252(AppDataFolderUtf8()));
}

TEST(UserDirs, LinkTargetFollowsEveryLink) {
  test::TempDir dir;
  const std::string d = dir.path();
  MakeFolders(d + "/real/sub");
  test::WriteFile(d + "/real/sub/file", "x");
  // The target is relative to the link's own folder, and abs points to rel, so resolving takes two
  // hops.
  ASSERT_EQ(symlink("real/sub/file", (d + "/rel").c_str()), 0);
  ASSERT_EQ(symlink((d + "/rel").c_str(), (d + "/abs").c_str()), 0);
  ASSERT_EQ(symlink("missing", (d + "/dangling").c_str()), 0);
  ASSERT_EQ(symlink("loop", (d + "/loop").c_str()), 0);
  EXPECT_EQ(LinkTarget(d + "/real/sub/file"), d + "/real/sub/file");
  EXPECT_EQ(LinkTarget(d + "/rel"), d + "/real/sub/file");
  EXPECT_EQ(LinkTarget(d + "/abs"), d + "/real/sub/file");
  // A dangling link resolves to its missing target, not to the link itself.
  EXPECT_EQ(LinkTarget(d + "/dangling"), d + "/missing");  // where a new file would go
  EXPECT_EQ(LinkTarget(d + "/nothing"), d + "/nothing");
  // The link points to itself. The call only has to return; its result is not checked.
  LinkTarget(d + "/loop");  // ends
}

TEST(UserDirs, MakeFoldersCreatesEveryLevel) {
  test::TempDir dir;
  EXPECT_TRUE(MakeFolders(dir.path() + "/a/b/c"));
  EXPECT_TRUE(DirFound(dir.path() + "/a/b/c"));
  // Returns true when the folder is already there, but false when a file stands in the path or is
  // the path itself.
  EXPECT_TRUE(MakeFolders(dir.path() + "/a/b/c"));  // already there
  test::WriteFile(dir.File("file"), "x");
  EXPECT_FALSE(MakeFolders(dir.path() + "/file/sub"));
  EXPECT_FALSE(MakeFolders(dir.File("file")));
}

}  // namespace
}  // namespace medl
