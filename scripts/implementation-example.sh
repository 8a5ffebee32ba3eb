#!/usr/bin/env bash
# Writes docs/implementation-example.md from a run of the export command on
# the bundled settings: the bundled optimum, alfa 3.7, sampled every 1 ms
# with a 0.5 ms derivative filter. Usage: implementation-example.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
cli=${1:-build}/bin/modal-synth-cli
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
command=(export 3.7 --ts 0.001 --filter 0.0005 --c "$work" --json "$work/export.json")
LC_ALL=C.UTF-8 "$cli" --settings data/modal-synth.txt "${command[@]}" >"$work/stdout.txt"
{
    echo "# From the design to the controller on a target: a worked example"
    echo
    echo "The bundled settings' optimum, alfa 3.7, exported for a target that samples"
    echo "every millisecond, with a derivative filter of 0.5 ms (this page is written by"
    echo "\`scripts/implementation-example.sh\` from the program's own output):"
    echo
    echo '```'
    echo "modal-synth-cli export 3.7 --ts 0.001 --filter 0.0005 --c DIR --json export.json"
    echo '```'
    echo
    echo "## What it prints"
    echo
    echo "The log of the alfa, as \`alfa 3.7\` prints it, then the difference equation with"
    echo "its numbers and the sampled loop beside the continuous design (the plant and"
    echo "measuring chain held exactly between samples, the controller at the samples; the"
    echo "continuous figures are the ideal, unsaturated loop's):"
    echo
    echo '```'
    cat "$work/stdout.txt"
    echo '```'
    echo
    echo "The filter's gain at the Nyquist frequency makes the coefficients on y large"
    echo "(b2 Ke / Td^2 is some 10^7): a target that computes in single precision would"
    echo "lose the set point's part of u in their rounding, so the code is in double."
    echo
    echo "## modal_controller.h"
    echo
    echo '```c'
    cat "$work/modal_controller.h"
    echo '```'
    echo
    echo "## modal_controller.c"
    echo
    echo '```c'
    cat "$work/modal_controller.c"
    echo '```'
    echo
    echo "## Using it"
    echo
    echo '```c'
    echo '#include "modal_controller.h"'
    echo
    echo 'static modal_controller_state controller;'
    echo
    echo '/* At start: modal_controller_reset(&controller);'
    echo ' * every MODAL_CONTROLLER_TS seconds: */'
    echo 'void on_sample(double setpoint, double measured)'
    echo '{'
    echo '    actuator_write(modal_controller_step(&controller, setpoint, measured));'
    echo '}'
    echo '```'
    echo
    echo "\`--json FILE\` has the same coefficients, figures and margins, and the response on"
    echo "the sample grid (t, q, the measured y, u and the applied u); the tests compile"
    echo "this C with \`-std=c99 -Wall -Wextra -Werror -pedantic\` and run it in the loop"
    echo "against an independent zero-order-hold simulation, which gives that response."
} >docs/implementation-example.md
