// SPDX-License-Identifier: GPL-3.0-or-later
// The graphics calls the program was written against, drawing into one indexed framebuffer.
//
// All coordinates are in pixels relative to the current viewport's top-left corner, and
// everything drawn is clipped to the viewport. Colours are palette numbers; a number above 15
// draws as its value modulo 16. Pixel value 0 is the background: what it shows is decided when
// the frame is presented, so setbkcolor recolours every background pixel at once.
#pragma once

#include <cstdint>

// Drivers, as detection reports them and initgraph takes them.
enum graphics_drivers {
    DETECT = 0,
    CGA = 1,
    MCGA = 2,
    EGA = 3,
    EGA64 = 4,
    EGAMONO = 5,
    IBM8514 = 6,
    HERCMONO = 7,
    ATT400 = 8,
    VGA = 9,
    PC3270 = 10
};

// The modes the program uses.
enum graphics_modes {
    CGAHI = 4,       // 640 x 200, two colours
    MCGAHI = 5,      // 640 x 480, two colours
    EGALO = 0,       // 640 x 200, 16 colours
    EGAHI = 1,       // 640 x 350, 16 colours
    EGA64LO = 0,     // 640 x 200, 16 colours
    EGA64HI = 1,     // 640 x 350
    HERCMONOHI = 0,  // 720 x 348, two colours
    VGAHI = 2        // 640 x 480, 16 colours
};

enum graphics_errors {
    grOk = 0,
    grNoInitGraph = -1,
    grNotDetected = -2,
    grFileNotFound = -3,
    grInvalidDriver = -4,
    grNoLoadMem = -5,
    grNoScanMem = -6,
    grNoFloodMem = -7,
    grFontNotFound = -8,
    grNoFontMem = -9,
    grInvalidMode = -10,
    grError = -11,
    grIOerror = -12,
    grInvalidFont = -13,
    grInvalidFontNum = -14,
    grInvalidVersion = -18
};

enum text_fonts { DEFAULT_FONT = 0, TRIPLEX_FONT = 1 };
enum text_just { LEFT_TEXT = 0, CENTER_TEXT = 1, RIGHT_TEXT = 2, BOTTOM_TEXT = 0, TOP_TEXT = 2 };
enum fill_patterns { EMPTY_FILL = 0, SOLID_FILL = 1 };
enum putimage_ops { COPY_PUT = 0 };

struct textsettingstype {
    int font;
    int direction;
    int charsize;
    int horiz;
    int vert;
};

// The components that are part of the program, for registerfarbgidriver/registerfarbgifont.
extern const unsigned char CGA_driver_far[];
extern const unsigned char EGAVGA_driver_far[];
extern const unsigned char Herc_driver_far[];
extern const unsigned char triplex_font_far[];

// Set-up.
int registerfarbgidriver(const void* driver);  // driver number, or a negative error
int registerfarbgifont(const void* font);      // font number, or a negative error
void detectgraph(int* graphdriver, int* graphmode);
void initgraph(int* graphdriver, int* graphmode, const char* pathtodriver);
int graphresult();  // the last error, then grOk until the next one
const char* grapherrormsg(int errorcode);
void closegraph();
int getmaxx();
int getmaxy();

// Viewport and colours.
void setviewport(int left, int top, int right, int bottom, int clip);
void clearviewport();
void setcolor(int color);
int getcolor();
void setbkcolor(int color);
int getbkcolor();
void setfillstyle(int pattern, int color);

// Shapes.
void putpixel(int x, int y, int color);
unsigned getpixel(int x, int y);
void line(int x1, int y1, int x2, int y2);
void moveto(int x, int y);
void lineto(int x, int y);
int getx();
int gety();
void rectangle(int left, int top, int right, int bottom);
void bar(int left, int top, int right, int bottom);
void circle(int x, int y, int radius);
void fillellipse(int x, int y, int xradius, int yradius);

// Saved screen areas: a header of width - 1 and height - 1 (16 bits each), then the pixels.
unsigned imagesize(int left, int top, int right, int bottom);
void getimage(int left, int top, int right, int bottom, void* bitmap);
void putimage(int left, int top, const void* bitmap, int op);

// Text: font 0 is the 8x8 bitmap font of the PC character set, magnified by the size; font 1 the
// stroked triplex font, natural at size 4 and scaled in proportion. Text is always horizontal.
void settextstyle(int font, int direction, int charsize);
void settextjustify(int horiz, int vert);
void gettextsettings(textsettingstype* texttypeinfo);
void outtextxy(int x, int y, const char* textstring);
int textwidth(const char* textstring);
int textheight(const char* textstring);
