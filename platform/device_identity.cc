#include "platform/device_identity.h"

#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace paxly {
namespace {

// The device number of the terminal behind `fd`. /dev/tty and /dev/console are devices of
// their own that stand for another terminal; TIOCGDEV names the one really behind them.
bool TerminalDevice(int fd, const struct stat& st, dev_t& device) {
  if (!S_ISCHR(st.st_mode) || !isatty(fd)) return false;
  device = st.st_rdev;
#ifdef TIOCGDEV
  unsigned int real = 0;
  if (ioctl(fd, TIOCGDEV, &real) == 0) device = static_cast<dev_t>(real);
#endif
  return true;
}

}  // namespace

bool SameDevice(int a, int b) {
  struct stat sa {}, sb {};
  if (a < 0 || b < 0 || fstat(a, &sa) != 0 || fstat(b, &sb) != 0) return false;
  if (sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino) return true;
  dev_t da = 0, db = 0;
  return TerminalDevice(a, sa, da) && TerminalDevice(b, sb, db) && da == db;
}

bool IsTerminal(int fd) { return fd >= 0 && isatty(fd) == 1; }

}  // namespace paxly
