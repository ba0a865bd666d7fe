// SPDX-License-Identifier: GPL-3.0-or-later
// In-process runs of kit code on the headless backend: the screen set up as start-up sets it,
// a key script, and the trace read back when the run is over.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/clock.hpp"
#include "platform/graphics.hpp"
#include "platform/internal.hpp"
#include "platform/platform.hpp"
#include "shell/shell.hpp"
#include "support/headless_run.hpp"
#include "support/screen.hpp"

namespace kittest {

class KitRun : public ::testing::Test {
  protected:
    // Starts a run on `display` fed with `keys`, with graphics open and the shared state as
    // start-up leaves it.
    void start(const std::string& keys = "", const std::string& display = "vga") {
        dir_ = std::make_shared<testsupport::TempDir>();
        PlatformConfig cfg;
        cfg.headless = true;
        cfg.display = display;
        cfg.keys = keys;
        cfg.trace_file = dir_->path() + "/trace.jsonl";
        cfg.shot_dir = dir_->path();
        cfg.data_dir = std::string(LETRAVOX_BUILD_DIR) + "/data";
        ASSERT_TRUE(platform_begin(cfg));
        begun_ = true;
        testsupport::open_graphics_as_start_up();
        voice_on = 1;
        reward_on = 1;
        last_key = 0;
        current_letter = 'A';
        letter_color = 14;
        letter_size = 0;
    }

    // Ends the run and reads its trace.
    void finish() {
        if (!begun_) return;
        platform_end(0, "test");
        begun_ = false;
        std::ifstream in(dir_->path() + "/trace.jsonl");
        trace_.clear();
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) trace_.push_back(nlohmann::json::parse(line));
    }
    void TearDown() override { finish(); }

    std::vector<nlohmann::json> events(const std::string& ev) const {
        std::vector<nlohmann::json> out;
        for (const auto& e : trace_)
            if (e.value("ev", "") == ev) out.push_back(e);
        return out;
    }
    std::vector<std::string> said() const {
        std::vector<std::string> out;
        for (const auto& e : events("say")) out.push_back(e.value("key", ""));
        return out;
    }

    // The framebuffer's pixel values, and the screen as it would be presented.
    static std::vector<uint8_t> pixels() { return plat::g_screen.px; }
    static int px(int x, int y) {
        return plat::g_screen.px[static_cast<size_t>(y) * plat::g_screen.w + x];
    }
    static std::vector<uint32_t> presented() {
        std::vector<uint32_t> rgb;
        plat::screen_to_rgb(plat::g_screen, rgb);
        return rgb;
    }
    static void wipe() {
        setviewport(0, 0, getmaxx(), getmaxy(), 1);
        clearviewport();
    }
    const std::string& dir() const { return dir_->path(); }

    std::vector<nlohmann::json> trace_;

  private:
    std::shared_ptr<testsupport::TempDir> dir_;
    bool begun_ = false;
};

}  // namespace kittest
