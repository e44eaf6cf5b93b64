#!/usr/bin/env bash
# The installed game: `cmake --install` into a temporary root and the Debian package unpacked
# into another, each started with `ridgeline check` from there, with no hint of the build.
#   install_test.sh BUILD_FOLDER
# Checks the tree (program, assets, menu entry, icons at every size), that the program finds the
# assets beside itself and through the XDG data folders, that it never falls back on the source
# tree, and that the package names its Debian dependencies.
set -uo pipefail
build="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "install test: $*"; exit 1; }

# check ROOT_PROGRAM WANT_FOLDER [env...]: `ridgeline check` exits 0 and names WANT_FOLDER.
check_from() {
  local program="$1" want="$2"
  shift 2
  local out status=0
  out="$(env -u RIDGELINE_ASSETS HOME="$work/home" XDG_DATA_HOME= XDG_DATA_DIRS="$work/none" "$@" "$program" check 2>&1)" || status=$?
  [ "$status" -eq 0 ] || fail "$program check exited $status: $out"
  [[ "$out" == "$want: "*" no problems" ]] || fail "$program check used another folder than $want: $out"
}

# 1. cmake --install with DESTDIR.
root="$work/root"
DESTDIR="$root" cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "cmake --install failed"; }
[ -x "$root/usr/bin/ridgeline" ] || fail "no usr/bin/ridgeline"
[ -d "$root/usr/share/ridgeline/assets/scenes" ] || fail "no usr/share/ridgeline/assets/scenes"
grep -q '^Exec=ridgeline$' "$root/usr/share/applications/ridgeline.desktop" || fail "no menu entry running ridgeline"
grep -q '^Icon=ridgeline$' "$root/usr/share/applications/ridgeline.desktop" || fail "the menu entry names no icon"
for size in 16 24 32 48 64 128 256; do
  icon="$root/usr/share/icons/hicolor/${size}x${size}/apps/ridgeline.png"
  [ -f "$icon" ] || fail "no icon at ${size}x${size}"
  # The PNG signature, then IHDR's width and height (big-endian) at bytes 16 to 23.
  [ "$(head -c 8 "$icon" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || fail "${size}x${size} icon is not a PNG"
  got="$(od -An -tu1 -j16 -N8 "$icon" | tr -s ' ' | sed 's/^ //')"
  want="0 0 $((size / 256)) $((size % 256)) 0 0 $((size / 256)) $((size % 256))"
  [ "$got" = "$want" ] || fail "${size}x${size} icon has header size bytes $got"
done

# Beside itself (../share/ridgeline/assets).
check_from "$root/usr/bin/ridgeline" "$root/usr/share/ridgeline/assets"
# Moved elsewhere, it finds them through XDG_DATA_DIRS, and through XDG_DATA_HOME before that.
mkdir -p "$work/elsewhere"
cp "$root/usr/bin/ridgeline" "$work/elsewhere/ridgeline"
check_from "$work/elsewhere/ridgeline" "$root/usr/share/ridgeline/assets" XDG_DATA_DIRS="$work/none:$root/usr/share"
mkdir -p "$work/home-data/ridgeline"
cp -r "$root/usr/share/ridgeline/assets" "$work/home-data/ridgeline/assets"
check_from "$work/elsewhere/ridgeline" "$work/home-data/ridgeline/assets" XDG_DATA_HOME="$work/home-data" \
  XDG_DATA_DIRS="$root/usr/share"
# With none of them, it says where it looked instead of using the source tree.
status=0
out="$(env -u RIDGELINE_ASSETS HOME="$work/home" XDG_DATA_HOME= XDG_DATA_DIRS="$work/none" "$work/elsewhere/ridgeline" check 2>&1)" || status=$?
[ "$status" -ne 0 ] || fail "without assets anywhere, check still passed: $out"
[[ "$out" == *"not installed anywhere it looks ("*"$work/elsewhere/assets"*"$work/none/ridgeline/assets"* ]] ||
  fail "without assets anywhere, check does not say where it looked: $out"

# 2. The Debian package, unpacked (no root needed) and started from there.
if ! command -v dpkg-deb >/dev/null || ! command -v dpkg-shlibdeps >/dev/null; then
  echo "install test: no dpkg-deb/dpkg-shlibdeps, the package part is left out"
  exit 0
fi
(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log"; fail "cpack -G DEB failed"; }
deb="$(ls "$work"/package/ridgeline_*.deb 2>/dev/null | head -n 1)"
[ -n "$deb" ] || { cat "$work/cpack.log"; fail "cpack made no ridgeline_*.deb"; }
depends="$(dpkg-deb -f "$deb" Depends)"
for want in libsdl2 libsdl2-ttf libsdl2-mixer libepoxy libpng libsqlite3 libbullet fonts-dejavu-core; do
  [[ "$depends" == *"$want"* ]] || fail "the package does not depend on $want: $depends"
done
dpkg-deb -x "$deb" "$work/deb-root" || fail "dpkg-deb -x failed"
for f in usr/bin/ridgeline usr/share/applications/ridgeline.desktop usr/share/icons/hicolor/256x256/apps/ridgeline.png \
         usr/share/ridgeline/assets/scenes; do
  [ -e "$work/deb-root/$f" ] || fail "the package has no $f"
done
check_from "$work/deb-root/usr/bin/ridgeline" "$work/deb-root/usr/share/ridgeline/assets"
echo "install test: installed and packaged trees both start"
