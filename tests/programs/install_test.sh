#!/bin/sh
# Installs the demo into a scratch prefix and starts it through the installed launcher without a
# display: the launcher must find the binary, give it a working directory holding the bitmaps,
# and the demo must say that it cannot open its window and end with status 1. Then runs the
# installed capture tool from an unrelated directory without --assets: it must find the installed
# bitmaps and draw what the capture tool in the build tree draws, in a working directory of its own
# that it removes, writing nothing into the installation.
set -u
build_dir=$1
bin_dir=$2  # where the programs are installed, relative to the prefix
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cmake --install "$build_dir" --prefix "$scratch/prefix" >/dev/null || { echo "install failed"; exit 1; }

status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_STATE_HOME="$scratch/state" \
  "$scratch/prefix/$bin_dir/quorvane3" 2>"$scratch/stderr" || status=$?

fail=0
[ "$status" -eq 1 ] || { echo "exit status $status, expected 1"; fail=1; }
grep -q "CreateWindow Error # " "$scratch/stderr" || { echo "no window message on stderr:"; cat "$scratch/stderr"; fail=1; }
for bitmap in tiles.bmp font.bmp; do
  cmp -s "$scratch/state/quorvane3/$bitmap" "$scratch/prefix/share/quorvane3/$bitmap" ||
    { echo "$bitmap is not in the working directory"; fail=1; }
done

capture=$scratch/prefix/$bin_dir/quorvane3-capture
version=$("$capture" --version) || { echo "quorvane3-capture --version failed"; fail=1; }
case $version in
  "quorvane3-capture "[0-9]*) ;;
  *) echo "quorvane3-capture --version printed: $version"; fail=1 ;;
esac
mkdir "$scratch/elsewhere" "$scratch/tmp"
printf '10*+up 20*+right 30*.\n' >"$scratch/elsewhere/steer.txt"
installed=$(cd "$scratch/prefix" && find . | sort)
for picture in shot.bmp shot.png; do
  (cd "$scratch/elsewhere" && TMPDIR="$scratch/tmp" "$capture" --size 320x240 --input steer.txt \
    --out "installed-$picture") || { echo "the installed capture tool failed to write $picture"; fail=1; }
  [ "$(cd "$scratch/prefix" && find . | sort)" = "$installed" ] ||
    { echo "the installed capture tool changed the installation:"; (cd "$scratch/prefix" && find . | sort); fail=1; }
  [ -z "$(ls -A "$scratch/tmp")" ] ||
    { echo "the installed capture tool left its working directory:"; ls -lA "$scratch/tmp"; fail=1; }
  "$build_dir/quorvane3-capture" --assets "$build_dir" --size 320x240 --input "$scratch/elsewhere/steer.txt" \
    --out "$scratch/built-$picture" || { echo "the built capture tool failed to write $picture"; fail=1; }
  cmp -s "$scratch/elsewhere/installed-$picture" "$scratch/built-$picture" ||
    { echo "the installed capture tool's $picture differs from the built one's"; fail=1; }
done
exit $fail
