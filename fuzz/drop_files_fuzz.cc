// Drop files and the door configuration file as a BBS (or anyone who can write the drop
// directory) hands them over, and the node's door.sys and account files: any bytes at all.
// The first byte picks the layout.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "door/link/drop_files.h"
#include "door/screen/node_account.h"
#include "door/screen/text_lines.h"
#include "fuzz/fuzz_check.h"

namespace paxly {
namespace {

constexpr BbsType kTextLayouts[] = {BbsType::kGap,   BbsType::kSf,     BbsType::kRbbs,
                                    BbsType::kWc,    BbsType::kTriBbs, BbsType::kWwiv,
                                    BbsType::kDoor32};

void CheckCallerTexts(const CallerInfo& caller) {
  for (const std::string* text : {&caller.UserName, &caller.Alias, &caller.Location, &caller.Phone}) {
    PAXLY_FUZZ_CHECK(text->size() <= 2 * kMaxDropLineLength + 1);  // DORINFO joins two lines
  }
}

}  // namespace
}  // namespace paxly

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace paxly;
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::uint8_t pick = data[0];

  const std::vector<std::string> lines = SplitTextLines(text);
  for (const std::string& line : lines) PAXLY_FUZZ_CHECK(line.size() <= kMaxDropLineLength);

  CallerInfo caller;
  const BbsType layout = kTextLayouts[pick % std::size(kTextLayouts)];
  ReadTextDropFile(layout, lines, caller);
  CheckCallerTexts(caller);

  if (auto config = ParseDoorConfig(lines)) PAXLY_FUZZ_CHECK(lines.size() >= 5);

  // PCBOARD.SYS and USERS: the first 128 bytes, then the rest as USERS.
  CallerInfo pcb;
  if (auto record = ReadPcboardSys(text, pcb)) {
    PAXLY_FUZZ_CHECK(text.size() >= 128);
    ReadPcboardUsers(text.substr(128), *record, pcb);
  }
  CheckCallerTexts(pcb);

  // The node's door.sys and USERINFO.DAT / SYSINFO.DAT.
  const std::vector<std::string> node_lines = TextFileLines(text);
  ParseNodeDoorSys(node_lines);
  TakeNodeLines(node_lines);

  LeadingNumber(text, -32768, 32767);
  return 0;
}
