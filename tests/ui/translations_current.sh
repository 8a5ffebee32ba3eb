#!/usr/bin/env bash
# The translations are current and complete: lupdate over today's sources
# changes nothing in translations/*.ts (no text is new or gone), and lrelease
# finds every message translated.
# Usage: translations_current.sh LUPDATE LRELEASE SOURCE_DIR
set -euo pipefail
lupdate=$1 lrelease=$2 source=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
languages=(en ru ru_plurals)
for language in "${languages[@]}"; do
    cp "$source/translations/modal-synth_$language.ts" "$work/$language.ts"
done
"$source/translations/lupdate.sh" "$lupdate" "$source" "$work/en.ts" "$work/ru.ts" "$work/ru_plurals.ts" 2>&1 |
    grep -v '^Scanning'
status=0
for language in "${languages[@]}"; do
    ts=$source/translations/modal-synth_$language.ts
    if ! diff -u "$ts" "$work/$language.ts"; then
        echo "FAIL: $ts is not current; build the target update_translations and translate what is new"
        status=1
    fi
    out=$("$lrelease" "$work/$language.ts" -qm "$work/$language.qm" 2>&1)
    echo "$out"
    if ! grep -Eq 'Generated [0-9]+ translation\(s\) \([0-9]+ finished and 0 unfinished\)' <<<"$out" ||
        grep -q 'untranslated' <<<"$out"; then
        echo "FAIL: $ts has messages without a translation"
        status=1
    fi
    # A translation that drops or repeats a %n would lose a number silently.
    if ! /usr/bin/python3 - "$ts" <<'PY'; then
import html, re, sys
text = open(sys.argv[1], encoding="utf-8").read()
bad = 0
for source, translation in re.findall(r"<source>(.*?)</source>\s*<translation>(.*?)</translation>", text, re.S):
    # A count's text has one translation per plural form; each keeps every number.
    forms = re.findall(r"<numerusform>(.*?)</numerusform>", translation, re.S) or [translation]
    for form in forms:
        if sorted(re.findall(r"%[1-9n]", html.unescape(source))) != sorted(re.findall(r"%[1-9n]", html.unescape(form))):
            print("placeholders differ:", html.unescape(source))
            bad += 1
sys.exit(1 if bad else 0)
PY
        echo "FAIL: $ts has a translation whose %n placeholders differ from its text"
        status=1
    fi
done
[ "$status" -eq 0 ] && echo "translations current and complete"
exit "$status"
