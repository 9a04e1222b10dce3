#pragma once
// Whether two open descriptors are the same device: the test behind "the caller's line is
// never the sysop's console".

namespace paxly {

// True when `a` and `b` are open and refer to the same file (device and inode) or, for
// terminals, to the same terminal however it was opened (/dev/tty, /dev/fd/N and
// /dev/pts/N of one pseudo-terminal are one terminal). False when either is not open.
bool SameDevice(int a, int b);

// True when `fd` is an open terminal.
bool IsTerminal(int fd);

}  // namespace paxly
