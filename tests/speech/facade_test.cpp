// SPDX-License-Identifier: GPL-3.0-or-later
// The speech facade: what speech_open, speech_say and speech_close do, print and trace.
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/speaker.hpp"
#include "speech_fixture.hpp"

namespace {

using nlohmann::json;
using testsupport::SlbWriter;

// A "say" event, which names the library asked as its source.
json say(const std::string& key, int result, unsigned bytes,
         const std::string& source = "banger.slb") {
    return {{"ev", "say"},
            {"key", key},
            {"result", result},
            {"bytes", bytes},
            {"ms", static_cast<double>(speaker_bytes_duration_us(bytes)) / 1000.0},
            {"source", source}};
}

json error_line(int code) {
    return {{"ev", "stdout"}, {"text", "\n\nSpeech Output Error " + std::to_string(code) + " \n"}};
}

class FacadeTest : public SpeechTest {
  protected:
    void SetUp() override {
        SpeechTest::SetUp();
        speech_buffer1 = para_alloc(SPEECH_BUFFER_SIZE);
        speech_buffer2 = para_alloc(SPEECH_BUFFER_SIZE);
    }
    void TearDown() override {
        para_free(speech_buffer1);
        para_free(speech_buffer2);
        speech_buffer1 = speech_buffer2 = nullptr;
        SpeechTest::TearDown();
    }
};

TEST_F(FacadeTest, FailedLoadIsReportedAndPlaysNothing) {
    SlbWriter w;
    w.add("HI", std::string(100, 'h'));
    w.add("BYE", std::string(50, 'b'));
    w.add(std::string(40, 'L'), std::string(30, 'l'));
    write("banger.slb", w.finish());
    restart("", true);
    speech_open("banger.slb");
    speech_say("hi");
    speech_say("nothere");
    speech_say("BYE");
    speech_say(std::string(1000, 'l').c_str());  // only the first 40 characters count
    speech_close();
    speech_close();
    std::vector<json> expected = {
        {{"ev", "speech_open"},
         {"path", "banger.slb"},
         {"result", 0},
         {"file", dir.path() + "/banger.slb"}},
        say("hi", 0, 100),
        error_line(-3),
        say("nothere", -3, 0),
        say("BYE", 0, 50),
        say(std::string(1000, 'l'), 0, 30),
        {{"ev", "speech_close"}},
        {{"ev", "speech_close"}},
    };
    std::vector<double> t;
    EXPECT_EQ(speech_trace(&t), expected);
    ASSERT_EQ(t.size(), expected.size());
    // Each say is traced when its recording has ended; the failed one played nothing, and the
    // next plays its own recording.
    for (size_t i : {3, 4, 5}) EXPECT_NEAR(t[i] - t[i - 1], expected[i]["ms"], 0.01) << i;
}

// A start-up that cleared the parameter block plays nothing after a failed first load.
TEST_F(FacadeTest, MissingLibraryIsReportedAtOpenAndEverySay) {
    restart("", true);
    speech_params = &slb_params;
    *speech_params = SpeechParams{};
    speech_open("banger.slb");
    speech_say("HI");
    speech_say("HI");
    speech_open(std::string(1000, 'x').c_str());
    std::vector<json> expected = {
        {{"ev", "speech_open"}, {"path", "banger.slb"}, {"result", -1}, {"file", ""}},
        error_line(-1),
        error_line(-1),
        say("HI", -1, 0),
        error_line(-1),
        say("HI", -1, 0),
        {{"ev", "speech_open"}, {"path", std::string(1000, 'x')}, {"result", -1}, {"file", ""}},
        error_line(-1),
    };
    EXPECT_EQ(speech_trace(), expected);
}

TEST(ParaAlloc, GivesAlignedBlocksOfTheSizeAsked) {
    uint8_t* blocks[6];
    const uint32_t sizes[6] = {1, 15, 16, 17, 1000, SPEECH_BUFFER_SIZE};
    for (int i = 0; i < 6; ++i) {
        blocks[i] = para_alloc(sizes[i]);
        ASSERT_NE(blocks[i], nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(blocks[i]) % 16, 0u);
        std::memset(blocks[i], 0xA5, sizes[i]);  // every byte usable
    }
    for (int i : {3, 0, 5, 1, 4, 2}) para_free(blocks[i]);
    para_free(nullptr);
}

}  // namespace
