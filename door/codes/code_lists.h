#pragma once
// Finding a caller's prepaid code in the number lists of its kind and taking it out, so it
// cannot be used twice; and what the list it came from gives the caller (CODES.DAT).
//
// The kinds are the main menu's keys: 'T' TABS (TABS10.LST, then TABS25.LST), '9' BBS 900
// (BBS10.LST, then BBS25.LST), 'R' private (PRIVATE1.LST, then PRIVATE2.LST). Only the
// lists on offer are searched. A list is held with the exclusive node lock from its search
// to the rename of its rewrite, through this node's own temporary file "work<node>.$$$".

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/codes_setup.h"
#include "common/number_list.h"
#include "common/shared_file.h"

namespace paxly {

// The longest code a caller types; a list line holding more can never match.
inline constexpr int kMaxCodeLength = 10;

// One redemption's values: set by the match, read by the account change and the records.
struct Redemption {
  char kind = 'T';
  std::string code;                  // trailing blanks removed, upper-cased
  std::int16_t attempts = 0;
  std::optional<CodeList> matched;
  std::int32_t numbers_left = 0;     // lines written back to the matched list, minus one
  std::string level;                 // "NONE": the profile stays
  std::int32_t days = 0;
  std::int16_t minutes = 0;
  std::int32_t account_credits = 0;
  std::int32_t netmail_credits = 0;
  std::int32_t billing_credits = 0;
  bool remove_expiry = false;
};

// 'T', '9' or 'R'; nothing for any other key.
std::optional<CodeKind> KindOfKey(char kind);

// Where the lists lie and how a node waits for one another node is rewriting.
struct ListAccess {
  std::filesystem::path directory;  // the door's directory
  std::string node_id;
  FileProblemReporter& reporter;    // the lock counter at row 2 of the console
  WaitClock& clock;
  LockRetryPolicy policy = {};
};

// "work" + node id + ".$$$" in the door's directory.
std::filesystem::path TemporaryListFile(const ListAccess& access);

// True when `code` was found in the list file `file_name` (looked up case-insensitively)
// and every line holding it was removed; `numbers_left` is then the lines written back
// minus one. A missing list, or one still held after the attempts, holds no code.
bool MatchAndRemove(const ListAccess& access, std::string_view file_name, std::string_view code,
                    std::int32_t& numbers_left, const BeforeCodeRemoval& before_removal = {});

// Searches the kind's offered lists in their order for `r.code` (the first list first, the
// second only when the first did not match); on a match fills in the list and what it gives.
//
// `before_removal`, when given, runs with `r` filled in once a match is found and before
// the code leaves its list (its record is written there, so a code is never gone without
// one); when it throws, the code stays in its list and the exception goes on.
bool TryLists(const ListAccess& access, const CodesSetup& codes, Redemption& r,
              const std::function<void(const Redemption&)>& before_removal = {});

}  // namespace paxly
