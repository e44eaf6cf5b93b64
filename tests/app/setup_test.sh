#!/usr/bin/env bash
# scripts/setup with its tools stood in for (a PATH of our own: id, dpkg-query, apt-get, sudo):
#   setup_test.sh SETUP_SCRIPT
# As a user without sudo it names every missing package and the line to run as root, exits 1 and
# installs nothing; as a user with sudo it installs through sudo; as root it installs directly;
# with everything there it says nothing and installs nothing. xdg-utils is among the packages.
set -uo pipefail
setup="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "setup test: $*"; exit 1; }

# stand-ins CASE UID INSTALLED SUDO: a bin folder where `id -u` says UID, dpkg-query finds every
# package (INSTALLED=all) or none, apt-get and sudo (when SUDO=yes) write what they were asked.
stand_ins() {
  local bin="$work/$1/bin"
  mkdir -p "$bin"
  for tool in bash grep env cat; do ln -sf "$(command -v "$tool")" "$bin/$tool"; done
  printf '#!%s\n[ "$1" = "-u" ] && echo %s\n' "$(command -v bash)" "$2" >"$bin/id"
  if [ "$3" = all ]; then
    printf '#!%s\necho "install ok installed"\n' "$(command -v bash)" >"$bin/dpkg-query"
  else
    printf '#!%s\nexit 1\n' "$(command -v bash)" >"$bin/dpkg-query"
  fi
  printf '#!%s\necho "apt-get $*" >>"%s"\n' "$(command -v bash)" "$work/$1/calls" >"$bin/apt-get"
  if [ "$4" = yes ]; then
    printf '#!%s\necho "sudo $1" >>"%s"\n"$@"\n' "$(command -v bash)" "$work/$1/calls" >"$bin/sudo"
  fi
  chmod +x "$bin"/*
}

# run CASE: scripts/setup with only the stand-ins on PATH; sets status, out (stdout and stderr), calls.
run() {
  status=0
  out="$(PATH="$work/$1/bin" "$(command -v bash)" "$setup" 2>&1)" || status=$?
  calls="$(cat "$work/$1/calls" 2>/dev/null)"
}

stand_ins nosudo 1000 none no
run nosudo
[ "$status" -eq 1 ] || fail "a user without sudo: exit $status, wanted 1: $out"
[ -z "$calls" ] || fail "a user without sudo: it still ran $calls"
[[ "$out" == *"needs root, and there is no sudo here"* ]] || fail "a user without sudo: no word of root or sudo: $out"
[[ "$out" == *"apt-get update && apt-get install -y --no-install-recommends "*"xdg-utils"* ]] ||
  fail "a user without sudo: not the line to run as root, with xdg-utils in it: $out"

stand_ins withsudo 1000 none yes
run withsudo
[ "$status" -eq 0 ] || fail "a user with sudo: exit $status: $out"
[[ "$calls" == *"sudo apt-get"*"apt-get install -y -qq --no-install-recommends "*"xdg-utils"* ]] ||
  fail "a user with sudo: apt-get was not run through sudo with xdg-utils: $calls"

stand_ins root 0 none no
run root
[ "$status" -eq 0 ] || fail "root: exit $status: $out"
[[ "$calls" == *"apt-get install"* && "$calls" != *sudo* ]] || fail "root: apt-get not run directly: $calls"

stand_ins done 1000 all no
run done
[ "$status" -eq 0 ] && [ -z "$out" ] && [ -z "$calls" ] || fail "everything there: exit $status, said '$out', ran '$calls'"
echo "setup test: without sudo a clear message, with sudo or as root apt-get, nothing when all is there"
