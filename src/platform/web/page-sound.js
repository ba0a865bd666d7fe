// SPDX-License-Identifier: GPL-3.0-or-later
// The page's sound: the program's speaker played through an AudioWorklet (sound-worklet.js),
// which asks the page for samples a little ahead of playing them; in a browser without
// worklets, through the older ScriptProcessorNode, which asks for them on the page's thread.
(function() {
    'use strict';

    // The processor's buffer: the older node asks for this many samples at a time.
    var PROCESSOR_FRAMES = 1024;

    // The sound of one audio context. heard(samples) sees every sample played.
    window.letravoxSound = function(ctx, heard) {
        var node = null, render = null, kind = '';
        var end = 0;  // the context's frame at which the samples given so far end (worklet)
        var ready = Promise.resolve(false);
        var settled = false, workletLoaded = false, opened = false;
        if (ctx.audioWorklet && window.AudioWorkletNode) {
            ready = ctx.audioWorklet.addModule('sound-worklet.js').then(function() {
                return true;
            }, function() { return false; });
        }

        function fill(frames) {
            var s = render ? render(frames) : null;
            return s || new Float32Array(frames);
        }

        function makeNode(worklet) {
            if (worklet) {
                kind = 'worklet';
                node = new AudioWorkletNode(ctx, 'letravox-sound', {
                    numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [1]});
                node.port.onmessage = function(e) {
                    sound.gaps = e.data.short;
                    var s = fill(e.data.frames);
                    heard(s);
                    end = e.data.at + s.length;
                    node.port.postMessage({samples: s}, [s.buffer]);
                };
                return;
            }
            kind = 'processor';
            node = ctx.createScriptProcessor(PROCESSOR_FRAMES, 0, 1);
            node.onaudioprocess = function(ev) {
                var out = ev.outputBuffer.getChannelData(0);
                out.set(fill(out.length));
                heard(out);
            };
        }

        var sound = {
            rate: ctx.sampleRate,
            gaps: 0,  // quanta the worklet played short since the sound last woke
            ready: ready,
            kind: function() { return kind; },
            // Plays what render(frames) gives (a Float32Array of that many, or null for
            // silence). False when the page cannot sound.
            open: function(renderFn) {
                render = renderFn;
                opened = true;
                if (!settled) return true;  // the node comes when the worklet has loaded
                if (!node) {
                    try {
                        makeNode(workletLoaded);
                    } catch (e) {
                        node = null;
                        return false;
                    }
                }
                node.connect(ctx.destination);
                if (ctx.state !== 'running') ctx.resume().catch(function() {});
                return true;
            },
            // Silence for a while: the context rests, as a sound device kept open does not.
            rest: function() {
                opened = false;
                if (node) {
                    node.disconnect();
                    if (kind === 'worklet') {
                        node.port.postMessage({reset: true});
                        end = 0;
                    }
                }
                if (ctx.state === 'running') ctx.suspend().catch(function() {});
            },
            // Microseconds until the last sample given so far leaves the browser: what is
            // queued ahead of the output, then what the browser holds (its base latency). What
            // the system holds after that (outputLatency) is not waited for, as the desktop
            // program waits for its sound device's buffer and not for the sound server's, so
            // that a word ends at the same point of both programs' runs.
            latencyUs: function() {
                var after = ctx.baseLatency || 0;
                if (kind === 'worklet')
                    return Math.max(0, end / ctx.sampleRate - ctx.currentTime + after) * 1e6;
                // The older node: its own two buffers.
                return (2 * PROCESSOR_FRAMES / ctx.sampleRate + after) * 1e6;
            },
        };
        // The program may have begun a sound while the worklet was loading (it waits for the
        // sound to be taken): it starts now.
        ready.then(function(ok) {
            settled = true;
            workletLoaded = ok;
            if (opened && !sound.open(render)) opened = false;
        });
        return sound;
    };
})();
