// A small X11 helper for the end-to-end scripts: reads a window's size and pixels, and asks a
// window to close.
//
//   xprobe size  WIN                     -> "W H" of the window's client area, then "viewable"
//                                           or "unmapped"
//   xprobe pixel WIN X Y                 -> "RRGGBB" of one pixel, window coordinates
//   xprobe count WIN X Y W H RRGGBB      -> how many pixels of the rectangle have exactly that colour
//   xprobe shot  WIN FILE                -> the window's contents as a binary PPM picture (for diagnosis)
//   xprobe close WIN                     -> asks the window to close as a window manager's close button
//                                           does (a WM_DELETE_WINDOW message); fails when the window
//                                           does not take that message
//
// WIN is a window id, decimal or 0x-hexadecimal, as xdotool and xwininfo print it. The display
// is taken from DISPLAY. Exit status 0 on success, 2 on a usage or X error.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

[[noreturn]] void Fail(const std::string& message) {
    std::fprintf(stderr, "xprobe: %s\n", message.c_str());
    std::exit(2);
}

int OnXError(Display* dpy, XErrorEvent* e) {
    char text[256];
    XGetErrorText(dpy, e->error_code, text, sizeof text);
    Fail(std::string("X error: ") + text);
}

long ParseNumber(const char* s, const char* what) {
    char* end = nullptr;
    const long v = std::strtol(s, &end, 0);
    if (!s[0] || *end) Fail(std::string("not a number for ") + what + ": " + s);
    return v;
}

unsigned long ParseColor(const char* s) {
    std::string t = s;
    if (!t.empty() && t[0] == '#') t.erase(0, 1);
    if (t.size() != 6) Fail("a colour is six hexadecimal digits: " + std::string(s));
    char* end = nullptr;
    const unsigned long v = std::strtoul(t.c_str(), &end, 16);
    if (*end) Fail("a colour is six hexadecimal digits: " + std::string(s));
    return v;
}

// The 24-bit RGB value of a pixel, whatever the visual's channel masks.
unsigned long Rgb(XImage* img, int x, int y) {
    const unsigned long p = XGetPixel(img, x, y);
    auto channel = [p](unsigned long mask) -> unsigned long {
        if (!mask) return 0;
        int shift = 0;
        while (!((mask >> shift) & 1)) ++shift;
        unsigned long v = (p & mask) >> shift;
        unsigned long max = mask >> shift;
        return max == 255 ? v : (v * 255 + max / 2) / max;
    };
    return (channel(img->red_mask) << 16) | (channel(img->green_mask) << 8) | channel(img->blue_mask);
}

struct Grab {
    Display* dpy;
    Window win;
    XWindowAttributes attrs{};
};

// Sends the window the message of a window manager's close button, when it takes that message.
void AskToClose(const Grab& g) {
    const Atom protocols = XInternAtom(g.dpy, "WM_PROTOCOLS", False);
    const Atom deleteWindow = XInternAtom(g.dpy, "WM_DELETE_WINDOW", False);
    Atom* taken = nullptr;
    int count = 0;
    bool takes = false;
    if (XGetWMProtocols(g.dpy, g.win, &taken, &count)) {
        for (int i = 0; i < count; ++i) takes = takes || taken[i] == deleteWindow;
        XFree(taken);
    }
    if (!takes) Fail("the window does not take WM_DELETE_WINDOW");
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = g.win;
    e.xclient.message_type = protocols;
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(deleteWindow);
    e.xclient.data.l[1] = CurrentTime;
    if (!XSendEvent(g.dpy, g.win, False, NoEventMask, &e)) Fail("XSendEvent failed");
    XSync(g.dpy, False);
}

XImage* GetImage(const Grab& g, int x, int y, int w, int h) {
    if (w <= 0 || h <= 0) Fail("empty rectangle");
    if (x < 0 || y < 0 || x + w > g.attrs.width || y + h > g.attrs.height) Fail("rectangle outside the window");
    if (g.attrs.map_state != IsViewable) Fail("the window is not viewable");
    XImage* img = XGetImage(g.dpy, g.win, x, y, unsigned(w), unsigned(h), AllPlanes, ZPixmap);
    if (!img) Fail("XGetImage failed");
    return img;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) Fail("usage: xprobe size|pixel|count|shot|close WIN ...");
    const std::string cmd = argv[1];
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) Fail("cannot open the display");
    XSetErrorHandler(OnXError);
    Grab g{dpy, Window(ParseNumber(argv[2], "window"))};
    if (!XGetWindowAttributes(dpy, g.win, &g.attrs)) Fail("no such window");

    if (cmd == "size" && argc == 3) {
        std::printf("%d %d %s\n", g.attrs.width, g.attrs.height,
                    g.attrs.map_state == IsViewable ? "viewable" : "unmapped");
    } else if (cmd == "pixel" && argc == 5) {
        const int x = int(ParseNumber(argv[3], "x")), y = int(ParseNumber(argv[4], "y"));
        XImage* img = GetImage(g, x, y, 1, 1);
        std::printf("%06lX\n", Rgb(img, 0, 0));
        XDestroyImage(img);
    } else if (cmd == "count" && argc == 8) {
        const int x = int(ParseNumber(argv[3], "x")), y = int(ParseNumber(argv[4], "y"));
        const int w = int(ParseNumber(argv[5], "width")), h = int(ParseNumber(argv[6], "height"));
        const unsigned long want = ParseColor(argv[7]);
        XImage* img = GetImage(g, x, y, w, h);
        long n = 0;
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i)
                if (Rgb(img, i, j) == want) ++n;
        std::printf("%ld\n", n);
        XDestroyImage(img);
    } else if (cmd == "shot" && argc == 4) {
        XImage* img = GetImage(g, 0, 0, g.attrs.width, g.attrs.height);
        FILE* f = std::fopen(argv[3], "wb");
        if (!f) Fail(std::string("cannot write ") + argv[3]);
        std::fprintf(f, "P6\n%d %d\n255\n", g.attrs.width, g.attrs.height);
        for (int j = 0; j < g.attrs.height; ++j)
            for (int i = 0; i < g.attrs.width; ++i) {
                const unsigned long c = Rgb(img, i, j);
                const unsigned char px[3] = {(unsigned char)(c >> 16), (unsigned char)(c >> 8), (unsigned char)c};
                std::fwrite(px, 1, 3, f);
            }
        std::fclose(f);
        XDestroyImage(img);
    } else if (cmd == "close" && argc == 3) {
        AskToClose(g);
    } else {
        Fail("usage: xprobe size WIN | pixel WIN X Y | count WIN X Y W H RRGGBB | shot WIN FILE | close WIN");
    }
    XCloseDisplay(dpy);
    return 0;
}
