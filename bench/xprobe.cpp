// xprobe: the X side of the benchmarks. It watches windows with X events and reads what is on
// the screen from the root window, so that "painted" means the picture's colours really are on
// screen, for our program and for the peer alike. Times are CLOCK_MONOTONIC milliseconds.
//
//   xprobe startup COLOURS TIMEOUT_S SETTLE_MS -- PROGRAM ARGS...
//       Starts the program; prints painted_ms once every colour (RRGGBB, comma-separated) shows
//       on three marker patches (top-left, centre, bottom-right) of some mapped top-level window,
//       then after SETTLE_MS the peak RSS (VmHWM), the resident set and the pixmap bytes the X
//       server holds for the program (X-Resource), and, after SIGTERM, wait4's ru_maxrss.
//   xprobe xres PID
//       Prints xpix_kb: the pixmap bytes the X server holds for the process's connections.
//   xprobe hide WIDS INSIDE OUTSIDE TRIALS COLOURS
//       WIDS: window ids; INSIDE: x:y per window; OUTSIDE: x:y; COLOURS: RRGGBB per window, the
//       colour that the window shows at its INSIDE point. For each trial the pointer waits
//       outside until the window shows, then is moved inside (XTest, as a mouse would); prints
//       hide_ms (move -> the colour gone from the screen) and show_ms (move out -> the colour on
//       the screen again). The screen tells, not the map events: a frame vanishes mapped.
//   xprobe mapwatch COLOUR X:Y TRIALS
//       The yardstick: an ordinary managed window of its own, 200 x 200 at X:Y with the colour
//       as its background, mapped and unmapped in turn; prints map_ms (XMapWindow -> the colour
//       on the screen at its centre).
//   xprobe window COLOUR X:Y
//       The same window, mapped and unmapped as lines on stdin say ("map", "unmap"), or made
//       fully transparent and opaque again while mapped ("clear", "opaque":
//       _NET_WM_WINDOW_OPACITY); prints "ok" once the X server has done each, for a caller that
//       reads the screen in its own way (the compositor's, on a Wayland desktop).
//   xprobe keywatch KEYSYM X Y COLOUR TIMEOUT_S [WID [FILE]]
//       Presses and releases a key (XTest) and prints ms until pixel (X, Y) shows COLOUR, until
//       window WID (the dialog the key closes) is unmapped, and (inotify) until FILE is opened
//       and closed.
//   xprobe move CX:CY RX:RY SECONDS HZ
//       Moves the pointer (XTest, as a mouse would) HZ times a second for SECONDS around the
//       ellipse of centre CX:CY and radii RX:RY, one turn a second; prints moves=N.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "xres.h"

// libXtst ships without headers on a machine that lacks libxtst-dev; these are its declarations.
extern "C" {
int XTestFakeMotionEvent(Display*, int screen, int x, int y, unsigned long delay);
int XTestFakeKeyEvent(Display*, unsigned int keycode, Bool is_press, unsigned long delay);
}

namespace {

double NowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

struct Rgb {
  int r, g, b;
};

Rgb ParseColour(const std::string& hex) {
  const unsigned long v = std::strtoul(hex.c_str(), nullptr, 16);
  return {static_cast<int>((v >> 16) & 255), static_cast<int>((v >> 8) & 255),
          static_cast<int>(v & 255)};
}

std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::stringstream in(s);
  for (std::string part; std::getline(in, part, sep);) out.push_back(part);
  return out;
}

bool Near(Rgb a, Rgb b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

class Screen {
 public:
  Screen() : d_(XOpenDisplay(nullptr)) {
    if (!d_) {
      std::fprintf(stderr, "xprobe: cannot open display\n");
      std::exit(2);
    }
    XSetErrorHandler(IgnoreErrors);
    root_ = DefaultRootWindow(d_);
  }
  ~Screen() { XCloseDisplay(d_); }
  Display* d() { return d_; }
  Window root() const { return root_; }

  Rgb Pixel(int x, int y) {
    XImage* image = XGetImage(d_, root_, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return {-1000, -1000, -1000};
    const unsigned long p = XGetPixel(image, 0, 0);
    const Rgb rgb{Channel(p, image->red_mask), Channel(p, image->green_mask),
                  Channel(p, image->blue_mask)};
    XDestroyImage(image);
    return rgb;
  }

  // Waits up to ms for the X connection to become readable.
  void WaitEvents(int ms) {
    if (XPending(d_)) return;
    pollfd fd{ConnectionNumber(d_), POLLIN, 0};
    poll(&fd, 1, ms);
  }

 private:
  static int Channel(unsigned long pixel, unsigned long mask) {
    if (!mask) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    const unsigned long v = (pixel & mask) >> shift;
    const unsigned long max = mask >> shift;
    return static_cast<int>(v * 255 / max);
  }
  Display* d_;
  Window root_;
};

struct Tracked {
  bool mapped = false;
  int width = 0;
  int height = 0;
};

long StatusKb(pid_t pid, const char* key) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(key, 0) == 0) return std::strtol(line.c_str() + std::strlen(key), nullptr, 10);
  }
  return -1;
}

int Startup(int argc, char** argv) {
  if (argc < 7 || std::strcmp(argv[5], "--") != 0) return 2;
  std::vector<Rgb> colours;
  for (const auto& c : Split(argv[2], ',')) colours.push_back(ParseColour(c));
  const double timeoutMs = std::atof(argv[3]) * 1e3;
  const int settleMs = std::atoi(argv[4]);
  char** program = argv + 6;  // after "--"

  Screen s;
  XSelectInput(s.d(), s.root(), SubstructureNotifyMask);
  XSync(s.d(), False);
  std::map<Window, Tracked> windows;
  std::set<std::size_t> seen;

  const double t0 = NowMs();
  const pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);
    execvp(program[0], program);
    _exit(127);
  }
  double paintedMs = -1;
  int polls = 0;
  while (NowMs() - t0 < timeoutMs) {
    while (XPending(s.d())) {
      XEvent e;
      XNextEvent(s.d(), &e);
      if (e.type == CreateNotify && e.xcreatewindow.parent == s.root()) {
        const Window w = e.xcreatewindow.window;
        XSelectInput(s.d(), w, StructureNotifyMask);
        XWindowAttributes a{};
        // The window may have been mapped before we listened to it.
        if (XGetWindowAttributes(s.d(), w, &a)) {
          windows[w] = {a.map_state == IsViewable, a.width, a.height};
        }
      } else if (e.type == MapNotify && windows.count(e.xmap.window)) {
        windows[e.xmap.window].mapped = true;
      } else if (e.type == UnmapNotify && windows.count(e.xunmap.window)) {
        windows[e.xunmap.window].mapped = false;
      } else if (e.type == ConfigureNotify && windows.count(e.xconfigure.window)) {
        windows[e.xconfigure.window].width = e.xconfigure.width;
        windows[e.xconfigure.window].height = e.xconfigure.height;
      } else if (e.type == DestroyNotify) {
        windows.erase(e.xdestroywindow.window);
      }
    }
    ++polls;
    for (auto& [w, t] : windows) {
      if (!t.mapped || t.width < 96 || t.height < 96) continue;
      int x = 0, y = 0;
      Window child;
      if (!XTranslateCoordinates(s.d(), w, s.root(), 0, 0, &x, &y, &child)) continue;
      const Rgb centre = s.Pixel(x + t.width / 2, y + t.height / 2);
      for (std::size_t i = 0; i < colours.size(); ++i) {
        if (seen.count(i) || !Near(centre, colours[i], 40)) continue;
        if (Near(s.Pixel(x + 16, y + 16), colours[i], 40) &&
            Near(s.Pixel(x + t.width - 16, y + t.height - 16), colours[i], 40)) {
          seen.insert(i);
        }
      }
    }
    if (seen.size() == colours.size()) {
      paintedMs = NowMs() - t0;
      break;
    }
    s.WaitEvents(1);
  }
  std::printf("pid=%d\npolls=%d\npainted_ms=%.3f\n", pid, polls, paintedMs);
  usleep(static_cast<useconds_t>(settleMs) * 1000);
  std::printf("hwm_kb=%ld\nrss_kb=%ld\n", StatusKb(pid, "VmHWM:"), StatusKb(pid, "VmRSS:"));
  std::printf("xpix_kb=%ld\n", bench::ServerPixmapKb(pid));
  kill(pid, SIGTERM);
  int status = 0;
  rusage usage{};
  const double killAt = NowMs();
  while (wait4(pid, &status, WNOHANG, &usage) == 0) {
    if (NowMs() - killAt > 5000) kill(-pid, SIGKILL);
    usleep(2000);
  }
  kill(-pid, SIGKILL);  // anything the program left in its group
  std::printf("maxrss_kb=%ld\n", usage.ru_maxrss);
  std::fflush(stdout);
  return paintedMs < 0 ? 1 : 0;
}

void ParsePoint(const std::string& text, int* x, int* y) {
  const auto parts = Split(text, ':');
  *x = std::atoi(parts.at(0).c_str());
  *y = std::atoi(parts.at(1).c_str());
}

// Waits up to timeoutMs until the pixel shows (or, shown false, no longer shows) the colour.
bool WaitColour(Screen& s, int x, int y, Rgb colour, bool shown, double timeoutMs, double* at) {
  const double start = NowMs();
  while (NowMs() - start < timeoutMs) {
    if (Near(s.Pixel(x, y), colour, 40) == shown) {
      *at = NowMs();
      return true;
    }
    usleep(250);
  }
  return false;
}

int Hide(int argc, char** argv) {
  if (argc < 7) return 2;
  std::vector<Window> wins;
  for (const auto& w : Split(argv[2], ',')) wins.push_back(std::strtoul(w.c_str(), nullptr, 0));
  std::vector<std::pair<int, int>> inside;
  for (const auto& p : Split(argv[3], ',')) {
    int x, y;
    ParsePoint(p, &x, &y);
    inside.emplace_back(x, y);
  }
  int outX, outY;
  ParsePoint(argv[4], &outX, &outY);
  const int trials = std::atoi(argv[5]);
  std::vector<Rgb> colours;
  for (const auto& c : Split(argv[6], ',')) colours.push_back(ParseColour(c));
  if (inside.size() != wins.size() || colours.size() != wins.size()) return 2;

  Screen s;
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> phase(0, 60);
  std::size_t hidden = wins.size();  // the window the last trial hid
  for (int i = 0; i < trials; ++i) {
    const std::size_t k = static_cast<std::size_t>(i) % wins.size();
    // A random phase against the frames' timers, as a user's pointer would have.
    usleep(static_cast<useconds_t>(phase(random)) * 1000);
    const double outAt = NowMs();
    XTestFakeMotionEvent(s.d(), -1, outX, outY, 0);
    XFlush(s.d());
    double at = 0;
    if (hidden != wins.size()) {
      const auto [hx, hy] = inside[hidden];
      if (!WaitColour(s, hx, hy, colours[hidden], true, 2000, &at)) {
        std::printf("error=window %#lx did not come back\n", wins[hidden]);
        return 1;
      }
      std::printf("show_ms=%.3f\n", at - outAt);
    }
    const auto [x, y] = inside[k];
    if (!WaitColour(s, x, y, colours[k], true, 2000, &at)) {
      std::printf("error=window %#lx is not shown\n", wins[k]);
      return 1;
    }
    usleep(static_cast<useconds_t>(phase(random)) * 1000);
    const double t0 = NowMs();
    XTestFakeMotionEvent(s.d(), -1, x, y, 0);
    XFlush(s.d());
    if (!WaitColour(s, x, y, colours[k], false, 2000, &at)) {
      std::printf("error=window %#lx did not hide\n", wins[k]);
      return 1;
    }
    std::printf("hide_ms=%.3f\n", at - t0);
    hidden = k;
    std::fflush(stdout);
  }
  XTestFakeMotionEvent(s.d(), -1, outX, outY, 0);
  XSync(s.d(), False);
  return 0;
}

constexpr int kSide = 200;

// An ordinary managed window, kSide square at (x, y), with the colour as its background.
Window OrdinaryWindow(Screen& s, const Rgb& colour, int x, int y) {
  XColor c{};
  c.red = static_cast<unsigned short>(colour.r * 257);
  c.green = static_cast<unsigned short>(colour.g * 257);
  c.blue = static_cast<unsigned short>(colour.b * 257);
  XAllocColor(s.d(), DefaultColormap(s.d(), DefaultScreen(s.d())), &c);
  const Window w = XCreateSimpleWindow(s.d(), s.root(), x, y, kSide, kSide, 0, 0, c.pixel);
  XSizeHints hints{};
  hints.flags = USPosition | USSize;
  hints.x = x;
  hints.y = y;
  hints.width = hints.height = kSide;
  XSetWMNormalHints(s.d(), w, &hints);
  XStoreName(s.d(), w, "xprobe-mapwatch");
  return w;
}

int MapWatch(int argc, char** argv) {
  if (argc < 5) return 2;
  const Rgb colour = ParseColour(argv[2]);
  int x, y;
  ParsePoint(argv[3], &x, &y);
  const int trials = std::atoi(argv[4]);
  Screen s;
  const Window w = OrdinaryWindow(s, colour, x, y);
  const int cx = x + kSide / 2;
  const int cy = y + kSide / 2;
  for (int i = 0; i < trials; ++i) {
    double at = 0;
    const double t0 = NowMs();
    XMapWindow(s.d(), w);
    XFlush(s.d());
    if (!WaitColour(s, cx, cy, colour, true, 5000, &at)) {
      std::printf("error=the window never showed\n");
      return 1;
    }
    std::printf("map_ms=%.3f\n", at - t0);
    std::fflush(stdout);
    XUnmapWindow(s.d(), w);
    XFlush(s.d());
    if (!WaitColour(s, cx, cy, colour, false, 5000, &at)) {
      std::printf("error=the window never went\n");
      return 1;
    }
    usleep(100 * 1000);
  }
  XDestroyWindow(s.d(), w);
  XSync(s.d(), False);
  return 0;
}

int WindowOnStdin(int argc, char** argv) {
  if (argc < 4) return 2;
  int x, y;
  ParsePoint(argv[3], &x, &y);
  Screen s;
  const Window w = OrdinaryWindow(s, ParseColour(argv[2]), x, y);
  const Atom opacity = XInternAtom(s.d(), "_NET_WM_WINDOW_OPACITY", False);
  for (std::string line; std::getline(std::cin, line);) {
    if (line == "map") XMapWindow(s.d(), w);
    if (line == "unmap") XUnmapWindow(s.d(), w);
    if (line == "clear") {
      const long transparent = 0;
      XChangeProperty(s.d(), w, opacity, XA_CARDINAL, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(&transparent), 1);
    }
    if (line == "opaque") XDeleteProperty(s.d(), w, opacity);
    XSync(s.d(), False);
    std::printf("ok\n");
    std::fflush(stdout);
  }
  XDestroyWindow(s.d(), w);
  XSync(s.d(), False);
  return 0;
}

int KeyWatch(int argc, char** argv) {
  if (argc < 7) return 2;
  Screen s;
  // An optional window (the dialog the key closes): its unmap is timed as well.
  const Window closing = argc > 7 ? std::strtoul(argv[7], nullptr, 0) : None;
  if (closing != None) XSelectInput(s.d(), closing, StructureNotifyMask);
  // An optional file (the photo): when the program opens it and closes it again, decoded.
  const int watch = inotify_init1(IN_NONBLOCK);
  if (argc > 8) inotify_add_watch(watch, argv[8], IN_OPEN | IN_CLOSE_NOWRITE);
  const KeySym sym = XStringToKeysym(argv[2]);
  const unsigned int code = XKeysymToKeycode(s.d(), sym);
  const int x = std::atoi(argv[3]);
  const int y = std::atoi(argv[4]);
  const Rgb colour = ParseColour(argv[5]);
  const double timeoutMs = std::atof(argv[6]) * 1e3;
  XSync(s.d(), False);
  const double t0 = NowMs();
  XTestFakeKeyEvent(s.d(), code, True, 0);
  XTestFakeKeyEvent(s.d(), code, False, 0);
  XFlush(s.d());
  bool closed = false;
  while (NowMs() - t0 < timeoutMs) {
    while (!closed && XPending(s.d())) {
      XEvent e;
      XNextEvent(s.d(), &e);
      if (e.type == UnmapNotify && e.xunmap.window == closing) {
        std::printf("closed_ms=%.3f\n", NowMs() - t0);
        closed = true;
      }
    }
    alignas(inotify_event) char buffer[4096];
    for (ssize_t n; (n = read(watch, buffer, sizeof buffer)) > 0;) {
      for (char* p = buffer; p < buffer + n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(p);
        if (e->mask & IN_OPEN) std::printf("file_opened_ms=%.3f\n", NowMs() - t0);
        if (e->mask & IN_CLOSE_NOWRITE) std::printf("file_closed_ms=%.3f\n", NowMs() - t0);
        p += sizeof(inotify_event) + e->len;
      }
    }
    if (Near(s.Pixel(x, y), colour, 40)) {
      std::printf("painted_ms=%.3f\n", NowMs() - t0);
      return 0;
    }
    usleep(500);
  }
  std::printf("painted_ms=-1\n");
  return 1;
}

int Move(int argc, char** argv) {
  if (argc < 6) return 2;
  int cx, cy, rx, ry;
  ParsePoint(argv[2], &cx, &cy);
  ParsePoint(argv[3], &rx, &ry);
  const double seconds = std::atof(argv[4]);
  const double hz = std::atof(argv[5]);
  Screen s;
  const double t0 = NowMs();
  long moves = 0;
  for (double t = 0; t < seconds * 1e3; t = NowMs() - t0) {
    const double a = 2 * M_PI * t / 1e3;
    XTestFakeMotionEvent(s.d(), -1, cx + static_cast<int>(std::lround(rx * std::cos(a))),
                         cy + static_cast<int>(std::lround(ry * std::sin(a))), 0);
    XFlush(s.d());
    ++moves;
    // Paced by the clock, not by the sleeps, so that a late wake does not slow the pointer.
    const double next = moves * 1e3 / hz;
    const double wait = next - (NowMs() - t0);
    if (wait > 0) usleep(static_cast<useconds_t>(wait * 1e3));
  }
  XSync(s.d(), False);
  std::printf("moves=%ld\n", moves);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string mode = argv[1];
  if (mode == "startup") return Startup(argc, argv);
  if (mode == "hide") return Hide(argc, argv);
  if (mode == "mapwatch") return MapWatch(argc, argv);
  if (mode == "window") return WindowOnStdin(argc, argv);
  if (mode == "keywatch") return KeyWatch(argc, argv);
  if (mode == "move") return Move(argc, argv);
  if (mode == "xres" && argc > 2) {
    std::printf("xpix_kb=%ld\n", bench::ServerPixmapKb(static_cast<pid_t>(std::atol(argv[2]))));
    return 0;
  }
  std::fprintf(stderr, "xprobe: unknown mode %s\n", argv[1]);
  return 2;
}
