#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# tests/po/check-po on a small tree of translations (fixture/): the tree as it is passes, and
# each planted fault a translator could make fails it with a message naming the fault.
set -u
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

copy_tree() {
    rm -rf "$work/tree"
    cp -R "$here/fixture" "$work/tree"
}

copy_tree
if ! out=$("$here/check-po" "$work/tree" 2>&1); then
    echo "FAIL: the fixture as it is is refused:"
    echo "$out"
    failures=$((failures + 1))
fi

# file @ sed script planting the fault @ what the refusal must say
while IFS='@' read -r file script expect; do
    [ -n "$file" ] || continue
    copy_tree
    sed -i "$script" "$work/tree/$file"
    if out=$("$here/check-po" "$work/tree" 2>&1); then
        echo "FAIL: $file with '$script' passes"
        failures=$((failures + 1))
    elif ! printf '%s\n' "$out" | grep -qF -- "$expect"; then
        echo "FAIL: $file with '$script' is refused without saying '$expect':"
        echo "$out"
        failures=$((failures + 1))
    fi
done <<'EOF'
po/de.po@s/^msgstr "DIE BUCHSTABEN"/msgstr ""/@is not translated
po/pl.po@s/^msgstr\[2\] .*/msgstr[2] ""/@is not translated
po/de.po@s/^msgid "THE LETTERS"/#, fuzzy\n&/@is marked fuzzy
po/de.po@/^msgid "THE LETTERS"/,/^msgstr/d@lacks the text 'THE LETTERS'
po/de.po@$a\\nmsgid "THE WORDS"\nmsgstr "DIE WÖRTER"@is not a text of the template
po/de.po@s/^msgstr "%s   %d VON %d"/msgstr "%s   %s VON %d"/@has the conversions
po/de.po@s/^msgstr "%s   %d VON %d"/msgstr "%d VON %d   %s"/@has the conversions
po/de.po@s/^msgstr\[1\] "%d Aufnahmen"/msgstr[1] "Aufnahmen"/@has the conversions
po/de.po@s/Y = JA, N = NEIN/J = JA, N = NEIN/@loses the key letter(s) Y
po/de.po@s/^msgstr " A - TASTENKLOPFER/msgstr " T - TASTENKLOPFER/@must start with ' A - '
po/de.po@s/ZUM BEENDEN  Esc  DRÜCKEN/ZUM BEENDEN  Eingabe  DRÜCKEN/@loses the key name(s) Esc
po/de.po@s/DIE BUCHSTABEN/„BUCHSTABEN“/@cannot show in de: “ (U+201C) „ (U+201E)
po/pl.po@s/^msgstr "LITERY"/msgstr "HARFLERİŞ"/@cannot show in pl: İ (U+0130) Ş (U+015E)
po/de.po@s/^msgstr "DIE BUCHSTABEN"/msgstr "DIE BUCHSTABEN ┤"/@cannot show in de: ┤ (U+2524)
po/de.po@s/^"Language: de/"Language: fr/@does not say 'Language: de'
po/de.po@/^"Plural-Forms/d@has no Plural-Forms
po/pl.po@/^msgstr\[2\]/d@msgfmt --check refuses it
po/de.po@s/^msgstr "%s   %d VON %d"/msgstr "%s   %d VON %d\\n"/@msgfmt --check refuses it
po/LINGUAS@s/de pl/de pl fr/@po/fr.po: missing
EOF

if [ "$failures" -ne 0 ]; then
    echo "$failures case(s) failed"
    exit 1
fi
echo "check-po: the fixture passes and every planted fault is refused"
