// An import that meets a full disk while it writes its new item file (here a file size
// limit, which fails a write as a full disk does): the failure reaches the caller, the old
// catalogue stays whole, and no temporary file is left.
#include <signal.h>
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "common/item_files.h"
#include "common/record_test_support.h"
#include "common/test_temp_dir.h"
#include "setup/paxcat/catalog_export.h"
#include "setup/paxcat/catalog_import.h"
#include "tools/demo_store.h"

namespace paxly::setup {
namespace {

// In the death test's child: imports `sheet` with writes past 256 KB failing; exits 7 when
// the import threw the file error it must throw.
[[noreturn]] void ImportOnAFullDisk(const std::filesystem::path& directory,
                                    const std::string& sheet) {
  signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of ending the process
  const rlimit limit{256 * 1024, 256 * 1024};
  setrlimit(RLIMIT_FSIZE, &limit);
  std::size_t at = 0;
  CsvReader reader([&](char* buffer, std::size_t size) {
    const std::size_t n = std::min(size, sheet.size() - at);
    std::memcpy(buffer, sheet.data() + at, n);
    at += n;
    return n;
  });
  ImportOptions options;
  options.source_name = "sheet.csv";
  testing::RecordingReporter reporter;
  testing::FakeWaitClock clock;
  try {
    ImportItems(directory, reader, options, reporter, clock);
  } catch (const FileIoError&) {
    std::exit(7);
  }
  std::exit(1);
}

TEST(CatalogFullDisk, AWriteThatFailsLeavesTheOldItemsAndNoTemporary) {
  testing::TempDir dir;
  WriteDemoStore(dir.path());
  testing::RecordingReporter reporter;
  testing::FakeWaitClock clock;
  std::string exported;
  ExportItems(dir.path(), "A", [&](std::string_view text) { exported += text; }, reporter,
              clock);
  // The demo's items of A again and again: about 1.5 MB of records, many runs.
  const std::size_t header_end = exported.find("\r\n") + 2;
  std::string sheet = exported;
  while (sheet.size() < 600 * 1024) sheet += exported.substr(header_end);
  const auto before = testing::ReadBytes(dir / "ITEMS_A.DAT");

  EXPECT_EXIT(ImportOnAFullDisk(dir.path(), sheet), ::testing::ExitedWithCode(7), "");
  EXPECT_EQ(before, testing::ReadBytes(dir / "ITEMS_A.DAT"));
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    EXPECT_EQ(std::string::npos, entry.path().filename().string().find(".tmp"))
        << entry.path();
  }
}

}  // namespace
}  // namespace paxly::setup
