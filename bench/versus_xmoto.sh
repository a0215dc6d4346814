#!/usr/bin/env bash
# Frame rate side by side with a peer riding game, window against window on the same (software)
# rasteriser: ours plays the shipped demo ride (`--replay assets/rides/demo.fwr --benchmark`, a
# timedemo: every frame drawn, nothing paced) in a window under Xvfb at quality levels 0 and 1;
# xmoto plays its credits replay with `--timedemo --benchmark`, also in a window under Xvfb. The
# runs alternate (xmoto, level 0, level 1, round after round) so that both see the same load.
#
#   bench/versus_xmoto.sh [ROUNDS] [SECONDS]     (defaults: 5 rounds, 20 s of our ride each)
#
# Prints each run, then per size the medians and ranges: xmoto's frames a second, ours at level 0
# and the ratio (ours / xmoto's, of the medians and the range of the rounds' own ratios), our
# p99 frame time, level 1's median and p99, and our peak memory (the largest resident set).
# SIZES picks other sizes (default "1280x720 1920x1080"), XMOTO_REPLAY another replay, XMOTO_HOME
# the profile xmoto runs with (default a fresh one in a temporary folder). xmoto's timedemo
# replays the whole credits ride (some 12,500 frames: a few minutes a run in software). An xmoto
# frame rate of 0 means its run printed none. As root, a missing xmoto is installed with apt-get.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
game="${FREEWHEEL:-$here/build/freewheel}"
demo="${DEMO_RIDE:-$here/assets/rides/demo.fwr}"
xmoto="${XMOTO:-/usr/games/xmoto}"
rounds="${1:-5}"
seconds="${2:-20}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
[ -x "$game" ] || { echo "no game at $game (build first)" >&2; exit 1; }
[ -f "$demo" ] || { echo "no demo ride at $demo (build/make_demo_ride assets)" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "no xvfb-run (apt-get install xvfb xauth)" >&2; exit 1; }

if [ ! -x "$xmoto" ]; then
    [ "$(id -u)" -eq 0 ] || { echo "no xmoto at $xmoto (as root: apt-get install xmoto)" >&2; exit 1; }
    # Another build may hold apt's lock for a while: wait for it rather than fail.
    for try in 1 2 3 4 5 6 7 8 9 10; do
        apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq xmoto >/dev/null && break
        echo "apt-get failed (try $try); waiting for apt's lock" >&2
        sleep 30
    done
    [ -x "$xmoto" ] || { echo "could not install xmoto" >&2; exit 1; }
fi
export HOME="${XMOTO_HOME:-$work/home}"
mkdir -p "$HOME"

# Runs the command given it; as its last line, the largest resident set of that process alone
# (not Xvfb's), in MiB.
peak='import resource, subprocess, sys
code = subprocess.call(sys.argv[1:])
print("peakMiB %.1f" % (resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss / 1024))
sys.exit(code)'

ours() { # size quality -> "fps medianMs p99Ms peakMiB"
    local w="${1%x*}" h="${1#*x}"
    xvfb-run -a -s "-screen 0 ${w}x${h}x24" python3 -c "$peak" "$game" --benchmark --assets "$here/assets" --prefs "$work/p.db" \
        --replay "$demo" --seconds "$seconds" --size "$1" --quality "$2" 2>/dev/null |
        python3 -c 'import json, sys
b, peak = None, 0
for line in sys.stdin:
    if line.startswith("benchmark: "): b = json.loads(line[len("benchmark: "):])
    if line.startswith("peakMiB "): peak = float(line.split()[1])
m = b["wallMedianMs"] if b else 0
print("%.1f %.2f %.2f %.1f" % (1000 / m if m else 0, m, b["wallP99Ms"] if b else 0, peak))'
}

theirs() { # size -> fps
    local w="${1%x*}" h="${1#*x}" fps try
    # Now and then a run ends without its figure; it is tried again, twice at most.
    for try in 1 2 3; do
        xvfb-run -a -s "-screen 0 ${w}x${h}x24" "$xmoto" --nowww --nosound -win -res "$1" \
            --replay "${XMOTO_REPLAY:-credits.rpl}" --timedemo --benchmark >"$work/xmoto.log" 2>&1 || true
        fps="$(sed -n 's/.*Average framerate: *\([0-9.]*\).*/\1/p' "$work/xmoto.log" | tail -1)"
        [ -n "$fps" ] && break
        { echo "xmoto printed no frame rate (try $try); its last lines:"; grep -v ALSA "$work/xmoto.log" | tail -3; } >&2
    done
    echo "${fps:-0}"
}

for size in ${SIZES:-1280x720 1920x1080}; do
    : >"$work/runs"
    for ((r = 1; r <= rounds; r++)); do
        x="$(theirs "$size")"
        read -r f0 m0 p0 k0 <<<"$(ours "$size" 0)"
        read -r f1 m1 p1 k1 <<<"$(ours "$size" 1)"
        echo "$x $f0 $m0 $p0 $k0 $f1 $m1 $p1 $k1" >>"$work/runs"
        echo "$size round $r: xmoto $x fps | level 0 $f0 fps (median $m0 ms, p99 $p0 ms, $k0 MiB)" \
            "| level 1 $f1 fps (median $m1 ms, p99 $p1 ms, $k1 MiB)"
    done
    python3 - "$size" "$work/runs" <<'EOF'
import statistics, sys
size, rows = sys.argv[1], [list(map(float, l.split())) for l in open(sys.argv[2]) if l.strip()]
col = lambda i: [r[i] for r in rows]
med = lambda v: statistics.median(v)
rng = lambda v, f="%.1f": (f + "-" + f) % (min(v), max(v))
# A round whose xmoto run printed nothing (0) counts for our figures only.
x = [v for v in col(0) if v > 0] or [0]
f0 = col(1)
ratios = [r[1] / r[0] for r in rows if r[0] > 0]
ratio = med(f0) / med(x) if med(x) > 0 else 0
print(f"{size} medians of {len(rows)} rounds: xmoto {med(x):.1f} fps ({rng(x)}, {len(ratios)} runs); "
      f"level 0 {med(f0):.1f} fps ({rng(f0)}), ratio {ratio:.2f}"
      + (f" (rounds {rng(ratios, '%.2f')})" if ratios else "")
      + f", p99 {med(col(3)):.2f} ms ({rng(col(3), '%.2f')}); "
      f"level 1 median {med(col(6)):.2f} ms ({rng(col(6), '%.2f')}), p99 {med(col(7)):.2f} ms "
      f"({rng(col(7), '%.2f')}); peak memory level 0 {max(col(4)):.1f} MiB, level 1 {max(col(8)):.1f} MiB")
EOF
done
