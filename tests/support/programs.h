// Programs a test starts (servers, a browser, openssl): found on the PATH
// or in the system folders, started without a shell, their output into a
// file, and ended by the test.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace medl::test {

// The program of that name in PATH or in the system folders, or "".
std::string FindProgram(const std::string& name);

// Starts argv (argv[0] a path) with its output and errors into `output`
// and its standard input from `input` ("" for /dev/null, both). The
// child's id, or -1.
pid_t StartProgram(const std::vector<std::string>& argv, const std::string& output, const std::string& input = "");
// Waits for the program's end; its exit code, or -1 when it did not exit.
int WaitProgram(pid_t pid);
// Starts and waits.
int RunProgram(const std::vector<std::string>& argv, const std::string& output);
// Asks the program to end (SIGTERM), waits up to ten seconds, then kills it.
void StopProgram(pid_t pid);

}  // namespace medl::test
