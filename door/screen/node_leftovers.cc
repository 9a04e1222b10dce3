#include "door/screen/node_leftovers.h"

#include "common/atomic_file.h"
#include "common/dos_path.h"
#include "common/file_io_error.h"

namespace paxly {

void RemoveNodeLeftovers(const NodeLocation& node) {
  // The files the door rewrites in a node directory (both kinds of Wildcat board).
  for (const char* name : {"USERINFO.DAT", "SYSINFO.DAT", "USERREC.BIN"}) {
    try {
      RemoveLeftoverTemporaries(FindInDirectory(node.directory, name));
    } catch (const FileIoError&) {
    }
  }
}

}  // namespace paxly
