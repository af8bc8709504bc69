#!/usr/bin/env bash
# Sets up and builds what is missing, then starts the client. Arguments go to the client
# (for example: --folder DIR to keep settings in DIR).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/setup.sh

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    cat >&2 <<'MSG'
HalyxIRC is built (build/halyxirc), but this session has no display to open its window on.
Start it from a desktop session, or under a virtual display:
    sudo apt-get install xvfb && xvfb-run -a build/halyxirc
MSG
    exit 2
fi
exec build/halyxirc "$@"
