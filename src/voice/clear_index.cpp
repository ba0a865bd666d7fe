// SPDX-License-Identifier: GPL-3.0-or-later
// The companion's index: text in the stream's comment,
//   letravox-clear 1
//   COUNT
//   KEY NBYTES OFFSET FRAMES      (COUNT lines; KEY in hex, since a key may be any byte)
#include "voice/clear_index.hpp"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <sstream>

#include "platform/catalogue.hpp"
#include "platform/datafiles.hpp"
#include "voice/clear_sound.hpp"
#include "voice/slb_format.hpp"

namespace {

// No library holds more items than its directory can name.
constexpr size_t kMaxEntries = 65535;

// Takes small hex digits only: "4a" gives 4 * 16 + 10 = 74, while "4A" is refused. An empty string
// decodes to an empty key and succeeds, so the caller has to refuse that itself.
bool unhex(const std::string& s, std::string& out) {
    if (s.size() % 2) return false;
    out.clear();
    auto v = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    for (size_t i = 0; i < s.size(); i += 2) {
        int hi = v(s[i]), lo = v(s[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out += static_cast<char>(hi * 16 + lo);
    }
    return true;
}

// Cut to the key limit first, then mapped byte by byte. Only the key being looked for goes through
// this; the index's keys are compared as they stand.
std::string normalised(const std::string& key) {
    std::string k = key.substr(0, std::min<size_t>(key.size(), SLB_KEY_MAX));
    for (char& c : k) c = slb_key_char(c);
    return k;
}

// Low byte first: 01 02 00 00 reads as 1 + 2 * 256 = 513. Each byte is widened before its shift,
// so a high top byte never lands in an int's sign bit.
uint32_t le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

std::string clear_index_parse(const std::string& comment, size_t total_frames,
                              std::vector<ClearIndexEntry>& out) {
    out.clear();
    std::istringstream in(comment);
    std::string line;
    if (!std::getline(in, line) || line != CLEAR_INDEX_MAGIC) return tr_utf8("no index");
    size_t count = 0;
    if (!(in >> count) || count > kMaxEntries) return tr_utf8("a damaged index");
    for (size_t i = 0; i < count; ++i) {
        std::string hexkey;
        ClearIndexEntry e;
        // The offset is checked before it is subtracted, so the difference cannot wrap. With 1000
        // frames in all and an offset of 900, 100 frames pass and 101 are refused.
        if (!(in >> hexkey >> e.nbytes >> e.offset >> e.frames) || !unhex(hexkey, e.key) ||
            e.key.empty() || e.key.size() > SLB_KEY_MAX || e.nbytes > SPEECH_BUFFER_SIZE ||
            e.frames != clear_frames_for(e.nbytes) || e.offset > total_frames ||
            e.frames > total_frames - e.offset) {
            // Entries already accepted go too: a caller gets the whole index or none of it.
            out.clear();
            return tr_utf8("a damaged index");
        }
        out.push_back(e);
    }
    return "";
}

// The first of two equal keys wins. The result points into `entries`, so it holds only while that
// vector is left unchanged.
const ClearIndexEntry* clear_index_find(const std::vector<ClearIndexEntry>& entries,
                                        const std::string& key) {
    const std::string k = normalised(key);
    for (const ClearIndexEntry& e : entries)
        if (e.key == k) return &e;
    return nullptr;
}

std::string clear_ogg_comment(const uint8_t* data, size_t size, std::string& comment) {
    comment.clear();
    // The stream's first two packets, OpusHead and OpusTags, from its pages' segments.
    std::vector<std::string> packets(1);
    uint32_t serial = 0;
    size_t pos = 0;
    // The last element is the packet still being filled, so three elements mean that two are
    // complete.
    while (packets.size() < 3) {
        // `pos` only moves past pages found to fit, so `size - pos` cannot wrap.
        if (size - pos < 27 || std::memcmp(data + pos, "OggS", 4) != 0)
            return tr_utf8("not an Ogg stream, or one cut short");
        const uint32_t page_serial = le32(data + pos + 14);
        const size_t nsegs = data[pos + 26];
        if (size - pos - 27 < nsegs) return tr_utf8("an Ogg stream cut short");
        const uint8_t* lacing = data + pos + 27;
        size_t body = pos + 27 + nsegs, total = 0;
        for (size_t i = 0; i < nsegs; ++i) total += lacing[i];
        if (size - body < total) return tr_utf8("an Ogg stream cut short");
        // The first page chooses the stream; pages with another serial number are stepped over
        // whole.
        if (pos == 0) serial = page_serial;
        if (page_serial == serial) {
            for (size_t i = 0; i < nsegs && packets.size() < 3; ++i) {
                packets.back().append(reinterpret_cast<const char*>(data + body), lacing[i]);
                body += lacing[i];
                // A segment of 255 bytes means the packet goes on, on the next page if need be:
                // 300 bytes are stored as 255 + 45, and exactly 255 as 255 + 0.
                if (lacing[i] < 255) packets.emplace_back();
            }
        }
        // Counted from `total`, since `body` stops short when the third packet begins or the page
        // is skipped.
        pos += 27 + nsegs + total;
    }
    if (packets[0].compare(0, 8, "OpusHead") != 0) return tr_utf8("not an Opus stream");
    const std::string& tags = packets[1];
    if (tags.size() < 16 || tags.compare(0, 8, "OpusTags") != 0) return tr_utf8("no tags");
    const auto* t = reinterpret_cast<const uint8_t*>(tags.data());
    size_t at = 8;
    auto take32 = [&](uint32_t& v) {
        if (tags.size() - at < 4) return false;
        v = le32(t + at);
        at += 4;
        return true;
    };
    uint32_t vendor = 0, count = 0;
    if (!take32(vendor) || tags.size() - at < vendor) return tr_utf8("damaged tags");
    at += vendor;
    if (!take32(count)) return tr_utf8("damaged tags");
    // A huge count does no harm: each field needs at least its four length bytes, so the data runs
    // out first.
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t n = 0;
        if (!take32(n) || tags.size() - at < n) return tr_utf8("damaged tags");
        const std::string field = tags.substr(at, n);
        at += n;
        const size_t eq = field.find('=');
        if (eq == std::string::npos) continue;
        std::string name = field.substr(0, eq);
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (name == "comment") {
            // Only the first '=' divides name from value; later ones, and line breaks, stay in the
            // text.
            comment = field.substr(eq + 1);
            return "";
        }
    }
    return tr_utf8("no index");
}

// "words.SLB" gives "words.clear.opus"; another ending is kept, and so is a bare ".slb", which has
// no stem.
std::string clear_companion_name(const std::string& library_file) {
    std::string stem = library_file;
    if (stem.size() > 4) {
        std::string ext = stem.substr(stem.size() - 4);
        for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (ext == ".slb") stem.resize(stem.size() - 4);
    }
    return stem + ".clear.opus";
}

std::string clear_companion_path(const std::string& library_path) {
    const size_t slash = library_path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : library_path.substr(0, slash);
    const std::string file =
        slash == std::string::npos ? library_path : library_path.substr(slash + 1);
    const std::string name = clear_companion_name(file);
    std::string found = data_find_in(dir.empty() ? "/" : dir, name);
    if (!found.empty()) return found;
    // Nothing was found, so this is the path where the companion would stand; a returned path does
    // not prove that the file exists.
    return (slash == std::string::npos ? std::string() : library_path.substr(0, slash + 1)) + name;
}
