// Tests on a private Xvfb server: the server, another X client that owns
// selections and records the messages it gets, and our windows as the
// display shows them. Include after the program's headers: Xlib's macros
// follow.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#undef Status
#undef Bool

namespace mv::testing {

using XWindow = ::Window;

inline std::string FindXvfb() {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= dirs.size()) {
    std::size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    const std::string candidate = dirs.substr(start, end - start) + "/Xvfb";
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return {};
}

// Our own Xvfb on a display number it picks itself (-displayfd); killed when
// the suite ends, and by the kernel if this process dies first.
class Xvfb {
 public:
  bool Start(std::string* why) {
    const std::string binary = FindXvfb();
    if (binary.empty()) {
      *why = "Xvfb is not installed";
      return false;
    }
    int fds[2];
    if (pipe(fds) != 0) {
      *why = "no pipe";
      return false;
    }
    const pid_t parent = getpid();
    m_pid = fork();
    if (m_pid == 0) {
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      if (getppid() != parent) _exit(1);
      close(fds[0]);
      const int null = open("/dev/null", O_WRONLY);
      if (null >= 0) {
        dup2(null, 1);
        dup2(null, 2);
      }
      const std::string fd = std::to_string(fds[1]);
      execl(binary.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24", "-nolisten", "tcp",
            "-noreset", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    if (m_pid < 0) {
      close(fds[0]);
      *why = "fork failed";
      return false;
    }
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c = 0;
    while (poll(&p, 1, 15000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number.push_back(c);
    close(fds[0]);
    if (number.empty()) {
      *why = "Xvfb did not start";
      Stop();
      return false;
    }
    m_display = ":" + number;
    return true;
  }
  void Stop() {
    if (m_pid > 0) {
      kill(m_pid, SIGTERM);
      waitpid(m_pid, nullptr, 0);
      m_pid = -1;
    }
  }
  ~Xvfb() { Stop(); }
  const std::string& Name() const { return m_display; }

 private:
  pid_t m_pid = -1;
  std::string m_display;
};

// Another program on the display: owns selections with fixed data, answers
// requests for them on its own thread, and records the messages it gets.
class Peer {
 public:
  Peer(const std::string& display, std::map<std::string, std::map<std::string, std::string>> offers)
      : m_offers(std::move(offers)) {
    m_dpy = XOpenDisplay(display.c_str());
    m_window = XCreateSimpleWindow(m_dpy, DefaultRootWindow(m_dpy), 0, 0, 1, 1, 0, 0, 0);
    for (const auto& [selection, data] : m_offers)
      XSetSelectionOwner(m_dpy, XInternAtom(m_dpy, selection.c_str(), False), m_window, CurrentTime);
    XSync(m_dpy, False);
    m_thread = std::thread([this] { Run(); });
  }
  ~Peer() {
    m_stop = true;
    m_thread.join();
    XCloseDisplay(m_dpy);
  }
  XWindow Window() const { return m_window; }
  std::vector<XClientMessageEvent> Received() {
    std::lock_guard lock(m_mutex);
    return m_received;
  }

 private:
  void Run() {
    while (!m_stop) {
      while (XPending(m_dpy)) {
        XEvent ev;
        XNextEvent(m_dpy, &ev);
        if (ev.type == ClientMessage) {
          std::lock_guard lock(m_mutex);
          m_received.push_back(ev.xclient);
        } else if (ev.type == SelectionRequest) {
          Answer(ev.xselectionrequest);
        }
      }
      pollfd p{ConnectionNumber(m_dpy), POLLIN, 0};
      poll(&p, 1, 20);
    }
  }
  void Answer(const XSelectionRequestEvent& req) {
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.requestor = req.requestor;
    reply.selection = req.selection;
    reply.target = req.target;
    reply.time = req.time;
    char* selection = XGetAtomName(m_dpy, req.selection);
    char* target = XGetAtomName(m_dpy, req.target);
    auto offer = m_offers.find(selection);
    if (offer != m_offers.end()) {
      if (std::string(target) == "TARGETS") {
        std::vector<long> atoms{static_cast<long>(XInternAtom(m_dpy, "TARGETS", False))};
        for (const auto& [name, bytes] : offer->second) atoms.push_back(static_cast<long>(XInternAtom(m_dpy, name.c_str(), False)));
        XChangeProperty(m_dpy, req.requestor, req.property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(atoms.data()), static_cast<int>(atoms.size()));
        reply.property = req.property;
      } else if (auto it = offer->second.find(target); it != offer->second.end()) {
        XChangeProperty(m_dpy, req.requestor, req.property, req.target, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(it->second.data()), static_cast<int>(it->second.size()));
        reply.property = req.property;
      }
    }
    XFree(selection);
    XFree(target);
    XSendEvent(m_dpy, req.requestor, False, 0, reinterpret_cast<XEvent*>(&reply));
    XFlush(m_dpy);
  }

  Display* m_dpy;
  XWindow m_window;
  std::map<std::string, std::map<std::string, std::string>> m_offers;
  std::atomic<bool> m_stop{false};
  std::mutex m_mutex;
  std::vector<XClientMessageEvent> m_received;
  std::thread m_thread;
};

// The source side of a drag that `peer` makes over the X window `target`,
// its messages sent through `dpy`.
class XdndDrag {
 public:
  XdndDrag(Display* dpy, Peer& peer, XWindow target) : m_dpy(dpy), m_peer(peer), m_target(target) {}

  // Up to three types go in the message; more in the peer's XdndTypeList.
  void Enter(const std::vector<std::string>& types) {
    long l[3] = {0, 0, 0};
    long flags = 5L << 24;
    if (types.size() > 3) {
      std::vector<long> atoms;
      for (const std::string& t : types) atoms.push_back(static_cast<long>(Intern(t.c_str())));
      XChangeProperty(m_dpy, m_peer.Window(), Intern("XdndTypeList"), XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<unsigned char*>(atoms.data()), static_cast<int>(atoms.size()));
      flags |= 1;
    } else {
      for (std::size_t i = 0; i < types.size(); ++i) l[i] = static_cast<long>(Intern(types[i].c_str()));
    }
    Send("XdndEnter", flags, l[0], l[1], l[2]);
  }
  // Root coordinates; the source asks for a copy.
  void Position(int x, int y) {
    Send("XdndPosition", 0, (static_cast<long>(x) << 16) | y, CurrentTime, static_cast<long>(Intern("XdndActionCopy")));
  }
  void Drop() { Send("XdndDrop", 0, CurrentTime, 0, 0); }
  void Leave() { Send("XdndLeave", 0, 0, 0, 0); }

  // The messages of a type the target sent the peer so far.
  std::vector<XClientMessageEvent> Received(const char* type) {
    const Atom a = Intern(type);
    std::vector<XClientMessageEvent> out;
    for (const XClientMessageEvent& m : m_peer.Received())
      if (m.message_type == a) out.push_back(m);
    return out;
  }
  Atom Intern(const char* name) { return XInternAtom(m_dpy, name, False); }

 private:
  void Send(const char* type, long l1, long l2, long l3, long l4) {
    XClientMessageEvent m{};
    m.type = ClientMessage;
    m.window = m_target;
    m.message_type = Intern(type);
    m.format = 32;
    m.data.l[0] = static_cast<long>(m_peer.Window());
    m.data.l[1] = l1;
    m.data.l[2] = l2;
    m.data.l[3] = l3;
    m.data.l[4] = l4;
    XSendEvent(m_dpy, m_target, False, NoEventMask, reinterpret_cast<XEvent*>(&m));
    XFlush(m_dpy);
  }

  Display* m_dpy;
  Peer& m_peer;
  XWindow m_target;
};

// The X window showing one of the program's top-level windows, found by
// its title; 0 when there is none.
inline XWindow XWindowTitled(Display* dpy, const char* title) {
  XWindow root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  XWindow found = 0;
  XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &count);
  for (unsigned i = 0; i < count && !found; ++i) {
    char* name = nullptr;
    if (XFetchName(dpy, children[i], &name) && name) {
      if (std::strcmp(name, title) == 0) found = children[i];
      XFree(name);
    }
  }
  if (children) XFree(children);
  return found;
}

}  // namespace mv::testing
