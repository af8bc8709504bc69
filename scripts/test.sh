#!/usr/bin/env bash
# Sets up and builds what is missing, then runs every test (widgets on the offscreen platform;
# the IRC tests start their own ngircd on loopback). The suite runs twice: in the normal build,
# then in build-sanitize with AddressSanitizer and UndefinedBehaviorSanitizer (HALYX_SANITIZE=OFF
# in the environment skips that second run). Arguments go to both ctest runs (e.g. -LE live).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/setup.sh
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j"$(nproc)" "$@"

if [ "${HALYX_SANITIZE:-ON}" != "OFF" ]; then
    configure=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DHALYX_SANITIZE=ON -DHALYX_WERROR="${HALYX_WERROR:-OFF}")
    if command -v ccache >/dev/null; then configure+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
    cmake -S . -B build-sanitize "${configure[@]}" >/dev/null
    cmake --build build-sanitize -j"$(nproc)"
    export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
    export LSAN_OPTIONS="suppressions=$PWD/scripts/sanitizer-suppressions/lsan.supp:print_suppressions=0"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    ctest --test-dir build-sanitize --output-on-failure -j"$(nproc)" "$@"
fi
