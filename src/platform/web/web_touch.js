// SPDX-License-Identifier: GPL-3.0-or-later
// The page's fingers, for the web backend (web_backend.cpp): each touch goes to the program as
// a touch, in the stage's device pixels, and the program's touch pad is shown in the room
// beside or below the picture that the program gives it.
mergeInto(LibraryManager.library, {
    $LvxTouch: {
        listeners: [],
        pad: null,       // the pad's canvas, made with the first pad
        observer: null,
        listen: function(target, type, fn, opts) {
            target.addEventListener(type, fn, opts);
            LvxTouch.listeners.push([target, type, fn, opts]);
        },
        // The stage's size in device pixels, and how many of them a CSS pixel is.
        size: function(stage) {
            var r = stage.getBoundingClientRect(), k = window.devicePixelRatio || 1;
            return {r: r, k: k, w: Math.max(1, Math.round(r.width * k)),
                    h: Math.max(1, Math.round(r.height * k))};
        },
    },

    lvx_web_touch_open__deps: ['$LvxTouch'],
    lvx_web_touch_open: function() {
        var page = Module['lvxPage'], stage = page.stage;
        function send(phase) {
            return function(e) {
                // Taken as touches: no mouse is made of them, nor a scroll or a zoom.
                if (e.cancelable) e.preventDefault();
                var s = LvxTouch.size(stage);
                if (phase === 2 && window.letravox && window.letravox.state) {
                    // A tap types at its lift: timed from there to the program's next frame,
                    // as a key press is.
                    var st = window.letravox.state;
                    st.lastKeyAt = e.timeStamp;
                    st.tapHandled = performance.now();  // and when the page was told of it
                    st.keyPresent = st.keyPaint = 0;
                }
                for (var i = 0; i < e.changedTouches.length; ++i) {
                    var t = e.changedTouches[i];
                    _lvx_web_touch(phase, t.identifier, (t.clientX - s.r.left) * s.k,
                                   (t.clientY - s.r.top) * s.k, s.w, s.h);
                }
            };
        }
        var opts = {passive: false};
        LvxTouch.listen(stage, 'touchstart', send(0), opts);
        LvxTouch.listen(stage, 'touchmove', send(1), opts);
        LvxTouch.listen(stage, 'touchend', send(2), opts);
        LvxTouch.listen(stage, 'touchcancel', send(3), opts);
        // The stage's size, whenever it changes (the window, full screen, the messages' strip).
        if (window.ResizeObserver) {
            LvxTouch.observer = new ResizeObserver(function() {
                var s = LvxTouch.size(stage);
                _lvx_web_touch_stage(s.w, s.h);
            });
            LvxTouch.observer.observe(stage);
        }
        var s = LvxTouch.size(stage);
        _lvx_web_touch_stage(s.w, s.h);
    },

    lvx_web_touch_close__deps: ['$LvxTouch'],
    lvx_web_touch_close: function() {
        LvxTouch.listeners.forEach(function(l) { l[0].removeEventListener(l[1], l[2], l[3]); });
        LvxTouch.listeners = [];
        if (LvxTouch.observer) LvxTouch.observer.disconnect();
        LvxTouch.observer = null;
        if (LvxTouch.pad) LvxTouch.pad.remove();
        LvxTouch.pad = null;
        var view = Module['lvxPage'].view;
        view.style.position = view.style.left = view.style.top = '';
        if (window.letravox) window.letravox.touch = null;
    },

    // The pad's pixels (RGBA, pw by ph) at (px, py), the picture at (vx, vy), vw by vh: device
    // pixels of the stage.
    lvx_web_touch_place__deps: ['$LvxTouch'],
    lvx_web_touch_place: function(rgba, px, py, pw, ph, vx, vy, vw, vh) {
        var page = Module['lvxPage'], stage = page.stage, view = page.view;
        var k = window.devicePixelRatio || 1;
        if (!LvxTouch.pad) {
            LvxTouch.pad = document.createElement('canvas');
            LvxTouch.pad.id = 'touch-pad';
            LvxTouch.pad.style.position = 'absolute';
            stage.appendChild(LvxTouch.pad);
        }
        var pad = LvxTouch.pad;
        if (pad.width !== pw || pad.height !== ph) {
            pad.width = pw;
            pad.height = ph;
        }
        pad.style.left = px / k + 'px';
        pad.style.top = py / k + 'px';
        pad.style.width = pw / k + 'px';
        pad.style.height = ph / k + 'px';
        pad.getContext('2d').putImageData(
            new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, pw * ph * 4).slice(), pw, ph),
            0, 0);
        // The picture moves over for it: the page sizes the view (page.js), at this place;
        // a key pressed or let go moves nothing, and the view is left alone.
        var picture = {x: vx / k, y: vy / k, w: vw / k, h: vh / k};
        var was = window.letravox && window.letravox.touch;
        if (window.letravox) window.letravox.touch = {picture: picture,
                                                      pad: {x: px / k, y: py / k, w: pw / k, h: ph / k}};
        if (was && was.picture.x === picture.x && was.picture.y === picture.y &&
            was.picture.w === picture.w && was.picture.h === picture.h)
            return;
        view.style.position = 'absolute';
        view.style.left = picture.x + 'px';
        view.style.top = picture.y + 'px';
        if (page.layout) page.layout();
    },
});
