#!/usr/bin/env bash
# Sets up and builds what is missing, then runs every test (widgets on the offscreen platform;
# the IRC tests start their own ngircd on loopback).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/setup.sh
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j"$(nproc)" "$@"
