#!/usr/bin/env bash
# A scripted desktop run under Xvfb with Mesa's software OpenGL:
#   play_test.sh RIDGELINE SHOT_CHECK SCENARIO EXPECT [more options of ridgeline play]
# plays SCENARIO (its screenshots land in a fresh folder), then checks that every line of EXPECT
# appears in the trace in order (`*` matches anything) and that the screenshots all show
# something and differ. Exit 77 (skipped) when xvfb-run is missing.
set -uo pipefail
ridgeline="$1" shot_check="$2" scenario="$3" expect="$4"
shift 4

if ! command -v xvfb-run >/dev/null; then
  echo "skipped: xvfb-run is missing (scripts/setup installs xvfb and xauth)"
  exit 77
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$scenario" "$work/play.scenario"
cd "$work"

status=0
LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy \
  xvfb-run -a -s "-screen 0 1280x720x24" "$ridgeline" play --script play.scenario --prefs "$work/prefs.db" "$@" \
  >trace.txt 2>err.txt || status=$?
if [ "$status" -ne 0 ]; then
  echo "ridgeline play exited with $status"
  cat err.txt trace.txt
  exit 1
fi

# Every expected line, in order.
line_no=0
while IFS= read -r want; do
  [ -z "$want" ] || [ "${want:0:1}" = "#" ] && continue
  found=0
  while IFS= read -r got; do
    line_no=$((line_no + 1))
    # shellcheck disable=SC2053
    if [[ "$got" == $want ]]; then found=1; break; fi
  done < <(tail -n +"$((line_no + 1))" trace.txt)
  if [ "$found" -ne 1 ]; then
    echo "expected \"$want\" (in order) in the trace:"
    cat -n trace.txt
    exit 1
  fi
done <"$expect"

shots=(*.png)
if [ "${#shots[@]}" -lt 2 ] || [ ! -f "${shots[0]}" ]; then
  echo "no screenshots were written"
  cat -n trace.txt
  exit 1
fi
"$shot_check" "${shots[@]}"
