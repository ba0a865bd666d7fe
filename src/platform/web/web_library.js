// SPDX-License-Identifier: GPL-3.0-or-later
// The web backend's side in the page (web_backend.cpp calls these). The page itself (page.js)
// hands over its canvases, its sound (page-sound.js) and what it shows around the program as
// Module.lvxPage.
mergeInto(LibraryManager.library, {
    $LvxWeb: {
        waker: null,   // ends the program's present sleep early, when it waits for input
        channel: null,
        queue: [],
        listeners: [],
        // Runs fn as a task of its own. A program resumed from a timer's task would have its
        // next timers counted as nested ones, which browsers hold back to 4 ms or more.
        post: function(fn) {
            if (!LvxWeb.channel) {
                LvxWeb.channel = new MessageChannel();
                LvxWeb.channel.port1.onmessage = function() {
                    var f = LvxWeb.queue.shift();
                    if (f) f();
                };
            }
            LvxWeb.queue.push(fn);
            LvxWeb.channel.port2.postMessage(0);
        },
        listen: function(target, type, fn, opts) {
            target.addEventListener(type, fn, opts);
            LvxWeb.listeners.push([target, type, fn, opts]);
        },
    },

    lvx_web_open__deps: ['$LvxWeb'],
    lvx_web_open: function(w, h) {
        var page = Module['lvxPage'];
        if (!page || !page.open(w, h)) return 0;
        var view = page.view;
        // Pointer places go over in the view canvas's own pixels, whose size is whole.
        function send(e) {
            if (e.pointerType === 'touch') return;  // a finger goes as a touch (web_touch.js)
            var r = view.getBoundingClientRect();
            if (!(r.width > 0 && r.height > 0)) return;
            _lvx_web_pointer((e.clientX - r.left) * view.width / r.width,
                             (e.clientY - r.top) * view.height / r.height,
                             view.width, view.height, e.buttons & 7);
        }
        var area = page.stage;
        LvxWeb.listen(area, 'pointerdown', function(e) {
            if (e.pointerType === 'touch') return;
            // Held through a drag that leaves the picture, so no button is left down.
            try { area.setPointerCapture(e.pointerId); } catch (err) {}
            send(e);
            e.preventDefault();
        });
        LvxWeb.listen(area, 'pointermove', send);
        LvxWeb.listen(area, 'pointerup', send);
        LvxWeb.listen(area, 'pointercancel', function(e) {
            if (e.pointerType === 'touch') return;
            var r = view.getBoundingClientRect();
            _lvx_web_pointer((e.clientX - r.left) * view.width / r.width,
                             (e.clientY - r.top) * view.height / r.height,
                             view.width, view.height, 0);
        });
        LvxWeb.listen(area, 'contextmenu', function(e) { e.preventDefault(); });
        return 1;
    },

    lvx_web_close__deps: ['$LvxWeb'],
    lvx_web_close: function() {
        LvxWeb.listeners.forEach(function(l) { l[0].removeEventListener(l[1], l[2], l[3]); });
        LvxWeb.listeners = [];
        Module['lvxPage'].close();
    },

    lvx_web_present: function(screen, seen, w, h, first, end) {
        var n = w * h * 4;
        // The screen is read only when someone asks for it, and it stays in the program's
        // memory until the next frame.
        Module['lvxPage'].present(function() { return HEAPU8.subarray(screen, screen + n); },
                                  new ImageData(new Uint8ClampedArray(HEAPU8.buffer, seen, n), w, h),
                                  first, end);
    },

    lvx_web_sleep__deps: ['$LvxWeb'],
    lvx_web_sleep: function(ms, wake) {
        // Called again as the program resumes: counted once.
        if (Asyncify.state === Asyncify.State.Normal) Module['lvxPage'].slept();
        return Asyncify.handleSleep(function(wakeUp) {
            var done = false, timer = null;
            function resume() {
                if (done) return;
                done = true;
                if (timer !== null) clearTimeout(timer);
                if (LvxWeb.waker === resume) LvxWeb.waker = null;
                LvxWeb.post(function() {
                    Module['lvxPage'].woke();
                    wakeUp();
                });
            }
            if (wake) LvxWeb.waker = resume;
            if (ms > 0) timer = setTimeout(resume, ms);
            else resume();
        });
    },

    lvx_web_wake__deps: ['$LvxWeb'],
    lvx_web_wake: function() {
        if (LvxWeb.waker) LvxWeb.waker();
    },

    lvx_web_idle: function(inputs) {
        Module['lvxPage'].idle(inputs);
    },

    // The page's synthesiser (page-synth.js, web_synth.cpp): the program waits, as in a sleep,
    // while the page fetches it and makes the word; what it made is copied into memory of the
    // program's, which the program frees. A failure is also the page's to tell (lvxPage.synthFailed).
    lvx_web_synth__deps: ['$LvxWeb', 'malloc'],
    lvx_web_synth: function(text, voice, wantClear, bitsOut, nbitsOut, clearOut, nclearOut,
                            err, errSize) {
        var page = Module['lvxPage'];
        // Counted as a sleep of the program's, once (it is called again as the program resumes).
        if (Asyncify.state === Asyncify.State.Normal && page) page.slept();
        return Asyncify.handleSleep(function(wakeUp) {
            var make = Module['lvxSynth'];
            function copy(bytes, ptrOut, countOut, count) {
                var p = bytes.length ? _malloc(bytes.length) : 0;
                if (p) HEAPU8.set(bytes, p);
                HEAP32[ptrOut >> 2] = p;
                HEAP32[countOut >> 2] = count;
            }
            var said = make ? make(UTF8ToString(text), UTF8ToString(voice), wantClear !== 0)
                            : Promise.reject(new Error('this page has no speech synthesiser'));
            said.then(function(r) {
                copy(r.bits, bitsOut, nbitsOut, r.bits.length);
                if (r.clear) {
                    copy(new Uint8Array(r.clear.buffer, r.clear.byteOffset, r.clear.byteLength),
                         clearOut, nclearOut, r.clear.length);
                }
                LvxWeb.post(function() {
                    if (page) page.woke();
                    wakeUp(1);
                });
            }, function(e) {
                stringToUTF8('the speech synthesiser cannot be had here (' + e.message + ')',
                             err, errSize);
                if (page && page.synthFailed) page.synthFailed(e);
                LvxWeb.post(function() {
                    if (page) page.woke();
                    wakeUp(0);
                });
            });
        });
    },

    lvx_web_ended: function(code) {
        Module['lvxPage'].ended(code);
    },

    lvx_web_audio_open: function() {
        var sound = Module['lvxPage'].sound();
        if (!sound) return 0;
        var ok = sound.open(function(frames) {
            var ptr = _lvx_web_audio_render(frames);
            return ptr ? HEAPF32.slice(ptr >> 2, (ptr >> 2) + frames) : null;
        });
        return ok ? sound.rate : 0;
    },

    lvx_web_audio_rest: function() {
        var sound = Module['lvxPage'].sound();
        if (sound) sound.rest();
    },

    lvx_web_audio_latency_us: function() {
        var sound = Module['lvxPage'].sound();
        return sound ? sound.latencyUs() : 0;
    },
});
