// SPDX-License-Identifier: GPL-3.0-or-later
// Writing speech libraries.
//
// Every packing works on the recording's maximal runs of equal bytes: a run long enough to pay
// for its run code is written as runs of at most 255 (the count is one byte), the rest as the
// bytes themselves.
#include "voice/slb_writer.hpp"
#include "platform/stop.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>

#include "platform/catalogue.hpp"
#include "platform/files.hpp"

namespace {

struct Run {
    uint8_t value;
    size_t length;
};

std::vector<Run> runs_of(const std::vector<uint8_t>& bits) {
    std::vector<Run> runs;
    for (size_t i = 0; i < bits.size();) {
        size_t j = i + 1;
        while (j < bits.size() && bits[j] == bits[i]) ++j;
        runs.push_back({bits[i], j - i});
        i = j;
    }
    return runs;
}

// One step of the packed stream: a plain byte, or `count` copies of `value` as a run code.
struct Token {
    bool run;
    uint8_t value;
    uint8_t count;
};

// Splits a run into run codes of up to 255 and plain bytes: a remainder shorter than
// `min_run` costs less (or no more) as plain bytes than as one more run code.
void tokenise_run(const Run& r, size_t min_run, bool force_run, std::vector<Token>& out) {
    size_t left = r.length;
    while (left >= 255) {
        out.push_back({true, r.value, 255});
        left -= 255;
    }
    if (left == 0) return;
    if (force_run || left >= min_run) {
        out.push_back({true, r.value, static_cast<uint8_t>(left)});
    } else {
        for (size_t k = 0; k < left; ++k) out.push_back({false, r.value, 1});
    }
}

// The tokens of a whole recording, for run codes that pay from `min_run` bytes on.
std::vector<Token> tokens_for(const std::vector<Run>& runs, size_t min_run) {
    std::vector<Token> tokens;
    for (const Run& r : runs) tokenise_run(r, min_run, false, tokens);
    return tokens;
}

void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// A run of the escape byte itself must always go as a run code, since a plain copy of it
// would be read as an escape.
size_t single_escape_run_cost(const Run& r, bool is_escape) {
    size_t full = r.length / 255, rest = r.length % 255;
    if (is_escape) return 3 * (full + (rest ? 1 : 0));
    return 3 * full + (rest == 0 ? 0 : rest < 4 ? rest : 3);
}

// The temporary file of the library being written, for whoever ends the process on a signal
// to remove (slb_write_remove_in_progress). The path is written only while the flag is down.
char g_temporary[4096];
std::atomic<int> g_temporary_live{0};
static_assert(std::atomic<int>::is_always_lock_free, "the flag is read in signal handlers");

// Called by the file writer with every signal blocked; the length is checked before. Inside
// the program a second signal ends the process from the signal thread, not from a handler:
// it removes the file it was told of.
void temporary_made(const char* path) {
    std::memcpy(g_temporary, path, std::strlen(path) + 1);
    g_temporary_live.store(1);
    stop_set_cleanup_path(g_temporary);
}
void temporary_remove() {
    slb_write_remove_in_progress();
    stop_set_cleanup_path(nullptr);
}
// The file has its name: nothing to remove any more.
void temporary_renamed() {
    g_temporary_live.store(0);
    stop_set_cleanup_path(nullptr);
}
constexpr TemporaryFileWatch kWatch = {temporary_made, temporary_remove, temporary_renamed};

}  // namespace

SlbPacked pack_method0(const std::vector<uint8_t>& bits) {
    return {SLB_METHOD_STORED, bits};
}

bool pack_method1(const std::vector<uint8_t>& bits, SlbPacked& out) {
    out = {SLB_METHOD_HIGH_BIT_RUNS, {}};
    for (uint8_t b : bits)
        if (b >= 0x80) return false;
    // A run code is two bytes: runs of three or more pay for it.
    for (const Run& r : runs_of(bits)) {
        std::vector<Token> tokens;
        tokenise_run(r, 3, false, tokens);
        for (const Token& t : tokens) {
            if (t.run) {
                out.bytes.push_back(static_cast<uint8_t>(0x80 | t.value));
                out.bytes.push_back(t.count);
            } else {
                out.bytes.push_back(t.value);
            }
        }
    }
    return true;
}

SlbPacked pack_method2_with(const std::vector<uint8_t>& bits, uint8_t first, uint8_t second) {
    SlbPacked out{SLB_METHOD_ESCAPE_RUNS, {first, second}};
    const std::vector<Run> runs = runs_of(bits);
    if (second == 0) {
        // One-byte escape: a run code is three bytes, so runs of four or more pay for it.
        for (const Run& r : runs) {
            std::vector<Token> tokens;
            tokenise_run(r, 4, r.value == first, tokens);
            for (const Token& t : tokens) {
                if (t.run) {
                    out.bytes.insert(out.bytes.end(), {first, t.count, t.value});
                } else {
                    out.bytes.push_back(t.value);
                }
            }
        }
        return out;
    }
    // Two-byte escape: a run code is four bytes. A plain `second` right after a plain `first`
    // would read as the escape, so that byte goes as a run of one instead.
    bool last_plain_first = false;
    for (const Token& t : tokens_for(runs, 5)) {
        if (t.run || (last_plain_first && t.value == second)) {
            out.bytes.insert(out.bytes.end(), {first, second, t.count, t.value});
            last_plain_first = false;
        } else {
            out.bytes.push_back(t.value);
            last_plain_first = t.value == first;
        }
    }
    return out;
}

SlbPacked pack_method2(const std::vector<uint8_t>& bits) {
    const std::vector<Run> runs = runs_of(bits);

    // The best one-byte escape, costed exactly from the runs.
    size_t base = 0;
    std::array<size_t, 256> extra{};
    for (const Run& r : runs) {
        size_t plain = single_escape_run_cost(r, false);
        base += plain;
        extra[r.value] += single_escape_run_cost(r, true) - plain;
    }
    size_t best_single = 0;
    for (size_t e = 1; e < 256; ++e)
        if (extra[e] < extra[best_single]) best_single = e;
    const size_t single_cost = 2 + base + extra[best_single];

    // The best two-byte escape: the tokens are the same for every pair, and each plain
    // `first` followed by a plain `second` costs a run code of one (3 bytes more). Pairs of
    // equal bytes are left out: there a plain first byte before a run code would clash too.
    const std::vector<Token> tokens = tokens_for(runs, 5);
    size_t pair_base = 2;
    for (const Token& t : tokens) pair_base += t.run ? 4 : 1;
    std::vector<uint32_t> clashes(65536, 0);
    for (size_t i = 1; i < tokens.size(); ++i)
        if (!tokens[i - 1].run && !tokens[i].run)
            ++clashes[tokens[i - 1].value * 256u + tokens[i].value];
    size_t best_pair = 0;
    bool have_pair = false;
    for (size_t p = 0; p < 65536; ++p) {
        size_t a = p >> 8, b = p & 0xFF;
        if (b == 0 || a == b) continue;
        if (!have_pair || clashes[p] < clashes[best_pair]) {
            best_pair = p;
            have_pair = true;
        }
    }
    const size_t pair_cost = pair_base + 3 * size_t{clashes[best_pair]};

    if (pair_cost < single_cost)
        return pack_method2_with(bits, static_cast<uint8_t>(best_pair >> 8),
                                 static_cast<uint8_t>(best_pair & 0xFF));
    return pack_method2_with(bits, static_cast<uint8_t>(best_single), 0);
}

SlbPacked pack_smallest(const std::vector<uint8_t>& bits) {
    SlbPacked best = pack_method0(bits);
    SlbPacked m1;
    if (pack_method1(bits, m1) && m1.bytes.size() < best.bytes.size()) best = std::move(m1);
    SlbPacked m2 = pack_method2(bits);
    if (m2.bytes.size() < best.bytes.size()) best = std::move(m2);
    return best;
}

std::string slb_normalise_key(const std::string& key) {
    std::string k = key;
    for (char& c : k) c = slb_key_char(c);
    return k;
}

namespace {

// Checks every entry and packs its recording; "" or why the library cannot be written.
std::string pack_entries(const std::vector<SlbEntry>& entries, std::vector<SlbPacked>& packed) {
    std::set<std::string> seen;
    for (const SlbEntry& e : entries) {
        const std::string key = slb_normalise_key(e.key);
        if (key.empty()) return tr_utf8("an entry has an empty key");
        if (key.find('\0') != std::string::npos)
            return tr_format(tr_utf8("key \"%s\" holds a zero byte"), key.c_str());
        if (key.size() > SLB_KEY_MAX)
            return tr_format(tr_utf8("key \"%s\" is %zu characters long; the program compares only "
                                     "the first %zu, so it could never be found"),
                             key.c_str(), key.size(), static_cast<size_t>(SLB_KEY_MAX));
        if (!seen.insert(key).second)
            return tr_format(
                tr_utf8("key \"%s\" comes twice (keys are the same without regard to case)"),
                key.c_str());
        if (e.bits.size() > SPEECH_BUFFER_SIZE) {
            char secs[32];
            std::snprintf(secs, sizeof secs, "%.1f",
                          static_cast<double>(e.bits.size()) * 8 / SPEAKER_SAMPLE_RATE);
            return tr_format(tr_utf8("key \"%s\": the recording is %s s, %zu bytes; at most %zu "
                                     "bytes (about 31.6 s) fit"),
                             key.c_str(), secs, e.bits.size(),
                             static_cast<size_t>(SPEECH_BUFFER_SIZE));
        }
        packed.push_back(pack_smallest(e.bits));
        if (packed.back().bytes.size() > SPEECH_BUFFER_SIZE)
            return tr_format(
                tr_utf8("key \"%s\": the packed recording is %zu bytes; at most %zu fit"),
                key.c_str(), packed.back().bytes.size(), static_cast<size_t>(SPEECH_BUFFER_SIZE));
    }
    return "";
}

// The header, the items one after the other, then the directory to the end of the file.
std::vector<uint8_t> lay_out(const std::vector<SlbEntry>& entries,
                             const std::vector<SlbPacked>& packed) {
    std::vector<uint8_t> file(SLB_SIGNATURE, SLB_SIGNATURE + SLB_SIGNATURE_SIZE);
    put32(file, 0);  // the directory's offset, filled in below
    std::vector<uint32_t> offsets;
    for (size_t i = 0; i < entries.size(); ++i) {
        offsets.push_back(static_cast<uint32_t>(file.size()));
        // The item header's first four and last two bytes are not read by the program; they
        // are written as zeros.
        put32(file, 0);
        file.insert(file.end(), SLB_ITEM_MARKER, SLB_ITEM_MARKER + 2);
        file.push_back(SLB_KIND_RECORDING);
        file.push_back(packed[i].method);
        put16(file, static_cast<uint32_t>(packed[i].bytes.size()));
        put16(file, 0);
        file.insert(file.end(), packed[i].bytes.begin(), packed[i].bytes.end());
    }
    const auto dir_offset = static_cast<uint32_t>(file.size());
    for (size_t k = 0; k < 4; ++k)
        file[SLB_DIRECTORY_OFFSET_AT + k] = static_cast<uint8_t>(dir_offset >> (8 * k));
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::string key = slb_normalise_key(entries[i].key);
        file.insert(file.end(), SLB_ENTRY_MARKER, SLB_ENTRY_MARKER + 2);
        file.push_back(static_cast<uint8_t>(key.size()));
        file.insert(file.end(), key.begin(), key.end());
        put32(file, offsets[i]);
    }
    return file;
}

// Puts `bytes` in the file at `path` through a temporary file beside it; "" or the message.
std::string write_replacing(const std::string& path, const std::vector<uint8_t>& bytes) {
    // The rename replaces whatever the name stands for: only a regular file (an earlier
    // library) or a new name is written, never a device, a FIFO or a folder.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        return tr_format(tr_utf8("%s is not a regular file; a library is written only as a new "
                                 "file or over an earlier one"),
                         path.c_str());
    // The temporary file's name must fit where a signal's handler finds it.
    if (path.size() + sizeof ".XXXXXX" > sizeof g_temporary)
        return tr_format(tr_utf8("cannot write beside %s: %s"), path.c_str(),
                         std::strerror(ENAMETOOLONG));
    // mkstemp makes the file private; a library is an ordinary readable file.
    AtomicWrite how;
    how.mode = 0644;
    how.watch = &kWatch;
    std::string error;
    write_file_atomically(path, bytes, error, how);
    return error;
}

}  // namespace

std::string slb_write_library(const std::string& path, const std::vector<SlbEntry>& entries,
                              std::vector<SlbEntryInfo>* info) {
    // Everything is checked and packed before the file is touched.
    std::vector<SlbPacked> packed;
    std::string error = pack_entries(entries, packed);
    if (!error.empty()) return error;
    error = write_replacing(path, lay_out(entries, packed));
    if (!error.empty()) return error;
    if (info) {
        info->clear();
        for (size_t i = 0; i < entries.size(); ++i)
            info->push_back({slb_normalise_key(entries[i].key), packed[i].method,
                             packed[i].bytes.size(), entries[i].bits.size()});
    }
    return "";
}

const char* slb_write_in_progress() {
    return g_temporary_live.load() ? g_temporary : nullptr;
}

bool slb_write_remove_in_progress() {
    if (!g_temporary_live.exchange(0)) return false;
    ::unlink(g_temporary);
    return true;
}
