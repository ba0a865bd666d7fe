// SPDX-License-Identifier: GPL-3.0-or-later
// The page's own words, by language: its title and description (for a search engine, a
// bookmark, or the list of installed programs), and what its start and end screens say.
// index.html has the English ones as written; each language the program speaks has its entry
// here, and the page shows that entry's words when the language is chosen. The words with
// <code> in them are set as markup (they are this file's own, never a visitor's).
(function() {
    'use strict';

    var OPTIONS = '<code>?display=cga&amp;volume=30&amp;voice=off</code>';
    var FILES = ['<code>words1.lib</code>', '<code>words.slb</code>',
                 '<code>banger.slb</code>, <code>abcsong.slb</code>, <code>alphabet.slb</code>'];
    var NAMES = '(display, volume, speed, voice, rewards, seed, language)';
    function own(a, b, c, d) { return a + FILES[0] + b + FILES[1] + c + FILES[2] + d; }

    var WORDS = {
        en: {
            title: 'Letravox',
            description: 'Letravox: a talking alphabet and spelling program for young children.',
            sub: 'for the alphabet and spelling',
            loading: 'Loading\u2026',
            starting: 'Starting\u2026',
            ready: 'Press a key or click to start',
            failed: 'The program could not be loaded',
            leave: 'To leave the program, press Esc at the menu and answer Y; on a touch screen, ' +
                'hold a corner 3 s, then tap the opposite corner, and answer Y. Menu item I ' +
                'switches the voice and the rewards on and off.',
            options: 'Options go in the page\'s address, as on the command line, for example ' +
                OPTIONS + ' ' + NAMES + '.',
            own: 'Your own words and voice',
            ownNote: own('Choose your own ', ', the recordings of its words (',
                         ') or speech libraries (', '); this browser keeps them for the next ' +
                         'visit, and the program uses them instead of its own.'),
            goodbye: 'Goodbye!',
            again: 'Start again',
            full: 'Full screen',
            leaveFull: 'Leave full screen',
            hide: 'Hide',
            remove: 'Remove',
        },
        de: {
            title: 'Letravox',
            description: 'Letravox: ein sprechendes Programm für das Alphabet und das ' +
                'Buchstabieren, für kleine Kinder.',
            sub: 'für das Alphabet und das Buchstabieren',
            loading: 'Wird geladen\u2026',
            starting: 'Wird gestartet\u2026',
            ready: 'Eine Taste drücken oder klicken, um zu beginnen',
            failed: 'Das Programm konnte nicht geladen werden',
            leave: 'Zum Beenden im Menü Esc drücken und mit Y antworten; auf einem Touchscreen ' +
                'eine Ecke 3 s lang halten, dann die gegenüberliegende Ecke antippen und mit Y ' +
                'antworten. Der Menüpunkt I schaltet die Stimme und die Belohnungen ein und aus.',
            options: 'Optionen stehen in der Adresse der Seite, wie auf der Befehlszeile, zum ' +
                'Beispiel ' + OPTIONS + ' ' + NAMES + '.',
            own: 'Eigene Wörter und eigene Stimme',
            ownNote: own('Wählen Sie Ihre eigene ', ', die Aufnahmen ihrer Wörter (',
                         ') oder Sprachbibliotheken (', '); dieser Browser behält sie für den ' +
                         'nächsten Besuch, und das Programm verwendet sie statt seiner eigenen.'),
            goodbye: 'Auf Wiedersehen!',
            again: 'Noch einmal starten',
            full: 'Vollbild',
            leaveFull: 'Vollbild verlassen',
            hide: 'Ausblenden',
            remove: 'Entfernen',
        },
        fr: {
            title: 'Letravox',
            description: 'Letravox\u00a0: un programme qui parle, pour apprendre l\u2019alphabet ' +
                'et l\u2019orthographe aux jeunes enfants.',
            sub: 'pour l\u2019alphabet et l\u2019orthographe',
            loading: 'Chargement\u2026',
            starting: 'Démarrage\u2026',
            ready: 'Appuyez sur une touche ou cliquez pour commencer',
            failed: 'Le programme n\u2019a pas pu être chargé',
            leave: 'Pour quitter le programme, appuyez sur Échap au menu et répondez Y\u00a0; sur ' +
                'un écran tactile, maintenez un coin 3 s, touchez ensuite le coin opposé, puis ' +
                'répondez Y. L\u2019option I du menu active et désactive la voix et les ' +
                'récompenses.',
            options: 'Les options se mettent dans l\u2019adresse de la page, comme sur la ligne ' +
                'de commande, par exemple ' + OPTIONS + ' ' + NAMES + '.',
            own: 'Vos propres mots et votre voix',
            ownNote: own('Choisissez votre propre ', ', les enregistrements de ses mots (',
                         ') ou des bibliothèques de parole (', ')\u00a0; ce navigateur les garde ' +
                         'pour la prochaine visite, et le programme les utilise à la place des ' +
                         'siens.'),
            goodbye: 'Au revoir\u00a0!',
            again: 'Recommencer',
            full: 'Plein écran',
            leaveFull: 'Quitter le plein écran',
            hide: 'Masquer',
            remove: 'Supprimer',
        },
        es: {
            title: 'Letravox',
            description: 'Letravox: un programa que habla, para aprender el alfabeto y la ' +
                'ortografía, para niños pequeños.',
            sub: 'para el alfabeto y la ortografía',
            loading: 'Cargando\u2026',
            starting: 'Iniciando\u2026',
            ready: 'Pulse una tecla o haga clic para empezar',
            failed: 'No se ha podido cargar el programa',
            leave: 'Para salir del programa, pulse Esc en el menú y responda Y; en una pantalla ' +
                'táctil, mantenga pulsada una esquina 3 s, toque después la esquina opuesta y ' +
                'responda Y. La opción I del menú activa y desactiva la voz y las recompensas.',
            options: 'Las opciones van en la dirección de la página, como en la línea de ' +
                'órdenes, por ejemplo ' + OPTIONS + ' ' + NAMES + '.',
            own: 'Sus propias palabras y su voz',
            ownNote: own('Elija su propio ', ', las grabaciones de sus palabras (',
                         ') o bibliotecas de voz (', '); este navegador las guarda para la ' +
                         'próxima visita, y el programa las usa en lugar de las suyas.'),
            goodbye: '¡Adiós!',
            again: 'Empezar de nuevo',
            full: 'Pantalla completa',
            leaveFull: 'Salir de la pantalla completa',
            hide: 'Ocultar',
            remove: 'Quitar',
        },
        it: {
            title: 'Letravox',
            description: 'Letravox: un programma parlante per imparare l\u2019alfabeto e a ' +
                'compitare, per bambini piccoli.',
            sub: 'per l\u2019alfabeto e per compitare',
            loading: 'Caricamento\u2026',
            starting: 'Avvio\u2026',
            ready: 'Premi un tasto o fai clic per iniziare',
            failed: 'Non è stato possibile caricare il programma',
            leave: 'Per uscire dal programma, premi Esc nel menu e rispondi Y; su uno schermo ' +
                'tattile, tieni premuto un angolo per 3 s, poi tocca l\u2019angolo opposto e ' +
                'rispondi Y. La voce I del menu attiva e disattiva la voce e le ricompense.',
            options: 'Le opzioni vanno nell\u2019indirizzo della pagina, come sulla riga di ' +
                'comando, per esempio ' + OPTIONS + ' ' + NAMES + '.',
            own: 'Le tue parole e la tua voce',
            ownNote: own('Scegli il tuo ', ', le registrazioni delle sue parole (',
                         ') o librerie vocali (', '); questo browser le conserva per la ' +
                         'prossima visita, e il programma le usa al posto delle proprie.'),
            goodbye: 'Arrivederci!',
            again: 'Ricomincia',
            full: 'Schermo intero',
            leaveFull: 'Esci dallo schermo intero',
            hide: 'Nascondi',
            remove: 'Rimuovi',
        },
        pt: {
            title: 'Letravox',
            description: 'Letravox: um programa que fala, para aprender o alfabeto e a ' +
                'ortografia, para crianças pequenas.',
            sub: 'para o alfabeto e a ortografia',
            loading: 'A carregar\u2026',
            starting: 'A iniciar\u2026',
            ready: 'Prima uma tecla ou clique para começar',
            failed: 'Não foi possível carregar o programa',
            leave: 'Para sair do programa, prima Esc no menu e responda Y; num ecrã tátil, ' +
                'mantenha um canto premido 3 s, toque depois no canto oposto e responda Y. A ' +
                'opção I do menu liga e desliga a voz e os prémios.',
            options: 'As opções vão no endereço da página, como na linha de comandos, por ' +
                'exemplo ' + OPTIONS + ' ' + NAMES + '.',
            own: 'As suas palavras e a sua voz',
            ownNote: own('Escolha o seu próprio ', ', as gravações das suas palavras (',
                         ') ou bibliotecas de voz (', '); este navegador guarda-os para a ' +
                         'próxima visita, e o programa usa-os em vez dos seus.'),
            goodbye: 'Adeus!',
            again: 'Começar de novo',
            full: 'Ecrã inteiro',
            leaveFull: 'Sair do ecrã inteiro',
            hide: 'Ocultar',
            remove: 'Remover',
        },
        nl: {
            title: 'Letravox',
            description: 'Letravox: een sprekend programma voor het alfabet en het spellen, ' +
                'voor jonge kinderen.',
            sub: 'voor het alfabet en het spellen',
            loading: 'Laden\u2026',
            starting: 'Starten\u2026',
            ready: 'Druk op een toets of klik om te beginnen',
            failed: 'Het programma kon niet worden geladen',
            leave: 'Om het programma te verlaten, druk op Esc in het menu en antwoord Y; op een ' +
                'aanraakscherm houdt u een hoek 3 s vast, tikt u daarna op de tegenoverliggende ' +
                'hoek en antwoordt u Y. Menu-item I zet de stem en de beloningen aan en uit.',
            options: 'Opties staan in het adres van de pagina, zoals op de opdrachtregel, ' +
                'bijvoorbeeld ' + OPTIONS + ' ' + NAMES + '.',
            own: 'Uw eigen woorden en stem',
            ownNote: own('Kies uw eigen ', ', de opnamen van de woorden daarin (',
                         ') of spraakbibliotheken (', '); deze browser bewaart ze voor het ' +
                         'volgende bezoek, en het programma gebruikt ze in plaats van zijn eigen.'),
            goodbye: 'Tot ziens!',
            again: 'Opnieuw beginnen',
            full: 'Volledig scherm',
            leaveFull: 'Volledig scherm verlaten',
            hide: 'Verbergen',
            remove: 'Verwijderen',
        },
        sv: {
            title: 'Letravox',
            description: 'Letravox: ett talande program för alfabetet och stavning, för små barn.',
            sub: 'för alfabetet och stavning',
            loading: 'Läser in\u2026',
            starting: 'Startar\u2026',
            ready: 'Tryck på en tangent eller klicka för att börja',
            failed: 'Programmet kunde inte läsas in',
            leave: 'Avsluta programmet genom att trycka på Esc i menyn och svara Y; på en ' +
                'pekskärm håller du ett hörn i 3 s, trycker sedan på det motsatta hörnet och ' +
                'svarar Y. Menyval I slår på och av rösten och belöningarna.',
            options: 'Alternativ skrivs i sidans adress, som på kommandoraden, till exempel ' +
                OPTIONS + ' ' + NAMES + '.',
            own: 'Egna ord och egen röst',
            ownNote: own('Välj din egen ', ', inspelningarna av dess ord (',
                         ') eller talbibliotek (', '); den här webbläsaren sparar dem till ' +
                         'nästa besök, och programmet använder dem i stället för sina egna.'),
            goodbye: 'Hej då!',
            again: 'Börja om',
            full: 'Helskärm',
            leaveFull: 'Lämna helskärm',
            hide: 'Dölj',
            remove: 'Ta bort',
        },
        da: {
            title: 'Letravox',
            description: 'Letravox: et talende program til alfabetet og stavning, for små børn.',
            sub: 'til alfabetet og stavning',
            loading: 'Indlæser\u2026',
            starting: 'Starter\u2026',
            ready: 'Tryk på en tast eller klik for at begynde',
            failed: 'Programmet kunne ikke indlæses',
            leave: 'Programmet afsluttes ved at trykke på Esc i menuen og svare Y; på en ' +
                'berøringsskærm holder du et hjørne i 3 s, trykker derefter på det modsatte ' +
                'hjørne og svarer Y. Menupunkt I slår stemmen og belønningerne til og fra.',
            options: 'Indstillinger skrives i sidens adresse, som på kommandolinjen, for ' +
                'eksempel ' + OPTIONS + ' ' + NAMES + '.',
            own: 'Dine egne ord og din egen stemme',
            ownNote: own('Vælg din egen ', ', optagelserne af dens ord (',
                         ') eller talebiblioteker (', '); denne browser gemmer dem til næste ' +
                         'besøg, og programmet bruger dem i stedet for sine egne.'),
            goodbye: 'Farvel!',
            again: 'Start forfra',
            full: 'Fuld skærm',
            leaveFull: 'Forlad fuld skærm',
            hide: 'Skjul',
            remove: 'Fjern',
        },
        nb: {
            title: 'Letravox',
            description: 'Letravox: et talende program for alfabetet og staving, for små barn.',
            sub: 'for alfabetet og staving',
            loading: 'Laster inn\u2026',
            starting: 'Starter\u2026',
            ready: 'Trykk på en tast eller klikk for å begynne',
            failed: 'Programmet kunne ikke lastes inn',
            leave: 'Avslutt programmet ved å trykke Esc i menyen og svare Y; på en berøringsskjerm ' +
                'holder du et hjørne i 3 s, trykker så på det motsatte hjørnet og svarer Y. ' +
                'Menyvalg I slår stemmen og belønningene av og på.',
            options: 'Innstillinger skrives i sidens adresse, som på kommandolinjen, for ' +
                'eksempel ' + OPTIONS + ' ' + NAMES + '.',
            own: 'Dine egne ord og din egen stemme',
            ownNote: own('Velg din egen ', ', opptakene av ordene i den (',
                         ') eller talebiblioteker (', '); denne nettleseren tar vare på dem til ' +
                         'neste besøk, og programmet bruker dem i stedet for sine egne.'),
            goodbye: 'Ha det!',
            again: 'Start på nytt',
            full: 'Fullskjerm',
            leaveFull: 'Gå ut av fullskjerm',
            hide: 'Skjul',
            remove: 'Fjern',
        },
        fi: {
            title: 'Letravox',
            description: 'Letravox: puhuva aakkos- ja tavausohjelma pienille lapsille.',
            sub: 'aakkosiin ja tavaamiseen',
            loading: 'Ladataan\u2026',
            starting: 'Käynnistetään\u2026',
            ready: 'Aloita painamalla näppäintä tai napsauttamalla',
            failed: 'Ohjelmaa ei voitu ladata',
            leave: 'Lopeta ohjelma painamalla valikossa Esc ja vastaamalla Y; kosketusnäytöllä ' +
                'pidä yhtä kulmaa painettuna 3 s, napauta sitten vastakkaista kulmaa ja vastaa Y. ' +
                'Valikon kohta I kytkee äänen ja palkinnot päälle ja pois.',
            options: 'Asetukset kirjoitetaan sivun osoitteeseen kuten komentorivillä, ' +
                'esimerkiksi ' + OPTIONS + ' ' + NAMES + '.',
            own: 'Omat sanat ja oma ääni',
            ownNote: own('Valitse oma ', ', sen sanojen äänitteet (', ') tai puhekirjastot (',
                         '); tämä selain säilyttää ne seuraavaa käyntiä varten, ja ohjelma ' +
                         'käyttää niitä omiensa sijaan.'),
            goodbye: 'Näkemiin!',
            again: 'Aloita alusta',
            full: 'Koko näyttö',
            leaveFull: 'Poistu koko näytöstä',
            hide: 'Piilota',
            remove: 'Poista',
        },
        pl: {
            title: 'Letravox',
            description: 'Letravox: mówiący program do nauki alfabetu i literowania dla małych ' +
                'dzieci.',
            sub: 'do nauki alfabetu i literowania',
            loading: 'Wczytywanie\u2026',
            starting: 'Uruchamianie\u2026',
            ready: 'Naciśnij klawisz lub kliknij, aby zacząć',
            failed: 'Nie udało się wczytać programu',
            leave: 'Aby wyjść z programu, naciśnij Esc w menu i odpowiedz Y; na ekranie ' +
                'dotykowym przytrzymaj róg przez 3 s, potem dotknij przeciwległego rogu i ' +
                'odpowiedz Y. Pozycja I menu włącza i wyłącza głos oraz nagrody.',
            options: 'Opcje podaje się w adresie strony, jak w wierszu poleceń, na przykład ' +
                OPTIONS + ' ' + NAMES + '.',
            own: 'Własne słowa i własny głos',
            ownNote: own('Wybierz własny plik ', ', nagrania jego słów (',
                         ') lub biblioteki mowy (', '); ta przeglądarka zachowa je na następną ' +
                         'wizytę, a program użyje ich zamiast własnych.'),
            goodbye: 'Do widzenia!',
            again: 'Zacznij od nowa',
            full: 'Pełny ekran',
            leaveFull: 'Zamknij pełny ekran',
            hide: 'Ukryj',
            remove: 'Usuń',
        },
        tr: {
            title: 'Letravox',
            description: 'Letravox: küçük çocuklar için alfabe ve heceleme öğreten konuşan bir ' +
                'program.',
            sub: 'alfabe ve heceleme için',
            loading: 'Yükleniyor\u2026',
            starting: 'Başlatılıyor\u2026',
            ready: 'Başlamak için bir tuşa basın veya tıklayın',
            failed: 'Program yüklenemedi',
            leave: 'Programdan çıkmak için menüde Esc tuşuna basın ve Y yanıtını verin; ' +
                'dokunmatik ekranda bir köşeyi 3 sn basılı tutun, ardından karşı köşeye dokunun ' +
                've Y yanıtını verin. Menüdeki I seçeneği sesi ve ödülleri açar ve kapatır.',
            options: 'Seçenekler, komut satırındaki gibi sayfanın adresine yazılır, örneğin ' +
                OPTIONS + ' ' + NAMES + '.',
            own: 'Kendi sözcükleriniz ve sesiniz',
            ownNote: own('Kendi ', ' dosyanızı, sözcüklerinin kayıtlarını (',
                         ') veya konuşma kitaplıklarını (', ') seçin; bu tarayıcı onları bir ' +
                         'sonraki ziyaret için saklar ve program kendi dosyaları yerine onları ' +
                         'kullanır.'),
            goodbye: 'Hoşça kalın!',
            again: 'Yeniden başla',
            full: 'Tam ekran',
            leaveFull: 'Tam ekrandan çık',
            hide: 'Gizle',
            remove: 'Kaldır',
        },
    };

    // The page's words in the language `code` ("en", "de" ...), English for a language with
    // none: the title, the description and the screens' words are set, and the words are
    // returned for what the page says later (its button's states).
    window.letravoxPageWords = function(code) {
        var shown = WORDS[code] ? code : 'en', w = WORDS[shown];
        document.documentElement.lang = shown;
        document.title = w.title;
        var meta = document.querySelector('meta[name="description"]');
        if (meta) meta.setAttribute('content', w.description);
        var marked = {options: true, ownNote: true};
        document.querySelectorAll('[data-words]').forEach(function(el) {
            var key = el.getAttribute('data-words');
            if (!(key in w)) return;
            if (marked[key]) el.innerHTML = w[key];
            else el.textContent = w[key];
        });
        return {code: shown, words: w};
    };
})();
