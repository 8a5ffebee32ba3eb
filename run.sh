#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program. Without a display
# it runs the sweep of the settings on the command line instead and draws the
# chart to build/chart.png.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
scripts/build.sh build
# The settings beside the programs: the example, written with this locale's
# decimal separator, which is how the programs read it. A file already there
# is the user's and stays as it is.
settings=build/bin/modal-synth.txt
if [ ! -e "$settings" ]; then
    build/bin/modal-synth-cli example "$settings"
    echo "Wrote the example settings to $settings"
fi
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec build/bin/modal-synth
fi
echo "No display: running the command-line sweep on $settings; the chart goes to build/chart.png"
exec build/bin/modal-synth-cli --settings "$settings" --png build/chart.png sweep
