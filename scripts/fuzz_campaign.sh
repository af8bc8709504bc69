#!/bin/bash
# Runs every fuzz target to a number of inputs and prints a Markdown table of what each reached.
#
#   scripts/fuzz_campaign.sh [-n INPUTS] [-j PARALLEL] [-o LOG_FOLDER] [target...]
#   scripts/fuzz_campaign.sh --table [-o LOG_FOLDER]     # the table from the logs so far
#
# It builds build-fuzz (clang, AddressSanitizer, UndefinedBehaviorSanitizer, coverage), then runs
# the targets at nice 19, PARALLEL at a time (default 2), fastest first, each on its own copy of
# its seed corpus under /tmp and with its temporary files on /dev/shm. Each target logs to
# LOG_FOLDER/<target>.log; a crash, a sanitizer report or a failed property stops that target
# and leaves the input as LOG_FOLDER/<target>-crash-... (add it to fuzz/corpus/<target>/ once
# the parser is fixed). Start it with nohup or setsid to let it run on after the shell ends.
set -u

root="$(cd "$(dirname "$0")/.." && pwd)"
inputs=10000000
parallel=2
logs=/tmp/halyx-fuzz-campaign
table_only=0
targets=()
while [ $# -gt 0 ]; do
    case "$1" in
        -n) inputs="$2"; shift 2 ;;
        -j) parallel="$2"; shift 2 ;;
        -o) logs="$2"; shift 2 ;;
        --table) table_only=1; shift ;;
        -h|--help) sed -n '2,13p' "$0"; exit 0 ;;
        -*) echo "unknown option: $1" >&2; exit 2 ;;
        *) targets+=("$1"); shift ;;
    esac
done

# Fastest first (inputs per second measured on a shared 2-core machine), so most targets are
# finished early; targets not listed here run last.
order=(links ident line_cutter cap server_logins dcc_addresses menu_mods login lines dcc
       single_instance servers ctcp_replies masks log_names numerics poster commands theme
       file_server settings transcript_text scripts)

# The longest input worth trying: a protocol line is at most 8,191 bytes with its tags, a line
# typed or a request is far shorter, files can be longer.
max_len_of() {
    case "$1" in
        ident) echo 512 ;;
        masks|commands|log_names|single_instance|server_logins|dcc_addresses|file_server) echo 4096 ;;
        # The cut lines are at most 64 bytes long: 4 KB of stream holds every way to cut them.
        line_cutter) echo 4096 ;;
        lines|login|cap|numerics|ctcp_replies|links|dcc|transcript_text) echo 8192 ;;
        settings|theme|servers|scripts|menu_mods|poster) echo 16384 ;;
        *) echo 8192 ;;
    esac
}

all_targets() {
    grep -o '^halyx_fuzz_target([a-z_]*' "$root/fuzz/CMakeLists.txt" | sed 's/halyx_fuzz_target(//'
}

ordered_targets() {
    local known
    known=" $(all_targets | tr '\n' ' ') "
    for t in "${order[@]}"; do
        [[ "$known" == *" $t "* ]] && echo "$t"
    done
    for t in $known; do
        [[ " ${order[*]} " == *" $t "* ]] || echo "$t"
    done
}

# 1234567 as 1,234,567.
grouped() {
    echo "$1" | sed ':a;s/\B[0-9]\{3\}\>/,&/;ta'
}

# One row of the table from a target's log.
row() {
    local t="$1" log="$logs/$1.log" start end done_runs last runs rate seconds result
    if [ ! -f "$log" ]; then
        echo "| \`$t\` | 0 | - | - | not run |"
        return
    fi
    start=$(cat "$logs/$t.start" 2>/dev/null || echo 0)
    end=$(cat "$logs/$t.end" 2>/dev/null || date +%s)
    seconds=$((end - start))
    done_runs=$(grep -o '^Done [0-9]* runs' "$log" | tail -1 | grep -o '[0-9]*')
    last=$(grep -o '^#[0-9]*' "$log" | tail -1 | tr -d '#')
    # A run that ended (done or stopped) states its exact count; a running one its last report.
    executed=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$')
    runs=${done_runs:-${executed:-${last:-0}}}
    if [ "$seconds" -gt 0 ]; then rate=$((runs / seconds)); else rate=-; fi
    if grep -q 'property failed' "$log"; then
        result="property failed ($(grep -o 'property failed: .*' "$log" | head -1 | cut -c18-80))"
    elif grep -q 'ERROR: libFuzzer: timeout' "$log"; then
        result="timeout"
    elif grep -q 'ERROR: libFuzzer: out-of-memory' "$log"; then
        result="out of memory"
    elif grep -qE 'ERROR: (AddressSanitizer|libFuzzer)|runtime error:' "$log"; then
        result="crash ($(grep -oE '(ERROR: [A-Za-z]+: [a-z-]+|runtime error: .{0,50})' "$log" | head -1))"
    elif [ -n "$done_runs" ]; then
        result="clean"
    elif [ -f "$logs/$t.end" ]; then
        result="stopped"
    else
        result="running"
    fi
    printf '| `%s` | %s | %s | %s | %s |\n' "$t" "$(grouped "$runs")" "$(grouped "$rate")" "$(grouped "$seconds")" "$result"
}

table() {
    echo "| Target | Inputs | Inputs/s | Seconds | Result |"
    echo "|---|---:|---:|---:|---|"
    for t in $(ordered_targets); do
        row "$t"
    done
}

if [ "$table_only" = 1 ]; then
    table
    exit 0
fi

mkdir -p "$logs"
build="$root/build-fuzz"
if [ ! -f "$build/CMakeCache.txt" ]; then
    launcher=()
    command -v ccache > /dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DHALYX_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        "${launcher[@]}" > "$logs/build.log" 2>&1 || { echo "configure failed: $logs/build.log" >&2; exit 1; }
fi
[ ${#targets[@]} -eq 0 ] && mapfile -t targets < <(ordered_targets)
build_targets=()
for t in "${targets[@]}"; do build_targets+=("halyx-fuzz-$t"); done
nice -n 19 cmake --build "$build" -j"$parallel" --target "${build_targets[@]}" >> "$logs/build.log" 2>&1 \
    || { echo "build failed: $logs/build.log" >&2; exit 1; }

run_target() {
    local t="$1" work="/tmp/halyx-fuzz-corpus/$1" scratch="/dev/shm/halyx-fuzz-$1"
    [ -d /dev/shm ] || scratch="/tmp/halyx-fuzz-scratch-$1"
    rm -rf "$scratch" "$logs/$t.end"
    mkdir -p "$work" "$scratch"
    cp -n "$root/fuzz/corpus/$t/"* "$work/" 2>/dev/null
    date +%s > "$logs/$t.start"
    (cd "$scratch" && TMPDIR="$scratch" nice -n 19 "$build/halyx-fuzz-$t" -runs="$inputs" -max_len="$(max_len_of "$t")" \
        -timeout=60 -rss_limit_mb=3072 -detect_leaks=0 -print_final_stats=1 -artifact_prefix="$logs/$t-" \
        "$work" "$root/fuzz/corpus/$t") > "$logs/$t.log" 2>&1
    date +%s > "$logs/$t.end"
    rm -rf "$scratch"
}

echo "fuzzing ${#targets[@]} targets to $inputs inputs, $parallel at a time; logs in $logs"
for t in "${targets[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do
        wait -n
    done
    run_target "$t" &
done
wait
table | tee "$logs/table.md"
