#!/bin/sh
# The Debian package made from a build (`cpack --preset release`, or scripts/package.sh): unpacked
# into a scratch root, it holds both programs (in /usr/games, where Debian keeps games), their
# bitmaps, the desktop's files and the manual pages under /usr; its dependencies were worked out
# from the binaries; and both programs run from there.
#
# Usage: debian_package_test.sh PACKAGE_DIR
set -u
package_dir=$1
deb=$(ls "$package_dir"/quorvane3_*.deb 2>/dev/null | head -n 1)
if [ -z "$deb" ]; then
  echo "no package in $package_dir: make it with cpack --preset release"
  exit 1
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
root=$scratch/root
dpkg-deb -x "$deb" "$root" || { echo "dpkg-deb -x failed"; exit 1; }

fail=0
for file in games/quorvane3 games/quorvane3-capture libexec/quorvane3/quorvane3 share/quorvane3/tiles.bmp \
  share/quorvane3/font.bmp share/applications/quorvane3.desktop \
  share/metainfo/io.github.quorvane.Quorvane3.metainfo.xml share/icons/hicolor/48x48/apps/quorvane3.png \
  share/man/man6/quorvane3.6.gz share/man/man6/quorvane3-capture.6.gz share/doc/quorvane3/copyright; do
  [ -f "$root/usr/$file" ] || { echo "the package lacks /usr/$file"; fail=1; }
done

depends=$(dpkg-deb -f "$deb" Depends)
for library in libsdl2 libpng libstdc++6 libc6 libgl1-mesa-dri libdecor-0-plugin-1; do
  case $depends in
    *"$library"*) ;;
    *) echo "Depends does not name $library: $depends"; fail=1 ;;
  esac
done

version=$("$root/usr/games/quorvane3" --version) || { echo "quorvane3 --version failed"; fail=1; }
[ "$version" = "$(dpkg-deb -f "$deb" Package) $(dpkg-deb -f "$deb" Version)" ] ||
  { echo "quorvane3 --version printed '$version' for package version $(dpkg-deb -f "$deb" Version)"; fail=1; }
# The demo itself, started by the launcher without a display: it finds its bitmaps and says that
# no window can be opened.
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_STATE_HOME="$scratch/state" \
  "$root/usr/games/quorvane3" 2>"$scratch/stderr" || status=$?
[ "$status" -eq 1 ] || { echo "the packaged demo without a display ended with $status, expected 1"; fail=1; }
grep -q "CreateWindow Error # " "$scratch/stderr" || { echo "no window message:"; cat "$scratch/stderr"; fail=1; }
# The capture tool draws with the packaged bitmaps.
mkdir "$scratch/work"
(cd "$scratch/work" && "$root/usr/games/quorvane3-capture" --size 320x240 --frames 30 --out shot.png) ||
  { echo "the packaged capture tool failed"; fail=1; }
[ -s "$scratch/work/shot.png" ] || { echo "the packaged capture tool wrote no picture"; fail=1; }
exit $fail
