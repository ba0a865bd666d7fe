// SPDX-License-Identifier: GPL-3.0-or-later
// The page's speech synthesiser (synth/, made by synth.cmake): fetched the first time a word
// without a recording is to be said, not before, so that a visit that never needs it fetches
// none of it; a language's dictionary likewise when that language first speaks. Each word is
// made by a fresh instance of the module, compiled once, as the desktop makes each word in a
// process of its own. A module or dictionary that cannot be fetched is not asked for again.
(function() {
    'use strict';

    var BUILT = @LETRAVOX_WEB_SYNTH_JS@;
    var DIR = 'synth/';
    var module = null;  // the promise of the compiled module
    var dicts = {};     // a dictionary's name: the promise of its bytes
    var synth = {
        built: BUILT,
        fetched: [],    // what the page fetched for it, in order, for a test to see
        last: null,     // the latest word's samples: {text, voice, pcm (Int16Array), rate}
        make: make,
        convert: convert,
    };
    window.letravoxSynth = synth;

    function fetchBytes(name) {
        synth.fetched.push(name);
        return fetch(DIR + name).then(function(r) {
            if (!r.ok) throw new Error(DIR + name + ': ' + r.status + ' ' + r.statusText);
            return r.arrayBuffer();
        }).then(function(b) { return new Uint8Array(b); });
    }
    function loadScript(src) {
        return new Promise(function(resolve, reject) {
            var s = document.createElement('script');
            s.src = src;
            s.onload = resolve;
            s.onerror = function() { reject(new Error(src + ' cannot be fetched')); };
            document.head.appendChild(s);
        });
    }
    function load() {
        if (!module) {
            synth.fetched.push('letravox-synth.js');
            module = Promise.all([
                loadScript(DIR + 'letravox-synth.js'),
                fetchBytes('letravox-synth.wasm').then(function(b) { return WebAssembly.compile(b); }),
            ]).then(function(r) {
                if (typeof window.createLetravoxSynth !== 'function')
                    throw new Error(DIR + 'letravox-synth.js is not the synthesiser');
                return r[1];
            });
        }
        return module;
    }
    // The synthesiser's dictionary of a voice: its language's (Norwegian Bokmål's is "no").
    function dictionaryOf(voice) {
        var code = voice.toLowerCase().split('-')[0];
        return (code === 'nb' ? 'no' : code) + '_dict';
    }

    // A fresh instance of the module, with a dictionary's bytes in its files.
    function instance(wasm, dict, bytes) {
        return window.createLetravoxSynth({
            instantiateWasm: function(imports, done) {
                WebAssembly.instantiate(wasm, imports).then(function(i) { done(i, wasm); });
                return {};
            },
            preRun: [function(M) {
                if (!dict) return;
                M.FS.mkdirTree('/espeak/espeak-ng-data');
                M.FS.writeFile('/espeak/espeak-ng-data/' + dict, bytes);
            }],
            print: function(t) { console.log(t); },
            printErr: function(t) { console.warn(t); },
        });
    }
    function results(M, wantClear) {
        var heap = M.HEAPU8.buffer;
        var bits = new Uint8Array(heap.slice(M._lvx_synth_bits(),
                                             M._lvx_synth_bits() + M._lvx_synth_bits_size()));
        var clear = null;
        if (wantClear) {
            clear = new Float32Array(heap.slice(
                M._lvx_synth_clear(), M._lvx_synth_clear() + 4 * M._lvx_synth_clear_size()));
        }
        return {bits: bits, clear: clear};
    }

    // The converter alone on 16-bit samples (Int16Array) at `rate`: what the page makes of
    // the same sound as the desktop's synthesiser gives. For a test to compare.
    function convert(pcm, rate) {
        return load().then(function(wasm) { return instance(wasm, null, null); }).then(function(M) {
            var p = M._malloc(pcm.length * 2 || 2);
            M.HEAPU8.set(new Uint8Array(pcm.buffer, pcm.byteOffset, pcm.length * 2), p);
            var ok = M._lvx_synth_convert(p, pcm.length, rate);
            M._free(p);
            if (!ok) throw new Error(M.UTF8ToString(M._lvx_synth_error()));
            return results(M, true);
        });
    }

    // Resolves to {bits: Uint8Array, clear: Float32Array or null}, or is rejected with why.
    function make(text, voice, wantClear) {
        if (!BUILT) return Promise.reject(new Error('this page has no speech synthesiser'));
        var dict = dictionaryOf(voice);
        if (!dicts[dict]) dicts[dict] = fetchBytes(dict);
        return Promise.all([load(), dicts[dict]]).then(function(r) {
            return instance(r[0], dict, r[1]);
        }).then(function(M) {
            var ok = M.ccall('lvx_synth_make', 'number', ['string', 'string', 'number'],
                             [text, voice, 0]);
            if (!ok) throw new Error(M.UTF8ToString(M._lvx_synth_error()));
            var heap = M.HEAPU8.buffer;
            var pcm = new Int16Array(heap.slice(M._lvx_synth_pcm(),
                                                M._lvx_synth_pcm() + 2 * M._lvx_synth_pcm_size()));
            synth.last = {text: text, voice: voice, pcm: pcm, rate: M._lvx_synth_pcm_rate(),
                          version: M.UTF8ToString(M._lvx_synth_version())};
            return results(M, wantClear);
        });
    }
})();
