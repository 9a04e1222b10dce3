#pragma once
// CODES.DAT: what each of the six number lists gives the caller, one record of 177 bytes.
//
// The fields are grouped field by field over the lists, and the groups do not all take the
// lists in the same order:
//   order P: PRIVATE1, PRIVATE2, TABS10, TABS25, BBS10, BBS25
//   order T: TABS10, TABS25, PRIVATE1, PRIVATE2, BBS10, BBS25
//
//   offset      size    field                 type
//   0 + i       6 x 1   CodeOffered[i]        bool, order P
//   6 + 11i     6 x 11  CodeLevel[i]          CountedString[10], order P; "NONE" = no change
//   72 + 2i     6 x 2   CodeDays[i]           int16, order P
//   84 + 2i     6 x 2   CodeMinutes[i]        int16, order P
//   96 + 12i    6 x 12  Credits[i]            CodeCredits, order T
//   168 + i     6 x 1   CodeRemoveExpiry[i]   bool, order T
//   174         1       CodeMinimumAge[TABS]     byte
//   175         1       CodeMinimumAge[BBS 900]  byte
//   176         1       CodeMinimumAge[private]  byte
//   177                 end of record
//
// CodeCredits (12 bytes): +0 int32 netmail credits, +4 int32 account credits, +8 int32
// billing credits (netmail before account, unlike the item record).
//
// In memory every per-list array is indexed by CodeList, whatever the file order.
//
// The record is kept as the bytes it was read from; encoding writes only the fields that
// changed.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "common/bytes.h"
#include "common/shared_file.h"

namespace paxly {

inline constexpr std::size_t kCodesRecordSize = 177;
inline constexpr int kCodeListCount = 6;
inline constexpr int kCodeKindCount = 3;
inline constexpr std::string_view kCodesFileName = "CODES.DAT";
// How the door's framed errors name the file: missing, and busy for too long.
inline constexpr std::string_view kCodesMissingName = "Codes.DAT";
inline constexpr std::string_view kCodesBusyName = "CODES.DAT";

enum class CodeList { kPrivate1, kPrivate2, kTabs10, kTabs25, kBbs10, kBbs25 };
enum class CodeKind { kTabs, kBbs900, kPrivate };

struct CodeCredits {
  std::int32_t NetmailCredits = 0;
  std::int32_t AccountCredits = 0;
  std::int32_t BillingCredits = 0;

  bool operator==(const CodeCredits&) const = default;
};

// Per-list array indexed by CodeList, per-kind array indexed by CodeKind.
template <typename T>
using PerCodeList = std::array<T, kCodeListCount>;
template <typename T>
using PerCodeKind = std::array<T, kCodeKindCount>;

constexpr std::size_t ListIndex(CodeList list) { return static_cast<std::size_t>(list); }
constexpr std::size_t KindIndex(CodeKind kind) { return static_cast<std::size_t>(kind); }

struct CodesSetup {
  PerCodeList<bool> CodeOffered{};
  PerCodeList<std::string> CodeLevel;
  PerCodeList<std::int16_t> CodeDays{};
  PerCodeList<std::int16_t> CodeMinutes{};
  PerCodeList<CodeCredits> Credits{};
  PerCodeList<bool> CodeRemoveExpiry{};
  PerCodeKind<std::uint8_t> CodeMinimumAge{};
  // The bytes the record was decoded from (zeros for a record built in memory).
  std::array<std::uint8_t, kCodesRecordSize> raw{};

  // A default-constructed CodesSetup is the all-zero record of a new CODES.DAT.

  static CodesSetup Decode(ConstByteSpan record);  // kCodesRecordSize bytes
  std::array<std::uint8_t, kCodesRecordSize> Encode() const;

  bool operator==(const CodesSetup&) const = default;
};

// ---- The lists ----

struct CodeListInfo {
  CodeList list;
  std::string_view file_name;  // "TABS10.LST" ...
  CodeKind kind;
  std::string_view amount;     // "10.00", "25.00", or empty for private lists
};

const CodeListInfo& InfoOf(CodeList list);

// A kind's two lists, in the order a code is looked for in them.
std::array<CodeList, 2> ListsOf(CodeKind kind);

// What the door offers, derived once after loading.
struct CodeOffers {
  bool TabsOffered = false;
  bool PrivateOffered = false;
  bool Bbs900Offered = false;

  bool operator==(const CodeOffers&) const = default;
};

CodeOffers OffersOf(const CodesSetup& codes);

// ---- The file ----

// The door's load: CODES.DAT (looked up case-insensitively) opened for reading while others
// may read but not write. Missing: the framed error "Codes.DAT". Busy: the lock retry through
// `reporter`, up to the policy's attempts, then the framed error "CODES.DAT". A file too short
// for the record throws FileIoError.
CodesSetup LoadCodesSetup(const std::filesystem::path& directory, FileProblemReporter& reporter,
                          WaitClock& clock, LockRetryPolicy policy = {});

// The setup program's load: a missing CODES.DAT is created holding the all-zero record, which
// is returned. Any other failure throws FileIoError (an existing file is never replaced
// because it could not be read).
CodesSetup LoadCodes(const std::filesystem::path& directory);

// Writes the record as record 0 of CODES.DAT (creating the file when missing) through a
// temporary file renamed over the old one; bytes behind record 0 are kept. Throws FileIoError.
void SaveCodes(const std::filesystem::path& directory, const CodesSetup& codes);

}  // namespace paxly
