// Record slots of the data file: the free chain (last freed, first reused)
// and the record operations behind AddRec, GetRec, PutRec and DeleteRec.
// The public operations (filer.h) make the entry checks and call these.
#pragma once

#include <cstdint>
#include <span>

#include "isam/btbase.h"

namespace medl::isam {

// The first change of an open block marks it modified; outside save mode
// that also sets the being-modified byte of the data file.
bool MarkModified(FileBlock& b);

void DataAddRec(FileBlock& b, std::int32_t& ref, std::span<const std::uint8_t> rec);
void DataGetRec(FileBlock& b, std::int32_t ref, std::span<std::uint8_t> rec);
void DataPutRec(FileBlock& b, std::int32_t ref, std::span<const std::uint8_t> rec);
void DataDeleteRec(FileBlock& b, std::int32_t ref);

}  // namespace medl::isam
