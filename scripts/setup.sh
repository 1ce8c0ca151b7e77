#!/usr/bin/env bash
# Installs the Debian packages that the project needs, and only those that are missing. Safe to
# run again; it does nothing when everything is there.
#
# Usage: scripts/setup.sh demo     what building and running the demo and its capture tool needs
#        scripts/setup.sh web      what building the web page needs
#        scripts/setup.sh package  what building and checking the Debian package needs
#        scripts/setup.sh tests-build  what building the release and sanitizer builds needs
#        scripts/setup.sh test     all of that, and what the tests, benchmarks and fuzzers need
set -euo pipefail

demo_packages=(
  build-essential     # g++ and make
  cmake
  ninja-build         # every preset builds with Ninja
  pkg-config
  libsdl2-dev         # the real window
  libpng-dev          # the capture tool's PNG pictures
  libgif-dev          # the capture tool's GIF videos
  zlib1g-dev          # runs shared as links, compressed with DEFLATE
  libx11-dev          # the desktop's scale from the X server's resources; the tests' screenshots
  # In a Wayland session SDL shows the window through its renderer and libdecor's frame:
  libgl1-mesa-dri     # EGL's software renderer, where no GPU driver is
  libdecor-0-plugin-1-cairo  # the window's title bar and borders
)
web_packages=(
  cmake
  ninja-build
  python3             # serves the page
  nodejs              # runs Emscripten's JavaScript steps
  emscripten          # the web build
)
package_packages=(
  dpkg-dev            # dpkg-shlibdeps works out the package's dependencies
  file                # tells CPack which installed files are programs
  lintian             # checks the package
  desktop-file-utils  # checks the menu entry
  appstream           # checks the AppStream description
  mandoc              # checks the manual pages
)
tests_build_packages=(
  libgtest-dev        # unit tests
  libgmock-dev
  libbenchmark-dev    # benchmarks
  clang-format        # the test command checks that every C++ file is formatted
)
test_packages=(
  clang               # the fuzzers
  libclang-rt-14-dev  # libFuzzer and the sanitizer runtimes for clang
  xvfb                # an X server for the end-to-end tests
  xdotool             # finds the demo's window and types into it
  weston              # a Wayland compositor, nested in Xvfb, for the Wayland end-to-end test
  openbox             # a window manager that knows fullscreen, for the fullscreen end-to-end test
  chromium            # the browser tests
  python3-websocket   # drives Chromium through its DevTools protocol in the browser tests
)

case "${1:-}" in
  demo) packages=("${demo_packages[@]}") ;;
  web) packages=("${web_packages[@]}") ;;
  package) packages=("${demo_packages[@]}" "${package_packages[@]}") ;;
  tests-build) packages=("${demo_packages[@]}" "${tests_build_packages[@]}") ;;
  test)
    packages=("${demo_packages[@]}" "${tests_build_packages[@]}" "${web_packages[@]}" "${package_packages[@]}"
      "${test_packages[@]}")
    ;;
  *)
    echo "usage: $0 demo|web|package|tests-build|test" >&2
    exit 2
    ;;
esac

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
as_root=()
if [ "$(id -u)" -ne 0 ]; then
  as_root=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -q
"${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
