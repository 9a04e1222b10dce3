/*
 * Runs one caller's visit from start to end. RunDoor gives RunDoorProgram two steps: RunVisit,
 * which builds the store and plays the visit, and the delivery of what the visit wrote. They share
 * a VisitPostings record, because the store is gone when the delivery runs. Within a visit,
 * InitVisit resets the state and loads the configuration, the caller is checked, and the main menu
 * takes over. Early ends are thrown as DoorExit, which passes through RunVisit once the postings
 * are saved.
 */
#include "door/store/run_door.h"

#include <fstream>

#include "common/dos_path.h"
#include "common/file_io_error.h"
#include "common/regular_file.h"
#include "door/screen/display_files.h"
#include "door/screen/log_entries.h"
#include "door/screen/node_leftovers.h"
#include "door/screen/node_door.h"
#include "door/screen/text_utils.h"
#include "door/screen/wildcat_node.h"
#include "door/store/ats_sequence.h"
#include "door/store/bad_names.h"
#include "door/store/codes_lock_reporter.h"
#include "door/store/main_menu.h"
#include "door/store/node_postings.h"

namespace paxly {
namespace {

void LoadConfiguration(Store& store) {
  const std::filesystem::path& dir = store.io.DoorDirectory();
  StoreRecords& r = store.records;
  r.preferences = LoadDoorPreferences(dir, store.services);
  r.categories = LoadCategoryTable(dir, WhenMissing::kFatal, store.services);
  r.system = LoadSystemConfig(dir, store.services);
  MakeShowable(r);
  store.screen.SetPaging(PagingHours{r.system.PageStart, r.system.PageEnd,
                                     r.preferences.QuietAlways});

  CallerInfo& caller = store.io.Caller();
  // The configured minimum only raises the caller's minutes: 30 allowed with a minimum of 45
  // becomes 45, while 60 stays 60. Text that yields no number counts as 0. The cap at 32767 keeps
  // the 16-bit value from wrapping when the minimum is larger.
  const std::int32_t minimum = TextNumber(r.system.MinimumSession).value_or(0);
  if (caller.MinutesAllowed < minimum) {
    caller.MinutesAllowed = static_cast<std::int16_t>(std::min<std::int32_t>(minimum, 32767));
  }
  store.state.WorkingTaxRate = r.system.SalesTaxRate;
  const BbsFlags flags = DoorBbsFlags(r.system);
  store.state.Wildcat3 = flags.Wildcat3;
  store.state.Wildcat4 = flags.Wildcat4;
  store.state.Generic = flags.Generic;
}

void LogVisitStart(Store& store) {
  store.services.LogActivity(kLogSeparator, false);
  store.services.LogActivity(VisitLogLine(store, static_cast<int>(VisitMark::kStarted)), false);
  if (store.state.LocalVisit) store.Log("Local Logon");
}

void Visit(Store& store, const std::vector<std::string>& params) {
  DoorIo& io = store.io;
  Screen& s = store.screen;
  InitVisit(store, params);
  if (store.hooks.reset_payment) store.hooks.reset_payment();

  const NodeLocation node = store.CallerNode();
  if (!store.state.LocalVisit) ReadNodeDoorSys(io, node, store.account, store.services);
  // Stands before the first drawing, since it ends the visit by an exception when neither ANSI nor
  // RIP is detected.
  if (!io.Caller().Ansi && !io.Caller().Rip) RequireAnsi(store);
  if (!store.state.LocalVisit && !store.state.Generic) {
    RemoveNodeLeftovers(node);
    ReadNodeFiles(node, store.account, store.calendar.TodayNumber(), store.services);
  }

  io.SetColor(15, 0);
  s.Backdrop();
  AboutBox(s);
  s.PressAnyKey();
  io.SetColor(15, 0);
  io.ClearScreen();
  LogVisitStart(store);
  PutAwayLeftovers(store);
  if (IsBadName(store)) {
    store.Log("Name found in BADNAMES.LST");
    io.SetColor(15, 0);
    io.ClearScreen();
    ShowDisplayFile(s, "badnames", true);
    ClosingScreen(store);
    // Thrown so that the rest of the visit, menu included, is skipped; RunVisit still saves the
    // postings on the way out.
    throw DoorExit{0};
  }
  // An age of 0 stands for a birth date that is not known.
  store.state.CallerAge = store.account.birth_date.empty()
                              ? 0
                              : store.calendar.AgeYears(store.account.birth_date);
  CloseEmptyCategories(store);
  for (int i = 1; i <= 9; ++i) ShowDisplayFile(s, "hello" + std::to_string(i), true);
  io.SetColor(15, 0);
  io.ClearScreen();

  MainMenuLoop(store);

  io.SetColor(15, 0);
  io.ClearScreen();
  if (store.state.OrderRecordedThisCall) ShowDisplayFile(s, "ordered", true);
  // A caller who returns to the BBS keeps his line; only a chosen logoff goes on to the goodbye
  // file and HangUp.
  if (!store.state.LogoffChosen) {
    ClosingScreen(store);
    return;
  }
  store.services.LogActivity(VisitLogLine(store, static_cast<int>(VisitMark::kLoggedOff)),
                             false);
  io.SetColor(15, 0);
  io.ClearScreen();
  ClosingScreen(store);
  io.Pause(2000);
  ShowDisplayFile(s, "goodbye", false);
  io.Pause(3000);
  io.HangUp();
}

}  // namespace

bool LocalVisitParameter(const std::vector<std::string>& params) {
  // Looks at the second parameter only, in upper or lower case: "3 /local" is a local visit, "/l"
  // alone is not. The size is tested first because params[1] may not exist.
  return params.size() >= 2 && UpperCase(params[1]).find("/L") != std::string::npos;
}

void InitVisit(Store& store, const std::vector<std::string>& params) {
  StoreState& state = store.state;
  state.TabsOffered = state.PrivateOffered = state.Bbs900Offered = false;
  store.records.card = LoadCardSetup(store.io.DoorDirectory());

  ClearStoreBasket(store);
  state.CategoryHelpShown = false;
  state.LogoffChosen = false;
  state.QuitChosen = false;
  state.LocalVisit = false;
  state.Wildcat3 = state.Wildcat4 = state.Generic = false;
  state.CurrentCategory = 'A';
  store.account.birth_date.clear();
  store.io.Caller().Rip = false;
  store.io.Caller().DoorName = kDoorName;

  // Also refuses an id that would lead the node's file names out of the door's directory.
  state.NodeId = RequireNodeId(store.screen);
  // Set before the configuration is loaded, so that the services passed to the loaders already
  // know the node.
  store.services.SetNodeId(state.NodeId);
  state.LocalVisit = LocalVisitParameter(params);
  store.io.SetColor(7, 0);

  // Has to follow the resets above, since it fills in the BBS flags cleared there; Visit tests
  // Generic soon after.
  LoadConfiguration(store);

  DoorWaitClock wait_clock(store.io.TimeSource());
  CodesLockReporter codes_reporter(store.io, store.services);
  store.records.codes = LoadCodesSetup(store.io.DoorDirectory(), codes_reporter, wait_clock);
  const CodeOffers offers = OffersOf(store.records.codes);
  state.TabsOffered = offers.TabsOffered;
  state.PrivateOffered = offers.PrivateOffered;
  state.Bbs900Offered = offers.Bbs900Offered;

  EnsureAtsSequence(store.io.DoorDirectory(), store.calendar.TodayNumber(), store.services,
                    wait_clock);
}

void RequireAnsi(Store& store) {
  DoorIo& io = store.io;
  // Earlier values are cleared first, so that only the detection below counts. Either of the two
  // is enough to go on.
  io.Caller().Ansi = false;
  io.Caller().Rip = false;
  io.Caller().Ansi = io.DetectAnsi();
  io.Caller().Rip = io.DetectRip();
  if (io.Caller().Ansi || io.Caller().Rip) return;
  io.ClearScreen();
  // The built-in notice is the fallback for when NOANSI.HLP could not be typed.
  if (!TypeFile(io, "NOANSI.HLP")) AnsiRequiredNotice(store.screen);
  throw DoorExit{0};
}

void ClosingScreen(Store& store) {
  store.io.SetColor(15, 0);
  store.io.ClearScreen();
  AboutBox(store.screen);
}

bool IsBadName(Store& store) {
  std::optional<std::ifstream> list =
      OpenRegularFile(FindInDirectory(store.io.DoorDirectory(), "badnames.lst"));
  // Without a list that can be opened, nobody is refused.
  if (!list) return false;
  const int matches = CountBadNameMatches(*list, store.io.Caller().UserName);
  // One entry per match: a count of 2 puts two entries into failed.log.
  for (int i = 0; i < matches; ++i) LogFailure(store, "Name In BADNAMES.LST");
  return matches > 0;
}

void LogFailure(Store& store, const std::string& failed_entry_text) {
  store.Log("Updated FAILED.LOG");
  store.AppendShared("failed.log",
                     FailedLogEntry(store.io.Caller().UserName,
                                    store.calendar.FormatToday("mm/dd/yy"), failed_entry_text));
}

int RunDoor(int argc, char** argv, StoreHooks hooks) {
  // Leaves out the program's name. The std::min keeps the start within argv when argc is 0, which
  // gives an empty list.
  const std::vector<std::string> params(argv + std::min(argc, 1), argv + argc);
  // Declared here to outlive both callbacks, which reach it by reference. When a visit ends before
  // its node id is known, this keeps its defaults, and the delivery returns at once because
  // neither file is marked as written.
  VisitPostings postings;
  return RunDoorProgram(
      argc, argv, [&](DoorIo& io) { RunVisit(io, params, hooks, &postings); },
      [&postings](DoorIo& io, const SignalFlags& signals) {
        // The visit's own calendar, screen and services ended with RunVisit, so the delivery
        // builds new ones.
        Calendar calendar(io.TimeSource());
        Screen screen(io, calendar);
        DoorServices services(screen, calendar, postings.node);
        DeliverPostings(io, services, calendar, postings, &signals);
      });
}

void RunVisit(DoorIo& io, const std::vector<std::string>& params, StoreHooks hooks,
              VisitPostings* postings) {
  Calendar calendar(io.TimeSource());
  Screen screen(io, calendar);
  DoorServices services(screen, calendar);
  StoreParts parts(io, screen, services, calendar, std::move(hooks));
  Store& store = parts.store;
  // Taken at every end, before the store goes: the delivery runs after the exit handler.
  auto keep_postings = [&] {
    if (postings != nullptr && !store.state.NodeId.empty()) *postings = PostingsOf(store);
  };
  try {
    Visit(store, params);
    keep_postings();
  } catch (const FileIoError& error) {
    keep_postings();
    // An unexpected failure on a file: say which and why, where the sysop and the BBS's log
    // will see it, and end through the exit handler.
    io.LocalMessage("Run-time I/O error: " + error.file() + ": " + error.reason());
    throw DoorExit{kRuntimeErrorExitCode};
  } catch (...) {
    keep_postings();
    // A DoorExit from the visit comes this way and is passed on unchanged, so its exit code is
    // kept.
    throw;
  }
}

}  // namespace paxly
