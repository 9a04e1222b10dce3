/*
 * Runs the display screens, the node id check and the DOOR.SYS reader against a test caller. Files
 * are written into the fixture's door directory, keys are typed before the call that waits for
 * them, and results are read either as the bytes sent to the caller or as text at screen
 * positions. Calls that end the visit are recognised by the DoorExit they throw.
 */
#include "door/screen/display_files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "common/directory_listing.h"

#include "door/screen/door_fixture.h"
#include "door/screen/node_door.h"

namespace paxly {
namespace {

using paxly::testing::DoorFixture;

class DisplayFilesTest : public DoorFixture {
 protected:
  // Binary mode, so that line ends and control bytes reach the file exactly as the test spells
  // them.
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(DoorFile(name), std::ios::binary) << bytes;
  }
  // The caller's bytes without the colour sequences SendLine puts around each line end.
  std::string SentText() {
    std::string sent = Sent();
    std::string text;
    for (std::size_t i = 0; i < sent.size(); ++i) {
      // Strips only sequences that begin with ESC [0; and run up to an m. Others stay in the text,
      // such as ESC [1;31m from a file or the ESC [2J of a cleared screen. Setting i to the m lets
      // the loop's increment step past it.
      if (sent.compare(i, 4, "\x1b[0;") == 0) {
        std::size_t end = sent.find('m', i);
        if (end != std::string::npos) {
          i = end;
          continue;
        }
      }
      text += sent[i];
    }
    return text;
  }
};

TEST_F(DisplayFilesTest, TypeFileCutsLongLinesAndKeepsBinaryBytes) {
  // The explicit length of 10 is needed because the bytes include a NUL, at which a plain literal
  // would end. The three lines end in CR LF, in a bare LF and in nothing.
  Write("HELLO1.ANS", std::string(300, 'a') + "\r\n" + std::string("\x1b[1;31m\xDB\x00z", 10) +
                      "\nlast line without an end");
  EXPECT_TRUE(TypeFile(io_, "hello1.ans"));
  // The 45 characters beyond 255 are dropped, not wrapped onto a line of their own, and all three
  // lines leave with CR LF.
  EXPECT_EQ(SentText(), std::string(255, 'a') + "\r\n" + std::string("\x1b[1;31m\xDB\x00z\r\n", 12) +
                            "last line without an end\r\n");
}

TEST_F(DisplayFilesTest, EmptyOrMissingFilesShowNothing) {
  Write("EMPTY.ANS", "");
  EXPECT_FALSE(TypeFile(io_, "EMPTY.ANS"));
  EXPECT_FALSE(TypeFile(io_, "MISSING.ANS"));
  EXPECT_EQ(SentText(), "");
  EXPECT_TRUE(FileExists(io_, "empty.ans"));
  EXPECT_FALSE(FileExists(io_, "missing.ans"));
  std::filesystem::create_directory(DoorFile("ADIR"));
  EXPECT_FALSE(FileExists(io_, "ADIR"));
}

// Names are looked up in a listing of the directory kept between lookups; the sysop's
// changes during a visit must still show, in whatever case the file is written.
TEST_F(DisplayFilesTest, AFileAddedDuringTheVisitIsFoundAndOneRemovedIsNot) {
  // This lookup also fills the listing, so that the file written below is missing from what is
  // remembered.
  EXPECT_FALSE(FileExists(io_, "MAIN.HLP"));
  std::this_thread::sleep_for(kListingSettle * 3);  // the listing is now reused
  EXPECT_FALSE(FileExists(io_, "MAIN.HLP"));
  Write("Main.Hlp", "Help!\r\n");
  EXPECT_TRUE(TypeFile(io_, "MAIN.HLP"));
  EXPECT_EQ(SentText(), "Help!\r\n");
  // Lets the listing that contains Main.Hlp settle before the removal, so the last lookup has to
  // notice the change and not answer from memory.
  std::this_thread::sleep_for(kListingSettle * 3);
  std::filesystem::remove(DoorFile("Main.Hlp"));
  EXPECT_FALSE(FileExists(io_, "MAIN.HLP"));
}

TEST_F(DisplayFilesTest, ShowDisplayFileWaitsOnlyWhenSomethingWasShown) {
  Write("hello1.ans", "");
  Type("k");
  ShowDisplayFile(screen_, "HELLO1", true);
  EXPECT_TRUE(io_.KeyWaiting());  // an empty hello1.ans awaits no key
  EXPECT_EQ(SentText(), "\x1b[2J");
  Write("hello2.ans", "Welcome\r\n");
  // Takes the k typed before the first call, which is still waiting; without it this call would
  // have no key to read.
  ShowDisplayFile(screen_, "HELLO2", true);
  EXPECT_FALSE(io_.KeyWaiting());
  EXPECT_NE(SentText().find("Welcome\r\n"), std::string::npos);
  EXPECT_EQ(RowText(1, 1, 7), "Welcome");
}

TEST_F(DisplayFilesTest, RipSceneIsSentBareAndAnsiIsOnAfterwards) {
  caller_.Rip = true;
  SendRipScene(io_);
  std::string sent = Sent();
  EXPECT_TRUE(caller_.Ansi);
  // Only the first, empty line carries colour sequences around its line end.
  std::size_t first_line_end = sent.find("\r\n");
  std::string rest = sent.substr(sent.find("!|1K|*"));
  EXPECT_EQ(rest.find('\x1b'), std::string::npos);
  EXPECT_EQ(rest.substr(0, 8), "!|1K|*\r\n");
  EXPECT_EQ(rest.substr(rest.size() - 9), "!|#|#|#\r\n");
  // One line end for each of the 26 commands of the scene; the empty line sent first lies before
  // the point where rest begins.
  EXPECT_EQ(std::count(rest.begin(), rest.end(), '\n'), 26);
  EXPECT_LT(first_line_end, sent.find("!|1K|*"));
}

TEST_F(DisplayFilesTest, AnsiRequiredNoticeForACallerWithoutAnsi) {
  caller_.Ansi = false;
  Type(" ");
  AnsiRequiredNotice(screen_);
  std::string sent = Sent();
  // Without ANSI the screen is cleared by a form feed, where the earlier test saw ESC [2J, and no
  // escape may appear anywhere in the notice.
  EXPECT_EQ(sent.substr(0, 1), "\f");
  EXPECT_EQ(sent.find('\x1b'), std::string::npos);
  EXPECT_NE(sent.find("\r\n\r\n\r\n\r\n\r\n       Paxly Version 4.05\r\n\r\n"), std::string::npos);
  EXPECT_NE(sent.find("               <<<< Press Any Key to return to the BBS >>>>\r\n"),
            std::string::npos);
  EXPECT_FALSE(io_.KeyWaiting());
}

TEST_F(DisplayFilesTest, AboutBoxTextStaysInsideItsFrame) {
  AboutBox(screen_);
  // Rows 6 to 17 are those between the top and bottom borders. Byte B3 is the vertical line of the
  // DOS character set, so a text running into column 15 or 66 would show up as a different
  // character.
  for (int row = 6; row <= 17; ++row) {
    EXPECT_EQ(RowText(row, 15, 15) + RowText(row, 66, 66), "\xB3\xB3") << row;
  }
  EXPECT_NE(RowText(7).find("Paxly Version 4.05"), std::string::npos);
}

TEST_F(DisplayFilesTest, NodeIdNoticeEndsTheVisit) {
  EXPECT_THROW(NodeIdNotice(screen_), DoorExit);
  std::string sent = Sent();
  EXPECT_EQ(sent.substr(0, 5), "\a\a\a\a\a");
  // RowText takes the row and the first and last column, both included: 17 to 61 spans the 45
  // characters of the message.
  EXPECT_EQ(RowText(9, 17, 61), "The WCNODEID for this node has not been set!!");
  EXPECT_EQ(RowText(18, 17, 30), "SET WCNODEID=1");
  EXPECT_GE(clock_.Monotonic(), std::chrono::seconds(6));
}

TEST_F(DisplayFilesTest, NodeDoorSysSetsTheTerminalFlags) {
  std::filesystem::create_directories(DoorFile("wc/wcwork/node3"));
  auto write_door_sys = [&](const std::string& mode) {
    std::string text;
    for (int i = 1; i <= 32; ++i) text += (i == 20 ? mode : std::string("x")) + "\r\n";
    Write("wc/wcwork/node3/DOOR.SYS", text);
  };
  NodeLocation node = LocateNode("C:\\WC\\", "3", kWildcat3, DosLookup());
  NodeAccount account;
  caller_.Ansi = false;
  write_door_sys("NG");
  ReadNodeDoorSys(io_, node, account, services_);
  EXPECT_FALSE(caller_.Ansi);
  write_door_sys("GR");
  ReadNodeDoorSys(io_, node, account, services_);
  EXPECT_TRUE(caller_.Ansi);
  EXPECT_FALSE(caller_.Rip);
  // Discards the output so far, so that the RIP command looked for below can only come from the
  // last read.
  Sent();
  // Lower case on purpose: the mode must be recognised in either case, and reading it is expected
  // to send the RIP scene as well as set the flag.
  write_door_sys("rip");
  ReadNodeDoorSys(io_, node, account, services_);
  EXPECT_TRUE(caller_.Rip);
  EXPECT_NE(Sent().find("!|1K|*\r\n"), std::string::npos);
}

TEST_F(DisplayFilesTest, MissingNodeDoorSysShowsTheFatalBox) {
  // Here no node directory is created, so the read must fail and the box must name the file by its
  // DOS path.
  NodeLocation node = LocateNode("C:\\WC\\", "3", kWildcat3, DosLookup());
  NodeAccount account;
  EXPECT_THROW(ReadNodeDoorSys(io_, node, account, services_), DoorExit);
  EXPECT_NE(RowText(11).find("C:\\WC\\wcwork\\node3\\door.sys"), std::string::npos);
}


class NodeIdTest : public paxly::testing::DoorFixture {
 protected:
  // Builds its own DoorIo and Screen for each value, because the environment is handed over at
  // construction. Nullopt leaves WCNODEID unset, while an empty string sets it to nothing; the
  // visit ending is turned into a marker text that can be compared.
  std::string Require(std::optional<std::string> value) {
    Environment env;
    if (value) env["WCNODEID"] = *value;
    DoorIo io(caller_, local_, console_, clock_, &line_, env, nullptr, dir_.path());
    io.SetStartTime(clock_.Now().SecondsOfDay());
    Screen screen(io, calendar_);
    try {
      return RequireNodeId(screen);
    } catch (const DoorExit&) {
      return "(notice)";
    }
  }
};

TEST_F(NodeIdTest, OnlyAnIdThatNamesFilesSafelyIsTaken) {
  EXPECT_EQ(Require("12"), "12");
  EXPECT_EQ(Require("7"), "7");
  // The id becomes part of a directory name such as node3, so a separator, a drive colon or two
  // dots would make the path lead somewhere else.
  for (const char* bad : {"", "../x", "a/b", "a\\b", "C:", ".."}) {
    EXPECT_EQ(Require(std::string(bad)), "(notice)") << bad;
  }
  EXPECT_EQ(Require(std::nullopt), "(notice)");
}

}  // namespace
}  // namespace paxly
