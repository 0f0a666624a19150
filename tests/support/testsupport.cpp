#include "support/testsupport.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string_view>

namespace medl::test {

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/medl-test-XXXXXX";
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

std::string RunTool(const std::string& command, int* exit_status) {
  std::string out;
  if (exit_status) *exit_status = -1;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  const int status = ::pclose(pipe);
  if (exit_status && status != -1 && WIFEXITED(status)) *exit_status = WEXITSTATUS(status);
  return out;
}

std::string ShellQuote(std::string_view text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') quoted += "'\\''";
    else quoted += c;
  }
  return quoted + "'";
}

bool HaveTool(const std::string& name) {
  int status = -1;
  RunTool("command -v " + ShellQuote(name) + " >/dev/null 2>&1", &status);
  return status == 0;
}

bool ToolsRequired() {
  const char* required = std::getenv("MEDL_REQUIRE_TOOLS");
  return required && std::string_view(required) == "1";
}

KeptWorkingDirectory::KeptWorkingDirectory() {
  char* cwd = getcwd(nullptr, 0);
  path_ = cwd ? cwd : ".";
  std::free(cwd);
}

KeptWorkingDirectory::~KeptWorkingDirectory() {
  if (chdir(path_.c_str()) != 0) ADD_FAILURE() << "cannot go back to " << path_;
}

}  // namespace medl::test
