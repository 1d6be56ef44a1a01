#!/usr/bin/env bash
# Installs the build into a scratch prefix (not the one it was built for, as an install moved
# whole would be), runs the installed program headless and checks that the desktop's files are
# where a desktop looks for them; with PLATFORMDIR (where the SDL platform's module goes), that
# the installed program finds the module there to draw a screenshot.
#   install_run.sh BUILD_DIR GAMESDIR DATADIR APP_ID [PLATFORMDIR]
set -euo pipefail
build=$1 gamesdir=$2 datadir=$3 id=$4 platformdir=${5:-}
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() {
  echo "install_run: $*" >&2
  exit 1
}
for file in "$gamesdir/dustfront" "$datadir/maps/level01.json" "$datadir/icon/dustfront.png" \
  "share/applications/$id.desktop" "share/metainfo/$id.metainfo.xml" \
  "share/icons/hicolor/scalable/apps/$id.svg" "share/icons/hicolor/48x48/apps/$id.png" \
  share/doc/dustfront/copyright share/doc/dustfront/LICENSE; do
  [[ -e "$prefix/$file" ]] || fail "the install has no $file"
done

code=0
env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$prefix/home" \
  "$prefix/$gamesdir/dustfront" --headless --frames 30 --profile "$prefix/profile.db" \
  --dump-state "$prefix/state.json" >"$prefix/run.log" 2>&1 || code=$?
if ((code != 0)); then
  cat "$prefix/run.log" >&2
  fail "the installed program exited with $code"
fi
[[ -s "$prefix/state.json" ]] || fail "the installed program wrote no state dump"
if [[ -n "$platformdir" ]]; then
  [[ -f "$prefix/$platformdir/dustfront-sdl.so" ]] || fail "the install has no $platformdir/dustfront-sdl.so"
  env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$prefix/home" \
    "$prefix/$gamesdir/dustfront" --headless --frames 2 --profile "$prefix/profile.db" \
    --screenshot "$prefix/shot.png" >"$prefix/shot.log" 2>&1 || code=$?
  if ((code != 0)); then
    cat "$prefix/shot.log" >&2
    fail "the installed program could not draw a screenshot (exit $code)"
  fi
  [[ -s "$prefix/shot.png" ]] || fail "the installed program drew no screenshot"
fi
echo "install_run: the program installed under $prefix ran from $gamesdir"
