#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Samples a program's CPU time (utime + stime of /proc/PID/stat, in clock ticks) every 5 ms
# until it ends, and notes when each line of its trace is first seen, so that the trace's
# clock can be put on this one. Prints "cpu MONOTONIC_S TICKS" and "trace MONOTONIC_S T_MS".
#
#   cpu_sampler.py PID TRACE.jsonl
import json
import os
import sys
import time

pid, trace_path = sys.argv[1], sys.argv[2]
trace = None
pending = ''
out = sys.stdout
while True:
    try:
        with open('/proc/%s/stat' % pid) as f:
            fields = f.read().rsplit(')', 1)[1].split()
    except OSError:
        break
    if fields[0] == 'Z':
        break
    now = time.monotonic()
    out.write('cpu %.4f %d\n' % (now, int(fields[11]) + int(fields[12])))
    if trace is None and os.path.exists(trace_path):
        trace = open(trace_path)
    if trace is not None:
        pending += trace.read()
        while '\n' in pending:
            line, pending = pending.split('\n', 1)
            try:
                out.write('trace %.4f %.3f\n' % (now, json.loads(line)['t']))
            except (ValueError, KeyError):
                pass
    time.sleep(0.005)
out.flush()
