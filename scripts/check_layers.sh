#!/usr/bin/env bash
# Fails when a source folder includes a folder above it in the layer ladder (docs/architecture.md).
# Lowest first; main.cpp at the top of src/ may include anything.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../src"

layers=(base themes chat irc commands net dcc scripting tools sound app ui)
declare -A rank
for i in "${!layers[@]}"; do rank[${layers[$i]}]=$i; done

failures=0
for folder in */; do
    folder=${folder%/}
    if [ -z "${rank[$folder]+set}" ]; then
        echo "src/$folder is not in the layer ladder (scripts/check_layers.sh, docs/architecture.md)"
        failures=$((failures + 1))
        continue
    fi
    while IFS=: read -r file line text; do
        included=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([a-z]+)\/.*/\1/' <<<"$text")
        if [ -z "${rank[$included]+set}" ]; then
            continue
        fi
        if [ "${rank[$included]}" -gt "${rank[$folder]}" ]; then
            echo "$file:$line: $folder includes $included, which is above it"
            failures=$((failures + 1))
        fi
    done < <(grep -Hn -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[a-z]+/' "$folder"/* || true)
done

if [ "$failures" -gt 0 ]; then
    echo "$failures include(s) break the layer ladder"
    exit 1
fi
echo "Layer ladder holds: ${layers[*]}"
