#include "window/DesktopWindow.h"

#include <GL/freeglut.h>
#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <thread>
#include <vector>

#include "gfx/TgaImage.h"

namespace {

// Replies come within milliseconds from a window manager that answers at all.
constexpr auto answerTime = std::chrono::milliseconds(500);
constexpr auto pollStep = std::chrono::milliseconds(2);
// Letting a window go and taking it on again takes a manager a few round trips; on a
// busy machine that may be a good part of a second.
constexpr auto handOverTime = std::chrono::seconds(3);

// Errors of the calls here (a window manager's window gone, a property of the wrong
// shape) are expected and answered by leaving things as they are; none is printed.
int ignoreError(Display*, XErrorEvent*)
{
    return 0;
}

// Keeps Xlib quiet while it lives and restores the handler before it.
class QuietErrors {
public:
    explicit QuietErrors(Display* display) : display(display), previous(XSetErrorHandler(ignoreError)) {}
    ~QuietErrors()
    {
        XSync(display, False);
        XSetErrorHandler(previous);
    }
    QuietErrors(const QuietErrors&) = delete;
    QuietErrors& operator=(const QuietErrors&) = delete;

private:
    Display* display;
    XErrorHandler previous;
};

// A property of 32-bit items (CARDINAL, WINDOW, ...): Xlib hands them over as longs.
std::vector<long> longsOf(Display* display, Window window, const char* name, Atom type)
{
    std::vector<long> values;
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const Atom property = XInternAtom(display, name, False);
    if (XGetWindowProperty(display, window, property, 0, 1024, False, type, &actualType, &format, &count, &after,
                           &data) == Success &&
        actualType == type && format == 32 && data != nullptr) {
        const long* items = reinterpret_cast<const long*>(data);
        values.assign(items, items + count);
    }
    if (data != nullptr)
        XFree(data);
    return values;
}

// A window manager that follows the desktop conventions names a window of its own on
// the root window, and that window names itself again.
bool windowManagerRuns(Display* display)
{
    const Window root = DefaultRootWindow(display);
    const std::vector<long> check = longsOf(display, root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
    if (check.empty())
        return false;
    const std::vector<long> again =
        longsOf(display, static_cast<Window>(check[0]), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
    return !again.empty() && again[0] == check[0];
}

// The work area of the current desktop, or an empty area when the manager gives none.
WindowFit::Area workArea(Display* display)
{
    const Window root = DefaultRootWindow(display);
    const std::vector<long> areas = longsOf(display, root, "_NET_WORKAREA", XA_CARDINAL);
    const std::vector<long> current = longsOf(display, root, "_NET_CURRENT_DESKTOP", XA_CARDINAL);
    const std::size_t desktop = current.empty() ? 0 : static_cast<std::size_t>(current[0]);
    if (areas.size() < 4 * (desktop + 1))
        return WindowFit::Area{};
    const long* a = &areas[4 * desktop];
    return WindowFit::Area{static_cast<int>(a[0]), static_cast<int>(a[1]), static_cast<int>(a[2]),
                           static_cast<int>(a[3])};
}

// _NET_FRAME_EXTENTS as left, right, top, bottom; false when the window has none.
bool frameOf(Display* display, Window window, WindowFit::Frame& frame)
{
    const std::vector<long> e = longsOf(display, window, "_NET_FRAME_EXTENTS", XA_CARDINAL);
    if (e.size() < 4 || e[0] < 0 || e[1] < 0 || e[2] < 0 || e[3] < 0)
        return false;
    frame = WindowFit::Frame{static_cast<int>(e[0]), static_cast<int>(e[1]), static_cast<int>(e[2]),
                             static_cast<int>(e[3])};
    return true;
}

// Asks the manager how large a frame it would put around a new window, on a window that
// is never shown, and waits a moment for the answer.
bool requestFrame(Display* display, WindowFit::Frame& frame)
{
    const Window root = DefaultRootWindow(display);
    XSetWindowAttributes attributes{};
    attributes.event_mask = PropertyChangeMask;
    const Window probe = XCreateWindow(display, root, 0, 0, 100, 100, 0, CopyFromParent, InputOutput,
                                       CopyFromParent, CWEventMask, &attributes);
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = probe;
    request.xclient.message_type = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
    request.xclient.format = 32;
    XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
    XFlush(display);
    bool known = false;
    const auto deadline = std::chrono::steady_clock::now() + answerTime;
    while (!(known = frameOf(display, probe, frame)) && std::chrono::steady_clock::now() < deadline) {
        XEvent event;
        if (!XCheckTypedWindowEvent(display, probe, PropertyNotify, &event))
            std::this_thread::sleep_for(pollStep);
    }
    XDestroyWindow(display, probe);
    return known;
}

// ICCCM's WM_STATE of a window: 0 withdrawn (or none), 1 normal, 3 iconic.
long wmState(Display* display, Window window)
{
    const Atom type = XInternAtom(display, "WM_STATE", False);
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    long state = WithdrawnState;
    if (XGetWindowProperty(display, window, type, 0, 2, False, type, &actualType, &format, &count, &after, &data) ==
            Success &&
        actualType == type && format == 32 && count > 0 && data != nullptr)
        state = reinterpret_cast<const long*>(data)[0];
    if (data != nullptr)
        XFree(data);
    return state;
}

// The window's parent: the window manager's frame once it has taken the window on (a
// manager that reparents), the root window before and after.
Window parentOf(Display* display, Window window)
{
    Window root = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return None;
    if (children != nullptr)
        XFree(children);
    return parent;
}

// Whether the window manager holds the window: it gave it a state other than withdrawn
// and, if it keeps its windows in frames of its own, took it into one.
bool heldByManager(Display* display, Window window, bool framed)
{
    if (wmState(display, window) == WithdrawnState)
        return false;
    return !framed || parentOf(display, window) != DefaultRootWindow(display);
}

// Whether the manager has let the window go altogether: withdrawn and back on the root.
bool letGo(Display* display, Window window)
{
    return wmState(display, window) == WithdrawnState && parentOf(display, window) == DefaultRootWindow(display);
}

// Waits, a while at most, for the window manager to finish with the window.
template <typename Done>
void awaitManager(Done done)
{
    const auto deadline = std::chrono::steady_clock::now() + handOverTime;
    while (!done() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(pollStep);
}

// The class and, if its picture reads, the icon: _NET_WM_ICON is the width, the height,
// then one ARGB value a pixel, top row first.
void setClassAndIcon(Display* display, Window window)
{
    XClassHint hint;
    hint.res_name = const_cast<char*>(DesktopWindow::resourceName);
    hint.res_class = const_cast<char*>(DesktopWindow::resourceClass);
    XSetClassHint(display, window, &hint);

    TgaImage icon;
    if (!icon.load(DesktopWindow::iconPath) || icon.bitsPerPixel != 32)
        return;
    std::vector<long> data{icon.width, icon.height};
    const std::size_t count = static_cast<std::size_t>(icon.width) * static_cast<std::size_t>(icon.height);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* p = icon.pixels + 4 * i;
        data.push_back(static_cast<long>((static_cast<unsigned long>(p[3]) << 24) |
                                         (static_cast<unsigned long>(p[0]) << 16) |
                                         (static_cast<unsigned long>(p[1]) << 8) | p[2]));
    }
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_ICON", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
}

}  // namespace

DesktopWindow DesktopWindow::measure(const std::string& displayName)
{
    DesktopWindow desktop;
    desktop.screen = WindowFit::Area{0, 0, glutGet(GLUT_SCREEN_WIDTH), glutGet(GLUT_SCREEN_HEIGHT)};
    desktop.usable = desktop.screen;
    Display* display = XOpenDisplay(displayName.empty() ? nullptr : displayName.c_str());
    if (display == nullptr)
        return desktop;
    {
        QuietErrors quiet(display);
        desktop.managed = windowManagerRuns(display);
        if (desktop.managed) {
            desktop.usable = WindowFit::usableArea(desktop.screen, workArea(display));
            if (!requestFrame(display, desktop.frame))
                desktop.frame = estimatedFrame;
        }
    }
    XCloseDisplay(display);
    return desktop;
}

WindowFit::Position DesktopWindow::position(int side, const Options& options) const
{
    if (options.placed)
        return WindowFit::placeAsAsked(side, options.x, options.fromRight, options.y, options.fromBottom, screen,
                                       frame);
    return WindowFit::place(side, usable, frame);
}

bool DesktopWindow::windowCorner(int& x, int& y)
{
    Display* display = glXGetCurrentDisplay();
    const Window window = glXGetCurrentDrawable();
    if (display == nullptr || window == None)
        return false;
    QuietErrors quiet(display);
    Window child = None;
    int rootX = 0;
    int rootY = 0;
    if (!XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &rootX, &rootY, &child))
        return false;
    x = rootX;
    y = rootY;
    return true;
}

void DesktopWindow::nameWindow() const
{
    Display* display = glXGetCurrentDisplay();
    const Window window = glXGetCurrentDrawable();
    if (display == nullptr || window == None)
        return;
    QuietErrors quiet(display);
    // The class counts only when the manager takes the window on: a window it already
    // holds is withdrawn first and mapped again, before its first frame. GLUT has waited
    // for the window to show, so a manager that frames its windows has framed it by now;
    // its WM_STATE may still be on its way.
    const Window root = DefaultRootWindow(display);
    const bool framed = managed && parentOf(display, window) != root;
    const bool held = framed || (managed && wmState(display, window) != WithdrawnState);
    if (held) {
        XWithdrawWindow(display, window, DefaultScreen(display));
        XFlush(display);
        awaitManager([&] { return letGo(display, window); });
    }
    setClassAndIcon(display, window);
    if (held) {
        XMapWindow(display, window);
        XFlush(display);
        awaitManager([&] { return heldByManager(display, window, framed); });
    }
}
