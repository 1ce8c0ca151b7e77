#!/usr/bin/env bash
# Builds the Debian package of the demo and its capture tool into build-package/package/
# (quorvane3_VERSION_ARCH.deb, installing to /usr) and checks it with lintian, which must report no
# error. Installs the Debian packages that this needs when they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh package

cmake --preset package
cmake --build --preset package
cpack --preset package
deb=$(ls build-package/package/quorvane3_*.deb)
# lintian's errors fail the build; its warnings and notes are shown.
lintian --fail-on error --info "$deb"
echo "The package: $deb"
