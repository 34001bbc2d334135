// bench_map_probe [--settle MS] [--timeout MS] PROGRAM [ARGS...]
//
// Starts PROGRAM and waits, without polling, for the X server to map its first top-level
// window: it listens for MapNotify on the root window (SubstructureNotifyMask), selected
// before the program is started, and takes the first one of a window whose _NET_WM_PID
// is the program's. Then it lets the program run SETTLE ms more (its first painting),
// ends it and reads its peak resident memory from wait4(). Prints one line:
//   map_ms=<ms from exec to the map> maxrss_kb=<peak resident set>
// Exit status 0 on success, 1 when the program ended or the timeout passed first.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

double NowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// The _NET_WM_PID of a window, or -1 when it has none (or is gone already).
long WindowPid(Display* dpy, Window w, Atom pidAtom) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(dpy, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
            Success &&
        type == XA_CARDINAL && format == 32 && count == 1) {
        pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
    }
    if (data) XFree(data);
    return pid;
}

int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }  // a window may vanish before we ask

}  // namespace

int main(int argc, char** argv) {
    int settleMs = 300;
    int timeoutMs = 30000;
    int arg = 1;
    for (; arg < argc && argv[arg][0] == '-'; ++arg) {
        const std::string a = argv[arg];
        if (a == "--settle" && arg + 1 < argc) {
            settleMs = std::atoi(argv[++arg]);
        } else if (a == "--timeout" && arg + 1 < argc) {
            timeoutMs = std::atoi(argv[++arg]);
        } else if (a == "--") {
            ++arg;
            break;
        } else {
            std::fprintf(stderr, "bench_map_probe: unknown option %s\n", a.c_str());
            return 2;
        }
    }
    if (arg >= argc) {
        std::fprintf(stderr, "usage: bench_map_probe [--settle MS] [--timeout MS] PROGRAM [ARGS...]\n");
        return 2;
    }

    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "bench_map_probe: cannot open the display\n");
        return 2;
    }
    XSetErrorHandler(IgnoreXErrors);
    const Window root = DefaultRootWindow(dpy);
    const Atom pidAtom = XInternAtom(dpy, "_NET_WM_PID", False);
    XSelectInput(dpy, root, SubstructureNotifyMask);
    XSync(dpy, False);  // the selection is in place before the program starts

    const double start = NowMs();
    const pid_t child = fork();
    if (child < 0) {
        std::perror("fork");
        return 2;
    }
    if (child == 0) {
        close(ConnectionNumber(dpy));
        execvp(argv[arg], argv + arg);
        std::fprintf(stderr, "bench_map_probe: cannot start %s: %s\n", argv[arg], std::strerror(errno));
        _exit(127);
    }

    double mapped = -1;
    const int fd = ConnectionNumber(dpy);
    while (mapped < 0) {
        while (XPending(dpy) > 0) {
            XEvent ev;
            XNextEvent(dpy, &ev);
            if (ev.type != MapNotify || ev.xmap.event != root || ev.xmap.override_redirect) continue;
            const double at = NowMs();
            if (WindowPid(dpy, ev.xmap.window, pidAtom) == child) {
                mapped = at;
                break;
            }
        }
        if (mapped >= 0) break;
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) {
            std::fprintf(stderr, "bench_map_probe: %s ended before mapping a window (status %d)\n", argv[arg], status);
            return 1;
        }
        const double left = start + timeoutMs - NowMs();
        if (left <= 0) {
            std::fprintf(stderr, "bench_map_probe: no window of %s mapped within %d ms\n", argv[arg], timeoutMs);
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
            return 1;
        }
        // Sleep until the server sends something; wake now and then to notice an early exit.
        pollfd p{fd, POLLIN, 0};
        poll(&p, 1, left < 100 ? static_cast<int>(left) + 1 : 100);
    }

    if (settleMs > 0) usleep(static_cast<useconds_t>(settleMs) * 1000);
    kill(child, SIGTERM);
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child) {
        std::perror("wait4");
        return 2;
    }
    std::printf("map_ms=%.2f maxrss_kb=%ld\n", mapped - start, usage.ru_maxrss);
    XCloseDisplay(dpy);
    return 0;
}
