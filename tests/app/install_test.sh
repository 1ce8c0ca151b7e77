#!/bin/sh
# Installs the demo into a scratch prefix and starts it through the installed launcher without a
# display: the launcher must find the binary, give it a working directory holding the bitmaps,
# and the demo must say that it cannot open its window and end with status 1.
set -u
build_dir=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cmake --install "$build_dir" --prefix "$scratch/prefix" >/dev/null || { echo "install failed"; exit 1; }

status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_STATE_HOME="$scratch/state" \
  "$scratch/prefix/bin/quorvane3" 2>"$scratch/stderr" || status=$?

fail=0
[ "$status" -eq 1 ] || { echo "exit status $status, expected 1"; fail=1; }
grep -q "CreateWindow Error # " "$scratch/stderr" || { echo "no window message on stderr:"; cat "$scratch/stderr"; fail=1; }
for bitmap in tiles.bmp font.bmp; do
  cmp -s "$scratch/state/quorvane3/$bitmap" "$scratch/prefix/share/quorvane3/$bitmap" ||
    { echo "$bitmap is not in the working directory"; fail=1; }
done
exit $fail
