// Files written whole or not at all: a file is written under a temporary
// name beside the one it is for, buffered, and takes that name only once
// every byte has reached the disk. A file that had the name before stays as
// it was until then, and stays for good when the writing fails. New files
// are readable and writable by their owner only; a file that was there keeps
// its permissions, and a name that is a symbolic link is written through to
// the file it leads to. What a writer killed before its rename left in the
// folder goes at the next write there.
//
//   SafeFileWriter out;
//   if (out.Open(path) == 0) { out.Write(line); ... }
//   const int error = out.Commit();     // 0, or the first failure
//
// Files go through the engine's file operations (isam/fileops.h), so tests
// put failing ones in place. Paths are Windows-1252; errors are the Windows
// error codes of the file operations.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace medl {

class SafeFileWriter {
 public:
  SafeFileWriter() = default;
  ~SafeFileWriter() { Abandon(); }
  SafeFileWriter(const SafeFileWriter&) = delete;
  SafeFileWriter& operator=(const SafeFileWriter&) = delete;

  // Starts the file for `target` (a folder is refused). 0 or the error.
  int Open(const std::string& target);
  bool IsOpen() const { return handle_ >= 0; }
  // The first failure since Open, 0 while none.
  int error() const { return error_; }

  // Appends bytes; false once anything has failed.
  bool Write(std::string_view bytes);
  // Hands the buffered bytes to the system.
  bool PassOn();
  // Everything to the disk, then the file takes the target's name. On a
  // failure the temporary file goes and the target stays as it was.
  // With to_disk false the system writes the bytes when it will (a
  // printout, which is simply made again after a crash): the file still
  // appears whole or not at all.
  int Commit(bool to_disk = true);
  // Drops the file: the temporary one goes, the target stays as it was.
  void Abandon();

 private:
  std::string target_;
  std::string temp_;
  int handle_ = -1;
  std::int64_t pos_ = 0;
  std::string buffer_;
  int error_ = 0;
};

// The whole of `bytes` as the file `path`, safely as above. 0 or the error.
int WriteFileSafely(const std::string& path, std::string_view bytes);

// The whole file. 0, or the error (winerr::kFileNotFound when it is
// missing).
int ReadWholeFile(const std::string& path, std::string& bytes);

}  // namespace medl
