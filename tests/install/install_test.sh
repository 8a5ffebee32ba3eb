#!/usr/bin/env bash
# Installs the build into a DESTDIR and checks what landed, then builds the
# Debian package, lists it, unpacks it and runs the command line from there.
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

# The C locale reads the example's decimal points as written.
export LC_ALL=C.UTF-8

echo "== cmake --install --prefix /usr with DESTDIR"
root=$work/root
DESTDIR=$root cmake --install "$build" --prefix /usr >"$work/install.log"
usr=$root/usr

expected=(
    bin/modal-synth-cli
    share/man/man1/modal-synth-cli.1
    share/bash-completion/completions/modal-synth-cli
    share/modal-synth/modal-synth.txt
    share/doc/modal-synth/README.md
    share/doc/modal-synth/LICENSE
)
if [ "$with_window" = ON ]; then
    expected+=(
        bin/modal-synth
        share/man/man1/modal-synth.1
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

cmp -s "$source/data/modal-synth.txt" "$usr/share/modal-synth/modal-synth.txt" ||
    fail "the installed example differs from data/modal-synth.txt"
grep -q "Copyright (c) 2026 The Modal Synthesis developers" "$usr/share/doc/modal-synth/LICENSE" ||
    fail "LICENSE lacks the copyright line"

# The README's table explains every line the log can get, numbers shown as "…".
grep -ho 'AddLogLine(host, "[^"]*"' "$source"/model/*.cpp |
    sed -E 's/^AddLogLine\(host, "//; s/"$//; s/%[-+ #0]*[0-9]*(\.[0-9]+)?[a-z]/…/g' | sort -u >"$work/log-lines.txt"
[ -s "$work/log-lines.txt" ] || fail "no log line found in model/*.cpp"
while IFS= read -r line; do
    grep -qF "| \`$line\` |" "$usr/share/doc/modal-synth/README.md" || fail "the README does not explain the log line: $line"
done <"$work/log-lines.txt"

echo "== man pages"
for page in "$usr"/share/man/man1/*.1; do
    MANWIDTH=80 man --warnings -E UTF-8 -l "$page" >"$work/page.txt" 2>"$work/page.err" || fail "man -l $page"
    if [ -s "$work/page.err" ]; then
        cat "$work/page.err" >&2
        fail "man -l $page warns"
    fi
    grep -q "^NAME" "$work/page.txt" || fail "$page renders no NAME section"
    grep -q "modal-synth $version" "$work/page.txt" || fail "$page does not name version $version"
done

echo "== bash completion"
completion() {
    bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _modal_synth_cli; echo "${COMPREPLY[*]}"' \
        _ "$usr/share/bash-completion/completions/modal-synth-cli" "$@"
}
[ "$(completion modal-synth-cli "")" = "sweep alfa response locus" ] || fail "completion of the command"
[ "$(completion modal-synth-cli --set Data.K)" = "Data.Ku= Data.Kf=" ] || fail "completion of --set"
[ "$(completion modal-synth-cli sweep --st)" = "--strict" ] || fail "completion of an option after the command"
(cd "$usr/share/modal-synth" && [ "$(completion modal-synth-cli --settings modal-)" = "modal-synth.txt" ]) ||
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
"$usr/bin/modal-synth-cli" --settings "$usr/share/modal-synth/modal-synth.txt" alfa 2 >"$work/alfa.txt" ||
    fail "the installed modal-synth-cli fails"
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
    [ "$(field Version)" = "$version" ] || fail "package version is not $version"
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

    echo "== the packaged command line, unpacked"
    dpkg-deb -x "$deb" "$work/unpacked"
    unpacked=$work/unpacked/usr
    "$unpacked/bin/modal-synth-cli" --settings "$unpacked/share/modal-synth/modal-synth.txt" alfa 2 \
        >"$work/unpacked-alfa.txt" || fail "the packaged modal-synth-cli fails"
    cmp -s "$work/alfa.txt" "$work/unpacked-alfa.txt" ||
        fail "the packaged modal-synth-cli printed: $(cat "$work/unpacked-alfa.txt")"
fi

if ((failures)); then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "all install and package checks passed"
