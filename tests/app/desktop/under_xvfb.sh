#!/usr/bin/env bash
# Runs a command under Xvfb with Mesa's software OpenGL; exit 77 (skipped) without xvfb-run.
if ! command -v xvfb-run >/dev/null; then
  echo "skipped: xvfb-run is missing (scripts/setup installs xvfb and xauth)"
  exit 77
fi
LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy exec xvfb-run -a -s "-screen 0 1280x720x24" "$@"
