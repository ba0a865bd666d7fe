// SPDX-License-Identifier: GPL-3.0-or-later
// Writes speech library files for tests, byte by byte, so that a test can also build the broken
// ones: a damaged directory, an item of another kind, a stored length that the file does not
// hold, names placed at any offset.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

class SlbWriter {
  public:
    // The 22-byte header; its directory offset is filled in by finish().
    explicit SlbWriter(const std::string& signature = std::string("Sonaweave Library\x1A", 18)) {
        bytes_ = signature;
        bytes_.append(4, '\0');
    }

    // Appends an item's 12-byte header and stored bytes; returns its offset. The header's
    // stored length is the size of `stored` unless `stored_length` says otherwise.
    uint32_t item(const std::string& stored, uint8_t method = 0, uint8_t kind = 1,
                  long stored_length = -1) {
        auto at = static_cast<uint32_t>(bytes_.size());
        bytes_ += item_bytes(stored, method, kind, stored_length);
        return at;
    }

    static std::string item_bytes(const std::string& stored, uint8_t method = 0, uint8_t kind = 1,
                                  long stored_length = -1) {
        std::string b("\x01\x02\x03\x04\xAA\x55", 6);
        b += static_cast<char>(kind);
        b += static_cast<char>(method);
        put16(b, stored_length < 0 ? stored.size() : static_cast<size_t>(stored_length));
        b += std::string("\x00\x00", 2);
        return b + stored;
    }

    // Raw bytes anywhere before the directory.
    uint32_t raw(const std::string& b) {
        auto at = static_cast<uint32_t>(bytes_.size());
        bytes_ += b;
        return at;
    }

    // A directory entry, written by finish() in the order given.
    void entry(const std::string& name, uint32_t item_offset) {
        entries_.emplace_back(name, item_offset);
    }

    // An item and the entry that names it.
    uint32_t add(const std::string& key, const std::string& stored, uint8_t method = 0) {
        uint32_t at = item(stored, method);
        entry(key, at);
        return at;
    }

    // The whole file: the items, then the directory, then `tail`. The header points at the
    // directory, or at `directory_offset` when one is given.
    std::string finish(const std::string& tail = "", long directory_offset = -1) const {
        std::string f = bytes_;
        auto dir = directory_offset < 0 ? static_cast<uint32_t>(f.size())
                                        : static_cast<uint32_t>(directory_offset);
        for (int i = 0; i < 4; ++i) f[18 + i] = static_cast<char>((dir >> (8 * i)) & 0xFF);
        for (const auto& [name, at] : entries_) f += entry_bytes(name, at);
        return f + tail;
    }

    // The bytes of one directory entry: marker, name length, name, item offset.
    static std::string entry_bytes(const std::string& name, uint32_t item_offset) {
        std::string e("\xBB\x55", 2);
        e += static_cast<char>(name.size());
        e += name;
        put16(e, item_offset & 0xFFFF);
        put16(e, item_offset >> 16);
        return e;
    }

    size_t size() const { return bytes_.size(); }

  private:
    static void put16(std::string& s, size_t v) {
        s += static_cast<char>(v & 0xFF);
        s += static_cast<char>((v >> 8) & 0xFF);
    }

    std::string bytes_;
    std::vector<std::pair<std::string, uint32_t>> entries_;
};

}  // namespace testsupport
