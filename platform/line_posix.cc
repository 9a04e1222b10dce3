#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

#include "platform/child_process.h"
#include "platform/line.h"
#include "platform/receive_ring.h"
#include "platform/serial_speed.h"
#include "platform/telnet_filter.h"
#include "platform/transfer_leftovers.h"

namespace paxly {
namespace {

// One read takes at most this much; one Pump at most kMaxPumpReads reads, so a caller who
// floods the line cannot keep the door inside Pump.
constexpr std::size_t kReadChunk = 4096;
constexpr int kMaxPumpReads = 16;
// Telnet answers wait here until they can be sent. A peer that floods negotiations and reads
// nothing gets no more answers once this much is waiting.
constexpr std::size_t kMaxPendingReplies = 4096;
// No serial driver goes beyond this; a larger "speed" from a drop file is refused unasked.
constexpr long kMaxSerialSpeed = 4'000'000;
// A relayed driver's bytes: how far each side may run ahead, how often the relay looks at
// the carrier, and how long an ended driver's last bytes are waited for.
constexpr std::size_t kRelayBuffer = 64 * 1024;
constexpr int kRelayTickMs = 1000;
constexpr int kRelayDrainMs = 200;

// A send looks for XOFF first, unless the stream was found empty less than this long ago
// (the key just read, the send just made): output goes out in pieces of up to 4 KiB anyway,
// so a pause already takes effect only between pieces, and a byte that came in the last
// millisecond is read at the next look, as if it had come that much later.
constexpr long long kSendLookAgainNs = 1'000'000;

enum class Kind { kStdio, kDescriptor, kSerial };

long long MonotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

long long MonotonicMs() { return MonotonicNs() / 1'000'000; }

bool IsSocket(int fd) {
  struct stat st {};
  return fstat(fd, &st) == 0 && S_ISSOCK(st.st_mode);
}

// Replaces `fd` with /dev/null, so the descriptor number stays taken (nothing else can land
// on it) while the door's side of the stream is closed.
void DetachDescriptor(int fd) {
  int null_fd = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  if (null_fd < 0) return;
  ::dup2(null_fd, fd);
  ::close(null_fd);
}

speed_t SpeedConstant(long speed) {
  switch (speed) {
    case 300: return B300;
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    default: return B0;
  }
}

class StreamLine : public Line {
 public:
  StreamLine(Kind kind, int read_fd, int write_fd, bool owns, bool telnet,
             const LineOptions& options)
      : kind_(kind), read_fd_(read_fd), write_fd_(write_fd), owns_(owns), telnet_(telnet),
        options_(options), socket_(IsSocket(write_fd)), read_socket_(IsSocket(read_fd)) {
    // A caller's terminal (our standard input, or a pty handed over as a descriptor) is
    // made raw: cooked, keys would wait for Enter, echo, and CR and LF would be translated.
    if (kind_ != Kind::kSerial && isatty(read_fd_) && tcgetattr(read_fd_, &saved_) == 0) {
      termios raw = saved_;
      cfmakeraw(&raw);
      raw.c_cc[VMIN] = 1;
      raw.c_cc[VTIME] = 0;
      if (tcsetattr(read_fd_, TCSAFLUSH, &raw) == 0) restore_ = true;
    }
    if (telnet_) pending_replies_ = telnet_filter_.Start();
  }

  ~StreamLine() override {
    RestoreTerminal();
    if (owns_) ::close(read_fd_);
  }

  void Send(std::string_view bytes) override {
    if (telnet_) {
      // Answers that are waiting go first, whole: never inside the doubled 0xFF of the text.
      std::string wire;
      wire.swap(pending_replies_);
      wire += TelnetFilter::Encode(bytes);
      WriteAll(wire);
    } else {
      WriteAll(bytes);
    }
  }

  void Pump() override {
    ReadAvailable();
    // Telnet answers are sent from here, never from inside a send: a send pumps for XOFF,
    // and answering there would nest one send in another for every read of a flood.
    if (!writing_ && !pending_replies_.empty() && !lost_) {
      std::string replies;
      replies.swap(pending_replies_);
      WriteAll(replies);
    }
  }

  void ReadAvailable() {
    CheckSignals();
    empty_at_ns_ = -1;
    if (lost_) return;
    char buf[kReadChunk];
    for (int i = 0; i < kMaxPumpReads; ++i) {
      ssize_t n;
      if (read_socket_) {
        // A socket says "nothing yet" itself: one call instead of a poll and a read.
        n = ::recv(read_fd_, buf, sizeof buf, MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
          empty_at_ns_ = MonotonicNs();
          return;
        }
      } else {
        pollfd p{read_fd_, POLLIN, 0};
        int rc = ::poll(&p, 1, 0);
        if (rc < 0 && errno == EINTR) continue;
        if (rc == 0) empty_at_ns_ = MonotonicNs();
        if (rc <= 0) return;
        if ((p.revents & POLLIN) == 0) {
          if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) lost_ = true;
          return;
        }
        n = ::read(read_fd_, buf, sizeof buf);
      }
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (n <= 0) {
        lost_ = true;  // EOF, EIO (a hung-up terminal), ECONNRESET
        return;
      }
      Accept(std::string_view(buf, static_cast<std::size_t>(n)));
      // Less than asked for: the stream is empty for now, no need to look again.
      if (static_cast<std::size_t>(n) < sizeof buf) {
        empty_at_ns_ = MonotonicNs();
        return;
      }
    }
  }

  std::size_t BufferedCount() override {
    Pump();
    return ring_.Count();
  }

  std::size_t Unread() override { return ring_.Count(); }

  std::uint8_t ReadByte() override {
    if (ring_.Count() == 0) Pump();
    return ring_.Pop();
  }

  int WaitForByte(std::chrono::milliseconds timeout) override {
    const long long deadline = MonotonicMs() + timeout.count();
    for (;;) {
      Pump();
      if (ring_.Count() > 0) return ring_.Pop();
      if (lost_) return -1;
      if (Terminating()) return -1;
      long long left = deadline - MonotonicMs();
      if (left <= 0) return -1;
      pollfd p[2] = {{read_fd_, POLLIN, 0}, {SignalWakeDescriptor(), POLLIN, 0}};
      const nfds_t count = p[1].fd >= 0 ? 2 : 1;
      if (::poll(p, count, static_cast<int>(left)) > 0 && count == 2 && (p[1].revents & POLLIN)) {
        TakeSignalWake();
      }
    }
  }

  bool CarrierPresent() override {
    Pump();
    if (lost_) return false;
    if (kind_ == Kind::kSerial) {
      int status = 0;
      // A device without modem lines (a pseudo-terminal standing in for a port) has no
      // carrier signal; there the stream's own hang-up is the carrier.
      if (ioctl(read_fd_, TIOCMGET, &status) == 0) return (status & TIOCM_CAR) != 0;
    }
    return true;
  }

  void SetDtr(bool on) override {
    if (kind_ == Kind::kSerial) {
      int bits = TIOCM_DTR;
      if (ioctl(read_fd_, on ? TIOCMBIS : TIOCMBIC, &bits) == 0) return;
    }
    if (on || lost_) return;  // a closed stream cannot be raised again
    RestoreTerminal();
    if (socket_) {
      ::shutdown(write_fd_, SHUT_RDWR);
    } else {
      DetachDescriptor(read_fd_);
      if (write_fd_ != read_fd_) DetachDescriptor(write_fd_);
    }
    lost_ = true;
  }

  void SetLine(long speed, int data_bits, int parity, int stop_bits) override {
    if (kind_ != Kind::kSerial) return;
    termios t{};
    if (tcgetattr(read_fd_, &t) != 0) return;
    const speed_t constant = SpeedConstant(speed);
    if (constant != B0) {
      cfsetispeed(&t, constant);
      cfsetospeed(&t, constant);
    }
    static constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB);
    t.c_cflag |= kSizes[(data_bits >= 5 && data_bits <= 8 ? data_bits : 8) - 5];
    if (parity == 1) t.c_cflag |= PARENB;
    if (parity == 2) t.c_cflag |= PARENB | PARODD;
    if (stop_bits == 2) t.c_cflag |= CSTOPB;
    tcsetattr(read_fd_, TCSANOW, &t);
    // A rate with no constant of its own (14400, 28800, 33600 ...) goes through termios2.
    if (speed > 0 && constant == B0 && speed <= kMaxSerialSpeed &&
        SetAnySerialSpeed(read_fd_, static_cast<unsigned>(speed))) {
      return;
    }
    if (speed > 0 && constant == B0 && options_.notice) {
      options_.notice("The serial port would not take " + std::to_string(speed) +
                      " bps; it stays at its old speed.");
    }
  }

  ProcessStatus RunOnLine(const std::vector<std::string>& argv, const Environment& env,
                          int err_fd) override {
    const ProcessStatus status = RunDriver(argv, env, err_fd);
    // Whether it ran or not, the caller's program may be talking Zmodem by now.
    leftovers_.Arm(MonotonicMs());
    return status;
  }

  int Descriptor() const override { return lost_ ? -1 : read_fd_; }
  int OutputDescriptor() const override { return lost_ ? -1 : write_fd_; }
  bool Telnet() const override { return telnet_; }

 private:
  ProcessStatus RunDriver(const std::vector<std::string>& argv, const Environment& env,
                          int err_fd) {
    if (lost_) {
      ProcessStatus gone;
      gone.error = "the caller's line is gone";
      return gone;
    }
    ChildWatch watch;
    watch.signals = options_.signals;
    if (kind_ == Kind::kSerial) watch.still_there = [this] { return SerialCarrier(); };
    // A caller's terminal is relayed too: a driver that flushes its line as it ends (sz
    // does) would otherwise discard its own last bytes before they are read. A serial
    // device stays the driver's own: it may need the port's speed and modem lines.
    if (telnet_ || RelayTerminal()) return RunRelayed(argv, env, err_fd, watch);
    ChildOptions child_options;
    child_options.in_fd = read_fd_;
    child_options.out_fd = write_fd_;
    child_options.err_fd = err_fd;
    child_options.own_group = true;
    ChildProcess child(argv, env, child_options);
    if (!child.Started()) return child.Status();
    watch.hangup_fd = read_fd_;
    return WaitForChild(child, watch);
  }

  void CheckSignals() {
    if (options_.signals != nullptr && options_.signals->hangup) lost_ = true;
  }

  void Accept(std::string_view wire) {
    if (!telnet_) {
      AcceptKeys(wire);
      return;
    }
    std::string data, reply;
    telnet_filter_.Decode(wire, data, reply);
    AcceptKeys(data);
    if (pending_replies_.size() + reply.size() <= kMaxPendingReplies) pending_replies_ += reply;
  }

  void AcceptKeys(std::string_view data) {
    const long long now = MonotonicMs();
    if (!leftovers_.Armed(now)) {
      ring_.Accept(data);
      return;
    }
    ring_.Accept(leftovers_.Filter(data, now));
  }

  // Writes everything, or gives up for good. A send that cannot proceed (XOFF from the
  // caller, or a stream that takes nothing) waits at most the hold allowance, which starts
  // again whenever bytes get out, so a long text to a slow but live reader goes out whole.
  // When no byte could be sent for the whole allowance the caller is taken as gone: the
  // carrier is lost for the rest of the visit, so every later send returns at once and the
  // visit ends however many sends it makes. SIGTERM stops all waiting: what the stream takes
  // at once still goes, the rest is dropped.
  void WriteAll(std::string_view bytes) {
    writing_ = true;
    WriteAllHeld(bytes);
    writing_ = false;
  }

  void WriteAllHeld(std::string_view bytes) {
    long long deadline = MonotonicMs() + options_.send_hold.count();
    std::size_t done = 0;
    bool first = true;
    while (done < bytes.size()) {
      if (!first || empty_at_ns_ < 0 || MonotonicNs() - empty_at_ns_ >= kSendLookAgainNs) {
        Pump();
      } else {
        CheckSignals();
      }
      first = false;
      if (lost_) return;
      if (!ring_.Paused()) {
        ssize_t n = WriteSome(bytes.substr(done));
        if (n > 0) {
          done += static_cast<std::size_t>(n);
          deadline = MonotonicMs() + options_.send_hold.count();
          continue;
        }
        if (n < 0 && errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) {
          lost_ = true;  // EPIPE, ECONNRESET, EIO
          return;
        }
      }
      if (Terminating()) return;
      long long left = deadline - MonotonicMs();
      if (left <= 0) {
        lost_ = true;
        return;
      }
      // Paused: wait for the caller's next byte (XON or any other); else for room.
      pollfd p[2] = {ring_.Paused() ? pollfd{read_fd_, POLLIN, 0} : pollfd{write_fd_, POLLOUT, 0},
                     {SignalWakeDescriptor(), POLLIN, 0}};
      const nfds_t count = p[1].fd >= 0 ? 2 : 1;
      if (::poll(p, count, static_cast<int>(left)) <= 0) continue;
      if (p[0].revents & (POLLERR | POLLNVAL)) {
        lost_ = true;
        return;
      }
      if (count == 2 && (p[1].revents & POLLIN) != 0) TakeSignalWake();
    }
  }

  // One write without blocking: what the stream takes now, or -1 with errno.
  ssize_t WriteSome(std::string_view bytes) {
    if (socket_) {
      return ::send(write_fd_, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    }
    // A terminal or a pipe has no per-call flag: non-blocking for this write only, since the
    // descriptor is shared with the BBS and with the programs the door runs on it.
    const int flags = fcntl(write_fd_, F_GETFL);
    const bool toggle = flags >= 0 && (flags & O_NONBLOCK) == 0;
    if (toggle) fcntl(write_fd_, F_SETFL, flags | O_NONBLOCK);
    ssize_t n = ::write(write_fd_, bytes.data(), bytes.size());
    const int saved = errno;
    if (toggle) fcntl(write_fd_, F_SETFL, flags);
    errno = saved;
    return n;
  }

  bool Terminating() const { return options_.signals != nullptr && options_.signals->terminate; }

  // The signal pipe woke a wait inside the line: the flags say what came. A SIGTERM or SIGHUP
  // leaves the pipe full for the door's own waits; anything else is emptied here, so that the
  // wait does not spin on it.
  void TakeSignalWake() {
    CheckSignals();
    if (!Terminating() && !lost_) DrainSignalWake();
  }

  bool RelayTerminal() const {
    return kind_ != Kind::kSerial && (isatty(read_fd_) != 0 || isatty(write_fd_) != 0);
  }

  bool SerialCarrier() {
    int status = 0;
    return ioctl(read_fd_, TIOCMGET, &status) != 0 || (status & TIOCM_CAR) != 0;
  }

  // The driver talks to a socketpair; its bytes and the caller's pass through here (through
  // the filter on a telnet line, as they stand on a terminal), each way at most kRelayBuffer
  // ahead of the side that takes them. Everything is written through, and a terminal's
  // output drained, before the door takes the line back.
  ProcessStatus RunRelayed(const std::vector<std::string>& argv, const Environment& env,
                           int err_fd, const ChildWatch& watch) {
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
      ProcessStatus failed;
      failed.error = std::string("cannot connect the driver: ") + std::strerror(errno);
      return failed;
    }
    ChildOptions child_options;
    child_options.in_fd = pair[1];
    child_options.out_fd = pair[1];
    child_options.err_fd = err_fd;
    child_options.own_group = true;
    ChildProcess child(argv, env, child_options);
    ::close(pair[1]);
    if (!child.Started()) {
      ::close(pair[0]);
      return child.Status();
    }
    if (telnet_) telnet_filter_.SetRaw(true);
    Relay(child, pair[0], watch);
    if (telnet_) telnet_filter_.SetRaw(false);
    ::close(pair[0]);
    if (!lost_ && isatty(write_fd_)) tcdrain(write_fd_);
    return child.Status();
  }

  void Relay(ChildProcess& child, int driver, const ChildWatch& watch) {
    std::string to_driver;
    std::string to_caller;
    to_caller.swap(pending_replies_);
    bool driver_open = true;
    char buf[kReadChunk];
    auto stop_signal = [&]() -> int {
      if (watch.signals == nullptr) return 0;
      if (watch.signals->terminate) return SIGTERM;
      if (watch.signals->hangup) return SIGHUP;
      return 0;
    };
    int quiet_ms = 0;
    // Runs until the driver has ended and has nothing more to say, or it must be stopped.
    while (driver_open || !to_caller.empty()) {
      if (int signo = stop_signal(); signo != 0) {
        if (signo == SIGHUP) lost_ = true;
        child.Stop(signo);
        return;
      }
      if (lost_) {
        child.Stop(SIGHUP);
        return;
      }
      const bool ended = child.Ended();
      if (ended && !driver_open) break;
      pollfd p[5];
      nfds_t count = 0;
      const nfds_t line_at = count;
      // The caller's bytes are read only while both ways have room: answers to a flood of
      // negotiations pile up towards a caller who does not read.
      const bool room = to_driver.size() < kRelayBuffer && to_caller.size() < kRelayBuffer;
      p[count++] = {read_fd_, static_cast<short>(room ? POLLIN : 0), 0};
      const nfds_t out_at = count;
      p[count++] = {write_fd_, static_cast<short>(to_caller.empty() ? 0 : POLLOUT), 0};
      const nfds_t driver_at = count;
      short driver_events = 0;
      if (driver_open && to_caller.size() < kRelayBuffer) driver_events |= POLLIN;
      if (!to_driver.empty()) driver_events |= POLLOUT;
      p[count++] = {driver, driver_events, 0};
      if (child.EndDescriptor() >= 0 && !ended) p[count++] = {child.EndDescriptor(), POLLIN, 0};
      const nfds_t wake_at = count;
      if (SignalWakeDescriptor() >= 0) p[count++] = {SignalWakeDescriptor(), POLLIN, 0};
      const int timeout = ended ? kRelayDrainMs : kRelayTickMs;
      const int rc = ::poll(p, count, timeout);
      if (rc < 0 && errno != EINTR) return;
      if (rc <= 0) {
        quiet_ms += rc == 0 ? timeout : 0;
        // A driver that has ended but whose side stays open (a child of it holds it): done.
        if (ended && quiet_ms >= kRelayDrainMs) break;
        if (watch.still_there && quiet_ms >= 1000) {
          quiet_ms = 0;
          if (!watch.still_there()) lost_ = true;
        }
        continue;
      }
      quiet_ms = 0;
      if (wake_at < count && (p[wake_at].revents & POLLIN) && stop_signal() == 0) {
        DrainSignalWake();
      }
      if (p[line_at].revents & (POLLIN | POLLHUP | POLLERR)) {
        ssize_t n = ::read(read_fd_, buf, sizeof buf);
        if (n <= 0 && !(n < 0 && (errno == EINTR || errno == EAGAIN))) {
          lost_ = true;
          continue;
        }
        if (n > 0) {
          const std::string_view got(buf, static_cast<std::size_t>(n));
          if (telnet_) {
            std::string reply;
            telnet_filter_.Decode(got, to_driver, reply);
            to_caller += reply;  // after whole encoded pieces only
          } else {
            to_driver += got;
          }
        }
      }
      if (p[driver_at].revents & (POLLIN | POLLHUP | POLLERR)) {
        ssize_t n = ::recv(driver, buf, sizeof buf, MSG_DONTWAIT);
        if (n > 0) {
          const std::string_view got(buf, static_cast<std::size_t>(n));
          to_caller += telnet_ ? TelnetFilter::Encode(got) : std::string(got);
        } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
          driver_open = false;
        }
      }
      if (!to_driver.empty() && (p[driver_at].revents & POLLOUT)) {
        ssize_t n = ::send(driver, to_driver.data(), to_driver.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n > 0) to_driver.erase(0, static_cast<std::size_t>(n));
        if (n < 0 && errno != EINTR && errno != EAGAIN) to_driver.clear();  // the driver is gone
      }
      if (!to_caller.empty() && (p[out_at].revents & (POLLOUT | POLLERR | POLLHUP))) {
        ssize_t n = WriteSome(to_caller);
        if (n > 0) to_caller.erase(0, static_cast<std::size_t>(n));
        if (n < 0 && errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) lost_ = true;
      }
    }
    if (!child.Ended()) child.Stop(SIGTERM);
    if (!to_caller.empty()) WriteAll(to_caller);
  }

  void RestoreTerminal() {
    if (!restore_) return;
    tcsetattr(read_fd_, TCSAFLUSH, &saved_);
    restore_ = false;
  }

  Kind kind_;
  int read_fd_;
  int write_fd_;
  bool owns_;
  bool telnet_;
  LineOptions options_;
  bool socket_;        // output goes to a socket
  bool read_socket_;   // input comes from one
  bool lost_ = false;
  // When a look found the stream empty (the monotonic clock, ns), -1 when that is not known.
  long long empty_at_ns_ = -1;
  ReceiveRing ring_;
  TelnetFilter telnet_filter_;
  TransferLeftovers leftovers_;
  std::string pending_replies_;  // telnet answers not sent yet
  bool writing_ = false;         // inside WriteAll: Pump only reads
  termios saved_{};
  bool restore_ = false;
};

std::string Errno() { return std::strerror(errno); }

int ParseDescriptor(std::string_view text) {
  int fd = -1;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), fd);
  if (ec != std::errc() || end != text.data() + text.size() || fd < 0) {
    throw LineError("not a descriptor number: " + std::string(text));
  }
  const std::string name = "fd:" + std::to_string(fd);
  // What a BBS hands over survives its exec; a descriptor still marked close-on-exec was
  // opened by the door itself (its signal pipe, a file), so nothing was handed over there.
  const int flags = fcntl(fd, F_GETFD);
  if (flags < 0) throw LineError(name + ": no descriptor " + std::to_string(fd) + " was handed over");
  if (flags & FD_CLOEXEC) {
    throw LineError(name + ": descriptor " + std::to_string(fd) +
                    " was not handed over (the door opened it itself)");
  }
  struct stat st {};
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) throw LineError(name + " is a regular file, not a line");
  if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) throw LineError(name + " is a directory, not a line");
  return fd;
}

int ConnectTcp(std::string_view where) {
  auto colon = where.rfind(':');
  if (colon == std::string_view::npos || colon == 0 || colon + 1 == where.size()) {
    throw LineError("expected tcp:HOST:PORT, got tcp:" + std::string(where));
  }
  std::string host(where.substr(0, colon));
  std::string port(where.substr(colon + 1));
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
  }
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (int rc = getaddrinfo(host.c_str(), port.c_str(), &hints, &found); rc != 0) {
    throw LineError("cannot resolve " + host + ":" + port + ": " + gai_strerror(rc));
  }
  int fd = -1;
  std::string why = "no address";
  for (addrinfo* a = found; a != nullptr; a = a->ai_next) {
    fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) continue;
    if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0) break;
    why = Errno();
    ::close(fd);
    fd = -1;
  }
  freeaddrinfo(found);
  if (fd < 0) throw LineError("cannot connect to " + host + ":" + port + ": " + why);
  return fd;
}

int ConnectUnix(const std::string& path) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof addr.sun_path) {
    throw LineError("unusable socket path: " + path);
  }
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw LineError("cannot create a socket: " + Errno());
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    std::string why = Errno();
    ::close(fd);
    throw LineError("cannot connect to " + path + ": " + why);
  }
  return fd;
}

int OpenSerial(const std::string& path) {
  // Non-blocking only for the open itself, so a modem without carrier cannot hold it.
  int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) throw LineError("cannot open " + path + ": " + Errno());
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  termios t{};
  if (tcgetattr(fd, &t) != 0) {
    ::close(fd);
    throw LineError(path + " is not a serial device");
  }
  cfmakeraw(&t);
  t.c_cflag |= CS8 | CREAD | CLOCAL | CRTSCTS;
  // HUPCL off: closing the port must leave DTR raised, the BBS keeps the caller.
  t.c_cflag &= ~static_cast<tcflag_t>(PARENB | CSTOPB | HUPCL);
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  tcsetattr(fd, TCSANOW, &t);
  return fd;
}

}  // namespace

std::unique_ptr<Line> OpenLine(const std::string& line_name, const LineOptions& options) {
  std::string_view kind = line_name;
  bool telnet = false;
  constexpr std::string_view kTelnetSuffix = ",telnet";
  if (kind.size() > kTelnetSuffix.size() && kind.ends_with(kTelnetSuffix)) {
    telnet = true;
    kind.remove_suffix(kTelnetSuffix.size());
  }
  if (kind == "stdio") {
    return std::make_unique<StreamLine>(Kind::kStdio, STDIN_FILENO, STDOUT_FILENO, false, telnet,
                                        options);
  }
  if (kind.starts_with("fd:")) {
    int fd = ParseDescriptor(kind.substr(3));
    return std::make_unique<StreamLine>(Kind::kDescriptor, fd, fd, false, telnet, options);
  }
  if (kind.starts_with("tcp:")) {
    int fd = ConnectTcp(kind.substr(4));
    return std::make_unique<StreamLine>(Kind::kDescriptor, fd, fd, true, telnet, options);
  }
  if (kind.starts_with("unix:")) {
    int fd = ConnectUnix(std::string(kind.substr(5)));
    return std::make_unique<StreamLine>(Kind::kDescriptor, fd, fd, true, telnet, options);
  }
  if (kind.starts_with("/")) {
    int fd = OpenSerial(std::string(kind));
    return std::make_unique<StreamLine>(Kind::kSerial, fd, fd, true, telnet, options);
  }
  throw LineError("unknown line kind: " + line_name);
}

bool IsSocketOrTerminal(int fd) {
  struct stat st {};
  if (fd < 0 || fstat(fd, &st) != 0) return false;
  return S_ISSOCK(st.st_mode) || isatty(fd);
}

}  // namespace paxly
