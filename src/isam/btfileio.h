// The engine's files and status: the file record `IsamFile`, the primitives
// every layer of the engine does its input and output through, and the
// status that every public engine operation leaves behind.
//
// A primitive that fails records its DOS-style function code and the Windows
// error, sets `IsamOK` false and `IsamError` to the engine's number for it,
// and latches the first failure of the operation in `IsamDosFunc`,
// `IsamDosError` and `IsamDosFile`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace medl {

// Engine status, process-wide; describes the last public engine operation.
extern bool IsamOK;
extern int IsamError;
extern int IsamDosError;
extern std::uint16_t IsamDosFunc;
// The file of that same first failure (its whole path), or of the first
// file whose contents the operation found damaged; empty when none.
extern std::string IsamDosFile;

// 0 no error, 1 not found, 2 locked or not reachable, 3 repaired from the
// log after an input/output error, 4 any other error.
int IsamErrorClass();

// Clears the status; every public engine operation starts with it.
void IsamResetStatus();

// Sets IsamOK false and IsamError to `number` (without latching anything).
void IsamSetError(int number);
// The same for damage found in the contents of `file` (no system error):
// the file is latched in IsamDosFile when nothing was latched before.
void IsamSetDamage(int number, const std::string& file);

// DOS-style function codes of the primitives.
namespace dosfunc {
constexpr std::uint16_t kClose = 0x3E00;
constexpr std::uint16_t kRead = 0x3F00;
constexpr std::uint16_t kWrite = 0x4000;  // also truncation
constexpr std::uint16_t kDelete = 0x4100;
constexpr std::uint16_t kSeekStart = 0x4200;
constexpr std::uint16_t kSeekCurrent = 0x4201;
constexpr std::uint16_t kSeekEnd = 0x4202;  // also the size query
constexpr std::uint16_t kLock = 0x5C00;
constexpr std::uint16_t kUnlock = 0x5C01;
constexpr std::uint16_t kFlush = 0x6800;
constexpr std::uint16_t kOpen = 0x6C00;
}  // namespace dosfunc

// How the engine numbers a failed primitive, by the kind of primitive.
enum class Primitive { kTransfer, kOpenExisting, kCreate, kDelete };
int EngineErrorFor(Primitive kind, int win_error);

// The last primitive failure, whether or not the engine reported it.
struct PrimitiveFailure {
  std::uint16_t func = 0;
  int win_error = 0;
};
PrimitiveFailure LastPrimitiveFailure();

// Turns a failed file operation into engine status, as the primitives do:
// records it as the last primitive failure, sets IsamOK false and IsamError
// to the number for `kind`, and latches the function, the Windows error and
// the file when nothing failed before in this call. For readers of record
// files beside the engine (file care reads a damaged file's slots itself).
void ReportPrimitiveFailure(Primitive kind, std::uint16_t func, int win_error, const std::string& file);

// One physical file of a file block.
struct IsamFile {
  int handle = -1;
  std::string name;  // the whole path, Windows-1252
  bool exclusive = false;

  bool is_open() const { return handle >= 0; }
};

// Sets the handle to -1 and keeps the name; opens nothing.
void PrepareFile(IsamFile& f, std::string name);

bool FileOpenExisting(IsamFile& f, bool shared, bool read_only);
bool FileCreate(IsamFile& f);
// Releases the byte-range locks registered for the file's handle, then
// closes it. The handle is given up (-1) even when the close reports an
// error.
bool FileClose(IsamFile& f);
bool FileDelete(const std::string& name);
bool FileSize(IsamFile& f, std::int64_t& size);
// A read that returns fewer bytes than asked gives 10070.
bool FileRead(IsamFile& f, std::int64_t pos, std::size_t count, void* buf);
// The same, but a read that meets the end of the file is no error: `done`
// tells how many bytes were read.
bool FileReadSome(IsamFile& f, std::int64_t pos, std::size_t count, void* buf, std::size_t& done);
// count > 0 writes count bytes (fewer written gives 10075); count 0
// truncates the file at pos.
bool FileWrite(IsamFile& f, std::int64_t pos, std::size_t count, const void* buf);
bool FileFlush(IsamFile& f);
// Writes count zero bytes from pos.
bool FileZeroFill(IsamFile& f, std::int64_t pos, std::size_t count);

// Byte-range lock and unlock on a handle, for the locking layer (btlock.h)
// only: 0 or the Windows error. A refusal is recorded as the last primitive
// failure but not reported, because the layer tries again.
int HandleLockRange(int handle, std::int64_t pos, std::int64_t length);
int HandleUnlockRange(int handle, std::int64_t pos, std::int64_t length);
// Records a failure as the last primitive failure, without reporting it.
void RecordPrimitiveFailure(std::uint16_t func, int win_error);

}  // namespace medl
