#!/usr/bin/env bash
# Frame rate side by side with a peer riding game on the same (software) rasteriser: our
# `--benchmark` of the ride at quality levels 0 and 1, and xmoto's timedemo of its credits
# replay, at 1280x720 and 1920x1080, alternating so that both see the same machine load.
# Prints each run and the ratio of medians (ours / xmoto's frame rate).
#   bench/versus_xmoto.sh [ROUNDS] [SECONDS]      (defaults 3 rounds, 8 s each)
# xmoto's timedemo replays the whole credits ride (some 5700 frames: minutes in software);
# XMOTO_HOME picks the profile it runs with, XMOTO_REPLAY another replay, SIZES other sizes.
# An xmoto frame rate of 0 means its run printed none (it failed to start or was cut short).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
game="${FREEWHEEL:-$here/build/freewheel}"
xmoto="${XMOTO:-/usr/games/xmoto}"
rounds="${1:-3}"
seconds="${2:-8}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
[ -x "$game" ] || { echo "no game at $game (build first)" >&2; exit 1; }
[ -x "$xmoto" ] || { echo "no xmoto at $xmoto (apt-get install xmoto)" >&2; exit 1; }

ours() {   # size quality -> "fps p99ms"
    rm -rf "$work/p.db"*
    "$game" --headless --benchmark --assets "$here/assets" --prefs "$work/p.db" --scene GamePlay \
        --seconds "$seconds" --seed 1 --input "$here/assets/scripts/ride90.txt" --size "$1" --quality "$2" \
        2>/dev/null | sed -n 's/^benchmark: //p' |
        python3 -c 'import json, sys; b = json.load(sys.stdin); m = b["wallMedianMs"]; print("%.1f %.1f %.1f" % (1000 / m, b["wallP99Ms"], m))'
}

theirs() { # size -> fps
    local w="${1%x*}" h="${1#*x}"
    HOME="${XMOTO_HOME:-$HOME}" xvfb-run -a -s "-screen 0 ${w}x${h}x24" "$xmoto" --nowww --nosound -win -res "$1" \
        --replay "${XMOTO_REPLAY:-credits.rpl}" --timedemo --benchmark 2>&1 |
        sed -n 's/.*Average framerate: *\([0-9.]*\).*/\1/p' | tail -1 | grep . || echo 0
}

median() { sort -g | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }

for size in ${SIZES:-1280x720 1920x1080}; do
    : >"$work/x" ; : >"$work/q0" ; : >"$work/q1"; : >"$work/p0"; : >"$work/m1"
    for ((r = 1; r <= rounds; r++)); do
        x="$(theirs "$size")"; echo "$x" >>"$work/x"
        read -r f0 p0 m0 <<<"$(ours "$size" 0)"; echo "$f0" >>"$work/q0"; echo "$p0 $m0" >>"$work/p0"
        read -r f1 p1 m1 <<<"$(ours "$size" 1)"; echo "$f1" >>"$work/q1"; echo "$m1" >>"$work/m1"
        echo "$size round $r: xmoto ${x} fps | level 0 ${f0} fps (median ${m0} ms, p99 ${p0} ms) | level 1 ${f1} fps (median ${m1} ms, p99 ${p1} ms)"
    done
    xm="$(median <"$work/x")"; q0="$(median <"$work/q0")"; q1="$(median <"$work/q1")"
    awk -v s="$size" -v x="$xm" -v a="$q0" -v b="$q1" 'BEGIN {
        printf "%s medians: xmoto %.1f fps, level 0 %.1f fps (ratio %.2f), level 1 %.1f fps (ratio %.2f)\n",
               s, x, a, (x > 0 ? a / x : 0), b, (x > 0 ? b / x : 0) }'
done
