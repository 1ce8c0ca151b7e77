#!/bin/sh
# The installed launcher and its state directory: it says in one line when it cannot make the
# directory (and then does not start the demo), follows the XDG rules for where it lies, and makes
# none for --help, --version or a misuse, which the demo answers; the files that the arguments
# name are the ones in the directory that the user runs it from. Runs without a display: a demo
# that starts ends with status 1.
set -u
build_dir=$1
bin_dir=$2    # where the programs are installed, relative to the prefix
recording=$3  # a recording of the demo
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cmake --install "$build_dir" --prefix "$scratch/prefix" >/dev/null || { echo "install failed"; exit 1; }
launcher=$scratch/prefix/$bin_dir/quorvane3
touch "$scratch/file"
mkdir "$scratch/home"
# The directory that the launcher is run from, and whether it is removed once the launcher is in it.
caller=$scratch/caller
mkdir "$caller"
from=$caller vanish=

fail=0
# run NAME STATUS STDERR-PATTERN VAR=VALUE... -- ARGUMENTS...: runs the launcher from $from with
# these variables (an empty value unsets one) and arguments, and checks its status and the first
# line of its stderr; an empty pattern means no stderr at all. A launcher that hangs is ended.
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
  (cd "$from" && { [ -z "$vanish" ] || rmdir "$from"; } &&
    timeout 60 env $unsets $assignments "$launcher" "$@") >"$scratch/stdout" 2>"$scratch/stderr" || status=$?
  [ "$status" -eq "$expected" ] || { echo "$name: exit status $status, expected $expected"; fail=1; }
  if [ -z "$pattern" ]; then
    [ -s "$scratch/stderr" ] && { echo "$name: stderr is not empty:"; cat "$scratch/stderr"; fail=1; }
  # The shell's own warning about a working directory that is gone comes ahead of the launcher's.
  elif ! grep -v "^[^ ]*sh: .*getcwd" "$scratch/stderr" | head -n 1 | grep -q -- "$pattern"; then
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
# The demo's own first arguments, for the launcher alone, are the user's misuse.
misuse '^quorvane3: unknown option "--run-in"$' --run-in "$scratch"
misuse '^quorvane3: unknown option "--check-arguments"$' --check-arguments --help

# The files that the arguments name are taken from the directory that the launcher was run from,
# not from the state directory that the demo runs in, in every spelling; a link is no file. Without
# a display the demo reads the recording to play or opens the one to make, then cannot open its
# window; a file looked up in the state directory would not be there.
newline=$(printf 'new\nline')
mkdir "$caller/sub" "$caller/my dir"
for name in run.qrec "my dir/run 1.qrec" -run.qrec "$newline.qrec"; do
  cp "$recording" "$caller/$name"
done
printf '[keys]\nbogus = X\n' >"$caller/my.conf"
cp "$caller/my.conf" "$caller/my dir/keys.conf"
link=$("$scratch/prefix/$bin_dir/quorvane3-capture" --link page.html --input "$recording") ||
  { echo "the capture tool made no link"; fail=1; }
window="CreateWindow Error # "
# The player reads its recording before it looks for a display: its line proves the file was found.
player="^quorvane3: no X11 or Wayland display"
# files NAME STATUS STDERR-PATTERN ARGUMENTS...: runs the launcher from $from with these arguments.
files() {
  name=$1 expected=$2 pattern=$3
  shift 3
  run "$name" "$expected" "$pattern" XDG_STATE_HOME="$scratch/caller-state" -- "$@"
}
files "relative --play" 1 "$player" --play run.qrec
files "--play=FILE" 1 "$player" --play=run.qrec
files "--play FILE with spaces" 1 "$player" --play "my dir/run 1.qrec"
files "--play FILE with a leading dash" 1 "$player" --play -run.qrec
files "--play FILE with a newline" 1 "$player" --play "$newline.qrec"
files "--play FILE through a directory" 1 "$player" --play sub/../run.qrec
files "--play FILE before --" 1 "$player" --scale 2 --play ./run.qrec --
files "--play an absolute path" 1 "$player" --play "$caller/run.qrec"
files "--play a link" 1 "$player" --play "$link"
files "--play=a link" 1 "$player" "--play=$link"
files "relative --record" 1 "$window" --record sub/new.qrec
files "--record=FILE with spaces" 1 "$window" "--record=my dir/new 1.qrec"
files "--record FILE with a newline" 1 "$window" --record "sub/$newline.qrec"
files "relative --config" 1 "^quorvane3: $caller/my.conf:2: no action \"bogus\"" --config my.conf
files "--config=FILE with spaces" 1 "^quorvane3: $caller/my dir/keys.conf:2: " "--config=my dir/keys.conf"

# Run from a directory that is gone: a relative file cannot be found there, which is said in one
# line; an absolute one, or none, starts the demo.
mkdir "$scratch/gone"
from=$scratch/gone vanish=1
files "relative file, no working directory" 1 \
  '^quorvane3: cannot find "run.qrec": the working directory cannot be read (No such file or directory)$' \
  --play run.qrec
mkdir "$scratch/gone"
files "absolute file, no working directory" 1 "$player" --play "$caller/run.qrec"
mkdir "$scratch/gone"
files "no file, no working directory" 1 "$window"
from=$caller vanish=

for request in --help --version; do
  run "$request" 0 "" XDG_STATE_HOME="$scratch/$request-state" -- "$request"
  [ -s "$scratch/stdout" ] || { echo "$request: nothing on stdout"; fail=1; }
  [ -e "$scratch/$request-state" ] && { echo "$request: a state directory was made"; fail=1; }
done
exit $fail
