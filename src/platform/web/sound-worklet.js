// SPDX-License-Identifier: GPL-3.0-or-later
// The page's sound on the browser's audio thread: it plays the speaker's samples that the page
// sends it, and asks for more before it runs short. The program runs on the page's thread, so
// the samples come by message, a few milliseconds ahead of being played.
'use strict';

// Samples asked for at a time, and how many are kept ahead of the output: enough to ride over
// the page's thread being held up for a frame or two, little enough to be heard soon.
var CHUNK = 256;
var AHEAD = 512;

class LetravoxSound extends AudioWorkletProcessor {
    constructor() {
        super();
        this.queue = [];      // Float32Arrays, played in turn
        this.offset = 0;      // into the first of them
        this.queued = 0;      // samples in the queue
        this.pending = 0;     // asked for, not yet come
        this.end = 0;         // the context's frame at which the samples asked for so far end
        this.started = false; // samples have come since the last reset
        this.short = 0;       // quanta since then that had too few
        this.port.onmessage = (e) => {
            const m = e.data;
            if (m.samples) {
                this.queue.push(m.samples);
                this.queued += m.samples.length;
                this.pending = Math.max(0, this.pending - m.samples.length);
            } else if (m.reset) {
                this.queue = [];
                this.offset = this.queued = this.pending = 0;
                this.started = false;
            }
        };
    }

    process(inputs, outputs) {
        const out = outputs[0][0];
        let i = 0;
        while (i < out.length && this.queue.length) {
            const chunk = this.queue[0];
            const n = Math.min(out.length - i, chunk.length - this.offset);
            out.set(chunk.subarray(this.offset, this.offset + n), i);
            i += n;
            this.offset += n;
            this.queued -= n;
            if (this.offset === chunk.length) {
                this.queue.shift();
                this.offset = 0;
            }
        }
        if (i < out.length) {
            out.fill(0, i);
            if (this.started) ++this.short;  // the page was late: a gap in the sound
        }
        if (this.queued) this.started = true;
        // What is asked for now is played after all that is queued or on its way, or at once
        // after this quantum when nothing is.
        const next = currentFrame + out.length;
        if (this.queued + this.pending === 0 || this.end < next) this.end = next;
        while (this.queued + this.pending < AHEAD) {
            this.port.postMessage({frames: CHUNK, at: this.end, short: this.short});
            this.pending += CHUNK;
            this.end += CHUNK;
        }
        return true;
    }
}

registerProcessor('letravox-sound', LetravoxSound);
