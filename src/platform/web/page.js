// SPDX-License-Identifier: GPL-3.0-or-later
// The page around the program: loading it, the start screen, a parent's own word list and
// voice kept in the browser, full screen, the sound, and a fresh run after each ending.
(function() {
    'use strict';

    var DATA_FILES = ['banger.slb', 'abcsong.slb', 'alphabet.slb', 'words1.lib'];
    // The voice's clear sound, fetched and decoded when the address asks for it.
    var CLEAR_FILES = ['banger.clear.opus', 'abcsong.clear.opus', 'alphabet.clear.opus'];
    // A parent's files: those, and the recordings of their own words (there is no default one).
    var OWN_FILES = DATA_FILES.concat(['words.slb']);
    // The languages the program speaks, English first; each other one's files are in the
    // folder of its code (de/banger.slb), with its texts (de/letravox.mo).
    var LANGUAGES = [@LETRAVOX_WEB_LANGUAGES@];
    var DEFAULT_DIR = '@LETRAVOX_WEB_DATA_DIR@';  // where the program looks for its own files
    var HOME = '/home/web_user';
    var USER_DIR = HOME + '/.local/share/letravox';  // a parent's files, looked at first
    var MAX_FILE = 8 * 1024 * 1024;

    var $ = function(id) { return document.getElementById(id); };
    var stage = $('stage'), view = $('view'), startScreen = $('start'), go = $('go');
    var endedScreen = $('ended'), again = $('again'), full = $('full'), notes = $('notes');
    var pick = $('pick'), storedList = $('stored'), ownNote = $('own-note');
    var ownStatus = $('own-status'), notesText = $('notes-text'), notesHide = $('notes-hide');

    // What a test or a benchmark may read: how far the page is, and what the program did.
    var state = {
        phase: 'loading',  // loading, ready, running, ended, failed
        frames: 0,         // frames the program presented in this run
        paints: 0,         // frames shown in the view
        lastPresent: 0,    // performance.now() of the latest, and of the first of this run
        firstPresent: 0,
        lastPaint: 0,
        showMs: 0,         // time spent scaling frames into the view
        paintRows: 0,      // rows painted into the view, all its frames together
        sleeps: 0,         // times the program gave the page back its thread for a while
        busyMs: 0,         // and the time it kept the thread between those
        idleCount: 0,      // times the program waited for a key with none queued
        idleInputs: -1,    // the input events it had had by the latest of them
        exitCode: null,
        runs: 0,
        lastKeyAt: 0,      // the latest key press's event time, and the first frame after it:
        keyPresent: 0,     // presented by the program
        keyPaint: 0,       // painted in the view
        presentTimes: [],  // the first frames' times
        soundFrames: 0,    // samples the program's speaker sent to the page's sound
        soundPeak: 0,
    };
    // The trace's lines (?trace) with the page's time of each, as well as on the console.
    var traceLines = [];
    var wokeAt = 0;
    // With recordSound set, the speaker's samples are kept in sound, a list of Float32Arrays.
    window.letravox = {state: state, trace: traceLines, recordSound: false, sound: []};

    // Messages for the parent (the program's own, which a desktop prints on its terminal, and
    // the page's), in a strip at the foot of the page: the program's picture makes room for it
    // rather than lie under it, and Hide gives the room back.
    function note(text) {
        var p = document.createElement('p');
        p.textContent = text;
        notesText.appendChild(p);
        notes.hidden = false;
        notesText.scrollTop = notesText.scrollHeight;
        layout();
    }
    function clearNotes() {
        notesText.textContent = '';
        notes.hidden = true;
        layout();
    }
    notesHide.addEventListener('click', function() {
        notesHide.blur();  // a key for the program must not press the button again
        clearNotes();
    });

    // The language: the address's (?language=de), else the first of the browser's languages
    // that the program speaks (Norwegian as Bokmål, as the program takes it), else English. The
    // program is told it, so that it does not guess from the browser's locale on its own.
    function chooseLanguage() {
        var asked = new URLSearchParams(location.search).get('language');
        if (asked !== null) return {code: asked, asked: true};
        var tags = navigator.languages && navigator.languages.length ? navigator.languages
                                                                     : [navigator.language];
        for (var i = 0; i < tags.length; ++i) {
            var code = String(tags[i] || '').toLowerCase().split(/[-_]/)[0];
            if (code === 'no' || code === 'nn') code = 'nb';
            if (LANGUAGES.indexOf(code) >= 0) return {code: code, asked: false};
        }
        return {code: 'en', asked: false};
    }
    var language = chooseLanguage();
    // The folder of the language's own files: none for English, whose are the defaults; a code
    // the program does not know gets none, and the program says so.
    var langDir = language.code !== 'en' && LANGUAGES.indexOf(language.code) >= 0
        ? language.code + '/' : '';
    var dataFiles = DATA_FILES.map(function(n) { return langDir + n; });
    if (langDir) dataFiles.push(langDir + 'letravox.mo');
    var clearNames = CLEAR_FILES.map(function(n) { return langDir + n; });
    // A parent's files are the language's own too, as on a desktop: in its folder of the
    // parent's (where the program looks for them), and kept in the browser by that path, so
    // that a German list is used in German only and stays kept while the page speaks another.
    // English's are at the top, and kept by their names, as before there were languages.
    var ownDir = USER_DIR + (langDir ? '/' + langDir.slice(0, -1) : '');

    // The page's title, description and screens in that language (page-words.js).
    var pageWords = window.letravoxPageWords(language.code);
    var words = pageWords.words, say = pageWords.say;  // say: the messages for a parent

    // ---- Installed and kept for use offline: when served from a web server, the page names its
    // manifest, and the service worker keeps the folder in the browser (service-worker.js); a
    // page opened as a file has its bundle.
    var fromFile = location.protocol === 'file:';
    if (!fromFile) {
        // A page opened as a file may not read its manifest: it is named only when served.
        var manifest = document.createElement('link');
        manifest.rel = 'manifest';
        manifest.href = 'letravox.webmanifest';
        document.head.appendChild(manifest);
    }
    if (!fromFile && navigator.serviceWorker) {
        navigator.serviceWorker.register('service-worker.js').catch(function(e) {
            console.info('The page is not kept for use offline: ' + e.message);
        });
    }

    // ---- Loading: the module and the default files, fetched, or from the bundle when the page
    // is a file (a browser lets such a page fetch nothing).
    // The default files' bundle, and the language's own beside it.
    var bundle = null;
    function loadScript(src) {
        return new Promise(function(resolve, reject) {
            var s = document.createElement('script');
            s.src = src;
            s.onload = resolve;
            s.onerror = function() { reject(new Error(say('missing', src))); };
            document.head.appendChild(s);
        });
    }
    function loadBundle() {
        if (!bundle) {
            var scripts = ['letravox-offline.js'];
            if (langDir) scripts.push('letravox-offline-' + language.code + '.js');
            bundle = Promise.all(scripts.map(loadScript)).then(function() {
                return window.LetravoxFiles;
            });
        }
        return bundle;
    }
    function decode(b64) {
        var bin = atob(b64), out = new Uint8Array(bin.length);
        for (var i = 0; i < bin.length; ++i) out[i] = bin.charCodeAt(i);
        return out;
    }
    function fetchBytes(name) {
        if (fromFile) {
            return loadBundle().then(function(files) {
                if (!files || !files[name]) throw new Error(say('missing', name));
                return decode(files[name]);
            });
        }
        return fetch(name).then(function(r) {
            if (!r.ok) throw new Error(name + ': ' + r.status + ' ' + r.statusText);
            return r.arrayBuffer();
        }).then(function(b) { return new Uint8Array(b); });
    }
    function compileModule() {
        if (!fromFile && WebAssembly.compileStreaming) {
            return WebAssembly.compileStreaming(fetch('letravox.wasm')).catch(function() {
                // A server that does not say application/wasm: compiled from the bytes.
                return fetchBytes('letravox.wasm').then(function(b) { return WebAssembly.compile(b); });
            });
        }
        return fetchBytes('letravox.wasm').then(function(b) { return WebAssembly.compile(b); });
    }

    // The clear sound's companions: each one that can be fetched, with its samples where the
    // browser can decode it (page-clear.js).
    var clearFiles = {}, clearSamples = {};
    function loadClear() {
        if (new URLSearchParams(location.search).get('voice-sound') !== 'clear')
            return Promise.resolve();
        return Promise.all(clearNames.map(function(name) {
            return fetchBytes(name).then(function(b) { clearFiles[name] = b; }, function() {});
        })).then(function() {
            return window.letravoxDecodeClear(clearFiles);
        }).then(function(decoded) { clearSamples = decoded; });
    }

    var wasmModule = null, defaults = {}, own = {};
    var loaded = Promise.all([
        loadClear(),
        compileModule().then(function(m) { wasmModule = m; }),
        Promise.all(dataFiles.map(function(name) {
            return fetchBytes(name).then(function(b) { defaults[name] = b; });
        })),
        storeAll().then(function(files) { own = files; }).catch(function(e) {
            ownNote.textContent = say('noStore', e.message);
        }),
    ]).then(function() { return checkKept(); });

    // ---- A parent's file is looked at before it is kept, by the program's own readers in an
    // instance of the module of its own that never runs the program (lvx_web_check_file in
    // web_main.cpp): a file the program cannot use is refused at once, by its name and why,
    // rather than heard later as the speech module's error codes.
    var checker = null;
    function check(name, bytes, words) {
        if (!checker) {
            checker = createLetravox({
                noInitialRun: true,
                instantiateWasm: function(imports, done) {
                    WebAssembly.instantiate(wasmModule, imports).then(function(instance) {
                        done(instance, wasmModule);
                    });
                    return {};
                },
                print: function(text) { console.log(text); },
                printErr: function(text) { console.warn(text); },
            }).then(function(M) {
                // The checks are the language's: its letters, its voice's words, its texts.
                var mo = langDir + 'letravox.mo';
                if (defaults[mo]) {
                    M.FS.mkdirTree(DEFAULT_DIR + '/' + langDir);
                    M.FS.writeFile(DEFAULT_DIR + '/' + mo, defaults[mo]);
                }
                M.ccall('lvx_web_check_language', 'number', ['string'], [language.code]);
                return M;
            });
        }
        return checker.then(function(M) {
            var dir = '/check', path = dir + '/' + name, wordsPath = '';
            M.FS.mkdirTree(dir);
            M.FS.writeFile(path, bytes);
            if (words && name !== 'words.slb') {
                wordsPath = dir + '/words.slb';
                M.FS.writeFile(wordsPath, words);
            }
            var lines = M.ccall('lvx_web_check_file', 'string', ['string', 'string', 'string'],
                                [name, path, wordsPath]).split('\n');
            M.FS.unlink(path);
            if (wordsPath) M.FS.unlink(wordsPath);
            return {refused: lines[0], notes: lines.slice(1)};
        });
    }

    // The page's synthesiser could not be fetched: which words of the parent's list are silent
    // now and how to make them on a desktop, once a run (page-synth.js).
    var synthTold = -1;
    function synthFailed(e) {
        if (synthTold === state.runs) return;
        synthTold = state.runs;
        console.warn('The speech synthesiser cannot be had: ' + e.message);
        if (!own['words1.lib']) return;
        silentNote(own['words1.lib'], own['words.slb']).then(function(text) {
            if (text) note(text);
        });
    }
    function silentNote(list, words) {
        return check('words1.lib', list, words).then(function() {
            return checker;
        }).then(function(M) {
            var dir = '/check', path = dir + '/words1.lib', wordsPath = '';
            M.FS.writeFile(path, list);
            if (words) {
                wordsPath = dir + '/words.slb';
                M.FS.writeFile(wordsPath, words);
            }
            var text = M.ccall('lvx_web_silent_words', 'string', ['string', 'string'],
                               [path, wordsPath]);
            M.FS.unlink(path);
            if (wordsPath) M.FS.unlink(wordsPath);
            return text;
        });
    }

    // What a parent should know of the kept word list: its words left out or cut, and those
    // the page cannot say. Beside the list of kept files, for as long as it holds.
    function showListStatus() {
        ownStatus.textContent = '';
        ownStatus.hidden = true;
        if (!own['words1.lib']) return Promise.resolve([]);
        return check('words1.lib', own['words1.lib'], own['words.slb']).then(function(v) {
            v.notes.forEach(function(text) {
                var li = document.createElement('li');
                li.textContent = text;
                ownStatus.appendChild(li);
            });
            ownStatus.hidden = v.notes.length === 0;
            return v.notes;
        });
    }

    // Files kept on an earlier visit, before their check came: one the program cannot use is
    // no longer kept, and the parent is told why.
    function checkKept() {
        return OWN_FILES.reduce(function(chain, name) {
            if (!own[name]) return chain;
            return chain.then(function() {
                return check(name, own[name], name === 'words1.lib' ? own['words.slb'] : null);
            }).then(function(v) {
                if (!v.refused) return;
                note(say('keptDropped', name, v.refused));
                delete own[name];
                return storeChange(name, null).catch(function() {});
            });
        }, Promise.resolve()).then(showListStatus);
    }

    // ---- A parent's own files, kept in the browser's IndexedDB by their names.
    function openStore() {
        return new Promise(function(resolve, reject) {
            if (!window.indexedDB) return reject(new Error(say('noIndexedDb')));
            var r = indexedDB.open('letravox', 1);
            r.onupgradeneeded = function() { r.result.createObjectStore('files'); };
            r.onsuccess = function() { resolve(r.result); };
            r.onerror = function() { reject(r.error || new Error(say('storeRefused'))); };
        });
    }
    function storeAll() {
        return openStore().then(function(db) {
            return new Promise(function(resolve, reject) {
                var files = {}, tx = db.transaction('files', 'readonly');
                var req = tx.objectStore('files').openCursor();
                req.onsuccess = function() {
                    var c = req.result;
                    if (!c) return;
                    var key = String(c.key), name = key.slice(langDir.length);
                    if (c.value instanceof Uint8Array && key.indexOf(langDir) === 0 &&
                        OWN_FILES.indexOf(name) >= 0)
                        files[name] = c.value;
                    c.continue();
                };
                tx.oncomplete = function() { db.close(); resolve(files); };
                tx.onerror = function() { db.close(); reject(tx.error); };
            });
        });
    }
    function storeChange(name, bytes) {  // bytes null: forget the file
        return openStore().then(function(db) {
            return new Promise(function(resolve, reject) {
                var tx = db.transaction('files', 'readwrite');
                if (bytes) tx.objectStore('files').put(bytes, langDir + name);
                else tx.objectStore('files').delete(langDir + name);
                tx.oncomplete = function() { db.close(); resolve(); };
                tx.onerror = function() { db.close(); reject(tx.error); };
            });
        });
    }

    function showOwn() {
        storedList.textContent = '';
        Object.keys(own).sort().forEach(function(name) {
            var li = document.createElement('li');
            var label = document.createElement('span');
            label.textContent = say('size', name, Math.ceil(own[name].length / 1024));
            var forget = document.createElement('button');
            forget.textContent = words.remove;
            forget.className = 'small';
            forget.onclick = function() {
                delete own[name];
                storeChange(name, null).catch(function() {});
                showOwn();
                showListStatus();
            };
            li.appendChild(label);
            li.appendChild(forget);
            storedList.appendChild(li);
        });
        storedList.hidden = Object.keys(own).length === 0;
    }

    // Each chosen file is checked, the word list last, against the words.slb it comes with (or
    // the one kept); a refused one is not kept, and what was kept before stays.
    function choose(f, bytes) {
        var name = f.name.toLowerCase();
        return check(name, bytes, name === 'words1.lib' ? own['words.slb'] : null).then(function(v) {
            if (v.refused) {
                note(own[name] ? say('refusedBefore', f.name, v.refused, name)
                               : say('refusedOwn', f.name, v.refused));
                return false;
            }
            own[name] = bytes;
            showOwn();
            if (name !== 'words1.lib') v.notes.forEach(note);
            return storeChange(name, bytes).catch(function(e) {
                note(say('notKept', f.name, e.message));
            }).then(function() { return true; });
        });
    }
    pick.addEventListener('change', function() {
        var files = Array.prototype.slice.call(pick.files).filter(function(f) {
            // The program finds its files by name, without regard to case.
            var name = f.name.toLowerCase();
            if (OWN_FILES.indexOf(name) < 0) {
                note(say('notOurs', f.name, OWN_FILES.join(', ')));
                return false;
            }
            if (f.size > MAX_FILE) {
                note(say('tooBig', f.name, Math.ceil(f.size / 1048576)));
                return false;
            }
            return true;
        });
        pick.value = '';
        if (!files.length) return;
        var listNews = false;
        files.sort(function(a, b) {
            return (a.name.toLowerCase() === 'words1.lib') - (b.name.toLowerCase() === 'words1.lib');
        });
        files.reduce(function(chain, f) {
            return chain.then(function() { return f.arrayBuffer(); }).then(function(b) {
                return choose(f, new Uint8Array(b));
            }).then(function(kept) {
                var name = f.name.toLowerCase();
                if (kept && (name === 'words1.lib' || name === 'words.slb')) listNews = true;
            }, function(e) {
                note(say('unreadable', f.name, e.message));
            });
        }, Promise.resolve()).then(function() {
            // The kept list's news, told now when the list or its recordings are new.
            return showListStatus().then(function(lines) {
                if (listNews) lines.forEach(note);
            });
        }).catch(function(e) { note(say('notLooked', e)); });
    });

    // ---- The view: the program's screen at the 4:3 shape of its monitor, as large as fits.
    // The view's canvas is the picture at its own size, and the browser scales it with sharp
    // pixels (page.css): a canvas as large as the view cost the browser a quarter of a core
    // more to show each frame of an animation.
    // The view is desynchronized: its frames go to the browser's compositor as they are
    // painted, without the page's own rendering of each (its style, layout, paint and
    // commit), which cost as much again as the frame itself. The program paints each frame
    // whole in one call, so a frame never shows half painted.
    var screenCanvas = document.createElement('canvas');  // the screen as presented
    var screenCtx = screenCanvas.getContext('2d', {willReadFrequently: true});
    var viewCtx = view.getContext('2d', {alpha: false, desynchronized: true});
    // The screen's canvas is for whoever reads it (a test), so it is brought up to date only
    // then, from the latest frame's bytes; the view, the screen with the mouse cursor, is
    // painted a frame's changed rows at a time.
    var screenImage = null, latestScreen = null;
    function screenNow() {
        if (latestScreen) {
            screenImage.data.set(latestScreen());
            screenCtx.putImageData(screenImage, 0, 0);
            latestScreen = null;
        }
        return screenCanvas;
    }

    function layout() {
        // The messages' strip at the foot has its own room.
        var foot = notes.hidden ? '' : notes.offsetHeight + 'px';
        stage.style.bottom = startScreen.style.bottom = endedScreen.style.bottom = foot;
        var r = stage.getBoundingClientRect();
        var w = r.width, h = w * 3 / 4;
        if (h > r.height) { h = r.height; w = h * 4 / 3; }
        var t = touchPicture();
        if (t) { w = t.w; h = t.h; }
        view.style.width = w + 'px';
        view.style.height = h + 'px';
    }
    // Once a finger has touched, the program gives its picture a place beside its touch pad
    // (web_touch.js); until then, none.
    function touchPicture() {
        return window.letravox.touch ? window.letravox.touch.picture : null;
    }
    // Rows first to end - 1 of the seen picture, into the view.
    function paint(seen, first, end) {
        var t0 = performance.now();
        viewCtx.putImageData(seen, 0, 0, 0, first, seen.width, end - first);
        state.paints++;
        state.paintRows += end - first;
        state.lastPaint = performance.now();
        state.showMs += state.lastPaint - t0;
        if (!state.keyPaint && state.keyPresent) state.keyPaint = state.lastPaint;
    }
    window.addEventListener('resize', layout);
    document.addEventListener('fullscreenchange', function() {
        full.textContent = document.fullscreenElement ? words.leaveFull : words.full;
        layout();
    });

    // ---- Sound: one context for the page, made when a key or click starts the program, as
    // browsers let a page sound only after that.
    var audioCtx = null, audioTried = false, sound = null;
    function makeAudio() {
        if (!audioTried) {
            audioTried = true;
            var Ctx = window.AudioContext || window.webkitAudioContext;
            try {
                if (Ctx) audioCtx = new Ctx();
            } catch (e) {
                audioCtx = null;
            }
            if (audioCtx) sound = window.letravoxSound(audioCtx, pageForProgram.heard);
        }
        // Some browsers make it suspended, and let it play only if resumed in the gesture.
        if (audioCtx && audioCtx.state === 'suspended') audioCtx.resume().catch(function() {});
    }

    // ---- What the program's backend calls (web_library.js).
    var pageForProgram = {
        stage: stage,
        view: view,
        layout: layout,
        open: function(w, h) {
            screenCanvas.width = view.width = w;
            screenCanvas.height = view.height = h;
            viewCtx.fillStyle = '#000';
            viewCtx.fillRect(0, 0, w, h);
            screenImage = new ImageData(w, h);
            latestScreen = null;
            stage.hidden = false;
            layout();
            return true;
        },
        close: function() {
            stage.hidden = true;
        },
        // A frame: screen() gives the screen's RGBA bytes, seen is the picture with the mouse
        // cursor, whose rows first to end - 1 are new (none when first == end).
        present: function(screen, seen, first, end) {
            var now = performance.now();
            latestScreen = screen;
            if (!state.frames) state.firstPresent = now;
            if (state.frames < 200) state.presentTimes.push(now);
            if (!state.keyPresent && state.lastKeyAt) state.keyPresent = now;
            state.frames++;
            state.lastPresent = now;
            // At once: the program makes at most one frame each time it gives the thread back,
            // and a view painted before the browser's next beat is in that beat's picture.
            if (end > first) paint(seen, first, end);
        },
        // The program's own time on the thread: from each wake to its next sleep.
        slept: function() {
            state.sleeps++;
            if (wokeAt) state.busyMs += performance.now() - wokeAt;
            wokeAt = 0;
        },
        woke: function() { wokeAt = performance.now(); },
        heard: function(samples) {
            state.soundFrames += samples.length;
            for (var i = 0; i < samples.length; ++i)
                if (Math.abs(samples[i]) > state.soundPeak) state.soundPeak = Math.abs(samples[i]);
            if (window.letravox.recordSound) window.letravox.sound.push(samples.slice());
        },
        idle: function(inputs) {
            state.idleCount++;
            state.idleInputs = inputs;
        },
        synthFailed: synthFailed,
        ended: function(code) {
            state.exitCode = code;
            state.phase = 'ended';
            stage.hidden = true;
            endedScreen.hidden = false;
            again.focus();
        },
        sound: function() { return sound; },
    };
    window.letravox.audio = function() { return audioCtx; };
    window.letravox.soundKind = function() { return sound ? sound.kind() : ''; };
    window.letravox.soundGaps = function() { return sound ? sound.gaps : 0; };
    Object.defineProperty(window.letravox, 'screen', {get: screenNow});
    window.letravox.seen = view;

    // ---- Options from the page's address, by the command line's names: ?display=cga
    function addressOptions() {
        var args = [];
        new URLSearchParams(location.search).forEach(function(value, name) {
            args.push(value === '' ? name : name + '=' + value);
        });
        if (!language.asked) args.push('language=' + language.code);
        return args;
    }

    // The trace (?trace) goes to the console a line at a time.
    function traceDevice(FS) {
        var line = [];
        FS.createDevice('/dev', 'trace', null, function(c) {
            if (c === 10) {
                var text = String.fromCharCode.apply(null, line);
                console.log(text);
                traceLines.push([performance.now(), text]);
                line = [];
            } else {
                line.push(c);
            }
        });
    }

    function start() {
        if (state.phase === 'running') return;
        makeAudio();  // inside the key press or click that started it
        if (state.phase === 'loading') {
            go.textContent = words.starting;
            loaded.then(start);
            return;
        }
        if (state.phase === 'failed') return;
        state.phase = 'running';
        state.frames = state.paints = state.idleCount = state.showMs = state.sleeps = 0;
        state.paintRows = 0;
        state.busyMs = 0;
        state.soundFrames = state.soundPeak = 0;
        state.idleInputs = -1;
        state.exitCode = null;
        state.presentTimes = [];
        traceLines.length = 0;
        state.runs++;
        startScreen.hidden = true;
        endedScreen.hidden = true;
        document.removeEventListener('keydown', startKey, true);
        clearNotes();
        createLetravox({
            arguments: addressOptions(),
            lvxPage: pageForProgram,
            lvxSynth: window.letravoxSynth.built ? window.letravoxSynth.make : null,
            instantiateWasm: function(imports, done) {
                WebAssembly.instantiate(wasmModule, imports).then(function(instance) {
                    done(instance, wasmModule);
                }, function(e) {
                    state.phase = 'failed';
                    note(say('noStart', e));
                });
                return {};
            },
            preRun: [function(M) {
                var FS = M.FS;
                traceDevice(FS);
                FS.mkdirTree(DEFAULT_DIR);
                FS.mkdirTree(ownDir);
                if (langDir) FS.mkdirTree(DEFAULT_DIR + '/' + langDir);
                dataFiles.forEach(function(name) {
                    FS.writeFile(DEFAULT_DIR + '/' + name, defaults[name]);
                });
                // Each companion, and beside it what the browser decoded of it.
                Object.keys(clearFiles).forEach(function(name) {
                    FS.writeFile(DEFAULT_DIR + '/' + name, clearFiles[name]);
                    var pcm = clearSamples[name];
                    if (pcm) {
                        FS.writeFile(DEFAULT_DIR + '/' + name + '.pcm',
                                     new Uint8Array(pcm.buffer, pcm.byteOffset, pcm.byteLength));
                    }
                });
                OWN_FILES.forEach(function(name) {
                    if (own[name]) FS.writeFile(ownDir + '/' + name, own[name]);
                });
            }],
            print: function(text) {
                console.log(text);
                if (text.trim()) note(text.trim());
            },
            onAbort: function(what) {
                note(say('stopped', what));
                pageForProgram.ended(-1);
            },
            printErr: function(text) {
                console.warn(text);
                if (text.trim() && text.indexOf('Try \'letravox --help\'') !== 0) note(text.trim());
            },
        }).catch(function(e) {
            state.phase = 'failed';
            note(say('noStart', e));
        });
    }

    // "Press a key or click to start": any key but those that move about the page.
    function startKey(e) {
        if (e.repeat || ['Tab', 'Shift', 'Control', 'Alt', 'Meta', 'AltGraph'].indexOf(e.key) >= 0)
            return;
        if (e.target && (e.target.tagName === 'INPUT' || e.target.tagName === 'BUTTON'))
            return;  // they have their own keys
        e.preventDefault();
        start();
    }
    document.addEventListener('keydown', startKey, true);
    window.addEventListener('keydown', function(e) {
        state.lastKeyAt = e.timeStamp;
        state.keyPresent = state.keyPaint = 0;
    }, true);
    go.addEventListener('click', start);
    again.addEventListener('click', start);

    full.addEventListener('click', function() {
        full.blur();  // a key for the program must not press the button again
        if (document.fullscreenElement) {
            document.exitFullscreen().catch(function() {});
            return;
        }
        var root = document.documentElement;
        if (!root.requestFullscreen) return note(say('noFull'));
        root.requestFullscreen().then(function() {
            // Where the browser allows, Esc and the system's keys stay with the program; a long
            // press of Esc leaves full screen.
            if (navigator.keyboard && navigator.keyboard.lock)
                navigator.keyboard.lock().catch(function() {});
        }).catch(function(e) { note(say('fullRefused', e.message)); });
    });

    loaded.then(function() {
        showOwn();
        if (state.phase === 'loading') {
            state.phase = 'ready';
            go.disabled = false;
            go.textContent = words.ready;
        }
    }, function(e) {
        state.phase = 'failed';
        go.textContent = words.failed;
        note(fromFile ? e.message : say('wholeFolder', e.message));
    });
    layout();
})();
