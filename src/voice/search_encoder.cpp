// SPDX-License-Identifier: GPL-3.0-or-later
// The search encoder. Everything runs at the speaker's rate, in doubles, in one thread, so the
// same recording gives the same bits on every machine.
#include "voice/search_encoder.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

#include "platform/speaker.hpp"
#include "voice/dsp.hpp"

namespace {

constexpr double kRate = SPEAKER_SAMPLE_RATE;

// The gate looks at the recording's loudness over 10 ms, the level stage over 20 ms.
constexpr size_t kGateWindow = 165;
constexpr size_t kLevelWindow = 331;
// The gate that follows the noise: pauses are what lies 0.1 s or more from a clearly loud
// sound, and the gate never rises past -20 dB.
constexpr double kLoudDb = -20;
constexpr size_t kPauseGuard = 1657;
constexpr double kGateCeilingDb = -20;
// The tilt and the weighting's bandwidth were chosen together on the voice benchmark's two
// sets (the default voice and 40 new words): each of the nine settings around these heard more
// than 0.9 and 0.9 did, these the most.
constexpr double kPreEmphasis = 0.95;
constexpr double kTargetRms = 0.75;
constexpr double kGainFloor = 0.1;  // of the loudest stretch: quiet sounds get at most 10x
constexpr double kGainSmoothing = 0.05;
constexpr double kTargetClip = 1.5;

constexpr size_t kLpcWindow = 400;
constexpr double kLagWindowHz = 60;
constexpr double kWhiteNoise = 1.0001;
constexpr double kBandwidthExpansion = 0.94;

// What the error is measured over: the band that carries the words, up to where the treble
// penalty starts. The playback filter is in the sound measured (below), so the band need not
// stand in for it.
constexpr double kTrebleHz = 5500;  // where the treble penalty starts
constexpr double kBandHz = kTrebleHz;
constexpr double kTrebleWeight = 0.6;

// The sound the error is measured on is the bits as the speaker plays them: the playback's
// two one-pole low-passes at 4.5 kHz (platform/speaker.cpp, at the device's rate, each a
// continuous pole at 4.5 kHz sampled), seen at this rate with each bit held over its sample,
// are y += a (x - y), a = 1 - exp(-2 pi 4500 / rate).
const double kConeA = 1 - std::exp(-2 * std::numbers::pi * 4500 / kRate);

// Back-pointers are kept for this many samples; the oldest half is then decided.
constexpr size_t kTraceDepth = 2048;

// The band filter and the treble filter, each a fourth-order Butterworth of two sections.
struct Filters {
    Biquad l0, l1, h0, h1;
};

const Filters& filters() {
    const double* q = BUTTERWORTH4_Q;
    static const Filters f{
        butterworth(false, kBandHz, q[0], kRate), butterworth(false, kBandHz, q[1], kRate),
        butterworth(true, kTrebleHz, q[0], kRate), butterworth(true, kTrebleHz, q[1], kRate)};
    return f;
}

struct Path {
    double cost;
    double hist[SEARCH_ORDER];  // the path's last errors, newest first
    double lz[2][2];            // the band filter's sections
    double hz[2][2];            // the treble filter's sections
    double cone[2];             // the playback's two low-passes
    uint8_t bit;
};

struct Candidate {
    double cost, e, v, l1, l2, h1, h2, c1, c2;
    uint8_t parent, bit;
};

// The weighted error's memory: what the path's last errors add to this sample.
inline double history_sum(const Path& p, const double* w) {
    double sum = 0;
    for (int i = 0; i < SEARCH_ORDER; ++i) sum += w[i] * p.hist[i];
    return sum;
}

inline void extend(const Path& p, double hsum, double s, uint8_t bit, const Filters& f,
                   Candidate& c) {
    c.bit = bit;
    c.c1 = p.cone[0] + kConeA * ((bit ? 1.0 : -1.0) - p.cone[0]);
    c.c2 = p.cone[1] + kConeA * (c.c1 - p.cone[1]);
    c.e = c.c2 - s;
    c.v = c.e + hsum;
    c.l1 = biquad_out(f.l0, c.v, p.lz[0]);
    c.l2 = biquad_out(f.l1, c.l1, p.lz[1]);
    c.h1 = biquad_out(f.h0, c.e, p.hz[0]);
    c.h2 = biquad_out(f.h1, c.h1, p.hz[1]);
    c.cost = p.cost + c.l2 * c.l2 + kTrebleWeight * c.h2 * c.h2;
}

inline void commit(const Path& parent, const Candidate& c, const Filters& f, Path& child) {
    child.cost = c.cost;
    child.bit = c.bit;
    child.hist[0] = c.e;
    child.cone[0] = c.c1;
    child.cone[1] = c.c2;
    for (int i = 1; i < SEARCH_ORDER; ++i) child.hist[i] = parent.hist[i - 1];
    biquad_update(f.l0, c.v, c.l1, parent.lz[0], child.lz[0]);
    biquad_update(f.l1, c.l1, c.l2, parent.lz[1], child.lz[1]);
    biquad_update(f.h0, c.e, c.h1, parent.hz[0], child.hz[0]);
    biquad_update(f.h1, c.h1, c.h2, parent.hz[1], child.hz[1]);
}

// Bit 0, the filters at rest, the cone long at the low level.
Path at_rest() {
    Path p{};
    p.cone[0] = p.cone[1] = -1;
    return p;
}

// Centred moving RMS over `window` samples (odd), the signal taken as 0 beyond its ends.
std::vector<double> moving_rms(const std::vector<double>& x, size_t window) {
    const size_t n = x.size(), half = window / 2;
    std::vector<double> sum(n + 1, 0.0);
    for (size_t i = 0; i < n; ++i) sum[i + 1] = sum[i] + x[i] * x[i];
    std::vector<double> out(n);
    for (size_t i = 0; i < n; ++i) {
        const size_t lo = i >= half ? i - half : 0, hi = std::min(n, i + half + 1);
        out[i] = std::sqrt(std::max(0.0, sum[hi] - sum[lo]) / static_cast<double>(window));
    }
    return out;
}

// The weighting filter of one hop: the spectral envelope of the target around it (order-16
// LPC), its formants widened so that the weighting is not too sharp.
std::array<double, SEARCH_ORDER> hop_weights(const std::vector<double>& s, size_t hop,
                                             const std::vector<double>& hann) {
    std::array<double, SEARCH_ORDER> w{};
    const auto centre = static_cast<std::ptrdiff_t>(hop * SEARCH_HOP + SEARCH_HOP / 2);
    const std::ptrdiff_t start = centre - static_cast<std::ptrdiff_t>(kLpcWindow / 2);
    double u[kLpcWindow];
    bool any = false;
    for (size_t j = 0; j < kLpcWindow; ++j) {
        const std::ptrdiff_t k = start + static_cast<std::ptrdiff_t>(j);
        u[j] = k >= 0 && k < static_cast<std::ptrdiff_t>(s.size())
                   ? hann[j] * s[static_cast<size_t>(k)]
                   : 0.0;
        any = any || u[j] != 0;
    }
    if (!any) return w;  // silence: no weighting
    double r[SEARCH_ORDER + 1];
    for (int i = 0; i <= SEARCH_ORDER; ++i) {
        double acc = 0;
        for (size_t j = 0; j + static_cast<size_t>(i) < kLpcWindow; ++j) acc += u[j] * u[j + i];
        const double lag = 2 * std::numbers::pi * kLagWindowHz * i / kRate;
        r[i] = acc * std::exp(-0.5 * lag * lag);
    }
    r[0] *= kWhiteNoise;
    if (!(r[0] > 0)) return w;
    // Levinson-Durbin, A(z) = 1 + a_1 z^-1 + ... + a_16 z^-16.
    double a[SEARCH_ORDER + 1] = {1}, prev[SEARCH_ORDER + 1];
    double err = r[0];
    for (int i = 1; i <= SEARCH_ORDER; ++i) {
        double acc = r[i];
        for (int j = 1; j < i; ++j) acc += a[j] * r[i - j];
        const double k = -acc / err;
        if (!(std::fabs(k) < 1)) break;  // numerically no better: keep the lower order
        std::copy(a, a + i, prev);
        for (int j = 1; j < i; ++j) a[j] = prev[j] + k * prev[i - j];
        a[i] = k;
        err *= 1 - k * k;
        if (!(err > 0)) break;
    }
    double g = 1;
    for (int i = 1; i <= SEARCH_ORDER; ++i) {
        g *= kBandwidthExpansion;
        w[static_cast<size_t>(i - 1)] = a[i] * g;
    }
    return w;
}

inline void put_bit(std::vector<uint8_t>& out, size_t i, uint8_t bit) {
    if (bit) out[i >> 3] |= static_cast<uint8_t>(0x80 >> (i & 7));
}

// Back-pointers: row(t)[j] holds survivor j's parent at t - 1 (low bits) and its bit at t (top
// bit), for the last kTraceDepth samples.
class TraceRing {
  public:
    TraceRing() : ring_(kTraceDepth * SEARCH_MAX_PATHS) {}
    uint8_t* row(size_t t) { return ring_.data() + (t % kTraceDepth) * SEARCH_MAX_PATHS; }

  private:
    std::vector<uint8_t> ring_;
};

// Every path, once with each bit, or with its own bit again where the sample is held. Gives
// the number of candidates.
int extend_paths(const Path* cur, int m, const SearchPlan& plan, size_t t, const Filters& f,
                 Candidate* cand) {
    const double* w = plan.weights[t / SEARCH_HOP].data();
    const double s = plan.target[t];
    const bool held = plan.held[t] != 0;
    int nc = 0;
    for (int p = 0; p < m; ++p) {
        const double hsum = history_sum(cur[p], w);
        if (held) {
            extend(cur[p], hsum, s, cur[p].bit, f, cand[nc]);
            cand[nc++].parent = static_cast<uint8_t>(p);
        } else {
            for (uint8_t bit = 0; bit < 2; ++bit) {
                extend(cur[p], hsum, s, bit, f, cand[nc]);
                cand[nc++].parent = static_cast<uint8_t>(p);
            }
        }
    }
    return nc;
}

// The candidates that survive, in order: the cheapest `max_paths`, ties to the earlier
// candidate, kept in candidate order. Gives how many.
//
// The selection is a quickselect whose partitions take no branch on the costs: the costs of a
// sample's candidates are as good as random against each other, and a partition that branched
// on them would mispredict about every second comparison (this was most of the search's time).
// Any exact selection gives the same set, the order being strict (costs, then candidates).
int choose_survivors(const Candidate* cand, int nc, int max_paths, uint8_t* order) {
    if (nc <= max_paths) {
        for (int i = 0; i < nc; ++i) order[i] = static_cast<uint8_t>(i);
        return nc;
    }
    static_assert(2 * SEARCH_MAX_PATHS <= 64, "the chosen candidates are kept in 64 bits");
    auto less = [cand](uint8_t a, uint8_t b) {
        const double ca = cand[a].cost, cb = cand[b].cost;
        return (ca < cb) | ((ca == cb) & (a < b));
    };
    uint8_t range[2 * SEARCH_MAX_PATHS], below[2 * SEARCH_MAX_PATHS], above[2 * SEARCH_MAX_PATHS];
    for (int i = 0; i < nc; ++i) range[i] = static_cast<uint8_t>(i);
    int n = nc, need = max_paths;
    uint64_t chosen = 0;
    while (need > 0) {
        if (n == need) {
            for (int i = 0; i < n; ++i) chosen |= uint64_t{1} << range[i];
            break;
        }
        // The pivot: the middle one of the first, middle and last.
        uint8_t a = range[0], b = range[n / 2], c = range[n - 1];
        if (less(b, a)) std::swap(a, b);
        if (less(c, b)) b = less(c, a) ? a : c;
        const uint8_t pivot = b;
        int nb = 0, na = 0;
        for (int i = 0; i < n; ++i) {
            const uint8_t e = range[i];
            const bool is_below = less(e, pivot);
            below[nb] = e;
            above[na] = e;
            nb += is_below;
            na += !is_below & (e != pivot);
        }
        if (nb >= need) {
            std::copy(below, below + nb, range);
            n = nb;
        } else {
            // All below the pivot, and the pivot, survive; the rest come from above it.
            for (int i = 0; i < nb; ++i) chosen |= uint64_t{1} << below[i];
            chosen |= uint64_t{1} << pivot;
            need -= nb + 1;
            std::copy(above, above + na, range);
            n = na;
        }
    }
    for (int i = 0; chosen; ++i, chosen &= chosen - 1)
        order[i] = static_cast<uint8_t>(std::countr_zero(chosen));
    return max_paths;
}

int cheapest(const Path* cur, int m) {
    int best = 0;
    for (int j = 1; j < m; ++j)
        if (cur[j].cost < cur[best].cost) best = j;
    return best;
}

// Writes the bits of survivor k at `last` and its ancestors back to `first`.
void trace_back(TraceRing& ring, size_t last, uint8_t k, size_t first, std::vector<uint8_t>& out) {
    for (size_t u = last + 1; u-- > first;) {
        const uint8_t e = ring.row(u)[k];
        put_bit(out, u, e >> 7);
        k = e & 0x7F;
    }
}

// Decides the bits from `decided` up to the mark halfway through the ring: follows every path
// at t back to its ancestor at the mark, takes the cheapest path's, and drops the paths that do
// not descend from it (in practice all of them do long before), so that the bits written are
// one path's bits. Gives the paths left; the bits before the mark + 1 are then written.
int decide_older_half(TraceRing& ring, size_t t, size_t decided, Path* cur, int m,
                      std::vector<uint8_t>& out) {
    const size_t mark = decided + kTraceDepth / 2 - 1;
    uint8_t at_mark[SEARCH_MAX_PATHS];
    for (int j = 0; j < m; ++j) at_mark[j] = static_cast<uint8_t>(j);
    for (size_t u = t; u > mark; --u) {
        const uint8_t* r = ring.row(u);
        for (int j = 0; j < m; ++j) at_mark[j] = r[at_mark[j]] & 0x7F;
    }
    const uint8_t root = at_mark[cheapest(cur, m)];
    uint8_t* row = ring.row(t);
    int kept = 0;
    for (int j = 0; j < m; ++j) {
        if (at_mark[j] != root) continue;
        if (kept != j) {
            cur[kept] = cur[j];
            row[kept] = row[j];
        }
        ++kept;
    }
    trace_back(ring, mark, root, decided, out);
    return kept;
}

}  // namespace

SearchPlan search_plan(const std::vector<float>& xf, double gate_db, double noise_margin_db) {
    SearchPlan plan;
    const size_t n = xf.size();
    std::vector<double> x(n);
    double peak = 0;
    for (size_t i = 0; i < n; ++i) {
        x[i] = silence_if_not_a_number(xf[i]);
        peak = std::max(peak, std::fabs(x[i]));
    }

    // The gate: where the recording is quiet over 10 ms, the bit holds (no hang-over). It is
    // set against the loudest 10 ms rather than the peak sample: a peak stands 6 to 11 dB above
    // the speech's loudness (a click stands higher still), and a gate that followed it would
    // hold the bit through soft consonants.
    const std::vector<double> loud = moving_rms(x, kGateWindow);
    double loudest = 0;
    for (double v : loud) loudest = std::max(loudest, v);
    double gate = loudest * std::pow(10.0, gate_db / 20);
    if (noise_margin_db > 0) {
        // The noise floor, from the lead-in and the tail: what comes more than 0.1 s before the
        // first clearly loud sound (-20 dB) and after the last. Only a recording that has such
        // pauses tells its noise from its quiet speech; one cut tight keeps the fixed gate.
        const double loud_level = peak * std::pow(10.0, kLoudDb / 20);
        size_t first = 0, last = n;
        while (first < n && loud[first] < loud_level) ++first;
        while (last > first && loud[last - 1] < loud_level) --last;
        std::vector<double> quiet;
        const size_t edge = kGateWindow / 2;  // where the window overhangs the ends
        for (size_t i = edge; i + kPauseGuard < first; ++i) quiet.push_back(loud[i]);
        for (size_t i = last + kPauseGuard; i + edge < n; ++i) quiet.push_back(loud[i]);
        if (quiet.size() >= kPauseGuard) {
            auto mid = quiet.begin() + static_cast<std::ptrdiff_t>(quiet.size() / 2);
            std::nth_element(quiet.begin(), mid, quiet.end());
            gate = std::max(gate, std::min(peak * std::pow(10.0, kGateCeilingDb / 20),
                                           *mid * std::pow(10.0, noise_margin_db / 20)));
        }
    }
    plan.held.resize(n);
    for (size_t i = 0; i < n; ++i) plan.held[i] = loud[i] <= gate;

    // Conditioning: no rumble, the spectrum tilted up towards the formants.
    std::vector<double> c(n);
    {
        const Biquad hp = butterworth(true, 200, std::sqrt(0.5), kRate);
        double z[2] = {0, 0}, prev = 0;
        for (size_t i = 0; i < n; ++i) {
            const double y = biquad_step(hp, x[i], z);
            c[i] = y - kPreEmphasis * prev;
            prev = y;
        }
    }

    // The level: quiet syllables brought up to the loud ones, the gain moving smoothly.
    const std::vector<double> ec = moving_rms(c, kLevelWindow);
    double max_ec = 0;
    for (double v : ec) max_ec = std::max(max_ec, v);
    plan.target.assign(n, 0.0);
    if (max_ec > 0) {
        double gs = 0;
        for (size_t i = 0; i < n; ++i) {
            const double g = kTargetRms / std::max(ec[i], kGainFloor * max_ec);
            gs = kGainSmoothing * g + (1 - kGainSmoothing) * gs;
            if (!plan.held[i]) plan.target[i] = std::clamp(gs * c[i], -kTargetClip, kTargetClip);
        }
    }

    std::vector<double> hann(kLpcWindow);
    for (size_t j = 0; j < kLpcWindow; ++j)
        hann[j] =
            0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(j) / (kLpcWindow - 1));
    const size_t hops = (n + SEARCH_HOP - 1) / SEARCH_HOP;
    plan.weights.resize(hops);
    for (size_t h = 0; h < hops; ++h) plan.weights[h] = hop_weights(plan.target, h, hann);
    return plan;
}

std::vector<uint8_t> search_encode(const SearchPlan& plan, int paths, double* cost) {
    const size_t n = plan.target.size();
    std::vector<uint8_t> out((n + 7) / 8, 0);
    if (cost) *cost = 0;
    if (n == 0) return out;
    const int max_paths = std::clamp(paths, 1, SEARCH_MAX_PATHS);
    const Filters& f = filters();

    // Everything the search needs is set up here, once: nothing is allocated per sample.
    Path buf_a[SEARCH_MAX_PATHS], buf_b[SEARCH_MAX_PATHS];
    Path *cur = buf_a, *next = buf_b;
    Candidate cand[2 * SEARCH_MAX_PATHS];
    uint8_t order[2 * SEARCH_MAX_PATHS];
    TraceRing ring;

    cur[0] = at_rest();
    int m = 1;
    size_t decided = 0;  // bits before this are written

    for (size_t t = 0; t < n; ++t) {
        const int nc = extend_paths(cur, m, plan, t, f, cand);
        const int keep = choose_survivors(cand, nc, max_paths, order);
        uint8_t* row = ring.row(t);
        for (int j = 0; j < keep; ++j) {
            const Candidate& c = cand[order[j]];
            commit(cur[c.parent], c, f, next[j]);
            row[j] = static_cast<uint8_t>(c.parent | (c.bit << 7));
        }
        std::swap(cur, next);
        m = keep;
        if (t + 1 - decided == kTraceDepth) {
            m = decide_older_half(ring, t, decided, cur, m, out);
            decided += kTraceDepth / 2;
        }
    }
    const int best = cheapest(cur, m);
    if (cost) *cost = cur[best].cost;
    trace_back(ring, n - 1, static_cast<uint8_t>(best), decided, out);
    return out;
}

double search_cost(const SearchPlan& plan, const std::vector<uint8_t>& bits, double* free_cost) {
    const Filters& f = filters();
    Path a = at_rest(), b{};
    Path *p = &a, *q = &b;
    Candidate c{};
    double free_part = 0;
    const size_t n = std::min(plan.target.size(), bits.size() * 8);
    for (size_t t = 0; t < n; ++t) {
        const double* w = plan.weights[t / SEARCH_HOP].data();
        const auto bit = static_cast<uint8_t>((bits[t >> 3] >> (7 - (t & 7))) & 1);
        extend(*p, history_sum(*p, w), plan.target[t], bit, f, c);
        if (!plan.held[t]) free_part += c.cost - p->cost;
        commit(*p, c, f, *q);
        std::swap(p, q);
    }
    if (free_cost) *free_cost = free_part;
    return p->cost;
}
