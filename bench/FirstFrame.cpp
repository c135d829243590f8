// Times a program's start-up from outside, under an X server: starts it,
// finds its top-level window of the given size (by _NET_WM_PID), and reads
// the window's pixels every 2 ms. Prints, in milliseconds from just before
// the start:
//   mapped   the window first became viewable
//   first    the first frame that is not a single colour (the first frame
//            the program painted; Qt flushes a whole window at once)
//   settled  the last change before the window stayed the same for --quiet ms
// then ends the program (SIGTERM, SIGKILL after 2 s).
//
// usage: novel_first_frame [--size WxH] [--quiet MS] [--timeout MS]
//                          [--save FILE.ppm] -- PROGRAM ARGS...
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A window can go away between two requests; its errors only end the read.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

long WindowPid(Display* display, Window window) {
    static const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                           &data) == Success &&
        data != nullptr) {
        if (format == 32 && items == 1) pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
        XFree(data);
    }
    return pid;
}

// The viewable top-level window of `pid` with the given size, or None.
Window FindWindow(Display* display, pid_t pid, int width, int height) {
    Window root = DefaultRootWindow(display), parent = None, *children = nullptr;
    unsigned int count = 0;
    Window found = None;
    if (!XQueryTree(display, root, &root, &parent, &children, &count)) return None;
    for (unsigned int i = 0; i < count && found == None; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, children[i], &attributes)) continue;
        if (attributes.map_state != IsViewable || attributes.width != width || attributes.height != height)
            continue;
        if (WindowPid(display, children[i]) == pid) found = children[i];
    }
    if (children != nullptr) XFree(children);
    return found;
}

struct Frame {
    bool ok = false;
    bool uniform = true;
    std::vector<unsigned long> pixels;
};

Frame ReadFrame(Display* display, Window window, int width, int height) {
    Frame frame;
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image == nullptr) return frame;
    frame.ok = true;
    frame.pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) frame.pixels.push_back(XGetPixel(image, x, y) & 0xFFFFFFul);
    for (unsigned long p : frame.pixels)
        if (p != frame.pixels.front()) {
            frame.uniform = false;
            break;
        }
    XDestroyImage(image);
    return frame;
}

void SavePpm(const std::string& file, const Frame& frame, int width, int height) {
    FILE* out = std::fopen(file.c_str(), "wb");
    if (out == nullptr) return;
    std::fprintf(out, "P6\n%d %d\n255\n", width, height);
    for (unsigned long p : frame.pixels) {
        const unsigned char rgb[3] = {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                                      static_cast<unsigned char>(p)};
        std::fwrite(rgb, 1, 3, out);
    }
    std::fclose(out);
}

void EndChild(pid_t child) {
    kill(child, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        if (waitpid(child, nullptr, WNOHANG) == child) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
}

}  // namespace

int main(int argc, char** argv) {
    int width = 714, height = 527;
    double quietMs = 2000, timeoutMs = 60000;
    std::string saveFile;
    int i = 1;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (i + 1 >= argc) break;
        if (std::strcmp(argv[i], "--size") == 0)
            std::sscanf(argv[++i], "%dx%d", &width, &height);
        else if (std::strcmp(argv[i], "--quiet") == 0)
            quietMs = std::atof(argv[++i]);
        else if (std::strcmp(argv[i], "--timeout") == 0)
            timeoutMs = std::atof(argv[++i]);
        else if (std::strcmp(argv[i], "--save") == 0)
            saveFile = argv[++i];
    }
    if (i + 1 >= argc) {
        std::fprintf(stderr,
                     "usage: novel_first_frame [--size WxH] [--quiet MS] [--timeout MS] [--save FILE] -- "
                     "PROGRAM ARGS...\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "novel_first_frame: no X display\n");
        return 2;
    }
    XSetErrorHandler(IgnoreXError);

    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[i + 1], argv + i + 1);
        _exit(127);
    }
    double mapped = -1, first = -1, settled = -1, lastChange = -1;
    Window window = None;
    Frame previous;
    bool exited = false;
    while (MsSince(start) < timeoutMs) {
        if (waitpid(child, nullptr, WNOHANG) == child) {
            exited = true;
            break;
        }
        if (window == None) {
            window = FindWindow(display, child, width, height);
            if (window != None && mapped < 0) mapped = MsSince(start);
        }
        if (window != None) {
            Frame frame = ReadFrame(display, window, width, height);
            // A toolkit may replace its native window (the reader's is
            // recreated when its browser panes join it): look again.
            if (!frame.ok) window = None;
            const double now = MsSince(start);
            if (frame.ok && !frame.uniform) {
                if (first < 0) {
                    first = now;
                    if (!saveFile.empty()) SavePpm(saveFile, frame, width, height);
                }
                if (frame.pixels != previous.pixels) lastChange = now;
                previous = std::move(frame);
                if (now - lastChange >= quietMs) {
                    settled = lastChange;
                    break;
                }
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (!exited) EndChild(child);
    XCloseDisplay(display);
    std::printf("mapped %.1f first %.1f settled %.1f\n", mapped, first, settled);
    return first < 0 ? 1 : 0;
}
