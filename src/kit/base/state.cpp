// SPDX-License-Identifier: GPL-3.0-or-later
// The state that the whole program shares, and the graphics start.
#include "kit/base/state.hpp"

#include "platform/catalogue.hpp"
#include "platform/dosrt.hpp"
#include "platform/graphics.hpp"

int16_t gfx_driver;
int16_t gfx_mode;
int16_t max_x, max_y;
int16_t center_x, center_y;
int16_t voice_on;
int16_t reward_on;
signed char menu_key = 'x';
signed char last_key;
float menu_pos;
signed char current_letter;
int16_t letter_color;
int16_t letter_size;
int16_t scratch_value;
int16_t picture_kind;
int16_t herc_shift;
uint16_t swirl_x, swirl_y, swirl_rule;
int16_t swirl_items, swirl_steps;
uint16_t exit_image_size;
uint8_t* exit_image;

void init_graphics() {
    int driver = DETECT, mode = 0;
    detectgraph(&driver, &mode);
    if (driver == VGA) {
        driver = EGA;
        mode = EGAHI;
    }
    if (driver == MCGA) {
        driver = CGA;
        mode = CGAHI;
    }
    initgraph(&driver, &mode, "");
    int result = graphresult();
    if (result != grOk) {
        // TRANSLATORS: the old program's words for a computer without graphics; the reason
        // after them stays English.
        dos::printf(tr_utf8(" NO GRAPHIC DETECTED - Graphics System Error: %s\n"),
                    grapherrormsg(result));
        dos::exit(1);
    }
    gfx_driver = static_cast<int16_t>(driver);
    gfx_mode = static_cast<int16_t>(mode);
}
