/*
 * Draws the code entry screen and runs the loop that takes an entry, tries it against the offered
 * lists and shows the verdict. RedeemCode carries one Redemption through the loop: the attempt
 * count and the code go in before TryLists, whose callback writes the code log unless the board is
 * generic, and ApplyCode gets the same Redemption after a match. Signals are held from just before
 * the search until the account change is done, and are let go sooner when the search fails or
 * finds nothing.
 */
#include "door/codes/redeem_code.h"

#include <optional>

#include "common/file_io_error.h"

#include "door/codes/code_records.h"
#include "door/codes/list_lock_reporter.h"
#include "door/screen/text_utils.h"
#include "door/store/run_door.h"
#include "door/store/store.h"
#include "door/store/store_text.h"

namespace paxly {
namespace {

// "Tabs:" takes five of these, which leaves 17 characters for the entry.
constexpr std::size_t kMaxFailedText = 22;
constexpr int kCodeColumn = 41;
constexpr int kCodeRow = 14;
constexpr int kCodeFieldWidth = 11;  // the code and the cursor behind it
constexpr int kVerdictColumn = 33;
constexpr int kVerdictRow = 16;

struct KindTexts {
  char kind;
  // Each first line is 35 cells wide, with extra blanks around the shorter names, so from column
  // 23 it ends at column 57, level with the 35-cell rule DrawEntryScreen puts under it.
  const char* first_line;
  const char* hint;
};

const KindTexts& TextsOf(char kind) {
  static const KindTexts kTexts[] = {
      {'R', "Please enter the PERSONAL Code that", "Enter your PERSONAL CODE for this system"},
      {'T', "Please enter the  [TABS]  Code that",
       "Enter your TABS True Media CODE for this system"},
      {'9', "Please enter the BBS 900  Code that", "Enter your BBS 900 CODE for this system"},
  };
  for (const KindTexts& texts : kTexts) {
    if (texts.kind == kind) return texts;
  }
  // A kind outside the table gets the 'R' texts, so the returned reference is valid whatever the
  // character.
  return kTexts[0];
}

void DrawEntryScreen(Store& store, const KindTexts& texts) {
  Screen& s = store.screen;
  s.Backdrop();
  s.HelpBar();
  s.DrawBox(21, 59, 2, 8, 14, 1, kBoxDoubleTop, "", true);
  ColoredAt(store, 23, 3, 11, 1, texts.first_line);
  ColoredAt(store, 23, 4, 11, 1, "was issued to you, for this System.");
  ColoredAt(store, 23, 5, 15, 1, std::string(35, '\xC4'));
  ColoredAt(store, 23, 6, 14, 1, "* Take your time and be accurate! *");
  ColoredAt(store, 23, 7, 14, 1, "* THE CODE MUST BE AN EXACT MATCH *");
  s.DrawBox(25, 55, 11, 18, 1, 3, kBoxDoubleTop, "Enter QUIT to ABORT", true);
  ColoredAt(store, 27, 11, 0, 3, "Enter ");
  ColoredAt(store, 33, 11, 15, 3, "QUIT");
  ColoredAt(store, 37, 11, 0, 3, " to ABORT");
}

std::string AskForCode(Store& store) {
  DoorIo& io = store.io;
  ColoredAt(store, 29, kCodeRow, 1, 3, "Code ");
  io.SetColor(15, 3);
  io.SendText("---");
  io.SetColor(0, 3);
  io.SendText("==");
  io.SetColor(132, 3);
  io.SendText(">");
  // The blanks paint the field's black background and wipe the entry of the attempt before. They
  // leave the cursor behind the field, hence the move back to its first cell.
  ColoredAt(store, kCodeColumn, kCodeRow, 11, 0, std::string(kCodeFieldWidth, ' '));
  io.MoveCursor(kCodeColumn, kCodeRow);
  io.SetColor(15, 0);
  static const CharSet kCodeCharacters = CharSet::Range('0', '9') | CharSet::Range('A', 'z');
  return store.screen.InputPlain(kCodeCharacters, kMaxCodeLength, 1);
}

}  // namespace

std::string FailedCodeText(const std::string& entry) {
  std::string text = UpperCase(entry);
  if (text.size() < kMaxCodeLength) text.resize(kMaxCodeLength, ' ');
  return ("Tabs:" + text).substr(0, kMaxFailedText);
}

bool IsQuitEntry(const std::string& entry) { return UpperCase(entry).rfind("QUIT", 0) == 0; }

void RedeemCode(Store& store, char kind) {
  Screen& s = store.screen;
  DoorIo& io = store.io;
  const KindTexts& texts = TextsOf(kind);
  DrawEntryScreen(store, texts);

  ListLockReporter reporter(io, store.services);
  DoorWaitClock clock(io.TimeSource());
  const ListAccess access{io.DoorDirectory(), store.state.NodeId, reporter, clock};
  Redemption r;
  r.kind = kind;
  // Empty while the caller types, so that a hang-up at the prompt takes effect at once.
  std::optional<SignalsHeld> held;
  bool found = false;
  bool aborting = false;
  do {
    s.FlashHint(texts.hint);
    ++r.attempts;
    const std::string entry = AskForCode(store);
    // The search gets the entry without its trailing blanks and in upper case, and the caller sees
    // that form written over what was typed. The quit test and FAILED.LOG work from the raw entry.
    r.code = UpperCase(TrimRight(entry));
    io.MoveCursor(kCodeColumn, kCodeRow);
    io.SendText(r.code);
    aborting = IsQuitEntry(entry);
    if (!aborting) {
      s.FlashHint("Testing your access code.....  Please wait.");
      // From the match to the last record a hang-up or SIGTERM waits: a code out of its list
      // is recorded first.
      held.emplace(io);
      try {
        found = TryLists(access, store.records.codes, r, [&](const Redemption& matched) {
          if (!store.state.Generic) LogCode(store, matched);
        });
      } catch (const FileIoError& error) {
        // The code is still in its list: the caller can use it once the sysop has seen to it.
        store.services.WarnSysop("CODE NOT TAKEN: " + error.file() + " (" + error.reason() +
                                 ") for " + io.Caller().UserName + " on node " +
                                 store.state.NodeId);
        s.FlashHint("Your code could not be processed now and is still good. Tell the SysOp");
        ColoredAt(store, kVerdictColumn, kVerdictRow, 132, 3, "NOT PROCESSED");
        // Let go before the pause, so a hang-up need not wait out the three seconds. Returning
        // here also means that a file error costs no FAILED.LOG entry and is not followed by
        // another prompt.
        held.reset();
        io.Pause(3000);
        io.SetColor(15, 0);
        return;
      }
      // After a match the hold has to last beyond the loop, because ApplyCode has yet to run.
      if (!found) held.reset();
    }
    if (!found && !aborting) {
      s.FlashHint("I'm sorry but this number could not be Processed");
      ColoredAt(store, kVerdictColumn, kVerdictRow, 132, 3, "INVALID NUMBER");
      if (s.InPagingHours()) s.AlarmBells();
      LogFailure(store, FailedCodeText(entry));
      io.Pause(1000);
      // Fourteen blanks cover "INVALID NUMBER" exactly, so the next attempt starts without the old
      // verdict.
      ColoredAt(store, kVerdictColumn, kVerdictRow, 15, 3, std::string(14, ' '));
    }
  } while (!found && !aborting && r.attempts < kMaxCodeAttempts);

  if (aborting) {
    store.Log("Aborted CODE Order");
    return;
  }
  if (!found) return;
  if (!store.state.Generic) ApplyCode(store, r);
  held.reset();
  s.FlashHint("Your access code has been processed, Thank You");
  ColoredAt(store, kVerdictColumn, kVerdictRow, 4, 3, "NUMBER ACCEPTED");
  io.Pause(1500);
  io.SetColor(15, 0);
}

}  // namespace paxly
