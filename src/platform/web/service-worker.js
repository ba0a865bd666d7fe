// SPDX-License-Identifier: GPL-3.0-or-later
// The page kept for use without a network: every file an English page needs, put in the
// browser's cache when the page is first opened, and served from there ever after; another
// language's files (its voice, words and texts, a few hundred kilobytes each) are put there
// when a page in that language first fetches them, so that only the languages used are kept. The build fills in the files
// and a version made from their contents, so a folder that changes makes this script change too;
// the browser then installs it beside the old one, and it takes over with its own cache.
'use strict';

var VERSION = '@VERSION@';
var FILES = @FILES@;
var LATER = @LATER@;
var CACHE = 'letravox-' + VERSION;

self.addEventListener('install', function(e) {
    e.waitUntil(caches.open(CACHE).then(function(cache) {
        // From the server itself, not the browser's HTTP cache, which may hold older files.
        return cache.addAll(FILES.map(function(f) { return new Request(f, {cache: 'reload'}); }));
    }).then(function() { return self.skipWaiting(); }));
});

self.addEventListener('activate', function(e) {
    e.waitUntil(caches.keys().then(function(keys) {
        return Promise.all(keys.filter(function(k) {
            return k.indexOf('letravox-') === 0 && k !== CACHE;
        }).map(function(k) { return caches.delete(k); }));
    }).then(function() { return self.clients.claim(); }));
});

// The page's address carries the program's options (?display=cga): the file is the same.
self.addEventListener('fetch', function(e) {
    if (e.request.method !== 'GET') return;
    var url = new URL(e.request.url);
    if (url.origin !== self.location.origin) return;
    var scope = new URL(self.registration.scope);
    var wanted = url.pathname === scope.pathname ? scope.href + 'index.html' : e.request;
    var path = url.pathname.slice(scope.pathname.length);
    e.respondWith(caches.open(CACHE).then(function(cache) {
        return cache.match(wanted, {ignoreSearch: true}).then(function(found) {
            if (found || LATER.indexOf(path) < 0) return found || fetch(e.request);
            return fetch(e.request).then(function(r) {
                if (r.ok) return cache.put(url.origin + url.pathname, r.clone()).then(function() {
                    return r;
                });
                return r;
            });
        });
    }));
});

// The page asks which version serves it.
self.addEventListener('message', function(e) {
    if (e.data === 'version' && e.ports[0]) e.ports[0].postMessage(VERSION);
});
