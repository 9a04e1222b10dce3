#pragma once
// What a redeemed code changes and leaves behind: the caller's account (Wildcat 4.xx user
// record and SYSINFO.DAT, or Wildcat 3.xx USERINFO.DAT), then, in this order, the sysop's
// notice (home + "lastchg." + node), the caller's receipt (home + "receipt." + node), the
// posting batch and one block in the kind's code log (TABS.LOG, BBS900.LOG, PRIVATE.LOG in
// the door's directory). Each file is appended to with the exclusive node lock and created
// owner-only; lines end in CR LF.

#include <cstdint>
#include <optional>
#include <string>

#include "door/codes/code_lists.h"

namespace paxly {

struct Store;

// Everything the three texts show, gathered once so they agree.
struct CodeRecordFacts {
  char kind = 'T';
  std::string amount;         // "10.00" or "25.00"; empty for a private list
  std::string currency;       // OLPREF.DAT's sign
  std::string code;
  std::int32_t numbers_left = 0;
  std::string level;          // as stored, "NONE" included
  std::string date;           // "mm/dd/yy"
  std::string time;           // "hh:mm:ss"
  std::string node_id;
  std::string user_name;
  std::string first_name;
  std::string bbs_name;
  std::string sysop_name;
  std::string start_profile;  // the short profile read at the start of the visit
  bool expiry_lines = false;  // days were given and the visit is not local
  std::string current_expiry;
  std::string new_expiry;
  std::string birth_date;     // empty: not known
  int age = 0;
};

// Where the receipt sends the caller for the billing services' addresses: the service
// bills through the telephone company, whose bill carries them.
inline constexpr char kBillingAddressLine[] =
    "(its postal address is printed on your telephone bill)";

std::string CodeNoticeText(const CodeRecordFacts& facts);
std::string CodeReceiptText(const CodeRecordFacts& facts);
std::string CodeLogText(const CodeRecordFacts& facts);

// The kind's names: in the activity log ("TABS", "BBS 900", "Private Code") and its log
// file ("TABS.LOG", "BBS900.LOG", "PRIVATE.LOG").
std::string KindLogName(char kind);
std::string CodeLogFile(char kind);

// Changes the caller's account as the matched list says and writes the node files back
// (unless the visit is local); returns the new expiry date ("mm/dd/yy") when days were
// given. The profile and expiry read at the start of the visit stay as they were.
std::optional<std::string> ChangeAccountForCode(Store& store, const Redemption& r);

// The account change, then the notice, the receipt, the posting batch and the code log;
// marks the visit as having recorded something.
void ApplyCode(Store& store, const Redemption& r);

}  // namespace paxly
