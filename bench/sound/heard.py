#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# The analysis of heard.sh: for each sound, WORK/SOUND.wav (what the sound server played),
# WORK/SOUND.jsonl (the program's trace) and WORK/SOUND.cpu (cpu_sampler.py's samples).
#
#   heard.py WORK SOUND...
import json
import os
import struct
import sys
import wave

BLOCK_MS = 1
LEVEL = 300          # of 32767: about -41 dB of full scale, above the null sink's silence
QUIET_S = 0.15       # the silence a say needs on a side to be timed by that side
# Where a say is looked for in the recording, around its traced time: a start from this much
# before to after, an end from after to before (s). Beyond them a say is not heard.
EARLY_S, LATE_S = 0.1, 0.2
TICK = os.sysconf('SC_CLK_TCK')


def envelope(path):
    w = wave.open(path)
    rate = w.getframerate()
    data = w.readframes(w.getnframes())
    x = struct.unpack('<%dh' % (len(data) // 2), data)
    n = rate * BLOCK_MS // 1000
    return [max(abs(v) for v in x[i:i + n]) for i in range(0, len(x) - n, n)], len(x) / rate


def loud(env, i):
    return 0 <= i < len(env) and env[i] > LEVEL


def block(s):
    return int(round(s * 1000 / BLOCK_MS))


def first_loud(env, a, b):
    for i in range(max(block(a), 0), min(block(b), len(env))):
        if env[i] > LEVEL:
            return i * BLOCK_MS / 1000
    return None


def last_loud(env, a, b):
    for i in range(min(block(b), len(env)) - 1, max(block(a), 0) - 1, -1):
        if env[i] > LEVEL:
            return (i + 1) * BLOCK_MS / 1000
    return None


def analyse(work, sound):
    events = [json.loads(l) for l in open(os.path.join(work, sound + '.jsonl'))]
    env, length = envelope(os.path.join(work, sound + '.wav'))
    says = []
    # (time s, True for a tone starting, False for it stopping)
    tones = []
    for e in events:
        t = e['t'] / 1000
        if e['ev'] == 'say':
            says.append({'key': e['key'], 'start': t - e['ms'] / 1000, 'end': t})
        elif e['ev'] == 'tone':
            tones.append((t, e['hz'] >= 19))
        elif e['ev'] == 'nosound':
            tones.append((t, False))
    if not says:
        print('%s: nothing was said' % sound)
        return None
    # A say cuts a tone off: what sounds just before it and just after.
    for i, s in enumerate(says):
        before = [(t, on) for t, on in tones if t <= s['start']]
        sounding = before and before[-1][1]
        last_stop = before[-1][0] if before else -1
        prev_end = says[i - 1]['end'] if i else -1
        s['quiet_before'] = not sounding and s['start'] - max(last_stop, prev_end) >= QUIET_S
        nxt = [t for t, on in tones if t >= s['end'] and on]
        if i + 1 < len(says):
            nxt.append(says[i + 1]['start'])
        s['quiet_after'] = not nxt or min(nxt) - s['end'] >= QUIET_S
    # The first sound of the run is its first say: it puts the trace's clock on the recording's.
    first_tone = min([t for t, on in tones if on], default=1e9)
    if first_tone < says[0]['start']:
        print('%s: a tone sounded before the first say; cannot line up' % sound)
        return None
    heard_first = first_loud(env, 0, length)
    offset = heard_first - says[0]['start']
    print('\n--voice-sound %s: %.2f s recorded; the first sound (%s) heard %.3f s into the '
          'recording, traced at %.3f s' % (sound, length, says[0]['key'], heard_first,
                                            says[0]['start']))
    print('%-10s %9s %9s %7s   %9s %9s %7s' % ('say', 'traced', 'heard', 'diff', 'traced',
                                               'heard', 'diff'))
    print('%-10s %9s %9s %7s   %9s %9s %7s' % ('', 'start s', 'start s', 'ms', 'end s', 'end s',
                                               'ms'))
    diffs = []
    for i, s in enumerate(says):
        cols = []
        for side, quiet in (('start', s['quiet_before']), ('end', s['quiet_after'])):
            at = s[side] + offset
            if not quiet:
                cols.append('%9.3f %9s %7s' % (s[side], '(tones)', ''))
                continue
            h = (first_loud(env, at - EARLY_S, at + LATE_S) if side == 'start'
                 else last_loud(env, at - LATE_S, at + EARLY_S))
            if h is None:
                cols.append('%9.3f %9s %7s' % (s[side], 'nothing', ''))
                diffs.append(None)
                continue
            d = (h - offset - s[side]) * 1000
            if not (i == 0 and side == 'start'):
                diffs.append(d)
            cols.append('%9.3f %9.3f %+7.1f' % (s[side], h - offset, d))
        print('%-10s %s   %s' % (s['key'], cols[0], cols[1]))
    timed = [d for d in diffs if d is not None]
    missing = len(diffs) - len(timed)
    if timed:
        print('timed: %d starts and ends (the first start lines the clocks up), within %.1f to '
              '%+.1f ms of the trace; not heard: %d (looked for from %d ms before a start to %d '
              'after, %d before an end to %d after)'
              % (len(timed), min(timed), max(timed), missing, EARLY_S * 1000, LATE_S * 1000,
                 LATE_S * 1000, EARLY_S * 1000))
    return cpu(work, sound, says)


def cpu(work, sound, says):
    samples, seen = [], []
    for line in open(os.path.join(work, sound + '.cpu')):
        kind, a, b = line.split()
        (samples if kind == 'cpu' else seen).append((float(a), float(b)))
    if not samples or not seen:
        return None
    # A trace line is seen within a sample's interval of being written.
    shift = min(m - t / 1000 for m, t in seen)

    def ticks_at(m):
        # The last sample at or before m.
        lo, hi = 0, len(samples) - 1
        while lo < hi:
            mid = (lo + hi + 1) // 2
            if samples[mid][0] <= m:
                lo = mid
            else:
                hi = mid - 1
        return samples[lo]

    def share(windows):
        used = span = 0
        for a, b in windows:
            (ma, ta), (mb, tb) = ticks_at(a + shift), ticks_at(b + shift)
            if mb > ma:
                used += (tb - ta) / TICK
                span += mb - ma
        return 100 * used / span if span else 0, span

    letters = [s for s in says if len(s['key']) == 1]
    speech, speech_s = share([(s['start'], s['end']) for s in letters])
    stretch, stretch_s = share([(letters[0]['start'], letters[-1]['end'])]) if letters else (0, 0)
    print('CPU of the program (all threads): %.1f %% of a core while a letter is said '
          '(%d says, %.1f s), %.1f %% over say the alphabet from its first say to its last '
          '(%.1f s)' % (speech, len(letters), speech_s, stretch, stretch_s))
    return speech, stretch


def main():
    work = sys.argv[1]
    got = {s: analyse(work, s) for s in sys.argv[2:]}
    if all(got.values()) and len(got) == 2:
        (a, x), (b, y) = got.items()
        print('\nCPU, %s less %s: %+.1f points of a core while a letter is said, %+.1f over the '
              'stretch' % (b, a, y[0] - x[0], y[1] - x[1]))


main()
