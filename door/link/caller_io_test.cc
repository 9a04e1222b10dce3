/*
 * Checks DoorIo against a fake line, console and clock, looking at both ends of its output: the
 * bytes that reach the caller's line and the cells drawn on the local screen. Output to the line
 * is held back, so Wire() is the reading that flushes first, while line.Sent() and
 * line.SendCalls() show what has gone out so far; which one a test uses, and when, is part of what
 * it checks. Waits run on the fake clock, whose idle hook lets a test type a key, drop the carrier
 * or raise a signal in the middle of a wait. Endings of a visit are caught by DoorFixture::Ends,
 * and the last message is then read from row 22.
 */
#include "door/link/caller_io.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "common/test_temp_dir.h"
#include "door/link/link_test_fixture.h"

namespace paxly {
namespace {

using namespace std::chrono_literals;
using testing::Count;
using testing::DoorFixture;

// The attribute byte packs the foreground into the low four bits and the background, with blink as
// its top bit, into the high four.
struct ColorCase {
  int fore;
  int back;
  std::string sequence;
  uint8_t attribute;
};

class ColorTable : public ::testing::TestWithParam<ColorCase> {};

// The doubled expected sequence pins that a colour already in force is still sent. The two Current
// getters must agree with the halves of the attribute byte.
TEST_P(ColorTable, SendsTheFullSequenceAndSetsTheLocalAttribute) {
  DoorFixture f;
  f.io->SetColor(GetParam().fore, GetParam().back);
  f.io->SetColor(GetParam().fore, GetParam().back);  // no cache: sent again
  EXPECT_EQ(f.Wire(), GetParam().sequence + GetParam().sequence);
  EXPECT_EQ(f.io->Attribute(), GetParam().attribute);
  EXPECT_EQ(f.io->CurrentFore(), GetParam().attribute & 15);
  EXPECT_EQ(f.io->CurrentBack(), GetParam().attribute >> 4);
}

// PC colour numbers and ANSI digits order red and blue differently, so background 1 becomes 44 and
// 4 becomes 41. Foreground 14 is 8 + 6: bold plus 33, giving 1 * 16 + 14 = 0x1E. Foreground 143 is
// 128 + 15, where 128 asks for blink: 0x80 + 0x40 + 0x0F = 0xCF. Background 9 is 8 + 1, so it
// yields blink plus 44 and 0x9F.
INSTANTIATE_TEST_SUITE_P(Examples, ColorTable,
                         ::testing::Values(ColorCase{14, 1, "\x1b[0;1;33;44m", 0x1E},
                                           ColorCase{7, 0, "\x1b[0;37;40m", 0x07},
                                           ColorCase{143, 4, "\x1b[0;5;1;37;41m", 0xCF},
                                           ColorCase{3, 6, "\x1b[0;36;43m", 0x63},
                                           // a background of 8 or more turns blink on
                                           ColorCase{15, 9, "\x1b[0;5;1;37;44m", 0x9F}),
                         [](const ::testing::TestParamInfo<ColorCase>& info) {
                           // Test names may hold only letters, digits and underscores and must be
                           // unique, so a case with a negative number or a repeated colour pair
                           // would need another naming scheme.
                           return "fore_" + std::to_string(info.param.fore) + "_back_" +
                                  std::to_string(info.param.back);
                         });

TEST(SendText, OnTheLocalScreenAtOnceOnTheLineAtTheFlushPoint) {
  DoorFixture f;
  f.io->SendText("Hello\xFE there");
  EXPECT_EQ(f.Row(1), "Hello\xFE there");
  // This has to come before Wire(), which flushes and would make the count 1.
  EXPECT_EQ(f.line.SendCalls(), 0) << "held until a flush point";
  EXPECT_EQ(f.Wire(), "Hello\xFE there");
  EXPECT_EQ(f.line.SendCalls(), 1);
}

// A screen of texts, colours and cursor moves goes out in one send at the next flush point,
// byte for byte what the calls would have sent one by one.
TEST(HeldOutput, EachFlushPointSendsEverythingHeldInOneSend) {
  struct Case {
    const char* name;
    std::function<void(DoorFixture&)> flush_point;
  };
  // The key wait gets its key typed beforehand, so GetKey returns at once instead of running into
  // its timeouts.
  const Case cases[] = {
      {"a key wait", [](DoorFixture& f) { f.line.Type("k"); f.io->GetKey(); }},
      {"KeyWaiting", [](DoorFixture& f) { f.io->KeyWaiting(); }},
      {"a pause", [](DoorFixture& f) { f.io->Pause(10); }},
      {"Flush (before an outside program)", [](DoorFixture& f) { f.io->Flush(); }},
      {"a wait for one byte", [](DoorFixture& f) { f.io->WaitForByte(1); }},
      {"a hang-up", [](DoorFixture& f) { f.io->HangUp(); }},
      {"the exit handler", [](DoorFixture& f) { f.io->ExitHandler(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh fixture for each case starts the send count at zero and keeps a hang-up or exit from
    // affecting the next case.
    DoorFixture f;
    f.io->SetColor(14, 1);
    f.io->MoveCursor(3, 4);
    f.io->SendText("Menu");
    f.io->SendLine("line");
    f.io->RingBell();
    EXPECT_EQ(f.line.SendCalls(), 0);
    c.flush_point(f);
    // The expected bytes are 51 long: 12 for the colour, 6 for the cursor move, 8 of text, 10 for
    // light grey, 2 for the line end, 12 for the restored colour and 1 bell. Anything a flush
    // point adds behind them in the same send is left out of the comparison.
    EXPECT_EQ(f.line.SendCalls() > 0 ? f.line.Sent().substr(0, 51) : "",
              "\x1b[0;1;33;44m\x1b[4;3HMenuline\x1b[0;37;40m\r\n\x1b[0;1;33;44m\a");
    EXPECT_EQ(f.line.SendCalls(), 1);
  }
}

// A long text is not held whole: once kHeldOutputLimit bytes are held they are sent, so a
// file of N bytes takes at most ceil(N / kHeldOutputLimit) sends.
TEST(HeldOutput, SentWhenTheLimitIsReached) {
  DoorFixture f;
  const std::string piece(100, 'x');
  const int pieces = 300;
  for (int i = 0; i < pieces; ++i) f.io->SendText(piece);
  // 30,000 bytes are written without a flush point, so a send seen here can come only from the
  // limit.
  EXPECT_GE(f.line.SendCalls(), 1);
  // The tail is still held at this point, which gives the Flush below something to deliver.
  EXPECT_LT(f.line.Sent().size(), piece.size() * pieces);
  f.io->Flush();
  EXPECT_EQ(f.line.Sent(), std::string(piece.size() * pieces, 'x'));
  // Adding the limit less one before dividing rounds up. With a limit of 4096, for example, 30,000
  // bytes would allow 34,095 / 4096 = 8 sends.
  const std::size_t most =
      (piece.size() * pieces + kHeldOutputLimit - 1) / kHeldOutputLimit;
  EXPECT_LE(static_cast<std::size_t>(f.line.SendCalls()), most);
}

TEST(SendText, LocalVisitSendsNothing) {
  // The argument false makes this a visit at the local console, with no remote caller.
  DoorFixture f(false);
  f.io->SendText("Hi");
  f.io->RingBell();
  EXPECT_EQ(f.line.SendCalls(), 0);
  EXPECT_EQ(f.Row(1), "Hi");
  // With no caller to hear it, the bell sounds on the console instead; on a remote visit the
  // console stays silent.
  EXPECT_EQ(f.console.Bells(), 1);
}

TEST(SendLine, EndsTheLineInLightGreyAndRestoresTheColour) {
  DoorFixture f;
  f.io->SetColor(14, 1);
  // Drops the bytes of SetColor so that the next comparison starts at the text itself.
  f.TakeWire();
  f.io->SendLine("Hi");
  // The switch to light grey comes before the line end, and the colour in force is sent again
  // after it.
  EXPECT_EQ(f.Wire(), "Hi\x1b[0;37;40m\r\n\x1b[0;1;33;44m");
  EXPECT_EQ(f.io->Attribute(), 0x1E);
  EXPECT_EQ(f.screen.CursorRow(), 2);
  f.io->SendLine("\x1b[0;31mred");  // a colour inside the text is the one restored
  // The restored sequence is 10 bytes long. It names background 40 although the text gave only 31,
  // because it is built from the attribute the text left behind, not copied from the text.
  EXPECT_EQ(f.Wire().substr(f.Wire().size() - 10), "\x1b[0;31;40m");
}

// Colour and cursor calls are dropped on the local screen too, so both sides stay alike: the
// attribute remains 7. ClearScreen falls back to a form feed, which still brings the local cursor
// to row 1.
TEST(CallerOutput, AnsiOffDropsColourAndCursorButKeepsText) {
  DoorFixture f;
  f.caller.Ansi = false;
  f.io->SetColor(14, 1);
  f.io->MoveCursor(10, 10);
  f.io->SendLine("Hi");
  f.io->ClearScreen();
  EXPECT_EQ(f.Wire(), "Hi\r\n\f");
  EXPECT_EQ(f.io->Attribute(), 7);
  EXPECT_EQ(f.screen.CursorRow(), 1);
}

TEST(CallerOutput, MoveCursorAndClearScreenSequences) {
  DoorFixture f;
  f.io->SendText("junk");
  // The call takes column then row, while the sequence sent has the row first: (12, 7) becomes
  // 7;12H.
  f.io->MoveCursor(12, 7);
  EXPECT_EQ(f.screen.CursorColumn(), 12);
  EXPECT_EQ(f.screen.CursorRow(), 7);
  f.io->ClearScreen();
  EXPECT_EQ(f.Wire(), "junk\x1b[7;12H\x1b[2J");
  EXPECT_EQ(f.Row(1), "");
  EXPECT_NE(f.Row(25), "");  // the status rows are drawn again, locally only
}

TEST(CallerOutput, RemoteBellGoesToTheCallerOnly) {
  DoorFixture f;
  f.io->RingBell();
  EXPECT_EQ(f.Wire(), "\a");
  EXPECT_EQ(f.console.Bells(), 0);
}

// A pause looks at the signals while it lasts: SIGTERM ends the visit within a slice of it.
TEST(Pause, SignalEndsItWithinASlice) {
  DoorFixture f;
  SignalFlags flags;
  // A DoorIo of its own is built on the fixture's fakes because the signal flags are passed in at
  // construction.
  DoorIo io(f.caller, f.screen, f.console, f.clock, &f.line, {}, &flags);
  f.clock.OnIdle([](FakeClock&, MonoTime) {});
  io.Pause(50);
  // With no flag set the pause runs its full length; this 50 ms is also the base for the bound
  // after the signal.
  EXPECT_EQ(f.clock.TotalSlept(), 50ms);
  flags.terminate = 1;
  EXPECT_TRUE(DoorFixture::Ends([&] { io.Pause(10'000); }));
  EXPECT_LT(f.clock.TotalSlept(), 50ms + 1s);
}

// --- GetKey ---------------------------------------------------------------------------------

TEST(GetKey, ReturnsCallerBytesRawZeroIncluded) {
  DoorFixture f;
  // The explicit length is needed because the text begins with a zero byte, at which a plain
  // literal would end.
  f.line.Type(std::string("\0a\x1b", 3));
  // Zero is a real key here, so callers of GetKey can't take it to mean that nothing was typed.
  EXPECT_EQ(f.io->GetKey(), 0);
  EXPECT_EQ(f.io->GetKey(), 'a');
  EXPECT_EQ(f.io->GetKey(), 27);
  EXPECT_EQ(f.Elapsed(), 0);
}

// The console is served first even though the caller's byte was queued earlier, and that byte is
// kept for the next call.
TEST(GetKey, LocalKeyComesFirst) {
  DoorFixture f;
  f.line.Type("c");
  f.console.PressKey('L');
  EXPECT_TRUE(f.io->KeyWaiting());
  EXPECT_EQ(f.io->GetKey(), 'L');
  EXPECT_EQ(f.io->GetKey(), 'c');
  EXPECT_FALSE(f.io->KeyWaiting());
}

TEST(GetKey, CarrierAbsentEndsWithTheCarrierMessage) {
  DoorFixture f;
  f.line.DropCarrier();
  EXPECT_TRUE(DoorFixture::Ends([&] { f.io->GetKey(); }));
  EXPECT_EQ(f.Row(22), "Loss of Carrier Detected!  Returning to BBS!");
  EXPECT_EQ(f.screen.At(1, 22).attribute, 14);
  // A lost carrier ends the visit without the one-second pause that follows the inactivity
  // message.
  EXPECT_EQ(f.clock.TotalSlept(), 0ms);
}

TEST(GetKey, CarrierLostDuringTheWaitEndsAtOnce) {
  DoorFixture f;
  f.clock.OnIdle([&](FakeClock& clock, MonoTime) {
    clock.Advance(5s);
    f.line.DropCarrier();
  });
  EXPECT_TRUE(DoorFixture::Ends([&] { f.io->GetKey(); }));
  EXPECT_EQ(f.Row(22), "Loss of Carrier Detected!  Returning to BBS!");
  // The hook moves the clock by five seconds, so a result under ten shows that the loss is noticed
  // on waking and not at the next lapse of silence.
  EXPECT_LT(f.Elapsed(), 10);
}

TEST(GetKey, ThreeLapsesOfSilenceEndTheVisit) {
  DoorFixture f;
  EXPECT_TRUE(DoorFixture::Ends([&] { f.io->GetKey(); }));
  EXPECT_EQ(f.Row(22), "Keyboard input time has expired!");
  // Just over three minutes, then the one-second pause.
  EXPECT_GT(f.Elapsed(), 181);
  EXPECT_LT(f.Elapsed(), 184);
  EXPECT_EQ(f.clock.TotalSlept(), 1000ms);
  // The caller is still connected in this case, so the message must reach the line as well as the
  // local screen.
  EXPECT_NE(f.Wire().find("Keyboard input time has expired!"), std::string::npos);
}

TEST(GetKey, TimeUsedUpEndsTheVisit) {
  DoorFixture f;
  f.caller.MinutesAllowed = 2;
  EXPECT_TRUE(DoorFixture::Ends([&] { f.io->GetKey(); }));
  EXPECT_EQ(f.Row(22), "Sorry, your time has expired!");
  // Two minutes are 120 seconds, well before the three lapses of silence, so the time limit is
  // what ends this wait.
  EXPECT_GE(f.Elapsed(), 120);
  EXPECT_LT(f.Elapsed(), 122);
}

TEST(GetKey, TwoF6PressesWithEightMinutesLeftEndTheVisit) {
  DoorFixture f;
  f.caller.MinutesAllowed = 8;
  f.console.PressExtended(kScanF6);
  f.console.PressExtended(kScanF6);
  EXPECT_TRUE(DoorFixture::Ends([&] { f.io->GetKey(); }));
  // Each F6 takes five minutes: 8 - 5 - 5 = -2. The count may go below zero, and the visit then
  // ends without waiting for the clock.
  EXPECT_EQ(f.caller.MinutesAllowed, -2);
  EXPECT_EQ(f.Row(22), "Sorry, your time has expired!");
  EXPECT_LT(f.Elapsed(), 2);
}

// The sysop's time keys stop at the ends of the minutes' range instead of wrapping round:
// F7 at the top would otherwise end the visit as time used up, F6 at the bottom give hours.
TEST(GetKey, F7AtTheTopOfTheMinutesAndF6AtTheBottomDoNotWrap) {
  DoorFixture f;
  f.caller.MinutesAllowed = 32767;
  f.console.PressExtended(kScanF7);
  // F7 is acted on inside GetKey and not returned, so an ordinary key must follow for the call to
  // come back.
  f.console.PressKeys("x");
  EXPECT_EQ(f.io->GetKey(), 'x');
  EXPECT_EQ(f.caller.MinutesAllowed, 32767);

  DoorFixture g;
  g.caller.MinutesAllowed = -32768;
  g.console.PressExtended(kScanF6);
  EXPECT_TRUE(DoorFixture::Ends([&] { g.io->GetKey(); }));
  EXPECT_EQ(g.caller.MinutesAllowed, -32768);
  EXPECT_EQ(g.Row(22), "Sorry, your time has expired!");
}

TEST(GetKey, SysopKeyRestartsTheInactivityTiming) {
  DoorFixture f;
  bool pressed = false;
  f.clock.OnIdle([&](FakeClock& clock, MonoTime) {
    // The key is pressed once only; pressing it at every idle call would restart the timing each
    // time and the wait would never run out.
    if (!pressed && clock.Monotonic() >= 100s) {
      f.console.PressExtended(kScanF7);
      pressed = true;
    }
  });
  EXPECT_TRUE(DoorFixture::Ends([&] { f.io->GetKey(); }));
  EXPECT_EQ(f.caller.MinutesAllowed, 65);
  // The first idle call at or after 100 seconds is expected at about 120, two lapses in. Three
  // full lapses must then pass again, so the key resets the count of lapses and not just the
  // current one.
  EXPECT_GT(f.Elapsed(), 120 + 181);
  EXPECT_EQ(f.Row(22), "Keyboard input time has expired!");
}

TEST(GetKey, PastMidnightKeepsTimingAndMinutes) {
  DoorFixture f;
  f.clock.SetNow({2026, 12, 22, 2, 23, 58, 30, 0});
  // The start time is given in seconds of the day, here 86,310.
  f.io->SetStartTime(23 * 3600 + 58 * 60 + 30);
  f.clock.Advance(150s);  // now 00:01:00
  // The clock now reads second 60 of the new day. 60 - 86,310 is negative, and adding 86,400 gives
  // 150 seconds, or two whole minutes.
  EXPECT_EQ(f.io->MinutesOn(), 2);
  EXPECT_EQ(f.io->MinutesLeft(), 58);
  EXPECT_TRUE(DoorFixture::Ends([&] { f.io->GetKey(); }));
  EXPECT_EQ(f.Row(22), "Keyboard input time has expired!");
  // The 150 seconds advanced by hand count towards Elapsed, so they are added to the usual bound
  // for the inactivity timeout.
  EXPECT_LT(f.Elapsed(), 150 + 184);
}

TEST(GetKey, SignalsEndTheWait) {
  for (bool hangup : {false, true}) {
    DoorFixture f(false);
    SignalFlags signals;
    DoorIo io(f.caller, f.screen, f.console, f.clock, nullptr, {}, &signals);
    // Sets the start for this separately built DoorIo, so that the time limit is counted from now
    // and doesn't end the wait before the signal does.
    io.SetStartTime(f.clock.Now().SecondsOfDay());
    f.clock.OnIdle([&](FakeClock& clock, MonoTime) {
      clock.Advance(std::chrono::seconds(10));
      (hangup ? signals.hangup : signals.terminate) = 1;
    });
    EXPECT_TRUE(DoorFixture::Ends([&] { io.GetKey(); }));
    // SIGTERM is an orderly end without a word; SIGHUP is a lost carrier.
    EXPECT_EQ(f.Row(22), hangup ? "Loss of Carrier Detected!  Returning to BBS!" : "");
  }
}

TEST(GetKey, DrawsTheConsoleOnceBeforeWaitingNotPerCharacter) {
  DoorFixture f;
  for (int i = 0; i < 100; ++i) f.io->SendText("x");
  // Writing text changes the screen in memory but doesn't present it; a redraw per call would show
  // up here as 100.
  EXPECT_EQ(f.console.PresentCount(), 0);
  f.clock.OnIdle([&](FakeClock&, MonoTime) { f.line.Type("k"); });
  EXPECT_EQ(f.io->GetKey(), 'k');
  EXPECT_GE(f.console.PresentCount(), 1);
  EXPECT_LE(f.console.PresentCount(), 2);  // at the wait's start and before blocking
  EXPECT_EQ(f.console.Presented(), f.screen);
}

// --- ShowTextFile ---------------------------------------------------------------------------

class ShowTextFileTest : public ::testing::Test {
 protected:
  void WriteLines(const std::string& name, int count) {
    // Binary mode keeps the CR LF pairs exactly as written on any platform.
    std::ofstream out(dir_ / name, std::ios::binary);
    for (int i = 1; i <= count; ++i) out << "line " << i << "\r\n";
  }
  // Must be declared before f: members are initialised in order of declaration, and f takes its
  // path from this directory. Destruction runs in reverse, so the directory outlives the fixture.
  testing::TempDir dir_;
  DoorFixture f{true, {}, dir_.path()};
};

TEST_F(ShowTextFileTest, TwentyThreeLinesShowNoPrompt) {
  WriteLines("T.TXT", 23);
  // The name is asked for in lower case while the file is in upper case, so this also covers a
  // lookup that ignores case.
  EXPECT_EQ(f.io->ShowTextFile("t.txt", true), 0);
  EXPECT_EQ(Count(f.Wire(), "line "), 23);
  EXPECT_EQ(Count(f.Wire(), "<S>top"), 0);
}

TEST_F(ShowTextFileTest, TwentyFourLinesShowThePromptAfterTheLastAndEraseIt) {
  WriteLines("T.TXT", 24);
  f.line.Type("\r");
  EXPECT_EQ(f.io->ShowTextFile("T.TXT", true), 0);
  const std::string sent = f.Wire();
  EXPECT_EQ(Count(sent, "<S>top, <N>onstop, <ENTER> to continue"), 1);
  EXPECT_GT(sent.find("<S>top"), sent.find("line 24"));
  // The prompt is 38 characters long, and each is wiped by one backspace, blank, backspace.
  EXPECT_EQ(Count(sent, "\b \b"), 38);
  EXPECT_NE(sent.find("\x1b[0;1;37;40m<S>top"), std::string::npos);
  // The Enter that answers the prompt is consumed and isn't left for the next key read.
  EXPECT_EQ(f.line.BufferedCount(), 0u);
}

// Every page after an Enter is 24 lines again: the prompts come after lines 24 and 48, and
// never sooner on a later page.
TEST_F(ShowTextFileTest, EachPageAfterEnterIsTwentyFourLinesLong) {
  WriteLines("T.TXT", 60);
  f.line.Type("\r\r");
  f.io->ShowTextFile("T.TXT", true);
  const std::string sent = f.Wire();
  EXPECT_EQ(Count(sent, "line "), 60);
  EXPECT_EQ(Count(sent, "<S>top"), 2);
  const std::size_t first = sent.find("<S>top");
  const std::size_t second = sent.find("<S>top", first + 1);
  // Each line is followed by the escape sequence that SendLine puts before the line end, so
  // including it in the search pins the whole line number.
  EXPECT_GT(first, sent.find("line 24\x1b"));
  EXPECT_LT(first, sent.find("line 25\x1b"));
  EXPECT_GT(second, sent.find("line 48\x1b"));
  EXPECT_LT(second, sent.find("line 49\x1b"));
}

TEST_F(ShowTextFileTest, SStopsAndNGoesOnWithoutPrompts) {
  WriteLines("T.TXT", 100);
  f.line.Type("xs");  // other keys are ignored; s counts as S
  f.io->ShowTextFile("T.TXT", true);
  EXPECT_EQ(Count(f.Wire(), "line "), 24);
  // Empties the record so that the counts below cover the second showing alone.
  f.TakeWire();
  f.line.Type("n");
  f.io->ShowTextFile("T.TXT", true);
  EXPECT_EQ(Count(f.Wire(), "line "), 100);
  EXPECT_EQ(Count(f.Wire(), "<S>top"), 1);
}

TEST_F(ShowTextFileTest, UnpagedAndOddLineEnds) {
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // it is shown.
  std::ofstream(dir_ / "MIX.TXT", std::ios::binary)
      << "one\ntwo\r\n" << std::string(300, 'x') << "\nlast\x1a" << "hidden after ctrl-z";
  EXPECT_EQ(f.io->ShowTextFile("MIX.TXT", false), 0);
  const std::string sent = f.Wire();
  EXPECT_NE(sent.find("one\x1b"), std::string::npos);
  EXPECT_NE(sent.find("two\x1b"), std::string::npos);
  EXPECT_NE(sent.find(std::string(255, 'x') + "\x1b"), std::string::npos);
  EXPECT_NE(sent.find("last"), std::string::npos);
  // Ctrl-Z marks the end of the text in the DOS manner: what follows it in the file is never
  // shown.
  EXPECT_EQ(sent.find("hidden"), std::string::npos);
}

TEST_F(ShowTextFileTest, MissingFileReturnsACodeAndSendsNothing) {
  EXPECT_NE(f.io->ShowTextFile("NONE.TXT", true), 0);
  EXPECT_EQ(f.line.SendCalls(), 0);
}

// --- DetectAnsi, DetectRip, HangUp ----------------------------------------------------------

// A caller's terminal that answers the queries.
class AnsweringLine : public FakeLine {
 public:
  using FakeLine::FakeLine;
  // Left empty, it stands for a terminal that stays silent.
  std::string answer;
  void Send(std::string_view bytes) override {
    FakeLine::Send(bytes);
    // Searches the whole send, since held output may put other bytes around the query. The answer
    // is queued only after the query has gone out, so discarding stale input beforehand can't
    // remove it.
    if (bytes.find("\x1b[6n") != std::string_view::npos ||
        bytes.find("\x1b[!") != std::string_view::npos) {
      Type(answer);
    }
  }
};

// The order of the members matters: line takes the clock's address, and io is built last from all
// the others.
struct DetectFixture {
  DetectFixture() {
    caller.ConnectSpeed = 38400;
    screen.SetWindow(1, 23);
  }
  FakeClock clock;
  FakeConsole console;
  AnsweringLine line{&clock};
  LocalScreen screen;
  CallerInfo caller;
  DoorIo io{caller, screen, console, clock, &line};
};

TEST(Detect, AnsiAnsweredDiscardsStaleBytesAndTheReport) {
  DetectFixture f;
  f.line.Type("stale");
  f.line.answer = "\x1b[12;40R";
  EXPECT_TRUE(f.io.DetectAnsi());
  // One erase is sent for each of the query's four bytes, which cleans up a terminal that printed
  // the query instead of answering it. The RIP query has three bytes and gets three erases.
  EXPECT_EQ(f.line.Sent(), "\x1b[6n\b \b\b \b\b \b\b \b");
  EXPECT_EQ(f.line.BufferedCount(), 0u);
}

// A terminal that answers and then never stops sending (a flood, or a stuck key repeat).
class EndlessLine : public FakeLine {
 public:
  int WaitForByte(std::chrono::milliseconds) override {
    if (handed_out >= kGiveUpAfter) return -1;  // keeps a broken loop from running forever
    ++handed_out;
    // The leading ESC alone is enough to count as an answer; the endless z that follows never
    // completes a cursor report.
    return handed_out == 1 ? 27 : 'z';
  }
  static constexpr int kGiveUpAfter = 1'000'000;
  int handed_out = 0;
};

TEST(Detect, AReplyThatNeverEndsIsNotReadForever) {
  FakeClock clock;
  FakeConsole console;
  EndlessLine line;
  LocalScreen screen;
  CallerInfo caller;
  caller.ConnectSpeed = 38400;
  DoorIo io{caller, screen, console, clock, &line};
  EXPECT_TRUE(io.DetectAnsi());
  // The bound is far below kGiveUpAfter, so the reading has to stop by its own limit and not
  // because this line gave up.
  EXPECT_LT(line.handed_out, 1000);
}

TEST(Detect, AnsiUnansweredWaitsThreeOrSixSeconds) {
  DetectFixture f;
  EXPECT_FALSE(f.io.DetectAnsi());
  EXPECT_EQ(f.clock.Monotonic(), 3s);
  f.caller.ConnectSpeed = 1200;
  EXPECT_FALSE(f.io.DetectAnsi());
  // The slow connection is given six seconds, on top of the three already spent: 3 + 6 = 9.
  EXPECT_EQ(f.clock.Monotonic(), 9s);
}

TEST(Detect, RipNeedsAnRFirst) {
  DetectFixture f;
  f.line.answer = "RIPSCRIP015400";
  EXPECT_TRUE(f.io.DetectRip());
  EXPECT_EQ(f.line.TakeSent(), "\x1b[!\b \b\b \b\b \b");
  EXPECT_EQ(f.line.BufferedCount(), 0u);
  // A cursor report starts with ESC, so an ANSI terminal that replies to the query isn't taken for
  // a RIP one.
  f.line.answer = "\x1b[1;1R";
  EXPECT_FALSE(f.io.DetectRip());
  f.line.answer = "";
  EXPECT_FALSE(f.io.DetectRip());
}

TEST(Detect, LocalVisitAnsiYesRipNoWithoutOutput) {
  DoorFixture f(false);
  EXPECT_TRUE(f.io->DetectAnsi());
  EXPECT_FALSE(f.io->DetectRip());
  EXPECT_EQ(f.line.SendCalls(), 0);
  EXPECT_EQ(f.Row(1), "");
}

TEST(Detect, CarrierLostWhileWaitingEndsTheVisit) {
  DoorFixture f;
  f.line.DropCarrier();
  EXPECT_TRUE(DoorFixture::Ends([&] { f.io->DetectAnsi(); }));
}

TEST(HangUp, LowersAndRaisesDtrAndStopsWhenTheCarrierGoes) {
  DoorFixture f;
  f.io->HangUp();
  EXPECT_EQ(f.line.DtrHistory(), (std::vector<bool>{false, true}));
  // Dropping DTR was enough here, so no modem command may follow.
  EXPECT_EQ(f.line.Sent(), "");
}

TEST(HangUp, ModemThatKeepsTheCarrierGetsTheHangUpCommand) {
  DoorFixture f;
  f.line.SetDtrDropsCarrier(false);
  f.io->HangUp();
  // When lowering DTR doesn't end the call, the modem is told to: +++ returns it to command mode
  // and ATH0 hangs up.
  EXPECT_EQ(f.line.Sent(), "+++ATH0\r");
  // The bound of 19.6 seconds makes sure that the fallback includes its long waits.
  EXPECT_GT(f.Elapsed(), 2 * 9.8);
}

TEST(HangUp, LocalVisitDoesNothing) {
  DoorFixture f(false);
  f.io->HangUp();
  EXPECT_TRUE(f.line.DtrHistory().empty());
}

}  // namespace
}  // namespace paxly
