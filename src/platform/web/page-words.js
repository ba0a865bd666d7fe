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
            // What the page tells a parent: {0}, {1} ... are filled in.
            notes: {
                noStore: 'This browser keeps no files for this page ({0}); files you choose are ' +
                    'used until the page is closed.',
                noIndexedDb: 'no IndexedDB',
                storeRefused: 'IndexedDB refused',
                keptDropped: 'The {0} kept from an earlier visit is not used, and no longer ' +
                    'kept: {1}. Choose a good one again.',
                refusedOwn: '{0} is refused: {1}. It is not kept; the program uses its own.',
                refusedBefore: '{0} is refused: {1}. It is not kept; the program uses the {2} ' +
                    'kept before.',
                notKept: '{0} is used now but could not be kept for the next visit ({1}).',
                notOurs: '{0} is not one of the program\'s files: name it {1} after what it ' +
                    'holds.',
                tooBig: '{0} is too big ({1} MB) to be one.',
                unreadable: '{0} could not be read ({1}).',
                notLooked: 'The files could not be looked at: {0}',
                noStart: 'The program could not start: {0}',
                stopped: 'The program stopped: {0}',
                noFull: 'This browser shows no page full screen.',
                fullRefused: 'Full screen was refused: {0}',
                missing: '{0} is missing',
                wholeFolder: '{0} (is the whole folder on the server?)',
                size: '{0} ({1} KB)',
            },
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
            notes: {
                noStore: 'Dieser Browser behält keine Dateien für diese Seite ({0}); gewählte ' +
                    'Dateien werden verwendet, bis die Seite geschlossen wird.',
                noIndexedDb: 'kein IndexedDB',
                storeRefused: 'IndexedDB verweigert',
                keptDropped: 'Die beim letzten Besuch behaltene Datei {0} wird nicht verwendet ' +
                    'und nicht mehr behalten: {1}. Wählen Sie erneut eine gültige.',
                refusedOwn: '{0} wird abgelehnt: {1}. Die Datei wird nicht behalten; das ' +
                    'Programm verwendet seine eigene.',
                refusedBefore: '{0} wird abgelehnt: {1}. Die Datei wird nicht behalten; das ' +
                    'Programm verwendet die zuvor behaltene {2}.',
                notKept: '{0} wird jetzt verwendet, konnte aber nicht für den nächsten Besuch ' +
                    'behalten werden ({1}).',
                notOurs: '{0} ist keine Datei des Programms: Geben Sie ihr je nach Inhalt einen ' +
                    'dieser Namen: {1}.',
                tooBig: '{0} ist zu groß ({1} MB), um eine davon zu sein.',
                unreadable: '{0} konnte nicht gelesen werden ({1}).',
                notLooked: 'Die Dateien konnten nicht geprüft werden: {0}',
                noStart: 'Das Programm konnte nicht starten: {0}',
                stopped: 'Das Programm wurde abgebrochen: {0}',
                noFull: 'Dieser Browser zeigt keine Seite im Vollbild.',
                fullRefused: 'Das Vollbild wurde verweigert: {0}',
                missing: '{0} fehlt',
                wholeFolder: '{0} (liegt der ganze Ordner auf dem Server?)',
                size: '{0} ({1} KB)',
            },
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
            notes: {
                noStore: 'Ce navigateur ne garde aucun fichier pour cette page ({0})\u00a0; les ' +
                    'fichiers choisis servent jusqu\u2019à la fermeture de la page.',
                noIndexedDb: 'pas d\u2019IndexedDB',
                storeRefused: 'IndexedDB a refusé',
                keptDropped: 'Le fichier {0} gardé d\u2019une visite précédente n\u2019est pas ' +
                    'utilisé et n\u2019est plus gardé\u00a0: {1}. Choisissez-en de nouveau un ' +
                    'bon.',
                refusedOwn: '{0} est refusé\u00a0: {1}. Il n\u2019est pas gardé\u00a0; le ' +
                    'programme utilise le sien.',
                refusedBefore: '{0} est refusé\u00a0: {1}. Il n\u2019est pas gardé\u00a0; le ' +
                    'programme utilise le {2} gardé auparavant.',
                notKept: '{0} est utilisé maintenant, mais n\u2019a pas pu être gardé pour la ' +
                    'prochaine visite ({1}).',
                notOurs: '{0} n\u2019est pas un des fichiers du programme\u00a0: nommez-le {1} ' +
                    'selon ce qu\u2019il contient.',
                tooBig: '{0} est trop gros ({1} Mo) pour en être un.',
                unreadable: '{0} n\u2019a pas pu être lu ({1}).',
                notLooked: 'Les fichiers n\u2019ont pas pu être examinés\u00a0: {0}',
                noStart: 'Le programme n\u2019a pas pu démarrer\u00a0: {0}',
                stopped: 'Le programme s\u2019est arrêté\u00a0: {0}',
                noFull: 'Ce navigateur n\u2019affiche aucune page en plein écran.',
                fullRefused: 'Le plein écran a été refusé\u00a0: {0}',
                missing: '{0} est absent',
                wholeFolder: '{0} (le dossier entier est-il sur le serveur\u00a0?)',
                size: '{0} ({1} Ko)',
            },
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
            notes: {
                noStore: 'Este navegador no guarda archivos para esta página ({0}); los ' +
                    'archivos que elija se usan hasta que se cierre la página.',
                noIndexedDb: 'no hay IndexedDB',
                storeRefused: 'IndexedDB lo ha rechazado',
                keptDropped: 'El archivo {0} guardado en una visita anterior no se usa y ya no ' +
                    'se guarda: {1}. Vuelva a elegir uno válido.',
                refusedOwn: '{0} se rechaza: {1}. No se guarda; el programa usa el suyo.',
                refusedBefore: '{0} se rechaza: {1}. No se guarda; el programa usa el {2} ' +
                    'guardado antes.',
                notKept: '{0} se usa ahora, pero no se ha podido guardar para la próxima visita ' +
                    '({1}).',
                notOurs: '{0} no es uno de los archivos del programa: llámelo {1} según lo que ' +
                    'contenga.',
                tooBig: '{0} es demasiado grande ({1} MB) para ser uno de ellos.',
                unreadable: 'No se ha podido leer {0} ({1}).',
                notLooked: 'No se han podido examinar los archivos: {0}',
                noStart: 'El programa no ha podido iniciarse: {0}',
                stopped: 'El programa se ha detenido: {0}',
                noFull: 'Este navegador no muestra páginas a pantalla completa.',
                fullRefused: 'Se ha rechazado la pantalla completa: {0}',
                missing: 'falta {0}',
                wholeFolder: '{0} (¿está toda la carpeta en el servidor?)',
                size: '{0} ({1} KB)',
            },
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
            notes: {
                noStore: 'Questo browser non conserva file per questa pagina ({0}); i file che ' +
                    'scegli vengono usati finché la pagina resta aperta.',
                noIndexedDb: 'IndexedDB assente',
                storeRefused: 'IndexedDB ha rifiutato',
                keptDropped: 'Il file {0} conservato da una visita precedente non viene usato e ' +
                    'non è più conservato: {1}. Scegline di nuovo uno valido.',
                refusedOwn: '{0} è rifiutato: {1}. Non viene conservato; il programma usa il ' +
                    'proprio.',
                refusedBefore: '{0} è rifiutato: {1}. Non viene conservato; il programma usa il ' +
                    '{2} conservato prima.',
                notKept: '{0} viene usato ora, ma non è stato possibile conservarlo per la ' +
                    'prossima visita ({1}).',
                notOurs: '{0} non è uno dei file del programma: chiamalo {1} secondo il suo ' +
                    'contenuto.',
                tooBig: '{0} è troppo grande ({1} MB) per esserlo.',
                unreadable: 'Non è stato possibile leggere {0} ({1}).',
                notLooked: 'Non è stato possibile esaminare i file: {0}',
                noStart: 'Non è stato possibile avviare il programma: {0}',
                stopped: 'Il programma si è interrotto: {0}',
                noFull: 'Questo browser non mostra pagine a schermo intero.',
                fullRefused: 'Lo schermo intero è stato rifiutato: {0}',
                missing: 'manca {0}',
                wholeFolder: '{0} (c\u2019è tutta la cartella sul server?)',
                size: '{0} ({1} KB)',
            },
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
            notes: {
                noStore: 'Este navegador não guarda ficheiros para esta página ({0}); os ' +
                    'ficheiros que escolher são usados até a página ser fechada.',
                noIndexedDb: 'sem IndexedDB',
                storeRefused: 'o IndexedDB recusou',
                keptDropped: 'O ficheiro {0} guardado numa visita anterior não é usado e deixou ' +
                    'de ser guardado: {1}. Escolha de novo um válido.',
                refusedOwn: '{0} foi recusado: {1}. Não é guardado; o programa usa o seu ' +
                    'próprio.',
                refusedBefore: '{0} foi recusado: {1}. Não é guardado; o programa usa o {2} ' +
                    'guardado antes.',
                notKept: '{0} é usado agora, mas não foi possível guardá-lo para a próxima ' +
                    'visita ({1}).',
                notOurs: '{0} não é um dos ficheiros do programa: dê-lhe o nome {1} conforme o ' +
                    'que contém.',
                tooBig: '{0} é demasiado grande ({1} MB) para ser um deles.',
                unreadable: 'Não foi possível ler {0} ({1}).',
                notLooked: 'Não foi possível examinar os ficheiros: {0}',
                noStart: 'Não foi possível iniciar o programa: {0}',
                stopped: 'O programa parou: {0}',
                noFull: 'Este navegador não mostra páginas em ecrã inteiro.',
                fullRefused: 'O ecrã inteiro foi recusado: {0}',
                missing: 'falta {0}',
                wholeFolder: '{0} (a pasta inteira está no servidor?)',
                size: '{0} ({1} KB)',
            },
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
            notes: {
                noStore: 'Deze browser bewaart geen bestanden voor deze pagina ({0}); gekozen ' +
                    'bestanden worden gebruikt tot de pagina wordt gesloten.',
                noIndexedDb: 'geen IndexedDB',
                storeRefused: 'IndexedDB geweigerd',
                keptDropped: 'Het bij een eerder bezoek bewaarde {0} wordt niet gebruikt en ' +
                    'niet langer bewaard: {1}. Kies opnieuw een goed bestand.',
                refusedOwn: '{0} is geweigerd: {1}. Het wordt niet bewaard; het programma ' +
                    'gebruikt zijn eigen.',
                refusedBefore: '{0} is geweigerd: {1}. Het wordt niet bewaard; het programma ' +
                    'gebruikt het eerder bewaarde {2}.',
                notKept: '{0} wordt nu gebruikt, maar kon niet voor het volgende bezoek worden ' +
                    'bewaard ({1}).',
                notOurs: '{0} is geen van de bestanden van het programma: noem het {1}, naar ' +
                    'wat het bevat.',
                tooBig: '{0} is te groot ({1} MB) om er een te zijn.',
                unreadable: '{0} kon niet worden gelezen ({1}).',
                notLooked: 'De bestanden konden niet worden bekeken: {0}',
                noStart: 'Het programma kon niet starten: {0}',
                stopped: 'Het programma is gestopt: {0}',
                noFull: 'Deze browser toont geen pagina op volledig scherm.',
                fullRefused: 'Volledig scherm werd geweigerd: {0}',
                missing: '{0} ontbreekt',
                wholeFolder: '{0} (staat de hele map op de server?)',
                size: '{0} ({1} kB)',
            },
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
            notes: {
                noStore: 'Den här webbläsaren sparar inga filer för den här sidan ({0}); filer ' +
                    'du väljer används tills sidan stängs.',
                noIndexedDb: 'ingen IndexedDB',
                storeRefused: 'IndexedDB vägrade',
                keptDropped: '{0} som sparades vid ett tidigare besök används inte och sparas ' +
                    'inte längre: {1}. Välj en fungerande fil igen.',
                refusedOwn: '{0} avvisas: {1}. Den sparas inte; programmet använder sin egen.',
                refusedBefore: '{0} avvisas: {1}. Den sparas inte; programmet använder den {2} ' +
                    'som sparades tidigare.',
                notKept: '{0} används nu men kunde inte sparas till nästa besök ({1}).',
                notOurs: '{0} är inte en av programmets filer: ge den namnet {1} efter vad den ' +
                    'innehåller.',
                tooBig: '{0} är för stor ({1} MB) för att vara en av dem.',
                unreadable: '{0} kunde inte läsas ({1}).',
                notLooked: 'Filerna kunde inte granskas: {0}',
                noStart: 'Programmet kunde inte starta: {0}',
                stopped: 'Programmet avbröts: {0}',
                noFull: 'Den här webbläsaren visar inga sidor i helskärm.',
                fullRefused: 'Helskärm nekades: {0}',
                missing: '{0} saknas',
                wholeFolder: '{0} (finns hela mappen på servern?)',
                size: '{0} ({1} kB)',
            },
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
            notes: {
                noStore: 'Denne browser gemmer ingen filer for denne side ({0}); filer, du ' +
                    'vælger, bruges, indtil siden lukkes.',
                noIndexedDb: 'ingen IndexedDB',
                storeRefused: 'IndexedDB afviste',
                keptDropped: '{0}, der blev gemt ved et tidligere besøg, bruges ikke og gemmes ' +
                    'ikke længere: {1}. Vælg en brugbar fil igen.',
                refusedOwn: '{0} afvises: {1}. Den gemmes ikke; programmet bruger sin egen.',
                refusedBefore: '{0} afvises: {1}. Den gemmes ikke; programmet bruger den {2}, ' +
                    'der blev gemt før.',
                notKept: '{0} bruges nu, men kunne ikke gemmes til næste besøg ({1}).',
                notOurs: '{0} er ikke en af programmets filer: giv den navnet {1} efter, hvad ' +
                    'den indeholder.',
                tooBig: '{0} er for stor ({1} MB) til at være en af dem.',
                unreadable: '{0} kunne ikke læses ({1}).',
                notLooked: 'Filerne kunne ikke undersøges: {0}',
                noStart: 'Programmet kunne ikke starte: {0}',
                stopped: 'Programmet stoppede: {0}',
                noFull: 'Denne browser viser ingen sider i fuld skærm.',
                fullRefused: 'Fuld skærm blev afvist: {0}',
                missing: '{0} mangler',
                wholeFolder: '{0} (ligger hele mappen på serveren?)',
                size: '{0} ({1} kB)',
            },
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
            notes: {
                noStore: 'Denne nettleseren tar ikke vare på filer for denne siden ({0}); filer ' +
                    'du velger, brukes til siden lukkes.',
                noIndexedDb: 'ingen IndexedDB',
                storeRefused: 'IndexedDB avviste',
                keptDropped: '{0} som ble tatt vare på ved et tidligere besøk, brukes ikke og ' +
                    'tas ikke lenger vare på: {1}. Velg en brukbar fil på nytt.',
                refusedOwn: '{0} avvises: {1}. Den tas ikke vare på; programmet bruker sin egen.',
                refusedBefore: '{0} avvises: {1}. Den tas ikke vare på; programmet bruker {2} ' +
                    'som ble tatt vare på før.',
                notKept: '{0} brukes nå, men kunne ikke tas vare på til neste besøk ({1}).',
                notOurs: '{0} er ikke en av programmets filer: gi den navnet {1} etter hva den ' +
                    'inneholder.',
                tooBig: '{0} er for stor ({1} MB) til å være en av dem.',
                unreadable: '{0} kunne ikke leses ({1}).',
                notLooked: 'Filene kunne ikke undersøkes: {0}',
                noStart: 'Programmet kunne ikke starte: {0}',
                stopped: 'Programmet stoppet: {0}',
                noFull: 'Denne nettleseren viser ingen sider i fullskjerm.',
                fullRefused: 'Fullskjerm ble avvist: {0}',
                missing: '{0} mangler',
                wholeFolder: '{0} (ligger hele mappen på serveren?)',
                size: '{0} ({1} kB)',
            },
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
            notes: {
                noStore: 'Tämä selain ei säilytä tiedostoja tälle sivulle ({0}); valitsemiasi ' +
                    'tiedostoja käytetään, kunnes sivu suljetaan.',
                noIndexedDb: 'ei IndexedDB:tä',
                storeRefused: 'IndexedDB kieltäytyi',
                keptDropped: 'Aiemmalla käynnillä säilytettyä tiedostoa {0} ei käytetä eikä ' +
                    'enää säilytetä: {1}. Valitse kelvollinen tiedosto uudelleen.',
                refusedOwn: '{0} hylätään: {1}. Sitä ei säilytetä; ohjelma käyttää omaansa.',
                refusedBefore: '{0} hylätään: {1}. Sitä ei säilytetä; ohjelma käyttää aiemmin ' +
                    'säilytettyä tiedostoa {2}.',
                notKept: '{0} on nyt käytössä, mutta sitä ei voitu säilyttää seuraavaa käyntiä ' +
                    'varten ({1}).',
                notOurs: '{0} ei ole mikään ohjelman tiedostoista: nimeä se sisältönsä mukaan ' +
                    'jollakin näistä: {1}.',
                tooBig: '{0} on liian suuri ({1} Mt) ollakseen sellainen.',
                unreadable: 'Tiedostoa {0} ei voitu lukea ({1}).',
                notLooked: 'Tiedostoja ei voitu tarkistaa: {0}',
                noStart: 'Ohjelmaa ei voitu käynnistää: {0}',
                stopped: 'Ohjelma pysähtyi: {0}',
                noFull: 'Tämä selain ei näytä sivuja koko näytöllä.',
                fullRefused: 'Koko näyttö estettiin: {0}',
                missing: '{0} puuttuu',
                wholeFolder: '{0} (onko koko kansio palvelimella?)',
                size: '{0} ({1} kt)',
            },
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
            notes: {
                noStore: 'Ta przeglądarka nie przechowuje plików dla tej strony ({0}); wybrane ' +
                    'pliki są używane do zamknięcia strony.',
                noIndexedDb: 'brak IndexedDB',
                storeRefused: 'IndexedDB odmówiło',
                keptDropped: 'Plik {0} zachowany z poprzedniej wizyty nie jest używany i nie ' +
                    'jest już przechowywany: {1}. Wybierz ponownie poprawny plik.',
                refusedOwn: 'Plik {0} został odrzucony: {1}. Nie zostanie zachowany; program ' +
                    'używa własnego.',
                refusedBefore: 'Plik {0} został odrzucony: {1}. Nie zostanie zachowany; program ' +
                    'używa wcześniej zachowanego pliku {2}.',
                notKept: 'Plik {0} jest teraz używany, ale nie udało się go zachować na ' +
                    'następną wizytę ({1}).',
                notOurs: '{0} nie jest żadnym z plików programu: nazwij go zależnie od ' +
                    'zawartości jedną z nazw {1}.',
                tooBig: 'Plik {0} jest za duży ({1} MB), aby mógł nim być.',
                unreadable: 'Nie udało się odczytać pliku {0} ({1}).',
                notLooked: 'Nie udało się sprawdzić plików: {0}',
                noStart: 'Nie udało się uruchomić programu: {0}',
                stopped: 'Program został przerwany: {0}',
                noFull: 'Ta przeglądarka nie wyświetla stron na pełnym ekranie.',
                fullRefused: 'Odmówiono pełnego ekranu: {0}',
                missing: 'brak pliku {0}',
                wholeFolder: '{0} (czy cały folder jest na serwerze?)',
                size: '{0} ({1} KB)',
            },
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
            notes: {
                noStore: 'Bu tarayıcı bu sayfa için dosya saklamıyor ({0}); seçtiğiniz dosyalar ' +
                    'sayfa kapanana kadar kullanılır.',
                noIndexedDb: 'IndexedDB yok',
                storeRefused: 'IndexedDB reddetti',
                keptDropped: 'Önceki bir ziyaretten saklanan {0} kullanılmıyor ve artık ' +
                    'saklanmıyor: {1}. Yeniden düzgün bir dosya seçin.',
                refusedOwn: '{0} reddedildi: {1}. Saklanmıyor; program kendi dosyasını ' +
                    'kullanıyor.',
                refusedBefore: '{0} reddedildi: {1}. Saklanmıyor; program daha önce saklanan ' +
                    '{2} dosyasını kullanıyor.',
                notKept: '{0} şimdi kullanılıyor, ancak bir sonraki ziyaret için saklanamadı ' +
                    '({1}).',
                notOurs: '{0} programın dosyalarından biri değil: içeriğine göre {1} adlarından ' +
                    'birini verin.',
                tooBig: '{0} bunlardan biri olmak için çok büyük ({1} MB).',
                unreadable: '{0} okunamadı ({1}).',
                notLooked: 'Dosyalar incelenemedi: {0}',
                noStart: 'Program başlatılamadı: {0}',
                stopped: 'Program durdu: {0}',
                noFull: 'Bu tarayıcı hiçbir sayfayı tam ekran göstermiyor.',
                fullRefused: 'Tam ekran reddedildi: {0}',
                missing: '{0} eksik',
                wholeFolder: '{0} (klasörün tamamı sunucuda mı?)',
                size: '{0} ({1} KB)',
            },
        },
    };

    // The page's words in the language `code` ("en", "de" ...), English for a language with
    // none: the title, the description and the screens' words are set, and the words are
    // returned for what the page says later (its button's states), with say(key, a, b ...),
    // the message `key` of the language's notes with a, b ... in place of {0}, {1} ...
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
        function say(key) {
            var args = arguments;
            var text = w.notes[key] !== undefined ? w.notes[key] : WORDS.en.notes[key];
            return text.replace(/\{(\d)\}/g, function(all, i) { return String(args[+i + 1]); });
        }
        return {code: shown, words: w, say: say};
    };
})();
