// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the speech module in-process on the headless platform, with buffers of the module's size
// followed by guard bytes that must stay untouched, and a folder for the library files that a
// test writes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/platform.hpp"
#include "speech/slb_internal.hpp"
#include "speech/speech.hpp"
#include "support/headless_run.hpp"
#include "support/slb_writer.hpp"

class SpeechTest : public testing::Test {
  protected:
    void SetUp() override { begin(); }

    void TearDown() override {
        for (const auto* b : {&packed, &play}) {
            for (size_t i = SPEECH_BUFFER_SIZE; i < b->size(); ++i) {
                ASSERT_EQ((*b)[i], kGuard) << "written past a buffer at " << i;
            }
        }
        slb_close();
        platform_end(0, "test");
    }

    // (Re)starts the platform with a key script and, when wanted, a trace file.
    void begin(const std::string& keys = "", bool traced = false) {
        PlatformConfig cfg;
        cfg.headless = true;
        cfg.keys = keys;
        cfg.data_dir = dir.path();
        if (traced) cfg.trace_file = dir.path() + "/trace.jsonl";
        ASSERT_TRUE(platform_begin(cfg));
        slb_close();
        slb_clear_key_stop();
        slb_params = SpeechParams{};
        slb_params.packed_seg = packed.data();
        slb_params.play_seg = play.data();
    }

    // Ends the platform run under way and starts another.
    void restart(const std::string& keys, bool traced = false) {
        platform_end(0, "test");
        begin(keys, traced);
    }

    // Ends a traced run and gives its events of the facade and the standard output, without
    // their times, which go to `times` when asked for; then starts a fresh run.
    std::vector<nlohmann::json> speech_trace(std::vector<double>* times = nullptr) {
        platform_end(0, "test");
        std::vector<nlohmann::json> events;
        std::ifstream in(dir.path() + "/trace.jsonl");
        for (std::string line; std::getline(in, line);) {
            nlohmann::json e = nlohmann::json::parse(line);
            std::string ev = e.value("ev", "");
            if (ev != "speech_open" && ev != "say" && ev != "speech_close" && ev != "stdout")
                continue;
            if (times) times->push_back(e.value("t", -1.0));
            e.erase("t");
            events.push_back(e);
        }
        begin();
        return events;
    }

    std::string write(const std::string& name, const std::string& bytes) {
        return dir.write(name, bytes);
    }

    int16_t open(const std::string& path) {
        name = path;
        slb_params.name_ptr = name.c_str();
        slb_open();
        return slb_params.result;
    }

    // Writes the library and opens it.
    int16_t open_library(const std::string& bytes) { return open(write("lib.slb", bytes)); }

    int16_t load(const std::string& key) {
        name = key;
        slb_params.name_ptr = name.c_str();
        slb_load_by_key();
        return slb_params.result;
    }

    int16_t load_number(uint16_t n) {
        slb_params.entry_number = n;
        slb_load_by_number();
        return slb_params.result;
    }

    // The recording in the play buffer.
    std::string played() const {
        return std::string(reinterpret_cast<const char*>(play.data()), slb_params.play_length);
    }

    static constexpr uint8_t kGuard = 0xEE;
    testsupport::TempDir dir;
    std::vector<uint8_t> packed = std::vector<uint8_t>(SPEECH_BUFFER_SIZE + 64, kGuard);
    std::vector<uint8_t> play = std::vector<uint8_t>(SPEECH_BUFFER_SIZE + 64, kGuard);
    std::string name;
};
