#!/usr/bin/env bash
# Start to the first drawn frame under a virtual X display, and the peak resident
# memory of it, against the minimal SDL2 program (build/bench/minimal_sdl_window) that
# opens the same window and renderer and presents one frame. Medians of RUNS runs
# (default 9) on one X server started for all of them; the programs take turns.
#
#   bench/startup.sh [PROGRAM ...]     (default: build/src/tribolan)
#
# Each program runs its whole game start (--after-ms 1: the first frame, then it ends);
# give an earlier build's program beside the current one for before and after.
# Columns: start to the first frame on the screen (launch to the program's "First frame
# drawn at" line: programs that print none show "-"), the whole run to its exit, and the
# peak resident memory; each with its ratio to minimal_sdl_window.
set -euo pipefail
cd "$(dirname "$0")/.."
RUNS=${RUNS:-9}
programs=("$@")
[[ ${#programs[@]} -eq 0 ]] && programs=(build/src/tribolan)
work=$(mktemp -d)
display=:$((100 + RANDOM % 400))
Xvfb "$display" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
export DISPLAY=$display
sleep 1

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

run() { # id command...: one run, its seconds, peak KiB and microseconds to the first frame
    local id=$1 launched drawn
    shift
    launched=$(date +%s%6N)
    /usr/bin/time -f "%e %M" -o "$work/t" "$@" >"$work/out" 2>&1 || true
    cat "$work/t" >>"$work/runs.$id"
    drawn=$(sed -n 's/.*First frame drawn at \([0-9]*\) us.*/\1/p' "$work/out" | head -n 1)
    if [[ -n $drawn ]]; then echo $((drawn - launched)) >>"$work/first.$id"; fi
}

# The programs take turns, run after run, so that a machine whose load drifts weighs on
# each of them alike.
names=(minimal_sdl_window)
for program in "${programs[@]}"; do names+=("$program" "$program --version"); done
for _ in $(seq "$RUNS"); do
    run 0 build/bench/minimal_sdl_window
    id=1
    for program in "${programs[@]}"; do
        run $id "$program" --after-ms 1 --data-dir "$work/data$id" \
            --server http://127.0.0.1:9/tribolan --assets-dir "$(dirname "$program")"
        run $((id + 1)) "$program" --version
        id=$((id + 2))
    done
done

for id in "${!names[@]}"; do
    first=0
    if [[ -s $work/first.$id ]]; then first=$(median <"$work/first.$id"); fi
    printf "%s\t%s\t%s\t%s\n" "${names[$id]}" "$(cut -d' ' -f1 "$work/runs.$id" | median)" \
        "$(cut -d' ' -f2 "$work/runs.$id" | median)" "$first"
done | awk -F'\t' '
    NR == 1 { t0 = $2; m0 = $3; f0 = $4 }
    {
        first = $4 > 0 ? sprintf("%6.3f s (%4.2f x)", $4 / 1e6, $4 / f0) : sprintf("%17s", "-")
        printf "%-44s %s  %6.3f s (%4.2f x)  %7.1f MiB (%4.2f x)\n", $1, first, $2, $2 / t0,
            $3 / 1024, $3 / m0
    }'
