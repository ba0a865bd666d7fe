// SPDX-License-Identifier: GPL-3.0-or-later
// The recording screen's saving: each library a kept or dropped recording goes into, saved at
// once and noted in the trace; the rest as the screen is left; and the way back to the default
// voice, on the screen (Del) and without one (--reset).
#include <cstdio>
#include <string>
#include <vector>

#include "platform/catalogue.hpp"
#include "platform/charset.hpp"
#include "platform/dosrt.hpp"
#include "platform/stop.hpp"
#include "platform/trace.hpp"
#include "record/record_internal.hpp"

namespace recscreen {

namespace {

// Saves one library and notes in the trace where it went and what it holds.
std::string save_library_traced(int lib) {
    const std::string err = record_save_library(lib);
    trace_event("record_save",
                {{"library", record_library_names[lib]},
                 {"path", record_libraries[lib].saved_path},
                 {"own", static_cast<unsigned long>(record_libraries[lib].own.size())},
                 {"error", err}});
    return err;
}

}  // namespace

// Saves every library a changed item goes into; false, with the message shown, on failure.
bool save_item_libraries(const RecordItem& item) {
    FinishBeforeStop saving;  // a stop meanwhile leaves every library of the item saved
    bool ok = true;
    for (size_t i = 0; i < item.targets.size(); ++i) {
        const int lib = item.targets[i].library;
        bool done = false;
        for (size_t j = 0; j < i; ++j) done |= item.targets[j].library == lib;
        if (done) continue;
        const std::string err = save_library_traced(lib);
        if (!err.empty()) {
            record_libraries[lib].stale = true;
            show_message(tr("NOT SAVED: ") + charset::from_utf8(err), 12);
            ok = false;
        }
    }
    return ok;
}

void save_stale() {
    for (int lib = 0; lib < RECORD_LIBRARIES; ++lib) {
        if (!record_libraries[lib].stale) continue;
        const std::string err = save_library_traced(lib);
        if (!err.empty())
            dos::printf(tr_utf8("letravox: %s not saved: %s\n"), record_library_names[lib],
                        err.c_str());
    }
}

void reset_voice() {
    if (!ask(tr("BACK TO THE DEFAULT VOICE? EVERY RECORDING OF YOURS IS REMOVED. Y/N"))) {
        show_message(tr("NOTHING WAS REMOVED."), 7);
        return;
    }
    if (!ask(tr("ARE YOU SURE? PRESS Y ONCE MORE TO REMOVE ALL YOUR RECORDINGS."))) {
        show_message(tr("NOTHING WAS REMOVED."), 7);
        return;
    }
    std::vector<std::string> removed;
    const std::string err = record_reset(removed);
    trace_event("record_reset",
                {{"removed", static_cast<unsigned long>(removed.size())}, {"error", err}});
    go_to(record_pos);
    if (!err.empty())
        show_message(tr("NOT ALL COULD BE REMOVED: ") + charset::from_utf8(err), 12);
    else
        show_message(tr("THE DEFAULT VOICE IS BACK."), 10);
}

}  // namespace recscreen

int record_voice_reset(bool all) {
    std::vector<std::string> removed, kept;
    const std::string err = record_reset(removed, kept, all);
    for (const std::string& p : removed) std::printf(tr_utf8("removed %s\n"), p.c_str());
    for (const std::string& p : kept)
        std::printf(tr_utf8("kept %s: made or changed by hand (--reset --all removes it)\n"),
                    p.c_str());
    if (!err.empty()) {
        std::fprintf(stderr, tr_utf8("letravox: %s"), err.c_str());
        return 1;
    }
    std::printf("%s\n", removed.empty()
                            ? tr_utf8("letravox: the default voice is in use; nothing to remove")
                            : tr_utf8("letravox: the default voice is back"));
    return 0;
}
