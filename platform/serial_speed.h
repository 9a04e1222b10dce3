#pragma once
// Serial speeds beyond the fixed table of termios constants (14400, 28800, 33600 ...): Linux
// takes any rate a driver can make through termios2 and BOTHER. Kept apart from the rest of
// the line because the kernel's termios2 header cannot be included beside <termios.h>.

namespace paxly {

// Sets `bits_per_second` on the serial device `fd` for both directions. Returns false, with
// the device left at its old speed, when the driver refuses the rate or settles on one more
// than 3 % away from it.
bool SetAnySerialSpeed(int fd, unsigned bits_per_second);

// The output speed `fd` is set to (0 when it cannot be read).
unsigned SerialOutputSpeed(int fd);

}  // namespace paxly
