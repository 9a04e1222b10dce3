#pragma once
// The caller's line: the operations of a serial port driver over whatever stream the caller
// is really on (a serial device, a pseudo-terminal, a socket, standard input and output).
//
// Behaviour common to every kind:
// - Received bytes go through a ring of kReceiveRingSize bytes, which holds at most
//   kReceiveRingSize - 1 unread bytes; bytes that arrive while it is full are discarded until
//   the door has read enough to make room.
// - XON/XOFF in software: XOFF (19) from the caller pauses output, XON (17) or any other byte
//   resumes it. Neither XOFF nor XON is ever stored in the ring.
// - A send that cannot proceed (paused by XOFF, or the stream will not take bytes) waits at
//   most the send-hold allowance (about two minutes), counted from the last byte that got
//   out. When no byte could be sent for the whole allowance the caller is taken as gone: the
//   carrier is lost for the rest of the visit (every later send returns at once), so a
//   caller who never reads cannot hold the node however many sends the door makes.
// - SIGTERM (LineOptions::signals) ends every wait of the line at once: a send then writes
//   what the stream takes without waiting and drops the rest.
// - Carrier lost (EOF, a reset, a hang-up, SIGHUP) is sticky: once gone it stays gone.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/environment.h"
#include "platform/process.h"
#include "platform/signals.h"

namespace paxly {

class Clock;

// The driver's ring: 1024 bytes with one slot kept free to tell full from empty.
inline constexpr std::size_t kReceiveRingSize = 1024;
inline constexpr std::uint8_t kXon = 17;
inline constexpr std::uint8_t kXoff = 19;
// 2160 ticks of 18.2 per second: how long one send may be held before its bytes are dropped.
inline constexpr std::chrono::milliseconds kDefaultSendHold{118681};

class Line {
 public:
  virtual ~Line() = default;

  // Hands the whole buffer to the stream in as few write() calls as it takes. Returns when
  // every byte is written or dropped (see the hold rule above).
  virtual void Send(std::string_view bytes) = 0;
  // Moves whatever has arrived into the ring without waiting.
  virtual void Pump() = 0;
  // Number of unread bytes in the ring (pumps first).
  virtual std::size_t BufferedCount() = 0;
  bool ByteWaiting() { return BufferedCount() > 0; }
  // The unread bytes as the ring stands, for a look just after a pump (CarrierPresent
  // pumps): no second look at the stream. Kinds without a ring of their own pump here.
  virtual std::size_t Unread() { return BufferedCount(); }
  // The oldest unread byte, or 255 when the ring is empty (pumps first when it is).
  virtual std::uint8_t ReadByte() = 0;
  // Waits until a byte is buffered, the carrier goes or `timeout` passes. Returns the byte
  // (taken from the ring) or -1. The caller tells a timeout from a lost carrier by asking
  // CarrierPresent().
  virtual int WaitForByte(std::chrono::milliseconds timeout) = 0;
  virtual bool CarrierPresent() = 0;
  // Lowering DTR hangs up (on a stream: shuts down or closes the door's side; the carrier is
  // then gone); raising it again is harmless where the stream cannot be reopened.
  virtual void SetDtr(bool on) = 0;
  // Speed in bits per second (0 = leave it), data bits 5-8, parity 0 none/1 even/2 odd, stop
  // bits 1-2. Only a serial device has a speed; other kinds ignore it. Any rate the driver
  // accepts is set; one it refuses leaves the old speed and is told to LineOptions::notice.
  virtual void SetLine(long speed, int data_bits, int parity, int stop_bits) = 0;
  // The descriptor to poll for input and to hand to a child process as its standard input
  // and output (a protocol driver). -1 when there is none (carrier gone).
  virtual int Descriptor() const = 0;
  // Where output goes, when that differs from Descriptor() (stdio: standard output).
  virtual int OutputDescriptor() const { return Descriptor(); }
  // True when a telnet filter is in the path (a child on the raw socket must know).
  virtual bool Telnet() const { return false; }
  // Runs a program on the line (a protocol driver) and waits for it. It gets the line as its
  // standard input and output, once and nothing else of ours, in a process group of its
  // own; the door reads nothing from the line meanwhile. It is stopped (SIGTERM, SIGKILL
  // after a grace period, its whole group) when SIGTERM or SIGHUP comes or the line hangs
  // up. On a telnet line it talks to the door through a socketpair and the door relays its
  // bytes through the filter (0xFF doubled out, undoubled in, answers to negotiation sent
  // between them). On a terminal other than a serial device it is relayed the same way,
  // unfiltered, so that its flush of its line as it ends cannot discard bytes the caller has
  // not read yet; the terminal's output is drained before the door reads again. A line
  // already gone runs nothing (not started). `err_fd` is its standard error (-1: ours,
  // which a board may have made the caller's line). Zmodem leftovers that the caller's
  // program sends after the run are not taken as keys (see transfer_leftovers.h).
  virtual ProcessStatus RunOnLine(const std::vector<std::string>& argv, const Environment& env,
                                  int err_fd);
};

// "~" pauses half a second, "^X" sends the control character X - 64 ("^M" is CR; a "^" at the
// end sends nothing), any other character is sent as it stands; 50 ms after every character.
void SendModemString(Line& line, Clock& clock, std::string_view text);

class LineError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct LineOptions {
  // Read for SIGHUP (a lost carrier); may be null.
  const SignalFlags* signals = nullptr;
  std::chrono::milliseconds send_hold = kDefaultSendHold;
  // Told what the sysop should know about the line (a speed the port refused); may be empty.
  std::function<void(const std::string&)> notice;
};

// Opens a line from its name:
//   stdio              standard input and output (raw mode while open when it is a terminal)
//   fd:N               inherited descriptor N (socket, pty, tty, pipe); refused when N was
//                      not handed over (not open, or opened by the door itself: close-on-exec)
//                      or is a regular file or a directory
//   tcp:HOST:PORT      a TCP connection opened back to the BBS
//   unix:PATH          a Unix-domain stream connection
//   /a/device/path     a serial device through termios: raw 8N1, CRTSCTS, carrier from DCD
// any of them followed by ",telnet" for the telnet filter. Throws LineError with a readable
// message when the name is malformed or the stream cannot be opened. The destructor restores
// a terminal's mode and leaves the stream open and DTR raised (the BBS owns the line).
std::unique_ptr<Line> OpenLine(const std::string& line_name, const LineOptions& options = {});

// True when `fd` is open and is a socket or a terminal (a DOOR32.SYS handle worth using).
bool IsSocketOrTerminal(int fd);

}  // namespace paxly
