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
//
// How they fail. A function that returns false has set IsamOK false and
// IsamError: the number of the failed file operation (10140, 9904 for a bad
// handle, 10075 for a short write, 10070 for a short read), with the
// system's error and the file latched (btfileio.h), unless another number
// is named below. A changing call that meets one ends with RepairCall and
// reports 10001 .. 10004, or 10180 when that fails (datafile.h, btree.h).
// The functions that return nothing only add to the call's journal in
// memory; running out of memory there fails the call as a file error does
// (filer.cpp).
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
// as an open would. False when that fails again (ReplayLog's status); the
// call must then change nothing, and the log keeps its images.
bool FinishFailedRepair(FileBlock& b);
// Starts a changing call on index `key` (0 for a record call): the headers
// are kept as the call finds them. Does nothing outside save mode.
void BeginCall(FileBlock& b, int key);
// Ends the call's journal (after commit or repair).
void EndCall(FileBlock& b);

// Before the first change of a page in this call: logs its image and keeps
// its bytes. A page of Count 0 or above 62 cannot be logged and is refused
// as damage (10140); nothing is logged then.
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

// Writes and flushes the records not yet in the log file. On failure the
// log may hold part of them: a replay stops at a record cut short, and the
// call has written nothing of its own yet.
bool FlushLogIfPending(FileBlock& b);
// Cuts the log back to its first byte. On failure the log keeps the call's
// images, and the caller undoes the call: a call whose log cannot be cut
// counts as failed, so that no later replay puts back a call reported done.
bool CommitCall(FileBlock& b);
// Puts back everything the call changed (the kept bytes, the headers, the
// files cut back to their lengths, both flushed) and cuts the log; true
// when all of that succeeded. The page buffers and cached records of the
// block are dropped either way. False when a step failed (every step is
// still tried): the files are partly put back and the log still holds the
// call's images, so FinishFailedRepair or the next open replays them.
bool RepairCall(FileBlock& b);

// Replays a log that holds records (at open, and by FinishFailedRepair):
// every image is written back, the headers restored, both files flushed,
// and the log cut to one byte. 10430 on a read-only block, with nothing
// written. 10180 when it fails: a record that does not fit the block (the
// log is named in IsamDosFile) or a failed file operation (whose system
// error and file stay latched); the images written so far stay written and
// the log keeps them all, so a later replay starts again from the first.
bool ReplayLog(FileBlock& b);

// Writes the headers (data header with the being-modified byte; key header).
bool WriteDataHeader(FileBlock& b, bool being_modified);
bool WriteKeyHeader(FileBlock& b, int key);

}  // namespace medl::isam
