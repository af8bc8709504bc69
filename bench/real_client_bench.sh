#!/usr/bin/env bash
# The real client as users see it: build/halyxirc with its window on a private X display, fed by
# the peer benchmark's fake server (../shared/peer-bench), side by side with hexchat in one
# interleaved run (each repetition runs every test for both clients before the next begins).
# irssi can take part too (PEERS="halyxirc hexchat irssi"): by default only in the NAMES test
# (IRSSI_TESTS), since its burst takes 20 s a run and more as its scrollback grows.
# Prints one "<name> <value> <unit>" line per figure and client, then the ratios to every peer:
#   real.burst_to_idle_s          200,000 PRIVMSG lines in one channel, first byte to idle
#   real.burst_rss_growth_mb      resident memory the burst added
#   real.names10k_to_idle_s       a NAMES reply of 10,000 nicks, first byte to idle
#   real.burst_1000ch_us_per_line the same burst spread over 1,000 channels, microseconds a line
#   real.*_cpu_s, real.burst_1000ch_cpu_us_per_line  the client's own CPU time for the same tests
#   real.idle_cpu_ms_per_min      HalyxIRC alone: CPU time while connected to a quiet server in
#   real.idle_wakeups_per_min     five channels, and its threads' wake-ups (context switches)
# Environment: REPS (3), PEER_BENCH (the peer benchmark's folder), PEERS ("halyxirc hexchat"),
# RESULTS (a folder for the raw JSON lines, default build/real-bench), LINES (200000), HALYXIRC
# (the binary, default build/halyxirc), IDLE_SECONDS (20; 0 skips the idle test), TESTS (the tests
# to run, default "burst names burst1000"), IRSSI_TESTS (the tests irssi runs, default "names").
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
PEER_BENCH=${PEER_BENCH:-}
for candidate in "$root/../shared/peer-bench" "$root/../../shared/peer-bench"; do
    [ -z "$PEER_BENCH" ] && [ -f "$candidate/run_peer.sh" ] && PEER_BENCH=$(cd "$candidate" && pwd)
done
[ -f "${PEER_BENCH:-}/run_peer.sh" ] || { echo "set PEER_BENCH to the peer benchmark's folder" >&2; exit 1; }
HALYXIRC=${HALYXIRC:-$root/build/halyxirc}
[ -x "$HALYXIRC" ] || { echo "build build/halyxirc first (or set HALYXIRC)" >&2; exit 1; }
export PEER_BENCH
REPS=${REPS:-3}
PEERS=${PEERS:-halyxirc hexchat}
TESTS=${TESTS:-burst names burst1000}
IRSSI_TESTS=${IRSSI_TESTS:-names}
LINES=${LINES:-200000}
RESULTS=${RESULTS:-$root/build/real-bench}
mkdir -p "$RESULTS"
run=$(date +%Y%m%d-%H%M%S)

# The harness's scripts run from a private folder whose fakeircd.py is the many-channel wrapper.
harness=$(mktemp -d -t halyx-real.XXXXXX)
settings=$(mktemp -d -t halyx-ini.XXXXXX)
trap 'rm -rf "$harness" "$settings"' EXIT
cp "$PEER_BENCH/run_peer.sh" "$PEER_BENCH/nullclient.py" "$harness/"
cp "$root/bench/real/fakeircd.py" "$harness/fakeircd.py"
# The window as hexchat's (1200x760: without a window manager a maximised window keeps its
# small default size), and #bench asked for by the link, so the chat the server puts the client
# in is the one shown, with its nick list, as for the other clients.
printf '[USER]\r\nnicks=benchnick,\r\nlastnick=benchnick\r\n[MISC]\r\nwinstate=0\r\nwinx=0\r\nwiny=0\r\nwinwidth=1200\r\nwinheight=760\r\n' \
    > "$settings/halyx.ini"

run_test() {  # run_test PEER TEST CHANNELS REP
    local peer=$1 test=$2 channels=$3 rep=$4 label=$2
    [ "$channels" -gt 1 ] && label=$test$channels
    local -a env=(REPS=1 RUN="$run" OUT="$RESULTS/$label.jsonl" RESULTS="$RESULTS" LINES="$LINES"
                  BURST_CHANNELS="$channels")
    if [ "$peer" = halyxirc ]; then
        env+=(CLIENT_NAME=halyxirc
              CLIENT_CMD="sh -c \"cp -r $settings/. {dir}/ && exec $HALYXIRC --folder {dir} irc://127.0.0.1:{port}/bench\"")
        peer=custom
    fi
    env "${env[@]}" bash "$harness/run_peer.sh" "$peer" "$test" >/dev/null 2>>"$RESULTS/harness.log" || true
}

IDLE_SECONDS=${IDLE_SECONDS:-20}
idle_test() {  # idle_test: one idle sample of HalyxIRC on its own X display
    local dir display xvfb
    dir=$(mktemp -d -t halyx-idle.XXXXXX)
    cp -r "$settings/." "$dir/"
    Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$dir/display" >/dev/null 2>&1 &
    xvfb=$!
    for _ in $(seq 1 100); do [ -s "$dir/display" ] && break; sleep 0.1; done
    display=:$(head -1 "$dir/display")
    DISPLAY=$display python3 "$root/bench/real/idle_probe.py" "$IDLE_SECONDS" \
        "$HALYXIRC" --folder "$dir" "irc://127.0.0.1:{port}/" >>"$RESULTS/idle.jsonl" 2>>"$RESULTS/harness.log" || true
    kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null || true
    rm -rf "$dir"
}

: >"$RESULTS/idle.jsonl"
for rep in $(seq 1 "$REPS"); do
    for test in $TESTS; do
        case_args="$test 1"
        [ "$test" = burst1000 ] && case_args="burst 1000"
        for peer in $PEERS; do
            [ "$peer" = irssi ] && [[ " $IRSSI_TESTS " != *" $test "* ]] && continue
            # shellcheck disable=SC2086
            run_test "$peer" $case_args "$rep"
        done
    done
    if [ "$IDLE_SECONDS" != 0 ] && [[ " $PEERS " == *" halyxirc "* ]]; then
        idle_test
    fi
done

python3 - "$RESULTS" "$run" "$LINES" $PEERS <<'PY'
import json, statistics, sys
results, run, lines, peers = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4:]

def all_rows(label):
    try:
        with open("%s/%s.jsonl" % (results, label)) as f:
            return [r for r in map(json.loads, f) if r.get("run") == run]
    except FileNotFoundError:
        return []

def rows(label):
    return [r for r in all_rows(label) if r.get("ok")]

figures = [
    ("real.burst_to_idle_s", "s", "burst", lambda r: r.get("to_idle_s", r.get("to_pong_s"))),
    ("real.burst_rss_growth_mb", "MB", "burst", lambda r: (r["rss_end_kb"] - r["rss_start_kb"]) / 1024),
    ("real.names10k_to_idle_s", "s", "names", lambda r: r.get("to_idle_s", r.get("to_pong_s"))),
    ("real.burst_1000ch_us_per_line", "us", "burst1000",
     lambda r: r.get("to_idle_s", r.get("to_pong_s")) * 1e6 / lines),
    # The client's own CPU time to idle (10 ms ticks): on a busy machine the wall times above
    # include waiting for a core, this does not.
    ("real.burst_cpu_s", "s", "burst", lambda r: r["cpu_to_idle_s"]),
    ("real.names10k_cpu_s", "s", "names", lambda r: r["cpu_to_idle_s"]),
    ("real.burst_1000ch_cpu_us_per_line", "us", "burst1000", lambda r: r["cpu_to_idle_s"] * 1e6 / lines),
]
medians = {}
for name, unit, label, value in figures:
    for peer in peers:
        got = [value(r) for r in rows(label) if r["peer"] == peer]
        if got:
            medians[(name, peer)] = statistics.median(got)
            print("%s.%s %.3f %s (%d runs, %.3f-%.3f)" % (name, peer, medians[(name, peer)], unit, len(got), min(got), max(got)))
        else:
            print("%s.%s - %s (no successful run)" % (name, peer, unit))
try:
    with open("%s/idle.jsonl" % results) as f:
        idle = [r for r in map(json.loads, f) if r.get("ok")]
except FileNotFoundError:
    idle = []
if idle:
    for name, key in (("real.idle_cpu_ms_per_min", "cpu_ms"), ("real.idle_wakeups_per_min", "wakeups")):
        got = [r[key] * 60.0 / r["seconds"] for r in idle]
        print("%s.halyxirc %.1f (%d runs, %.1f-%.1f)" % (name, statistics.median(got), len(got), min(got), max(got)))
if "halyxirc" in peers:
    for name, _, label, value in figures:
        for peer in peers:
            if peer != "halyxirc" and (name, peer) in medians and (name, "halyxirc") in medians and medians[(name, peer)]:
                # Also the median of the ratios within each repetition: the k-th run of each
                # client ran back to back, so a busy patch of the machine hits both.
                own = [r for r in all_rows(label) if r["peer"] == "halyxirc"]
                other = [r for r in all_rows(label) if r["peer"] == peer]
                paired = [value(a) / value(b) for a, b in zip(own, other)
                          if a.get("ok") and b.get("ok") and value(b)]
                print("%s.halyxirc_to_%s x%.2f (paired x%.2f over %d)" % (
                    name, peer, medians[(name, "halyxirc")] / medians[(name, peer)],
                    statistics.median(paired) if paired else float("nan"), len(paired)))
PY
