#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program. Without a display
# it runs the sweep of the bundled settings on the command line instead and
# draws the chart to build/chart.png.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
scripts/build.sh build
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec build/bin/modal-synth
fi
echo "No display: running the command-line sweep on the bundled settings; the chart goes to build/chart.png"
exec build/bin/modal-synth-cli --settings data/modal-synth.txt --png build/chart.png sweep
