/*
 * Covers one file that opens and three names that must yield nothing: a missing one, a directory
 * and a FIFO.
 */
#include "common/regular_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "common/test_temp_dir.h"

namespace paxly {
namespace {

TEST(OpenRegularFileTest, OpensOnlyAFileThatIsThere) {
  testing::TempDir dir;
  const auto file = dir.path() / "BADNAMES.LST";
  std::ofstream(file, std::ios::binary) << "JOHN DOE\r\n";
  std::optional<std::ifstream> in = OpenRegularFile(file);
  ASSERT_TRUE(in.has_value());
  std::string line;
  std::getline(*in, line);
  // Binary mode keeps the carriage return; getline removes only the line feed.
  EXPECT_EQ(line, "JOHN DOE\r");

  EXPECT_FALSE(OpenRegularFile(dir.path() / "MISSING.LST").has_value());
  EXPECT_FALSE(OpenRegularFile(dir.path()).has_value());
  // Opening a FIFO for reading would wait for a writer for ever.
  const auto fifo = dir.path() / "BADNUM.LST";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // If the type check came after the open, this call would hang instead of failing.
  EXPECT_FALSE(OpenRegularFile(fifo).has_value());
}

}  // namespace
}  // namespace paxly
