#!/usr/bin/env bash
# Processor time of an idle screen under a virtual X display, as a share of one core.
# Each program runs twice, for SHORT and LONG milliseconds; the difference of their
# processor times over the difference of their run times is what the idle frames cost,
# start-up left out.
#
#   bench/idle_cpu.sh [PROGRAM ...]     (default: build/src/tribolan)
#
# Give the program of an earlier build beside the current one to see before and after
# in one run. SCREENS (default "InitialScreen SplashScreen game") names the layout
# symbols shown alone with --show; "game" is the whole game from its start, which waits
# on its login screen when no server answers.
set -euo pipefail
cd "$(dirname "$0")/.."
SHORT=${SHORT:-2000}
LONG=${LONG:-10000}
SCREENS=${SCREENS:-"InitialScreen SplashScreen game"}
programs=("$@")
[[ ${#programs[@]} -eq 0 ]] && programs=(build/src/tribolan)
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

cpu_seconds() { # program screen milliseconds
    local show=()
    [[ $2 != game ]] && show=(--show "$2")
    xvfb-run -a -s "-screen 0 1280x720x24" /usr/bin/time -f "%U %S" -o "$data/time" \
        "$1" "${show[@]}" --after-ms "$3" --data-dir "$data/d" --server http://127.0.0.1:9/tribolan \
        --assets-dir "$(dirname "$1")" >/dev/null 2>&1 || true
    awk '{ print $1 + $2 }' "$data/time"
}

printf "%-40s %-14s %s\n" program screen "idle share of one core"
for program in "${programs[@]}"; do
    for screen in $SCREENS; do
        short=$(cpu_seconds "$program" "$screen" "$SHORT")
        long=$(cpu_seconds "$program" "$screen" "$LONG")
        share=$(awk -v a="$short" -v b="$long" -v s="$SHORT" -v l="$LONG" \
            'BEGIN { printf "%.1f %%", 100 * (b - a) * 1000 / (l - s) }')
        printf "%-40s %-14s %s\n" "$program" "$screen" "$share"
    done
done
