/*
 * Implements the club data interface by forwarding each request to the model's free functions and
 * globals of the same names, with the program arguments kept for InitRecords. Most members are a
 * single call. InitRecords, OpenRegister, ReadClub, ClubStore, CreateMemberFile and ClubListMenus
 * each add a step around their call.
 */
#include "windows/modelclubdata.h"

#include <cstdio>
#include <cstdlib>

#include "base/codepage.h"
#include "base/emsgtxt.h"
#include "model/gufilecare.h"
#include "model/gufileio.h"
#include "model/gumedlfile.h"
#include "model/gurecords.h"

namespace medl {

ModelClubData::ModelClubData(std::vector<std::string> args) : args_(std::move(args)) {}

void ModelClubData::InitRecords() {
  if (medl::InitRecords(args_)) return;
  // On failure MsgBuf holds the reason; it is printed to stderr as UTF-8 before the program exits.
  std::fprintf(stderr, "%s\n", Cp1252ToUtf8(MsgBuf.view()).c_str());
  std::exit(kMemoryShortageExitCode);
}

void ModelClubData::DoneRecords() { medl::DoneRecords(); }
void ModelClubData::OpenRegister() {
  // What a rebuild that was cut off left is put right before any file opens.
  RecoverInterruptedRebuild();
  medl::OpenRegister();
}
void ModelClubData::CloseRegister() { medl::CloseRegister(); }
void ModelClubData::ReopenLastClub() { medl::ReopenLastClub(); }

void ModelClubData::ReadClub(std::int32_t n) {
  bool found = false;
  bool eof = false;
  // Reads record n with an empty key; whether it was found, or the file ended, is not passed on.
  ClubSeek(RcRtn, "", n, found, eof);
}

void ModelClubData::OpenMemberFile() { medl::OpenMemberFile(); }
void ModelClubData::CloseMemberFile() { medl::CloseMemberFile(); }
void ModelClubData::ClubDelete(std::int32_t n) { medl::ClubDelete(n, true); }

namespace {

// A failure that left no text of its own says the engine's error.
void ReportUnlessSaid(const MyMsgStrng& before) { StatusFailure(before, ""); }

}  // namespace

bool ModelClubData::ClubStore(bool isNew, std::int32_t& n) {
  // MsgBuf is copied before the store, so that ReportUnlessSaid can compare it with what the store
  // left behind.
  const MyMsgStrng before = MsgBuf;
  medl::ClubStore(isNew, n);
  if (!IsamOK) ReportUnlessSaid(before);
  return IsamOK;
}

void ModelClubData::CreateMemberFile() {
  const MyMsgStrng before = MsgBuf;
  medl::CreateMemberFile();
  // CreateMemberFile returns nothing, so success is judged by MedlOpen afterwards.
  if (!medl::MedlOpen) ReportUnlessSaid(before);
}
void ModelClubData::OpenCompetitionFiles(bool create) { medl::OpenCompetitionFiles(create); }
void ModelClubData::CloseCompetitionFiles() { medl::CloseCompetitionFiles(); }

ClubMenu ModelClubData::ClubListMenus() {
  // Both club menus are captioned alike.
  ClubMenu select;
  ClubMenu del;
  // Only the select menu is returned; the delete menu filled alongside it is dropped.
  medl::ClubListMenus(select, del);
  return select;
}

void ModelClubData::CreateNewFiles(WindowHandle owner) { medl::CreateNewFiles(owner); }
void ModelClubData::BackupCopy(WindowHandle owner) { medl::BackupCopy(owner); }
void ModelClubData::IndexBuild(WindowHandle owner) { medl::IndexBuild(owner); }
void ModelClubData::CreateMedlFiles(WindowHandle owner) { medl::CreateMedlFiles(owner); }

bool ModelClubData::RegisterOpen() const { return medl::RegisterOpen; }
bool ModelClubData::RegisterDamaged() const { return medl::RegisterDamaged; }
bool ModelClubData::MedlOpen() const { return medl::MedlOpen; }
bool ModelClubData::SeasonOpen() const { return medl::SeasonOpen; }
std::int32_t ModelClubData::RegisterLen() const { return medl::RegisterLen; }
std::int32_t ModelClubData::RegisterUsed() const { return medl::RegisterUsed; }
std::int32_t ModelClubData::MemberCount() const { return MedlCount(); }
std::int32_t ModelClubData::CompetitionCount() const { return AnmCount(); }

}  // namespace medl
