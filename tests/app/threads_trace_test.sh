#!/usr/bin/env bash
# The physics step's sweeps on 1 and on 4 threads give the same trace, byte for byte:
#   threads_trace_test.sh RIDGELINE FIXTURES_FOLDER
# First 240 shots in flight at once (tests/app/fixtures/Volley.json: every frame's sweeps are
# shared by the workers), counted each frame and placed at several frames; then level 10 played by
# the autopilot for 2,000 frames (the soldiers' and the tank's shots, the player hit).
set -uo pipefail
ridgeline="$1"
fixtures="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "threads trace test: $*"; exit 1; }

# run NAME THREADS ARGS...: the trace in $work/NAME.THREADS; the run must end with status 0.
run() {
  local name="$1" threads="$2"
  shift 2
  "$ridgeline" run --threads "$threads" "$@" >"$work/$name.$threads" 2>"$work/$name.$threads.err" ||
    fail "$name at $threads threads exited $?: $(head -3 "$work/$name.$threads.err")"
}

same() {
  local name="$1"
  cmp -s "$work/$name.1" "$work/$name.4" ||
    fail "$name: the traces at 1 and 4 threads differ: $(diff "$work/$name.1" "$work/$name.4" | head -6)"
}

run volley 1 --scene-file "$fixtures/Volley.json" --script "$fixtures/Volley.scenario"
run volley 4 --scene-file "$fixtures/Volley.json" --script "$fixtures/Volley.scenario"
same volley
# The run is one where the shots fly and end: all 240 at first, some moved, none at the end.
grep -qx 'VAL 1 tag:Shot = 240' "$work/volley.1" || fail "volley: not 240 shots at frame 1"
grep -qx 'VAL 40 tag:Shot = 0' "$work/volley.1" || fail "volley: shots left at frame 40"
[ "$(grep -c ':position = ' "$work/volley.1")" -eq 76 ] || fail "volley: not every position printed"
grep -q '^ERR' "$work/volley.1" && fail "volley: $(grep -m1 '^ERR' "$work/volley.1")"

script="$work/level10.scenario"
{
  echo "0 set pref:LevelDescription 10"
  for f in $(seq 100 100 2000); do
    echo "$f print tag:Enemy"
    echo "$f print Player:position"
    echo "$f print GameMaster:GameMaster.totalHealthBarLength"
  done
  echo "2001 quit"
} >"$script"
run level10 1 --scene MainGameScene --autoplay --script "$script"
run level10 4 --scene MainGameScene --autoplay --script "$script"
same level10
# Shots struck the player: the health bar is shorter at the end than at the start.
first="$(grep -m1 'totalHealthBarLength' "$work/level10.1" | sed 's/.*= //')"
last="$(grep 'totalHealthBarLength' "$work/level10.1" | tail -1 | sed 's/.*= //')"
[ -n "$first" ] && [ -n "$last" ] && [ "$last" -lt "$first" ] ||
  fail "level10: the player was never hit (health $first to $last)"
echo "threads trace test: the same traces at 1 and 4 threads"
