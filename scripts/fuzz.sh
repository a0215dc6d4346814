#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang (address and undefined-behaviour sanitizers)
# and runs each of them in parallel, one core each, for SECONDS (default 60).
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]      e.g. scripts/fuzz.sh 1800, scripts/fuzz.sh 30 FuzzPrefs
#
# Seeds come from the shipped assets and scripts; each target's working corpus grows in
# build-fuzz/corpus/TARGET, its log is build-fuzz/logs/TARGET.log (or $FUZZ_LOG_DIR/TARGET.log),
# and an input that fails is
# saved as build-fuzz/findings/TARGET-crash-... (or -timeout-, -oom-, -leak-). The exit code is
# non-zero when any target found something.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true
root="$PWD"
build="$root/build-fuzz"
logs="${FUZZ_LOG_DIR:-$build/logs}"
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(FuzzAssets FuzzInputScript FuzzPrefs FuzzCommandLine FuzzReplay FuzzServices)

# Full debug information trips clang 14 on coroutines ("cannot represent a difference across
# sections"); line tables are enough for the stacks of a finding. Assertions stay on.
CC=clang-14 CXX=clang++-14 cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -gline-tables-only" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -gline-tables-only" \
    -DFREEWHEEL_FUZZ=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"

seeds="$build/seeds"
rm -rf "$seeds"
mkdir -p "$seeds"/{FuzzAssets,FuzzInputScript,FuzzPrefs,FuzzCommandLine,FuzzReplay,FuzzServices} "$logs" "$build/findings"
# The asset target's first byte picks the kind of file.
seed() { { printf "$1"; cat "$2"; } > "$seeds/FuzzAssets/$3-$(basename "$2")"; }
for f in assets/scenes/*.json; do seed '\x00' "$f" scene; seed '\x06' "$f" played; done
find assets/templates -name '*.json' | while read -r f; do seed '\x01' "$f" "template-$(basename "$(dirname "$f")")"; done
seed '\x02' assets/build.json build
seed '\x03' assets/materials/materials.json materials
seed '\x04' assets/materials/meshes.json meshes
seed '\x05' assets/audio/clips.json clips
find assets/scripts tests -name '*.txt' -exec cp {} "$seeds/FuzzInputScript/" \;
printf '%s\0' --headless --scene GamePlay --seconds 20 --seed 1 --size 1280x720 > "$seeds/FuzzCommandLine/ride"
printf '%s\0' --clock "2026-12-22 21:30:00" --report r.json --benchmark --input s.txt > "$seeds/FuzzCommandLine/clock"
printf '%s\0' --scene 2 --assets a --prefs p.db --screenshot s.png > "$seeds/FuzzCommandLine/files"
printf '\x01\x08GamePlay\x00\x00\x00\x00\x02\x04\x00\x00\x80\x3f\x00\x1c\x01\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00' > "$seeds/FuzzReplay/body"
# The services: each request the game sends, a pipelined pair, a chunked body and a head cut short.
printf 'GET /nidCard?idCard=110101199001019992&name=%%E5%%BC%%A0 HTTP/1.1\r\nHost: x\r\nAuthorization: APPCODE fuzz\r\n\r\n' > "$seeds/FuzzServices/verify"
printf 'POST /verified/input.php HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\nContent-Length: 56\r\n\r\n{"game_id":"g","id_card":"110101201506019998","data":"x"}' > "$seeds/FuzzServices/write"
printf 'POST /verified/output.php HTTP/1.1\r\nHost: x\r\nContent-Length: 22\r\n\r\n{"game_id":"g","id_card":"A"}POST /verified/input.php HTTP/1.1\r\nHost: x\r\nContent-Length: 43\r\n\r\n{"game_id":"g","id_card":"A","data":"2026/3/3,5"}' > "$seeds/FuzzServices/pipelined"
printf 'POST /verified/input.php HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n10\r\n{"game_id":"g",\r\n0\r\n\r\n' > "$seeds/FuzzServices/chunked"
printf 'GET /nidCard HTTP/1.1\r\nHost: x\r\nX-A: b\r\nX-A: b\r\n' > "$seeds/FuzzServices/cut"
python3 - "$seeds/FuzzPrefs" <<'PY'
import os, sqlite3, sys
out = sys.argv[1]
# Rows mode: length-prefixed key, kind and value fields.
def field(b): return bytes([len(b)]) + b
with open(os.path.join(out, "rows"), "wb") as f:
    f.write(b"\x00" + field(b"TotalCurrency") + field(b"\x00\x01") + field(b"\x00\xfa")
            + field(b"name") + field(b"\x02\x00") + field("张三".encode()) + field(b"bad") + field(b"\x02\x00") + field(b"\xff\xfe"))
# File mode: a store as the game writes it.
path = os.path.join(out, "store.db")
db = sqlite3.connect(path)
db.executescript("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID;"
                 "PRAGMA application_id = 1180127314; PRAGMA user_version = 1;")
db.executemany("INSERT INTO prefs VALUES (?, ?, ?)", [("TotalCurrency", 0, 250), ("x", 1, 1142292480), ("level", 2, "Level_3")])
db.commit()
db.close()
with open(path, "rb") as f: data = f.read()
os.remove(path)
with open(os.path.join(out, "file"), "wb") as f: f.write(b"\x01" + data)
PY

status=0
pids=()
for t in "${targets[@]}"; do
    mkdir -p "$build/corpus/$t"
    (cd "$build/findings" && ASAN_OPTIONS=detect_leaks=1 exec "$build/fuzz/$t" "$build/corpus/$t" "$seeds/$t" \
        -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=1024 -print_final_stats=1 \
        -artifact_prefix="$build/findings/$t-" >"$logs/$t.log" 2>&1) &
    pids+=($!)
done
for i in "${!pids[@]}"; do
    if wait "${pids[$i]}"; then
        echo "${targets[$i]}: $(grep -E '^stat::number_of_executed_units' "$logs/${targets[$i]}.log" | awk '{print $2}') executions, nothing found"
    else
        status=1
        echo "${targets[$i]}: FOUND SOMETHING, see $logs/${targets[$i]}.log and $build/findings/"
    fi
done
exit $status
