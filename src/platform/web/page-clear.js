// SPDX-License-Identifier: GPL-3.0-or-later
// The clear sound on a page: the voice's companions (NAME.clear.opus, Ogg Opus at 16000 Hz)
// decoded by the browser, for the program, which reads their index itself and plays their
// samples brought to the sound's rate as on the desktop. A companion the browser cannot
// decode is given without its samples: the program plays the bits, and says so once.
(function() {
    'use strict';

    var RATE = 16000;  // the companions' own rate, which their index counts in

    // {name: bytes} -> a promise of {name: Float32Array} for those decoded.
    window.letravoxDecodeClear = function(files) {
        var Offline = window.OfflineAudioContext || window.webkitOfflineAudioContext;
        var decoded = {};
        if (!Offline) return Promise.resolve(decoded);
        return Promise.all(Object.keys(files).map(function(name) {
            var ctx;
            try {
                ctx = new Offline(1, 1, RATE);
            } catch (e) {
                return null;
            }
            // The decoder takes the buffer for its own: it gets a copy.
            return ctx.decodeAudioData(files[name].slice().buffer).then(function(audio) {
                decoded[name] = audio.getChannelData(0);
            }, function() {});
        })).then(function() { return decoded; });
    };
})();
