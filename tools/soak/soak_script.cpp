// SPDX-License-Identifier: GPL-3.0-or-later
#include "soak/soak_script.hpp"

#include <algorithm>
#include <random>
#include <string>

namespace {

// Where a random key may be typed.
enum class KeySet {
    Activity,  // inside an activity: anything but Esc, which is the only key that leaves one
    Menu,      // where the main menu may read it: no menu letter, no Ctrl+A, no Esc
};

class Generator {
  public:
    Generator(uint32_t seed, int max_x, int max_y) : rng_(seed), max_x_(max_x), max_y_(max_y) {}

    SoakPlan plan;

    void run(long long virtual_ms) {
        // The greeting, then one menu item after another until the waits add up.
        idle();
        while (plan.waited_ms < virtual_ms) {
            menu_dallying();
            int item = static_cast<int>(below(17));
            // Adult control turns the voice or the rewards off and on; it comes less often.
            if (item >= 8) item = item == 16 ? 8 : item - 8;
            play(item);
            plan.sessions[static_cast<size_t>(item)] += 1;
        }
        // Leave through the exit question: a run that ends this way, at the end of the script,
        // was at the main menu when the script said so.
        idle();
        key("<Esc>");
        idle();
        key("Y");
        plan.esc_yes += 1;
    }

  private:
    std::mt19937 rng_;
    int max_x_, max_y_;
    int mouse_x_ = 320, mouse_y_ = 175;
    bool entered_by_ctrl_a_ = false;

    uint32_t below(uint32_t n) { return static_cast<uint32_t>(rng_() % n); }
    long long between(long long lo, long long hi) {
        return lo + static_cast<long long>(rng_() % static_cast<uint32_t>(hi - lo + 1));
    }
    bool chance(int percent) { return below(100) < static_cast<uint32_t>(percent); }

    void put(const std::string& s) { plan.script += s; }
    void idle() { put("<idle>"); }
    void key(const std::string& k) {
        put(k);
        plan.keys += 1;
    }
    void wait(long long ms) {
        put("<wait " + std::to_string(ms) + ">");
        plan.waited_ms += ms;
    }
    void newline() { put("\n"); }

    // A key as a child at a keyboard might press it: letters of both cases, digits, signs,
    // function and arrow keys, Ctrl+letters, and codes of the PC's upper half.
    std::string any_key() {
        uint32_t r = below(100);
        if (r < 35) return std::string(1, static_cast<char>('A' + below(26)));
        if (r < 55) return std::string(1, static_cast<char>('a' + below(26)));
        if (r < 65) return std::string(1, static_cast<char>('0' + below(10)));
        if (r < 75) {
            static const char* kExtended[] = {
                "<F1>",   "<F2>",  "<F3>",   "<F4>",   "<F5>",  "<F6>",   "<F7>",   "<F8>",
                "<F9>",   "<F10>", "<F11>",  "<F12>",  "<Up>",  "<Down>", "<Left>", "<Right>",
                "<Home>", "<End>", "<PgUp>", "<PgDn>", "<Ins>", "<Del>"};
            return kExtended[below(sizeof kExtended / sizeof kExtended[0])];
        }
        if (r < 82) {
            static const char* kEditing[] = {"<Space>", " ", "<Enter>", "<Tab>", "<Backspace>"};
            return kEditing[below(5)];
        }
        if (r < 88) {
            static const std::string kSigns = "!\"#$%&'()*+,-./:;=>?@[\\]^_`{|}~";
            if (chance(10)) return "<lt>";
            return std::string(1, kSigns[below(static_cast<uint32_t>(kSigns.size()))]);
        }
        if (r < 94) return std::string("<Ctrl-") + static_cast<char>('A' + below(26)) + ">";
        if (r < 99) return "<code " + std::to_string(128 + below(128)) + ">";
        return "<code " + std::to_string(below(32)) + ">";
    }

    static bool leaves_activity(const std::string& k) { return k == "<code 27>"; }
    // The menu letters of both cases, Ctrl+A and Esc, however they are typed.
    static bool menu_reads_as_choice(const std::string& k) {
        int code = -1;
        if (k.size() == 1) code = static_cast<unsigned char>(k[0]);
        if (k == "<Ctrl-A>") code = 1;
        if (k.rfind("<code ", 0) == 0) code = std::stoi(k.substr(6));
        return code == 1 || code == 27 || (code >= 'A' && code <= 'I') ||
               (code >= 'a' && code <= 'i');
    }

    std::string random_key(KeySet set) {
        for (;;) {
            std::string k = any_key();
            if (leaves_activity(k)) continue;
            if (set == KeySet::Menu && menu_reads_as_choice(k)) continue;
            return k;
        }
    }

    // Hundreds of keys a second for a moment; most of them find the 15-key buffer full.
    void storm(KeySet set) {
        long n = static_cast<long>(between(100, 400));
        for (long i = 0; i < n; ++i) {
            wait(between(2, 8));
            key(random_key(set));
        }
        plan.storms += 1;
    }

    // The pause before the next key: mostly a child's pace, now and then a long look.
    long long gap() {
        uint32_t r = below(100);
        if (r < 55) return between(100, 2000);
        if (r < 88) return between(2000, 10000);
        return between(10000, 60000);
    }

    // Random keys for about `ms` of virtual time.
    void filler(KeySet set, long long ms) {
        long long spent = 0;
        while (spent < ms) {
            if (chance(2)) {
                storm(set);
                spent += 2000;
                continue;
            }
            long long g = gap();
            wait(g);
            key(random_key(set));
            spent += g;
        }
        newline();
    }

    // At the main menu before a choice: wrong keys, a storm of them, Esc answered otherwise
    // than Y. Each key after an <idle>, since the menu drops keys typed ahead.
    void menu_dallying() {
        if (chance(20)) {
            for (long n = static_cast<long>(between(1, 3)); n > 0; --n) {
                idle();
                wait(between(0, 3000));
                key(random_key(KeySet::Menu));
            }
        }
        if (chance(4)) storm(KeySet::Menu);
        if (chance(10)) answer_exit_question_not_yes();
        newline();
    }

    // Esc at a screen that asks, answered N or otherwise; Ctrl+Y shows the keyboard hint and
    // takes one more key. Every answer keeps the program where it was, except that Ctrl+Y
    // leaves an activity that asked (it counts as Esc there).
    void answer_exit_question_not_yes(bool allow_ctrl_y = true) {
        idle();
        key("<Esc>");
        idle();
        wait(between(0, 4000));
        uint32_t r = below(10);
        if (r < 5) {
            key(chance(50) ? "N" : "n");
        } else if (r < 9 || !allow_ctrl_y) {
            static const char* kOthers[] = {"<Space>", "<Enter>", "x", "0", "<Backspace>", "Z"};
            key(kOthers[below(6)]);
        } else {
            key("<Ctrl-Y>");
            idle();
            key(random_key(KeySet::Menu));
        }
        plan.esc_no += 1;
    }

    void answer_yes() {
        idle();
        wait(between(0, 3000));
        key(chance(50) ? "Y" : "y");
        plan.esc_yes += 1;
    }

    void choose(char letter) {
        idle();
        wait(between(0, 4000));
        entered_by_ctrl_a_ = false;
        if (letter == 'A' && chance(20)) {
            key("<Ctrl-A>");
            entered_by_ctrl_a_ = true;
        } else {
            key(std::string(1, chance(75) ? letter : static_cast<char>(letter + 32)));
        }
    }

    // Back at the main menu: its screen, unless the keyboard banger was started with Ctrl+A,
    // after which the banger's last screen stays up.
    void check_menu() {
        idle();
        if (!entered_by_ctrl_a_) {
            put("<shot menu-" + std::to_string(plan.menu_checks) + ">");
            plan.menu_checks += 1;
        }
        newline();
    }

    long long session_length() { return between(30000, 300000); }

    void play(int item) {
        switch (item) {
            case 0:
                keyboard_banger();
                break;
            case 1:
                abc_song();
                break;
            case 2:
                say_alphabet();
                break;
            case 3:
                talking_keyboard();
                break;
            case 4:
            case 5:
            case 6:
                // Find the letter, see and spell, the spelling test: Esc leaves without a
                // question, and it is read at the activity's next prompt.
                choose(static_cast<char>('A' + item));
                filler(KeySet::Activity, session_length());
                idle();
                key("<Esc>");
                break;
            case 7:
                easy_draw();
                break;
            default:
                adult_control();
                break;
        }
        check_menu();
    }

    // The banger never waits for a key outside its exit question. An Esc read during a burst or
    // a closing figure asks the question; one left over at the end of a turn leaves without it.
    // Y therefore always ends at the menu (the menu takes a Y as a wrong key). An answer other
    // than Y is given only to an Esc typed into the first burst, which is certain to ask: two
    // seconds after the choice, the "THANKYOU" (under a second) is over and the first burst,
    // which lasts several seconds, is running.
    void keyboard_banger() {
        choose('A');
        if (chance(30)) {
            wait(2000);
            key("<Esc>");
            idle();
            key(chance(50) ? "N" : "n");
            plan.esc_no += 1;
        }
        filler(KeySet::Activity, session_length());
        // An Esc typed while other keys wait can be swallowed with them (the first burst steps
        // drop every key after the one they read). Twenty seconds after the last key, the next
        // burst has emptied the buffer, and a lone Esc is always read.
        wait(between(20000, 40000));
        key("<Esc>");
        answer_yes();
    }

    // The song plays, then one key ends it (Space repeats the song once first). A key typed
    // during the song can already be that key, so everything typed here is harmless to the
    // menu as well.
    void abc_song() {
        choose('B');
        if (chance(50)) filler(KeySet::Menu, between(1000, 30000));
        idle();
        wait(between(0, 5000));
        key(chance(30) ? "<Space>" : random_key(KeySet::Menu));
    }

    // A session of random keys in an activity that asks the exit question on Esc, now and
    // then answered with something other than Y.
    void play_with_questions() {
        long long length = session_length();
        while (length > 0) {
            long long part = std::min(length, between(20000, 120000));
            filler(KeySet::Activity, part);
            length -= part;
            if (length > 0 && chance(40)) answer_exit_question_not_yes(false);
        }
    }

    // Say the alphabet waits at "PRESS ANY KEY" and at the exit question only.
    void say_alphabet() {
        choose('C');
        play_with_questions();
        idle();
        key("<Esc>");
        if (chance(15)) {
            // Ctrl+Y leaves as Esc does, after the keyboard hint and one more key.
            idle();
            key("<Ctrl-Y>");
            idle();
            key(random_key(KeySet::Menu));
            plan.esc_no += 1;
        } else {
            answer_yes();
        }
    }

    // The talking keyboard: its first key starts the game (Esc there leaves at once); later an
    // Esc read during a fly-out asks the question.
    void talking_keyboard() {
        choose('D');
        idle();
        if (chance(8)) {
            key("<Esc>");
            return;
        }
        key(random_key(KeySet::Activity));
        play_with_questions();
        idle();
        key("<Esc>");
        answer_yes();
    }

    void mouse_to(int x, int y) {
        mouse_x_ = x;
        mouse_y_ = y;
        put("<move " + std::to_string(x) + " " + std::to_string(y) + ">");
        plan.mouse_steps += 1;
    }
    void button(const char* change) {
        put(change);
        plan.mouse_steps += 1;
    }

    // A wandering pointer; now and then it is pushed past the screen's edge, which the driver's
    // limits must hold.
    void wander(int steps) {
        for (int i = 0; i < steps; ++i) {
            wait(between(5, 60));
            int x = mouse_x_ + static_cast<int>(between(-40, 40));
            int y = mouse_y_ + static_cast<int>(between(-30, 30));
            if (chance(3)) x = chance(50) ? -static_cast<int>(between(1, 200)) : max_x_ + 200;
            if (chance(3)) y = chance(50) ? -static_cast<int>(between(1, 200)) : max_y_ + 200;
            if (x < -200 || x > max_x_ + 200) x = max_x_ / 2;
            if (y < -200 || y > max_y_ + 200) y = max_y_ / 2;
            mouse_to(x, y);
        }
    }

    void stroke() {
        uint32_t r = below(10);
        if (r < 6) {
            button("<down L>");
            wander(static_cast<int>(between(2, 80)));
            button("<up L>");
        } else if (r < 8) {
            button("<down R>");
            wait(between(20, 400));
            if (chance(30)) wander(static_cast<int>(between(1, 10)));
            button("<up R>");
        } else {
            // Both buttons: the background steps, and drawing with both held is "wild".
            button("<down L>");
            button("<down R>");
            wander(static_cast<int>(between(1, 40)));
            button("<up R>");
            button("<up L>");
        }
        wander(static_cast<int>(between(0, 20)));
    }

    void easy_draw() {
        choose('H');
        long long length = session_length();
        long long start = plan.waited_ms;
        while (plan.waited_ms - start < length) {
            uint32_t r = below(100);
            if (r < 70) {
                wait(gap() / 4);
                stroke();
            } else if (r < 78) {
                wait(gap());
                key(chance(50) ? "E" : "e");
            } else if (r < 98) {
                wait(gap());
                key(random_key(KeySet::Activity));
            } else {
                storm(KeySet::Activity);
            }
        }
        newline();
        idle();
        key("<Esc>");
    }

    // Adult control: S flips the voice, K the rewards, any other key just leaves.
    void adult_control() {
        choose('I');
        idle();
        wait(between(500, 20000));
        uint32_t r = below(10);
        key(r < 4 ? "S" : r < 7 ? "K" : random_key(KeySet::Menu));
    }
};

}  // namespace

SoakPlan make_soak_script(uint32_t seed, long long virtual_ms, int max_x, int max_y) {
    Generator g(seed, max_x, max_y);
    g.run(virtual_ms);
    return std::move(g.plan);
}
