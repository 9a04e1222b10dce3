#pragma once
// The storefront's state of one visit. One instance, owned by RunDoor and handed to every
// screen of the visit by reference.

#include <cstdint>
#include <string>

namespace paxly {

struct StoreState {
  bool LocalVisit = false;       // the second parameter, upper-cased, contains "/L"
  std::string NodeId;            // WCNODEID, used in the names of this node's files
  bool Wildcat3 = false;
  bool Wildcat4 = false;
  bool Generic = false;          // a generic DOOR.SYS board: no Wildcat node files
  double WorkingTaxRate = 0;     // SYSTEM.CFG's rate; every tax computation uses this copy
  std::uint8_t CallerAge = 0;    // whole years; 0 when no date of birth is known
  bool TabsOffered = false;
  bool PrivateOffered = false;
  bool Bbs900Offered = false;
  char CurrentCategory = 'A';
  std::int32_t ItemCount = 0;    // items in the current category, as counted last
  bool CategoryHelpShown = false;
  bool LogoffChosen = false;
  bool QuitChosen = false;
  bool OrderRecordedThisCall = false;  // once set it stays set
  // What this visit appended to the node's receipt (orders and codes alike): the whole of
  // what its download offers. Whether it wrote the receipt or the notice at all.
  std::string VisitReceipt;
  bool ReceiptWritten = false;
  bool NoticeWritten = false;
};

}  // namespace paxly
