// Asks a window to close the way a window manager does: a WM_PROTOCOLS client message
// carrying WM_DELETE_WINDOW. Destroying the window would be a different event, one the
// game never sees from a real desktop's close button.
//
// Usage: quorbel_wm_close WINDOW-ID   (decimal or 0x hex, as xdotool and xwininfo print it)
// Exit status: 0 sent; 1 bad usage or no display; 2 the window does not take WM_DELETE_WINDOW.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>

namespace {

// A window manager only sends the message to windows that list it in WM_PROTOCOLS.
bool takesDeleteWindow(Display* display, Window window, Atom deleteWindow)
{
    Atom* protocols = nullptr;
    int count = 0;
    if (!XGetWMProtocols(display, window, &protocols, &count))
        return false;
    bool found = false;
    for (int i = 0; i < count; ++i)
        found = found || protocols[i] == deleteWindow;
    XFree(protocols);
    return found;
}

void sendDeleteWindow(Display* display, Window window, Atom protocols, Atom deleteWindow)
{
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(deleteWindow);
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s WINDOW-ID\n", argv[0]);
        return 1;
    }
    const Window window = std::strtoul(argv[1], nullptr, 0);
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "wm_close: cannot open the display\n");
        return 1;
    }
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    int status = 0;
    if (takesDeleteWindow(display, window, deleteWindow)) {
        sendDeleteWindow(display, window, protocols, deleteWindow);
    } else {
        std::fprintf(stderr, "wm_close: window %s does not list WM_DELETE_WINDOW\n", argv[1]);
        status = 2;
    }
    XCloseDisplay(display);
    return status;
}
