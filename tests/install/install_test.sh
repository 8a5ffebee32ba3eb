#!/usr/bin/env bash
# Installs the build into a DESTDIR and checks what landed, then builds the
# Debian package, lists it, checks it with lintian, unpacks it and runs the
# command line from there.
# Usage: install_test.sh BUILD_DIR SOURCE_DIR VERSION WITH_WINDOW(ON/OFF)
set -euo pipefail

build=$1
source=$2
version=$3
with_window=$4

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# The C locale's decimal separator is the point.
export LC_ALL=C.UTF-8

echo "== cmake --install --prefix /usr with DESTDIR"
root=$work/root
DESTDIR=$root cmake --install "$build" --prefix /usr >"$work/install.log"
usr=$root/usr

expected=(
    bin/modal-synth-cli
    share/man/man1/modal-synth-cli.1.gz
    share/bash-completion/completions/modal-synth-cli
    share/doc/modal-synth/README.md
    share/doc/modal-synth/LICENSE
    share/doc/modal-synth/copyright
    share/doc/modal-synth/changelog.Debian.gz
    share/doc/modal-synth/docs/user-guide.md
    share/doc/modal-synth/docs/scripting.md
    share/doc/modal-synth/docs/architecture.md
    share/doc/modal-synth/docs/benchmarks.md
    share/doc/modal-synth/docs/fuzzing.md
    share/doc/modal-synth/docs/screenshot.png
)
if [ "$with_window" = ON ]; then
    expected+=(
        bin/modal-synth
        share/man/man1/modal-synth.1.gz
        share/applications/modal-synth.desktop
        share/metainfo/io.github.modalsynth.ModalSynth.metainfo.xml
        share/icons/hicolor/scalable/apps/modal-synth.svg
    )
    for size in 16 22 24 32 48 64 128 256; do
        expected+=("share/icons/hicolor/${size}x${size}/apps/modal-synth.png")
    done
fi
for f in "${expected[@]}"; do
    [ -f "$usr/$f" ] || fail "not installed: /usr/$f"
done
for exe in "$usr"/bin/*; do
    [ -x "$exe" ] || fail "not executable: $exe"
done
# Nothing lands outside the prefix.
outside=$(find "$root" -mindepth 1 -maxdepth 1 ! -name usr)
[ -z "$outside" ] || fail "installed outside /usr: $outside"

# No settings file is installed: a file with decimal points reads wrong under
# a locale with a decimal comma; the command line writes the example instead.
[ ! -e "$usr/share/modal-synth" ] || fail "an example settings file is installed: $(ls "$usr/share/modal-synth")"
grep -q "Copyright (c) 2026 The Modal Synthesis developers" "$usr/share/doc/modal-synth/LICENSE" ||
    fail "LICENSE lacks the copyright line"

# The user guide's table explains every line the log can get, numbers shown as "…".
grep -ho 'AddLogLine(host, "[^"]*"' "$source"/model/*/*.cpp |
    sed -E 's/^AddLogLine\(host, "//; s/"$//; s/%[-+ #0]*[0-9]*(\.[0-9]+)?[a-z]/…/g' | sort -u >"$work/log-lines.txt"
[ -s "$work/log-lines.txt" ] || fail "no log line found in model/*/*.cpp"
while IFS= read -r line; do
    grep -qF "| \`$line\` |" "$usr/share/doc/modal-synth/docs/user-guide.md" ||
        fail "the user guide does not explain the log line: $line"
done <"$work/log-lines.txt"

echo "== documents"
# Every link and picture of the installed documents that is not a web address
# leads to an installed file, and every picture in docs/ is installed.
for doc in "$usr"/share/doc/modal-synth/README.md "$usr"/share/doc/modal-synth/docs/*.md; do
    grep -oE '\]\([^)# ]+' "$doc" | sed 's/^](//' | grep -vE '^[a-z]+:' | sort -u >"$work/links.txt" || true
    [ "$(basename "$doc")" != README.md ] || grep -qx 'docs/screenshot.png' "$work/links.txt" ||
        fail "the installed README does not show docs/screenshot.png"
    while IFS= read -r link; do
        [ -f "$(dirname "$doc")/$link" ] || fail "$doc links to $link, which is not installed"
    done <"$work/links.txt"
done
for picture in "$source"/docs/*.png; do
    cmp -s "$picture" "$usr/share/doc/modal-synth/docs/$(basename "$picture")" ||
        fail "docs/$(basename "$picture") is not installed as it is"
done

# The copyright file is machine-readable and carries LICENSE's copyright line
# and text; the changelog's entry is the package's version.
copyright=$usr/share/doc/modal-synth/copyright
if [ -f "$copyright" ]; then
    [ "$(head -n 1 "$copyright")" = "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] ||
        fail "the copyright file does not name its format"
    holder=$(sed -n 's/^Copyright (c) //p' "$source/LICENSE")
    grep -qx "Copyright: $holder" "$copyright" || fail "the copyright file lacks \"Copyright: $holder\""
    sed -n '/^Copyright (c) /,$p' "$source/LICENSE" | tail -n +3 >"$work/license-text.txt"
    sed -n '/^License: Expat$/,$p' "$copyright" | tail -n +2 | sed 's/^ \.$//; s/^ //' >"$work/copyright-text.txt"
    diff "$work/license-text.txt" "$work/copyright-text.txt" >&2 || fail "the copyright file's licence text differs from LICENSE"
fi
# The package's version is the release with the Debian revision 1.
deb_version=$version-1
if zcat "$usr/share/doc/modal-synth/changelog.Debian.gz" >"$work/changelog.txt"; then
    [[ $(head -n 1 "$work/changelog.txt") == "modal-synth ($deb_version) "*"; urgency="* ]] ||
        fail "the changelog's first entry is not $deb_version: $(head -n 1 "$work/changelog.txt")"
    grep -qE '^ -- .+ <.+>  [A-Z][a-z]{2}, [0-9]{2} [A-Z][a-z]{2} [0-9]{4} [0-9:]{8} [+-][0-9]{4}$' "$work/changelog.txt" ||
        fail "the changelog's entry lacks its trailer line"
else
    fail "changelog.Debian.gz does not unpack"
fi
# Compressed as gzip -9n: the same bytes again from the same text (no name,
# no time stamp, best compression).
for gz in $(find "$usr" -name '*.gz'); do
    gzip -dc "$gz" | gzip -9n | cmp -s - "$gz" || fail "$gz is not compressed with gzip -9n"
done

echo "== man pages"
for page in "$usr"/share/man/man1/*.1.gz; do
    MANWIDTH=80 man --warnings -E UTF-8 -l "$page" >"$work/page.txt" 2>"$work/page.err" || fail "man -l $page"
    if [ -s "$work/page.err" ]; then
        cat "$work/page.err" >&2
        fail "man -l $page warns"
    fi
    grep -q "^NAME" "$work/page.txt" || fail "$page renders no NAME section"
    grep -q "modal-synth $version" "$work/page.txt" || fail "$page does not name version $version"
    # The optimum is the smaller of alfa* and alfa**, the first alfa whose
    # peak control exceeds u0, whatever the line breaks.
    tr -s ' \n' '  ' <"$work/page.txt" >"$work/page-words.txt"
    grep -qF "the smaller of two alfas: alfa*, the alfa of least error, and alfa**, the first alfa whose peak control exceeds the limit u0" \
        "$work/page-words.txt" || fail "$page does not state the optimum rule"
done

echo "== bash completion"
completion() {
    bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _modal_synth_cli; echo "${COMPREPLY[*]}"' \
        _ "$usr/share/bash-completion/completions/modal-synth-cli" "$@"
}
[ "$(completion modal-synth-cli "")" = "sweep alfa response locus band merge report export example" ] ||
    fail "completion of the command"
[ "$(completion modal-synth-cli --set Data.K)" = "Data.Ku= Data.Kf=" ] || fail "completion of --set"
[ "$(completion modal-synth-cli sweep --st)" = "--strict" ] || fail "completion of an option after the command"
mkdir "$work/settings" && : >"$work/settings/modal-synth.txt"
(cd "$work/settings" && [ "$(completion modal-synth-cli --settings modal-)" = "modal-synth.txt" ]) ||
    fail "completion of a settings file"

if [ "$with_window" = ON ]; then
    echo "== desktop entry, metainfo, icons"
    desktop-file-validate "$usr/share/applications/modal-synth.desktop" >"$work/desktop.log" 2>&1 || true
    cat "$work/desktop.log"
    [ ! -s "$work/desktop.log" ] || fail "desktop-file-validate reports on the desktop entry"
    metainfo=$usr/share/metainfo/io.github.modalsynth.ModalSynth.metainfo.xml
    appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"
    grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo lacks release $version"
    grep -q "<image>.*/docs/screenshot.png</image>" "$metainfo" || fail "the metainfo lacks the screenshot"
    grep -q "^Icon=modal-synth$" "$usr/share/applications/modal-synth.desktop" || fail "desktop entry icon name"

    # rsvg-convert parses the SVG and draws it; a broken file gives no picture.
    rsvg-convert -w 64 -h 64 -o "$work/icon.png" "$usr/share/icons/hicolor/scalable/apps/modal-synth.svg" ||
        fail "the SVG icon does not parse"
    for size in 16 22 24 32 48 64 128 256; do
        png=$usr/share/icons/hicolor/${size}x${size}/apps/modal-synth.png
        [[ $(file -b "$png") == "PNG image data, $size x $size,"* ]] || fail "$png is not a $size x $size PNG"
    done
fi

echo "== the installed command line"
# The example it writes reads back without a finding, under C and under a
# locale with a decimal comma.
for locale in C.UTF-8 ru_RU.UTF-8; do
    LC_ALL=$locale "$usr/bin/modal-synth-cli" example "$work/example-$locale.txt" ||
        fail "the installed modal-synth-cli writes no example under $locale"
    LC_ALL=$locale "$usr/bin/modal-synth-cli" --strict --settings "$work/example-$locale.txt" alfa 2 >/dev/null ||
        fail "the example written under $locale does not read clean there"
done
example=$work/example-C.UTF-8.txt
"$usr/bin/modal-synth-cli" --settings "$example" alfa 2 >"$work/alfa.txt" || fail "the installed modal-synth-cli fails"
grep -q "^Для степени устойчивости alfa=2.00000 " "$work/alfa.txt" || fail "the installed modal-synth-cli printed: $(cat "$work/alfa.txt")"

echo "== cpack -G DEB"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 || {
    cat "$work/cpack.log" >&2
    fail "cpack"
}
deb=$(find "$work/package" -maxdepth 1 -name '*.deb' | head -n 1)
if [ -z "$deb" ]; then
    fail "cpack made no .deb"
else
    echo "$(basename "$deb"): $(stat -c %s "$deb") bytes"
    dpkg-deb -I "$deb" | tee "$work/info.txt"
    dpkg-deb -c "$deb" | tee "$work/contents.txt"
    field() { sed -n "s/^ $1: //p" "$work/info.txt"; }
    [ "$(field Package)" = modal-synth ] || fail "package name"
    [ "$(field Version)" = "$deb_version" ] || fail "package version is not $deb_version"
    [ "$(field Section)" = science ] || fail "package section"
    [ -n "$(field Maintainer)" ] || fail "package maintainer"
    [ -n "$(field Description)" ] || fail "package description"
    ! grep -q "^  .*;" "$work/info.txt" || fail "the description runs its lines together with \";\""
    # The dependencies come from dpkg-shlibdeps, with the versions it derives.
    depends=$(field Depends)
    for lib in 'libc6 (>= ' 'libstdc++6 (>= '; do
        [[ $depends == *"$lib"* ]] || fail "Depends lacks $lib: $depends"
    done
    if [ "$with_window" = ON ]; then
        [[ $depends == *"libqt6widgets6"* ]] || fail "Depends lacks the Qt libraries: $depends"
    fi
    for f in "${expected[@]}"; do
        grep -q " ./usr/$f$" "$work/contents.txt" || fail "the package lacks /usr/$f"
    done
    # Owned by root; programs 0755, folders 0755, everything else 0644.
    while read -r mode owner _ _ _ path _; do
        case $mode in
        d*) want=drwxr-xr-x ;;
        *) [[ $path == ./usr/bin/* ]] && want=-rwxr-xr-x || want=-rw-r--r-- ;;
        esac
        [ "$mode" = "$want" ] || fail "$path has mode $mode, not $want"
        [ "$owner" = root/root ] || fail "$path is owned by $owner"
    done <"$work/contents.txt"
    # No maintainer script: nothing the package installs needs ldconfig or any
    # other step at install time.
    dpkg-deb --ctrl-tarfile "$deb" | tar -t | sed 's|^\./||' | grep -vxE '|control|md5sums' >"$work/control-extra.txt" || true
    [ ! -s "$work/control-extra.txt" ] || fail "the package has maintainer files: $(tr '\n' ' ' <"$work/control-extra.txt")"

    echo "== lintian"
    # Errors fail the test; warnings and notes are shown.
    if ! command -v lintian >/dev/null; then
        fail "lintian is not installed (scripts/setup.sh installs it)"
    else
        status=0
        lintian --fail-on error --tag-display-limit 0 --display-info "$deb" >"$work/lintian.txt" 2>"$work/lintian.err" || status=$?
        cat "$work/lintian.txt"
        grep -v 'running with root privileges' "$work/lintian.err" >&2 || true
        # 0: no error; 2: errors (--fail-on error, the default); anything
        # else: lintian could not check.
        if ((status != 0 && status != 2)); then
            fail "lintian could not check the package (status $status)"
        elif ((status == 2)) || grep -q '^E: ' "$work/lintian.txt"; then
            fail "lintian reports errors: $(grep '^E: ' "$work/lintian.txt" | tr '\n' ' ')"
        fi
    fi

    echo "== the packaged command line, unpacked"
    dpkg-deb -x "$deb" "$work/unpacked"
    unpacked=$work/unpacked/usr
    "$unpacked/bin/modal-synth-cli" --settings "$example" alfa 2 \
        >"$work/unpacked-alfa.txt" || fail "the packaged modal-synth-cli fails"
    cmp -s "$work/alfa.txt" "$work/unpacked-alfa.txt" ||
        fail "the packaged modal-synth-cli printed: $(cat "$work/unpacked-alfa.txt")"
fi

if ((failures)); then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "all install and package checks passed"
