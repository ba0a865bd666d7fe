/* SPDX-License-Identifier: GPL-3.0-or-later */
/* x11-close [--destroy] WINDOW_ID: asks a window to close as a window manager does when its
 * close button is clicked (a WM_DELETE_WINDOW client message), for run-x11-faults under a bare
 * Xvfb; with --destroy, destroys it outright, as another client of the display may. */
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char** argv) {
    int destroy = argc == 3 && strcmp(argv[1], "--destroy") == 0;
    if (argc != 2 && !destroy) {
        fprintf(stderr, "usage: x11-close [--destroy] WINDOW_ID\n");
        return 2;
    }
    Display* d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "x11-close: cannot open the display\n");
        return 1;
    }
    Window w = (Window)strtoul(argv[argc - 1], NULL, 0);
    if (destroy) {
        XDestroyWindow(d, w);
        XSync(d, False);
        XCloseDisplay(d);
        return 0;
    }
    XEvent e = {0};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = (long)XInternAtom(d, "WM_DELETE_WINDOW", False);
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, w, False, NoEventMask, &e);
    XFlush(d);
    XCloseDisplay(d);
    return 0;
}
