// The before-image log of a block in save mode (the "DIA" file), and the
// undo of a failed call.
//
// During a changing call the log receives the headers and index pages as
// they were before the call, each at most once; it is flushed before any
// page or header reaches the data or index file, and cut back to its first
// byte when the call ends well. A log that still holds records when a block
// is opened is replayed, so the files return to their state before the
// interrupted call.
//
// Log records (little-endian): a header image is tag 1000, key number (0 for
// the data header), the 28-byte header (key 0: FirstFree, NumberFree, NumRec,
// RecLen, NumKeys, then 8 bytes without meaning) and a link value (-2: the
// header only; otherwise it is written into the first four bytes of the slot
// or page the image's FirstFree names). A page image is tag = Count (1..62),
// key number, 2 bytes without meaning, the Count packed items, the page
// number and Leftmost. Tag 2000 ends a log.
//
// The first image of a header in a call's log is the header as the call
// found it. A later image of the same header only puts its link back (a page
// taken from the chain), and a data header image with link 0 only puts back
// the status word of a record whose delete is undone: so whatever whole
// records of a call reach the log before a power cut, their replay leaves
// every chain sound.
//
// The same images, with the whole of every changed page and slot, are kept
// in memory for the call; a call that fails writes them back, so the files
// come back byte for byte.
#pragma once

#include <cstdint>

#include "isam/btbase.h"

namespace medl::isam {

struct PageBuffer;

constexpr std::uint16_t kLogHeaderTag = 1000;
constexpr std::uint16_t kLogEndTag = 2000;
constexpr int kLogHeaderRecordBytes = 36;
constexpr std::int32_t kLinkHeaderOnly = -2;

// Before a changing call looks at the block: when the undo of an earlier
// call failed, its before-images are still in the log and are replayed now,
// as an open would. False (10180) when that fails again; the call must then
// change nothing.
bool FinishFailedRepair(FileBlock& b);
// Starts a changing call on index `key` (0 for a record call): the headers
// are kept as the call finds them. Does nothing outside save mode.
void BeginCall(FileBlock& b, int key);
// Ends the call's journal (after commit or repair).
void EndCall(FileBlock& b);

// Before the first change of a page in this call: logs its image and keeps
// its bytes. A page of Count 0 cannot be logged and is refused as damage.
bool LogPage(FileBlock& b, PageBuffer* buf);
// Keeps a page's bytes in memory only (a page taken from the free chain,
// whose link the logged header image restores).
void KeepPage(FileBlock& b, PageBuffer* buf);
// Keeps bytes of the data file before they change.
void KeepDataBytes(FileBlock& b, std::int64_t pos, const std::uint8_t* bytes, std::size_t len);

// Appends a header image: the header as the call found it with `link`.
void LogDataHeader(FileBlock& b, std::int32_t link);
// Appends an image of the data header as the call found it but with
// FirstFree `slot`, and as link the slot's old first four bytes, the status
// word 0 of a live record: replay puts the word back and takes nothing else
// from the image; the header image that follows restores the header.
void LogDataSlotRestore(FileBlock& b, std::int32_t slot, std::int32_t old_word);
// Logs the key header image once per call.
void LogKeyHeader(FileBlock& b, std::int32_t link);
// Logs what restores a page taken from the key's free chain: `before` is the
// key header just before the take, `link` the link read from the page.
// The first take of a call logs the header image with its link; each later
// one adds an image of `before` with its link, of which replay takes only the
// link (putting that page back on the chain), and the first image again, so
// that even a replay that took every image whole would end with the header
// as the call found it.
void LogChainTake(FileBlock& b, const KeyHeader& before, std::int32_t link);

// Writes and flushes the records not yet in the log file.
bool FlushLogIfPending(FileBlock& b);
// Cuts the log back to its first byte.
bool CommitCall(FileBlock& b);
// Puts back everything the call changed; true when that succeeded and the
// log was cut. The page buffers of the block are dropped.
bool RepairCall(FileBlock& b);

// Replays a log that holds records (at open): 10430 on a read-only block,
// 10180 when it fails or a record does not fit the block.
bool ReplayLog(FileBlock& b);

// Writes the headers (data header with the being-modified byte; key header).
bool WriteDataHeader(FileBlock& b, bool being_modified);
bool WriteKeyHeader(FileBlock& b, int key);

}  // namespace medl::isam
