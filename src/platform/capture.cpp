// SPDX-License-Identifier: GPL-3.0-or-later
// The microphone: the sound server's capture device, or a WAV file played on the clock.
#include "platform/capture.hpp"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>

#include "platform/capture_internal.hpp"
#include "platform/catalogue.hpp"
#include "platform/internal.hpp"
#include "platform/trace.hpp"

namespace plat {
namespace {

// A WAV file as the microphone. It is heard at the pace of the program's clock, so a headless
// run records it on virtual time, and a window run in real time. Like a tape that runs only
// while listening, each take goes on where the last one stopped.
class FileMic final : public CaptureDevice {
  public:
    FileMic(std::vector<float> samples, int rate) : samples_(std::move(samples)), rate_(rate) {}

    int rate() const override { return rate_; }

    void start() override {
        listening_ = true;
        start_us_ = g_backend->now_us();
        heard_ = 0;
    }

    void stop() override { listening_ = false; }

    long long position() const override { return static_cast<long long>(pos_); }

    size_t read(std::vector<float>& out) override {
        if (!listening_) return 0;
        const uint64_t elapsed = g_backend->now_us() - start_us_;
        const auto due = static_cast<size_t>(elapsed * static_cast<uint64_t>(rate_) / 1000000);
        const size_t n = due > heard_ ? due - heard_ : 0;
        for (size_t i = 0; i < n; ++i, ++pos_)
            out.push_back(pos_ < samples_.size() ? samples_[pos_] : 0.0f);
        heard_ += n;
        return n;
    }

  private:
    std::vector<float> samples_;
    int rate_;
    bool listening_ = false;
    uint64_t start_us_ = 0;
    size_t heard_ = 0;  // samples delivered since start
    size_t pos_ = 0;    // where the tape is
};

std::unique_ptr<CaptureDevice> g_mic;
std::string g_choice;  // the microphone chosen by name; "" for the sound server's default
std::string g_name;    // the one opened, or last tried
bool g_setting_applied = false;
std::string g_setting_problem;

std::string lower(const std::string& s) {
    std::string out;
    for (char c : s) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string base_name(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

struct StandIn {
    std::string name, path;
};

// The --mic-wav stand-ins: the file, or the WAV files of the folder in the order of their
// names, so that a run chooses among them the same way each time.
std::vector<StandIn> stand_ins(const std::string& given) {
    struct stat st;
    if (::stat(given.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {{base_name(given), given}};
    std::vector<StandIn> out;
    if (DIR* d = ::opendir(given.c_str())) {
        while (const dirent* e = ::readdir(d)) {
            const std::string name = e->d_name;
            if (name.size() > 4 && lower(name.substr(name.size() - 4)) == ".wav")
                out.push_back({name, given + "/" + name});
        }
        ::closedir(d);
    }
    std::sort(out.begin(), out.end(),
              [](const StandIn& a, const StandIn& b) { return a.name < b.name; });
    return out;
}

// What the sound server (or the stand-ins) gives when none is chosen.
std::string default_name() {
    const PlatformConfig& cfg = platform_config();
    if (!cfg.mic_wav.empty()) {
        const std::vector<StandIn> files = stand_ins(cfg.mic_wav);
        return files.empty() ? "" : files.front().name;
    }
    return cfg.headless ? "" : sdl_default_capture_name();
}

// The --microphone setting, looked up once among the microphones there are. A name that will
// not do is reported and the default used: the parent can still record, and the screen says.
void apply_setting() {
    static unsigned run = 0;
    if (run != run_serial()) {
        run = run_serial();
        g_choice.clear();
        g_name.clear();
        g_setting_applied = false;
        g_setting_problem.clear();
    }
    if (g_setting_applied) return;
    g_setting_applied = true;
    const std::string& wanted = platform_config().microphone;
    if (wanted.empty()) return;
    const std::vector<std::string> names = mic_names();
    std::string why;
    const int i = mic_find(names, wanted, why);
    if (i >= 0) {
        g_choice = names[static_cast<size_t>(i)];
        return;
    }
    g_setting_problem = why;
    std::fprintf(stderr, tr_utf8("letravox: microphone: %s (the default is used)\n"), why.c_str());
    trace_event("mic_unknown", {{"wanted", wanted}, {"error", why}});
}

}  // namespace
}  // namespace plat

using namespace plat;

bool mic_open(std::string& error) {
    if (g_mic) return true;
    apply_setting();
    const PlatformConfig& cfg = platform_config();
    error.clear();
    g_name = g_choice.empty() ? default_name() : g_choice;
    if (!cfg.mic_wav.empty()) {
        std::string path;
        for (const StandIn& f : stand_ins(cfg.mic_wav))
            if (f.name == g_name) path = f.path;
        std::vector<float> samples;
        int rate = 0;
        if (path.empty())
            error = tr_format(tr_utf8("%s: no WAV files in it"), cfg.mic_wav.c_str());
        else if (read_wav_mono(path, samples, rate, error))
            g_mic = std::make_unique<FileMic>(std::move(samples), rate);
    } else if (cfg.headless) {
        error = tr_utf8("none in a run without a window (--mic-wav FILE gives it one)");
    } else {
        g_mic.reset(make_sdl_capture(g_choice, error));
    }
    if (!g_mic) {
        trace_event("mic_open", {{"ok", false}, {"name", g_name}, {"error", error}});
        return false;
    }
    trace_event("mic_open", {{"ok", true},
                             {"name", g_name},
                             {"monitor", mic_is_monitor(g_name)},
                             {"rate", g_mic->rate()},
                             {"file", !cfg.mic_wav.empty()}});
    return true;
}

std::string mic_setting_problem() {
    return g_setting_problem;
}

std::vector<std::string> mic_names() {
    const PlatformConfig& cfg = platform_config();
    std::vector<std::string> names;
    if (!cfg.mic_wav.empty()) {
        for (const StandIn& f : stand_ins(cfg.mic_wav)) names.push_back(f.name);
    } else if (!cfg.headless) {
        names = sdl_capture_names();
    }
    return names;
}

std::string mic_name() {
    return g_name;
}

bool mic_open_next(std::string& error) {
    apply_setting();
    const std::vector<std::string> names = mic_names();
    const std::string current = g_choice.empty() ? default_name() : g_choice;
    const auto at = std::find(names.begin(), names.end(), current);
    std::string next;  // "" is the default
    if (at == names.end()) {
        if (!names.empty()) next = names.front();
    } else if (at + 1 != names.end()) {
        next = *(at + 1);
    } else {
        // After the last, the default again, unless it is one of them (then the first).
        const std::string def = default_name();
        if (std::find(names.begin(), names.end(), def) != names.end()) next = names.front();
    }
    mic_close();
    g_choice = next;
    return mic_open(error);
}

bool mic_is_monitor(const std::string& name) {
    return lower(name).rfind("monitor of ", 0) == 0;
}

int mic_find(const std::vector<std::string>& names, const std::string& wanted, std::string& error) {
    error.clear();
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == wanted) return static_cast<int>(i);
    std::vector<size_t> holding;
    for (size_t i = 0; i < names.size(); ++i)
        if (lower(names[i]).find(lower(wanted)) != std::string::npos) holding.push_back(i);
    if (holding.size() == 1) return static_cast<int>(holding.front());
    auto listed = [&](bool only_holding) {
        std::string out;
        for (size_t i = 0; i < names.size(); ++i) {
            if (only_holding && std::find(holding.begin(), holding.end(), i) == holding.end())
                continue;
            out += (out.empty() ? "'" : ", '") + names[i] + "'";
        }
        return out;
    };
    if (names.empty())
        error =
            tr_format(tr_utf8("there is no microphone called '%s': there are none to choose from"),
                      wanted.c_str());
    else if (holding.empty())
        error = tr_format(tr_utf8("there is no microphone called '%s'; there are %s"),
                          wanted.c_str(), listed(false).c_str());
    else
        error = tr_format(tr_utf8("'%s' is in the names of several microphones: %s"),
                          wanted.c_str(), listed(true).c_str());
    return -1;
}

void mic_close() {
    if (!g_mic) return;
    g_mic.reset();
    trace_event("mic_close");
}

bool mic_is_open() {
    return g_mic != nullptr;
}

int mic_rate() {
    return g_mic ? g_mic->rate() : 0;
}

void mic_start() {
    if (!g_mic) return;
    // A take is played back as soon as it ends: the sound device is kept open while listening,
    // so that it does not rest and then have to start again (a sound server may take a second
    // to start a stream it has just opened). The microphone, opened only for a take, comes
    // first: the sound device's opening on its own thread would hold it back (one device is
    // opened at a time), and the first words with it.
    g_mic->start();
    g_backend->audio_wake();
    trace_event("mic_start", {{"at", g_mic->position()}});
}

void mic_stop() {
    if (g_mic) g_mic->stop();
}

size_t mic_read(std::vector<float>& out) {
    if (!g_mic) return 0;
    g_backend->audio_wake();
    return g_mic->read(out);
}
