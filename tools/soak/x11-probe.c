/* SPDX-License-Identifier: GPL-3.0-or-later */
/* x11-probe box | pixel X Y | ppm: what the screen of an X display shows, for run-x11-window.
 * "box" prints the smallest rectangle holding every pixel that is not black (X Y W H),
 * "pixel" the colour at a point (RRGGBB), "ppm" the whole screen as a PPM picture. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char** argv) {
    if (argc < 2 || (strcmp(argv[1], "box") != 0 && strcmp(argv[1], "ppm") != 0 &&
                     !(strcmp(argv[1], "pixel") == 0 && argc == 4))) {
        fprintf(stderr, "usage: x11-probe box | x11-probe pixel X Y | x11-probe ppm\n");
        return 2;
    }
    Display* d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "x11-probe: cannot open the display\n");
        return 1;
    }
    Window root = DefaultRootWindow(d);
    XWindowAttributes a;
    XGetWindowAttributes(d, root, &a);
    XImage* img =
        XGetImage(d, root, 0, 0, (unsigned)a.width, (unsigned)a.height, AllPlanes, ZPixmap);
    if (!img) {
        fprintf(stderr, "x11-probe: cannot read the screen\n");
        return 1;
    }
    if (strcmp(argv[1], "pixel") == 0) {
        int x = atoi(argv[2]), y = atoi(argv[3]);
        if (x < 0 || y < 0 || x >= a.width || y >= a.height) return 1;
        printf("%06lx\n", XGetPixel(img, x, y) & 0xFFFFFF);
        return 0;
    }
    if (strcmp(argv[1], "ppm") == 0) {
        printf("P6\n%d %d\n255\n", a.width, a.height);
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x) {
                unsigned long p = XGetPixel(img, x, y);
                putchar((int)(p >> 16 & 255));
                putchar((int)(p >> 8 & 255));
                putchar((int)(p & 255));
            }
        return 0;
    }
    int x0 = a.width, y0 = a.height, x1 = -1, y1 = -1;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (XGetPixel(img, x, y) & 0xFFFFFF) {
                if (x < x0) x0 = x;
                if (x > x1) x1 = x;
                if (y < y0) y0 = y;
                if (y > y1) y1 = y;
            }
    if (x1 < 0)
        printf("0 0 0 0\n");
    else
        printf("%d %d %d %d\n", x0, y0, x1 - x0 + 1, y1 - y0 + 1);
    XDestroyImage(img);
    XCloseDisplay(d);
    return 0;
}
