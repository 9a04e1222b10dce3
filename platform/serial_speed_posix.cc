/*
 * Sets a serial line to a plain numeric rate through the kernel's termios2 calls, then reads back
 * what the driver really chose.
 */
#include <asm/ioctls.h>
#include <asm/termbits.h>
#include <sys/ioctl.h>

#include "platform/serial_speed.h"

namespace paxly {
namespace {

// How far the rate a driver settles on may be from the one asked for (its clock divides).
constexpr unsigned kSpeedTolerancePercent = 3;

}  // namespace

bool SetAnySerialSpeed(int fd, unsigned bits_per_second) {
  struct termios2 old {};
  if (ioctl(fd, TCGETS2, &old) != 0) return false;
  struct termios2 wanted = old;
  // Output and input rate fields are both cleared first, or bits of the old rate would mix with
  // BOTHER.
  wanted.c_cflag &= ~static_cast<tcflag_t>(CBAUD | (CBAUD << IBSHIFT));
  wanted.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
  wanted.c_ospeed = bits_per_second;
  wanted.c_ispeed = bits_per_second;
  if (ioctl(fd, TCSETS2, &wanted) != 0) return false;
  struct termios2 got {};
  const bool read_back = ioctl(fd, TCGETS2, &got) == 0;
  const unsigned long long low = 100ull - kSpeedTolerancePercent;
  const unsigned long long high = 100ull + kSpeedTolerancePercent;
  const unsigned long long scaled = static_cast<unsigned long long>(got.c_ospeed) * 100;
  // Integer percent check, in 64 bits so the products cannot wrap: for 115200 asked, 111744 to
  // 118656 pass.
  if (read_back && scaled >= low * bits_per_second && scaled <= high * bits_per_second) {
    return true;
  }
  // A failed read-back also ends here.
  ioctl(fd, TCSETS2, &old);
  return false;
}

unsigned SerialOutputSpeed(int fd) {
  struct termios2 t {};
  if (ioctl(fd, TCGETS2, &t) != 0) return 0;
  return t.c_ospeed;
}

}  // namespace paxly
