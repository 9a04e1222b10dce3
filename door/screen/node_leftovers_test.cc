#include "door/screen/node_leftovers.h"

#include <gtest/gtest.h>

#include <fstream>

#include "common/test_temp_dir.h"

namespace paxly {
namespace {

namespace fs = std::filesystem;

TEST(NodeLeftoversTest, OnlyTheTemporariesOfTheNodeFilesGo) {
  testing::TempDir dir;
  for (const char* name : {"USERREC.BIN", "USERREC.BIN.tmp0a1b2c", "sysinfo.dat",
                           "sysinfo.dat.tmpffffff", "USERINFO.DAT.tmp123456", "USERREC.BIN.bak",
                           "USERREC.BIN.tmp12345", "DOOR.SYS.tmp123456"}) {
    std::ofstream(dir / name) << "x";
  }
  NodeLocation node;
  node.directory = dir.path();
  node.bbs_type = kWildcat4;
  RemoveNodeLeftovers(node);
  for (const char* gone : {"USERREC.BIN.tmp0a1b2c", "sysinfo.dat.tmpffffff",
                           "USERINFO.DAT.tmp123456"}) {
    EXPECT_FALSE(fs::exists(dir / gone)) << gone;
  }
  for (const char* kept : {"USERREC.BIN", "sysinfo.dat", "USERREC.BIN.bak",
                           "USERREC.BIN.tmp12345", "DOOR.SYS.tmp123456"}) {
    EXPECT_TRUE(fs::exists(dir / kept)) << kept;
  }
}

}  // namespace
}  // namespace paxly
