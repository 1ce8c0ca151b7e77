#!/bin/sh
# The installed launcher and its state directory: it says in one line when it cannot make the
# directory (and then does not start the demo), follows the XDG rules for where it lies, and makes
# none for --help, --version or a misuse, which the demo answers. Runs without a display: a demo
# that starts ends with status 1.
set -u
build_dir=$1
bin_dir=$2  # where the programs are installed, relative to the prefix
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cmake --install "$build_dir" --prefix "$scratch/prefix" >/dev/null || { echo "install failed"; exit 1; }
launcher=$scratch/prefix/$bin_dir/quorvane3
touch "$scratch/file"
mkdir "$scratch/home"

fail=0
# run NAME STATUS STDERR-PATTERN VAR=VALUE... -- ARGUMENTS...: runs the launcher with these
# variables (an empty value unsets one) and arguments, and checks its status and the first line
# of its stderr; an empty pattern means no stderr at all.
run() {
  name=$1 expected=$2 pattern=$3
  shift 3
  unsets="-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER"
  assignments="ASAN_OPTIONS=detect_leaks=0"
  while [ "$1" != "--" ]; do
    case $1 in
      *=) unsets="$unsets -u ${1%=}" ;;
      *) assignments="$assignments $1" ;;
    esac
    shift
  done
  shift
  status=0
  # shellcheck disable=SC2086 # the settings are words by design
  env $unsets $assignments "$launcher" "$@" >"$scratch/stdout" 2>"$scratch/stderr" || status=$?
  [ "$status" -eq "$expected" ] || { echo "$name: exit status $status, expected $expected"; fail=1; }
  if [ -z "$pattern" ]; then
    [ -s "$scratch/stderr" ] && { echo "$name: stderr is not empty:"; cat "$scratch/stderr"; fail=1; }
  elif ! head -n 1 "$scratch/stderr" | grep -q -- "$pattern"; then
    echo "$name: stderr does not start with /$pattern/:"
    cat "$scratch/stderr"
    fail=1
  fi
}

run "state directory under a file" 1 \
  "^quorvane3: cannot create the state directory $scratch/file/state/quorvane3: Not a directory$" \
  XDG_STATE_HOME="$scratch/file/state" --
grep -q "CreateWindow" "$scratch/stderr" && { echo "the demo was started without a state directory"; fail=1; }

# Without HOME, "~/.local/state" would be /.local/state: should the launcher make it after all,
# what it made there is taken away again.
if [ ! -e /.local ]; then
  run "neither XDG_STATE_HOME nor HOME" 1 "^quorvane3: no state directory: set XDG_STATE_HOME or HOME$" \
    XDG_STATE_HOME= HOME= --
  if [ -e /.local ]; then
    echo "the launcher made /.local"
    rm -f /.local/state/quorvane3/tiles.bmp /.local/state/quorvane3/font.bmp
    rmdir /.local/state/quorvane3 /.local/state /.local
    fail=1
  fi
fi

# A relative XDG_STATE_HOME is ignored, as the XDG rules say: ~/.local/state serves.
run "relative XDG_STATE_HOME" 1 "CreateWindow Error # " XDG_STATE_HOME=relative HOME="$scratch/home" --
[ -L "$scratch/home/.local/state/quorvane3/tiles.bmp" ] ||
  { echo "relative XDG_STATE_HOME: no bitmaps in ~/.local/state/quorvane3"; fail=1; }

# A misuse is the demo's to answer, before the launcher touches the disk: the offending argument
# named in one line, status 2, and no state directory.
misuse() {
  pattern=$1
  shift
  run "misuse $*" 2 "$pattern" XDG_STATE_HOME="$scratch/misuse-state" -- "$@"
  if [ -e "$scratch/misuse-state" ]; then
    echo "misuse $*: a state directory was made"
    rm -rf "$scratch/misuse-state"
    fail=1
  fi
}
misuse '^quorvane3: bad value "9" for --scale: ' --scale 9
misuse '^quorvane3: unknown option "--bogus"$' --bogus
misuse '^quorvane3: --size needs a value$' --size
misuse '^quorvane3: bad value "--help" for --size: ' --size --help
misuse '^quorvane3: unexpected argument "extra"$' --scale 2 extra

for request in --help --version; do
  run "$request" 0 "" XDG_STATE_HOME="$scratch/$request-state" -- "$request"
  [ -s "$scratch/stdout" ] || { echo "$request: nothing on stdout"; fail=1; }
  [ -e "$scratch/$request-state" ] && { echo "$request: a state directory was made"; fail=1; }
done
exit $fail
