// SPDX-License-Identifier: GPL-3.0-or-later
// The program's main function: start-up, the main menu loop and the goodbye.
#include <cctype>
#include <cstdlib>

#include "activities/activities.hpp"
#include "draw/easy_draw.hpp"
#include "platform/catalogue.hpp"
#include "platform/conio.hpp"
#include "platform/dosrt.hpp"
#include "platform/graphics.hpp"
#include "platform/platform.hpp"
#include "platform/touch.hpp"
#include "shell/settings.hpp"
#include "shell/shell.hpp"
#include "speech/speech.hpp"

namespace {

void flush_keys() {
    while (kbhit()) getch();
}

// A buffer that cannot be had leaves the program before the menu, with a clear word why:
// the exit question and the voice could not work without it.
[[noreturn]] void out_of_memory(const char* what) {
    closegraph();
    dos::printf(tr_utf8(" NOT ENOUGH MEMORY for %s\n"), what);
    dos::exit(1);
}

void say_from_banger(const char* key) {
    speech_open("banger.slb");
    speech_say(key);
    speech_close();
}

}  // namespace

int break_handler() {
    return 1;
}

namespace {

// The drivers and the font, the graphics, the buffers the exit question and the voice need,
// the random numbers and the switches, and the menu with its greeting.
void start_up() {
    if (registerfarbgidriver(CGA_driver_far) < 0 || registerfarbgidriver(EGAVGA_driver_far) < 0 ||
        registerfarbgidriver(Herc_driver_far) < 0 || registerfarbgifont(triplex_font_far) < 0)
        dos::exit(1);
    ctrlbrk(break_handler);
    init_graphics();
    max_x = static_cast<int16_t>(getmaxx());
    max_y = static_cast<int16_t>(getmaxy());
    center_x = max_x / 2;
    center_y = max_y / 2;
    exit_image_size = static_cast<uint16_t>(
        imagesize(center_x - 150, center_y - 20, center_x + 150, center_y + 20));
    exit_image = static_cast<uint8_t*>(std::malloc(exit_image_size));
    if (!exit_image) out_of_memory(tr_utf8("the exit question"));
    // The speech parameter block is the module's own, cleared, so that a first load that
    // fails plays nothing instead of whatever the block held.
    speech_params = &slb_params;
    *speech_params = SpeechParams{};
    speech_buffer1 = para_alloc(SPEECH_BUFFER_SIZE);
    speech_buffer2 = para_alloc(SPEECH_BUFFER_SIZE);
    if (!speech_buffer1 || !speech_buffer2) out_of_memory(tr_utf8("the speech buffers"));
    speech_set_sound(shell_config.clear_sound ? SpeechSound::clear : SpeechSound::speaker);
    // The old program reset the system timer to its standard tick here, before any speech;
    // the platform's clock needs no such care.
    dos::srand(static_cast<unsigned>(dos::time() & 0xFFFF));
    picture_kind = 0;
    scratch_value = 0;
    menu_key = 120;
    // The parent may start either switch off (--voice off, --rewards off or a settings
    // file); off is what the adult control's switch makes of on, so S and K still work.
    reward_on = shell_config.rewards ? 1 : static_cast<int16_t>(~1);
    voice_on = shell_config.voice ? 1 : static_cast<int16_t>(~1);
    herc_shift = gfx_driver == HERCMONO ? 40 : 0;
    flush_keys();
    draw_menu_screen();
    if (voice_on == 1) say_from_banger("HI");
}

// Menu letters run their items until Esc is confirmed; any other key asks for a letter.
void run_menu() {
    while (menu_key != 27) {
        touch_note(tr("Touch screen: hold a corner 3 s, then tap the opposite corner to leave"));
        menu_key = static_cast<signed char>(std::toupper(getch()));
        struct Entry {
            int key;
            void (*run)();
        };
        static const Entry kDispatch[] = {
            {'A', keyboard_banger},  {'B', abc_song},        {'C', say_alphabet},
            {'D', talking_keyboard}, {'E', find_the_letter}, {'F', see_and_spell},
            {'G', spelling_test},    {'H', easy_draw},       {'I', adult_control},
        };
        for (int i = 0; i < 9; ++i) {
            if (menu_key == kDispatch[i].key || (i == 0 && menu_key == 1)) {
                menu_pos = static_cast<float>(i);
                acknowledge_choice();
                kDispatch[i].run();
                break;
            }
        }
        if (menu_key >= 'A' && menu_key <= 'I') {
            draw_menu_screen();
        } else if (menu_key != 27 && voice_on == 1) {
            say_from_banger("menuletter");
        }
        if (menu_key == 27) confirm_exit();
        flush_keys();
    }
}

void say_goodbye_and_close() {
    menu_pos = 9;
    acknowledge_choice();
    // The goodbye is said whether or not the voice is switched on.
    speech_open("banger.slb");
    speech_say("bye");
    delay(800);
    closegraph();
    para_free(speech_buffer1);
    para_free(speech_buffer2);
    speech_buffer1 = speech_buffer2 = nullptr;
    std::free(exit_image);
    exit_image = nullptr;
    flush_keys();
    speech_close();
}

}  // namespace

int letravox_main() {
    start_up();
    run_menu();
    say_goodbye_and_close();
    return 0;
}
