// SPDX-License-Identifier: GPL-3.0-or-later
// The page's own words about itself, by language: its title and its description (for a search
// engine, a bookmark, or the list of installed programs). index.html has the English ones as
// written; a language the program speaks adds its entry here, and the page shows that entry's
// words when the language is chosen.
(function() {
    'use strict';

    var WORDS = {
        en: {
            title: 'Letravox',
            description: 'Letravox: a talking alphabet and spelling program for young children.',
        },
    };

    // The words of the language `code` ("en", "de" ...) on the page; English for a language
    // with no entry. Returns the code whose words are shown.
    window.letravoxPageWords = function(code) {
        var shown = WORDS[code] ? code : 'en', w = WORDS[shown];
        document.documentElement.lang = shown;
        document.title = w.title;
        var meta = document.querySelector('meta[name="description"]');
        if (meta) meta.setAttribute('content', w.description);
        return shown;
    };
})();
