// Record slots of the data file: the free chain (last freed, first reused)
// and the record operations behind AddRec, GetRec, PutRec and DeleteRec.
// The public operations (filer.h) make the entry checks and call these.
//
// How each fails. Every failure sets IsamOK false and IsamError to the
// number named here; a failed file operation also latches the system's
// error and the file (btfileio.h), and gives its own number: 10140, 9904
// for a bad handle, 10070 for a read that found fewer bytes than asked (a
// slot past the end of the file), 10075 for a short write. "Refused" means
// that nothing was written and nothing in memory changed.
//
// The changing operations first finish an earlier call whose undo failed
// (FinishFailedRepair, btlog.h): when that replay fails again they report
// 10180 and change nothing.
#pragma once

#include <cstdint>
#include <span>

#include "isam/btbase.h"

namespace medl::isam {

// The first change of an open block marks it modified; outside save mode
// that also sets the being-modified byte of the data file (false with the
// write's number when that fails; the block counts as modified all the same).
bool MarkModified(FileBlock& b);

// Writes `rec` into the head of the free chain, else into a new slot past
// the last, and sets `ref` to it (only on success).
//   Refused: 10140 when the buffer is not the record length or the file
//   would pass 2 GiB; 10170 when the chain's head or its link is not -1 or
//   a slot 1 .. NumRec; the number of a failed read of the head slot.
//   A failed write of the log, the slot, the header or a flush, in save
//   mode: the call is undone (the slot and header as they were, the file
//   cut back to its length, the log to one byte) and reports 10001; when
//   the undo fails too, 10180, and the before-images stay in the log until
//   the next changing call or open replays them. Outside save mode: the
//   write's number; the slot may hold part of the record, the header is
//   not written and the slot is given up again in memory.
void DataAddRec(FileBlock& b, std::int32_t& ref, std::span<const std::uint8_t> rec);
// Reads slot `ref` as it lies, live or free (the caller tests the status
// word). Refused: 10140 for a buffer not of the record length, 10135 for a
// negative reference; a slot past the end gives 10070. Writes nothing.
void DataGetRec(FileBlock& b, std::int32_t ref, std::span<std::uint8_t> rec);
// Overwrites live slot `ref`. Refused: 10130 for reference 0; 10135 for a
// reference outside 1 .. NumRec or a slot that is not live (a free slot's
// first bytes are its chain link); 10140 for a buffer not of the record
// length. A failed write or flush gives its number and is not undone (a
// PutRec is not logged): the slot may hold part of the new record and the
// rest of the old.
void DataPutRec(FileBlock& b, std::int32_t ref, std::span<const std::uint8_t> rec);
// Puts live slot `ref` at the head of the free chain (its first four bytes
// become the link). Refused: 10135 for a reference outside 1 .. NumRec or
// a slot that is not live. A failed write or flush, in save mode: undone
// (status word and header as they were, the log cut) with 10002, or 10180
// as for DataAddRec. Outside save mode: the write's number, and the status
// word may be partly overwritten while the slot stays off the chain (the
// header of a call that went well reaches the file at close).
void DataDeleteRec(FileBlock& b, std::int32_t ref);

}  // namespace medl::isam
