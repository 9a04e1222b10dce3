/*
 * Compares the built names and lines with exact strings, so a changed blank or width fails a test.
 */
#include "door/screen/log_entries.h"

#include <gtest/gtest.h>

namespace paxly {
namespace {

TEST(LogEntriesTest, GuestLogNames) {
  EXPECT_EQ(GuestLogName("7"), "GUESTLOG.007");
  EXPECT_EQ(GuestLogName("12"), "GUESTLOG.012");
  EXPECT_EQ(GuestLogName("123"), "GUESTLOG.123");
  EXPECT_EQ(GuestLogName("1234"), "GUESTLOG.1234");
}

TEST(LogEntriesTest, EntryForms) {
  EXPECT_EQ(EventEntry("MAIN MENU"), "          * MAIN MENU");
  EXPECT_EQ(VisitLine("21:05:07", "John Doe", "GOLD", VisitMark::kStarted, "12/22/98"),
            "21:05:07  John Doe                   GOLD  Started on: 12/22/98");
  // Twenty-five characters reach to the T of Twenty-Five; the rest is dropped.
  EXPECT_EQ(VisitLine("08:00:00", "A Name Much Longer Than Twenty-Five", "NEW",
                      VisitMark::kLoggedOff, "01/02/99"),
            "08:00:00  A Name Much Longer Than T  NEW  Logged OFF on: 01/02/99");
  // With an empty profile, the two blanks before it and the one that begins the quit text run
  // together as three.
  EXPECT_EQ(VisitLine("08:00:00", "", "", VisitMark::kQuitToBbs, "01/02/99"),
            "08:00:00  " + std::string(25, ' ') + "   Quit to BBS on: 01/02/99");
  EXPECT_EQ(kLogSeparator.size(), 75u);
}

}  // namespace
}  // namespace paxly
