#!/usr/bin/env bash
# Soak under load: the real client (build/halyxirc, its window on a private Xvfb display) against
# bench/soak/soakircd.py, a scripted server that plays a busy day at high speed: 200 channels,
# joins, parts, quits, nick changes, modes, CTCP requests, private chats from 2,000 new users
# over time, 5 million lines, its own PINGs and the client's answered. Chats are logged; the
# shown channel's log must hold every line the server sent to it.
#
# Prints one "<name> <value> <unit>" line per figure and exits non-zero when a target is missed:
#   soak.rss_growth_second_half_pct  resident memory growth over the second half   (< 10)
#   soak.pong_ms_max                 longest PING-to-PONG delay                    (<= 250)
#   soak.shown_lines_lost            lines of the shown chat missing from its log  (0)
# Environment: LINES (5000000), CHANNELS (200), PRIVATES (2000), CHAT_LINES (the "Keep at most N
# lines per chat" setting for the run, 1000), HALYXIRC (default build/halyxirc), RESULTS (a folder
# for the figures, default build/soak), KEEP (1 keeps the client's program folder), NICE (10),
# DISPLAY_NUMBER (the Xvfb display to start, for example 94; default: the first free one),
# STALL_MS (reports every event-loop turn of the client longer than this many milliseconds, with
# what it handled, in RESULTS/client.log; default off), SLOW_PONG_MS (PONGs later than this are
# listed with their times in RESULTS/figures.json, 250).
# A time limit (TIME_LIMIT seconds, 3600) ends the run in any case.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
HALYXIRC=${HALYXIRC:-$root/build/halyxirc}
[ -x "$HALYXIRC" ] || { echo "build build/halyxirc first (or set HALYXIRC)" >&2; exit 1; }
LINES=${LINES:-5000000}
CHANNELS=${CHANNELS:-200}
PRIVATES=${PRIVATES:-2000}
CHAT_LINES=${CHAT_LINES:-1000}
TIME_LIMIT=${TIME_LIMIT:-3600}
NICE=${NICE:-10}
RESULTS=${RESULTS:-$root/build/soak}
mkdir -p "$RESULTS"

work=$(mktemp -d -t halyx-soak.XXXXXX)
folder=$work/client
mkdir -p "$folder"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    if [ "${KEEP:-0}" = 1 ]; then echo "client folder kept: $folder" >&2; else rm -rf "$work"; fi
}
trap cleanup EXIT

printf '[USER]\r\nnicks=soaker,\r\nlastnick=soaker\r\nname=Soak Tester\r\nemail=soak@example.org\r\n' > "$folder/halyx.ini"
printf 'SERVER LIST\r\n' > "$folder/hlxsrvs.txt"
printf '[MISC]\r\nautolog=1\r\nchatlines=%s\r\nreconnect=0\r\nwinstate=0\r\nwinwidth=1100\r\nwinheight=650\r\n' \
    "$CHAT_LINES" >> "$folder/halyx.ini"

if [ -n "${DISPLAY_NUMBER:-}" ]; then
    Xvfb ":$DISPLAY_NUMBER" -screen 0 1280x800x24 -nolisten tcp -noreset >/dev/null 2>&1 &
    pids+=($!)
    for _ in $(seq 1 100); do [ -e "/tmp/.X11-unix/X$DISPLAY_NUMBER" ] && break; sleep 0.1; done
    display=:$DISPLAY_NUMBER
else
    Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>&1 &
    pids+=($!)
    for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.1; done
    display=:$(head -1 "$work/display")
fi
stall=()
if [ -n "${STALL_MS:-}" ]; then
    # Times on the monotonic clock, as the server's list of slow PONGs gives them.
    stall=(env QT_LOGGING_RULES="halyx.stall.debug=true" HALYX_STALL_MS="$STALL_MS"
           QT_MESSAGE_PATTERN="%{time boot} %{category}: %{message}")
fi

nice -n "$NICE" python3 "$root/bench/soak/soakircd.py" --port-file "$work/port" --pid-file "$work/pid" \
    --out "$RESULTS/figures.json" --lines "$LINES" --channels "$CHANNELS" --privates "$PRIVATES" \
    --time-limit "$TIME_LIMIT" --slow-pong-ms "${SLOW_PONG_MS:-250}" &
server=$!
pids+=($server)
for _ in $(seq 1 100); do [ -s "$work/port" ] && break; sleep 0.1; done
port=$(cat "$work/port")

DISPLAY=$display "${stall[@]}" nice -n "$NICE" "$HALYXIRC" --folder "$folder" "irc://127.0.0.1:$port/" \
    >"$RESULTS/client.log" 2>&1 &
client=$!
pids+=($client)
echo "$client" > "$work/pid"

# The shown chat: the first channel of the window list, clicked as a user would.
for _ in $(seq 1 300); do [ -f "$folder/logs/#aa-shown.txt" ] && break; sleep 0.1; done
window=$(DISPLAY=$display timeout 20 xdotool search --sync --onlyvisible --name HalyxIRC | head -1 || true)
if [ -n "$window" ]; then
    DISPLAY=$display xdotool mousemove --window "$window" 60 55 click 1 || true
fi

wait "$server" || { echo "the scripted server failed" >&2; exit 1; }
if [ -n "${SHOT:-}" ]; then DISPLAY=$display import -window root "$SHOT" || true; fi

python3 - "$RESULTS/figures.json" "$folder/logs/#aa-shown.txt" "$folder/logs" <<'PY'
import json, os, re, sys
figures_path, shown_log, logs = sys.argv[1:4]
with open(figures_path) as f:
    figures = json.load(f)
seen = set()
with open(shown_log, encoding="utf-8", errors="replace") as f:
    for line in f:
        m = re.search(r"shown line (\d+) from ", line)
        if m:
            seen.add(int(m.group(1)))
sent = figures["shown_lines_sent"]
lost = sum(1 for n in range(1, sent + 1) if n not in seen)
figures["shown_lines_logged"] = len(seen)
figures["shown_lines_lost"] = lost
figures["private_chat_logs"] = sum(1 for name in os.listdir(logs) if not name.startswith("#"))
with open(figures_path, "w") as f:
    json.dump(figures, f)
for key, unit in [("lines_sent", "lines"), ("seconds", "s"), ("lines_per_second", "lines/s"),
                  ("channels", "channels"), ("private_chats_started", "users"),
                  ("private_chat_logs", "chats"), ("ctcp_requests", "requests"), ("ctcp_answers", "answers"),
                  ("rss_mib_start", "MiB"), ("rss_mib_mid", "MiB"), ("rss_mib_end", "MiB"),
                  ("rss_mib_max", "MiB"), ("rss_growth_second_half_pct", "%"),
                  ("pings", "pings"), ("pong_ms_median", "ms"), ("pong_ms_p99", "ms"),
                  ("pong_ms_p999", "ms"), ("pong_ms_max", "ms"), ("pongs_over_100ms", "pongs"),
                  ("pongs_over_250ms", "pongs"), ("unanswered_pings", "pings"),
                  ("shown_lines_sent", "lines"), ("shown_lines_logged", "lines"), ("shown_lines_lost", "lines")]:
    print("soak.%s %s %s" % (key, figures.get(key), unit))
ok = (figures["rss_growth_second_half_pct"] is not None and figures["rss_growth_second_half_pct"] < 10
      and figures["pong_ms_max"] is not None and figures["pong_ms_max"] <= 250
      and figures["unanswered_pings"] == 0 and lost == 0)
print("soak.targets_met %s" % ("yes" if ok else "no"))
sys.exit(0 if ok else 1)
PY
