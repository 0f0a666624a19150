// The engine's error numbers. The engine reports numbers only; their texts
// are looked up by the callers in the program's error-text table.
#pragma once

namespace medl::isamerr {

constexpr int kPathNotFound = 9900;
constexpr int kTooManyOpenFiles = 9901;
constexpr int kFileNotFound = 9903;
constexpr int kInvalidHandle = 9904;
constexpr int kAccessDeniedAtOpen = 9908;

constexpr int kTooFewBuffers = 10000;
constexpr int kAddRecRepaired = 10001;
constexpr int kDeleteRecRepaired = 10002;
constexpr int kAddKeyRepaired = 10003;
constexpr int kDeleteKeyRepaired = 10004;
constexpr int kIndexOpenOrModified = 10010;
constexpr int kRecLenTooSmall = 10020;
constexpr int kNoMemoryForKeys = 10030;
constexpr int kTooManyKeys = 10050;
constexpr int kBadKeyLength = 10055;
constexpr int kHeaderTooManyKeys = 10060;
constexpr int kReadOnly = 10065;
constexpr int kShortRead = 10070;
constexpr int kShortWrite = 10075;
constexpr int kBlockNotOpen = 10080;
constexpr int kNoMemoryForCreate = 10090;
constexpr int kNoMemoryForOpen = 10100;
constexpr int kBadPageSize = 10120;
constexpr int kBadHeaderKeyLength = 10121;
constexpr int kBadItemsPerPage = 10122;
constexpr int kKeyTooLong = 10125;
constexpr int kRefZero = 10130;
constexpr int kRefOutOfRange = 10135;
constexpr int kGeneral = 10140;
constexpr int kFlushShared = 10150;
constexpr int kCloseFailed = 10160;
constexpr int kBadKeyNumber = 10164;
constexpr int kBadChainLink = 10170;
constexpr int kRepairFailed = 10180;
constexpr int kTooFewHandles = 10192;
constexpr int kKeyNotFound = 10200;
constexpr int kNoKeyAtOrAfter = 10210;
constexpr int kDeleteKeyNotFound = 10220;
constexpr int kKeyExists = 10230;
constexpr int kNoNextKey = 10250;
constexpr int kBadNetworkMode = 10310;
constexpr int kNetworkStop = 10315;
constexpr int kRepairOnReadOnly = 10430;
constexpr int kLogOnReadOnly = 10440;
constexpr int kBadBlock = 10445;
constexpr int kAlreadyStarted = 10450;
constexpr int kTooFewBuffersAsked = 10451;
constexpr int kNotStarted = 10455;

// Damaged or foreign file contents (a page count above 62, a child page
// outside the index, a tree deeper than the walking path) and a record
// buffer whose size is not the file's record length are reported as the
// general error: the call stops before it reads or writes out of bounds.
constexpr int kDamaged = kGeneral;
constexpr int kBadBuffer = kGeneral;

}  // namespace medl::isamerr
