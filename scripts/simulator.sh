#!/usr/bin/env bash
# Builds, finds, starts and stops the SimSpark soccer server rcssserver3d.
#
#   scripts/simulator.sh build [SOURCE] [--version=0.6.5|0.7.1]
#   scripts/simulator.sh path  [--version=V]
#   scripts/simulator.sh source [--version=V]
#   scripts/simulator.sh start --dir=RUNDIR [--version=V] [--port=P] [--monitor-port=M]
#                              [--all-interfaces] [--field=LxW] [--owner=PID]
#   scripts/simulator.sh stop  --dir=RUNDIR
#   scripts/simulator.sh listening --port=P    (exit 0 when a socket listens on P)
#
# SOURCE is the source archive (.tar.xz and the like), an unpacked source
# folder or a git checkout of the upstream SimSpark repository at the release
# tag: anything that holds spark/ (the framework) and rcssserver3d/ (the
# soccer server). Default: $KVTN_SIM_SOURCE, else
# ../shared/simulator/rcssserver3d-VERSION-src.tar.xz beside the checkout.
# The version is read from the source; --version picks the default source
# and must agree with a given one.
#
# The installation goes to
#   ${KVTN_SIM_HOME:-${XDG_CACHE_HOME:-$HOME/.cache}/kvtn-simulator}/rcssserver3d-VERSION
# a link to a folder named after the checksum of the source and of the build
# recipe below. That folder counts as installed only once its stamp file is
# written, after the last step; the link moves to it only then, so a broken
# or interrupted build never replaces a working server. A second build of the
# same source finds the stamp and ends at once.
#
# The sources are from 2011. The edits that make them build and run on a
# current Debian are made by this script in a scratch copy, never in SOURCE.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
cache=${KVTN_SIM_HOME:-${XDG_CACHE_HOME:-$HOME/.cache}/kvtn-simulator}
versions="0.6.5 0.7.1"

# Besides a C++ toolchain and CMake: the Ruby the server's scripts run in,
# the physics engine, and the libraries of the framework's plugins.
packages=(cmake ninja-build g++ make ruby ruby-dev libboost-system-dev libboost-thread-dev
          libboost-regex-dev libboost-date-time-dev libode-dev libsdl1.2-dev libdevil-dev
          libfreetype-dev zlib1g-dev tcl-dev tk-dev freeglut3-dev libglu1-mesa-dev)

say() { echo "simulator: $*"; }
fail() { echo "simulator: $*" >&2; exit 1; }

usage() {
  sed -n '2,10p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
}

# --- options -----------------------------------------------------------------

[ $# -ge 1 ] || usage
command=$1
shift
version=
source=
run_dir=
port=3100
monitor_port=3200
all_interfaces=0
field=
owner=
for arg in "$@"; do
  case "$arg" in
    --version=*) version=${arg#*=} ;;
    --dir=*) run_dir=${arg#*=} ;;
    --port=*) port=${arg#*=} ;;
    --monitor-port=*) monitor_port=${arg#*=} ;;
    --all-interfaces) all_interfaces=1 ;;
    --field=*) field=${arg#*=} ;;
    --owner=*) owner=${arg#*=} ;;
    --help|-h) usage ;;
    -*) echo "simulator: unknown option $arg" >&2; usage ;;
    *)
      if [[ "$command" == build || "$command" == _adapt ]] && [ -z "$source" ]; then source=$arg; else
        echo "simulator: unexpected argument $arg" >&2; usage
      fi ;;
  esac
done
if [ -n "$version" ] && ! [[ " $versions " == *" $version "* ]]; then
  fail "unknown version $version (known: $versions)"
fi
for p in "$port" "$monitor_port" ${owner:+"$owner"}; do
  case "$p" in ''|*[!0-9]*) fail "a port or process id must be a number, got '$p'" ;; esac
done
if [ -n "$field" ] && ! [[ "$field" =~ ^[0-9]+(\.[0-9]+)?x[0-9]+(\.[0-9]+)?$ ]]; then
  fail "--field takes LENGTHxWIDTH in metres, e.g. 30x20, got '$field'"
fi

prefix_of() { echo "$cache/rcssserver3d-$1"; }
installed() { [ -f "$1/.kvtn-stamp" ] && [ -x "$1/bin/rcssserver3d" ]; }

# --- build -------------------------------------------------------------------

# The source's own version, from the soccer server's CMake project.
source_version() {  # SOURCE_ROOT
  sed -n 's/^set(PACKAGE_VERSION "\([0-9.]*\)")$/\1/p' "$1/rcssserver3d/CMakeLists.txt" | head -n1
}

# The folder inside an unpacked tree that holds spark/ and rcssserver3d/.
find_root() {  # DIR
  local d
  for d in "$1" "$1"/*/; do
    d=${d%/}
    if [ -f "$d/spark/CMakeLists.txt" ] && [ -f "$d/rcssserver3d/CMakeLists.txt" ]; then echo "$d"; return 0; fi
  done
  return 1
}

# A checksum of what the build reads from SOURCE: the archive itself, or the
# files of the two folders of an unpacked tree (a git checkout's history
# left out).
source_checksum() {  # SOURCE
  if [ -f "$1" ]; then
    sha256sum <"$1" | cut -c1-64
  else
    (cd "$(find_root "$1")" && find spark rcssserver3d -name .git -prune -o -type f -print0 | LC_ALL=C sort -z |
      xargs -0 sha256sum | sha256sum | cut -c1-64)
  fi
}

# Upstream's top-level and plugin lists also name the sample agents, monitors,
# GUIs, docs and tests; only these folders are the framework and the server.
keep_subdirectories() {  # CMAKELISTS NAME...
  local file=$1
  shift
  KEEP="$*" perl -ni -e '
    BEGIN { %keep = map { $_ => 1 } split / /, $ENV{KEEP} }
    if (/^\s*add_subdirectory\(\s*(\w+)\s*\)\s*$/i && !$keep{$1}) { next }
    print' "$file"
}

# Replaces with perl in FILE and fails when the pattern is not there: a
# source that does not look as expected must stop the build, not build a
# server that silently lacks a fix.
edit() {  # FILE PERL_SUBSTITUTION
  perl -0pi -e "\$n = ($2); END { exit(\$n ? 0 : 1) }" "$1" || { echo "the edit '$2' found nothing in $1"; return 1; }
}

# The edits that make the 2011 sources build and run here.
adapt_sources() {  # SOURCE_ROOT
  local s=$1 f
  keep_subdirectories "$s/spark/CMakeLists.txt" utility lib plugin spark data
  keep_subdirectories "$s/rcssserver3d/CMakeLists.txt" data plugin rcssserver3d
  keep_subdirectories "$s/rcssserver3d/plugin/CMakeLists.txt" soccer soccermonitor
  # Qt is not installed and the GUI is not wanted (0.7 builds its Qt plugins unconditionally).
  perl -ni -e 'print unless /^\s*add_subdirectory\((inputqt|openglsysqt)\)/' "$s/spark/plugin/CMakeLists.txt"

  # The bundled finders predate Ruby 3, Boost 1.74 and the multiarch folders:
  # CMake's own modules know them.
  rm -f "$s"/spark/cmake/FindRuby.cmake "$s"/{spark,rcssserver3d}/cmake/FindBoost.cmake \
    "$s"/{spark,rcssserver3d}/cmake/FindFreetype.cmake
  for f in "$s"/{spark,rcssserver3d}/cmake/FindODE.cmake; do
    grep -q 'linux-gnu\|CMAKE_LIBRARY_ARCHITECTURE' "$f" ||
      edit "$f" 's{^(\s*)/usr/lib64\n}{$1/usr/lib64\n$1/usr/lib/\${CMAKE_LIBRARY_ARCHITECTURE}\n}m'
  done

  # Boost dropped the old names of the shared pointer casts.
  { grep -rlE 'shared_(dynamic|static)_cast' "$s" --include='*.h' --include='*.hpp' --include='*.cpp' || true; } |
    xargs -r perl -pi -e 's/\bshared_dynamic_cast\b/dynamic_pointer_cast/g; s/\bshared_static_cast\b/static_pointer_cast/g'
  # Current g++.
  perl -pi -e 's/std::isnan<TYPE>\(f\)/std::isnan(f)/; s/return isfinite\(f\)/return std::isfinite(f)/' \
    "$s/spark/lib/salt/gmath.h"
  perl -pi -e 's/<< std::cout <</<</' "$s/spark/lib/zeitgeist/object.cpp"
  perl -pi -e 's/mData\.reset\(NULL\)/mData.reset()/' "$s/spark/lib/kerosin/fontserver/glyph.cpp"
  perl -pi -e 's/(?<![:\w])shared_ptr</boost::shared_ptr</g' "$s/spark/plugin/filesystemzip/filesystemzip.cpp"

  # SDL is used by these plugins and the server binary but not linked into them.
  for f in inputsdl openglsyssdl timersystemsdl; do
    grep -q 'SDL_LIBRARY' "$s/spark/plugin/$f/CMakeLists.txt" ||
      edit "$s/spark/plugin/$f/CMakeLists.txt" "s/(target_link_libraries\\($f [^)]*)\\)/\$1 \\\${SDL_LIBRARY})/"
  done
  edit "$s/rcssserver3d/rcssserver3d/CMakeLists.txt" 's/\$\{SDL_LINK_LIBS\}/\${SDL_LINK_LIBS} \${SDL_LIBRARY}/'

  # Player and monitor sockets listen on loopback only unless the environment
  # asks for every interface (a tournament with players on other hosts).
  edit "$s/spark/lib/oxygen/simulationserver/netcontrol.cpp" \
    's/mLocalAddr\s*=\s*Addr\(INADDR_ANY, INADDR_ANY\);/mLocalAddr = Addr(INADDR_ANY, getenv("KVTN_SIM_ALL_INTERFACES") ? INADDR_ANY : INADDR_LOOPBACK);/'
  edit "$s/spark/lib/oxygen/simulationserver/netcontrol.cpp" 's/^(#include)/#include <cstdlib>\n$1/m'

  # Single-threaded: the multi-threaded server is unstable, and 0.7's
  # per-agent threads hang on SIGINT once a client has connected.
  if grep -q 'serverMultiThreadedMode' "$s/spark/spark/spark.rb"; then
    edit "$s/spark/spark/spark.rb" 's/^\$serverMultiThreadedMode = true/\$serverMultiThreadedMode = false/m'
    edit "$s/spark/spark/spark.rb" 's/^\$threadedAgentControl = true/\$threadedAgentControl = false/m'
  else
    edit "$s/spark/spark/spark.rb" 's/simulationServer\.setMultiThreads\(true\)/simulationServer.setMultiThreads(false)/'
  fi
}

# Configures, builds and installs one CMake project of the source.
cmake_project() {  # SOURCE_DIR BUILD_DIR PREFIX
  CXXFLAGS="-std=gnu++14 -w" SPARK_DIR=$3 cmake -S "$1" -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$3" &&
    cmake --build "$2" -j "$(nproc)" &&
    cmake --install "$2"
}

# Points the version's link at a complete installation, in one rename so that
# nobody ever finds the link missing.
point_at() {  # INSTALLATION VERSION
  local link
  link=$(prefix_of "$2")
  if [ -d "$link" ] && [ ! -L "$link" ]; then rm -rf "$link"; fi
  ln -sfn "$(basename "$1")" "$link.new"
  mv -T "$link.new" "$link"
}

# One step of the build, its output in the log; on failure the step is named
# and the end of the log shown.
step() {  # DESCRIPTION COMMAND...
  local what=$1
  shift
  say "$what..."
  echo "== $what" >>"$log"
  if ! "$@" >>"$log" 2>&1; then
    echo "simulator: $what failed; the build log is $log, it ends with:" >&2
    tail -n 15 "$log" | sed 's/^/    /' >&2
    exit 1
  fi
}

# ../shared/simulator beside the checkout; for a git worktree elsewhere,
# beside the main checkout it belongs to.
default_source() {  # VERSION
  local name="shared/simulator/rcssserver3d-$1-src.tar.xz" common
  if [ ! -e "$here/../$name" ] && common=$(git -C "$here" rev-parse --path-format=absolute --git-common-dir 2>/dev/null) &&
    [ -e "$common/../../$name" ]; then
    echo "$(cd "$common/../.." && pwd)/$name"
  else
    echo "$here/../$name"
  fi
}

# The source a build without SOURCE takes.
pick_source() {
  if [ -z "$source" ]; then
    if [ -n "${KVTN_SIM_SOURCE:-}" ]; then
      source=$KVTN_SIM_SOURCE
    else
      source=$(default_source "${version:-0.6.5}")
    fi
  fi
}

build() {
  pick_source
  [ -e "$source" ] || fail "no simulator source at $source (give an archive, a source folder or a git checkout)"
  source=$(cd "$(dirname "$source")" && pwd)/$(basename "$source")
  if [ -d "$source" ] && ! find_root "$source" >/dev/null; then
    fail "$source holds no spark/ and rcssserver3d/ folders"
  fi

  mkdir -p "$cache"
  # One build per version at a time; a second waits and then finds it done.
  local lock="$cache/.build-lock"
  exec 9>"$lock"
  flock 9

  local recipe sum
  recipe=$(declare -f keep_subdirectories edit adapt_sources cmake_project | sha256sum | cut -c1-64)
  sum=$({ source_checksum "$source"; echo "$recipe"; } | sha256sum | cut -c1-16)

  # An archive tells its version only once unpacked: an installation of the
  # same checksum is looked for among those of every version.
  local target
  for target in "$cache"/.rcssserver3d-*-"$sum"; do
    if installed "$target"; then
      local v=${target#"$cache"/.rcssserver3d-}
      v=${v%-"$sum"}
      if [ -n "$version" ] && [ "$v" != "$version" ]; then fail "$source is version $v, not $version"; fi
      point_at "$target" "$v"
      say "rcssserver3d $v is up to date in $(prefix_of "$v")"
      return 0
    fi
  done

  local started=$SECONDS scratch="$cache/.scratch"
  log="$cache/build.log"
  : >"$log"
  say "building rcssserver3d from $source (build log: $log)"
  step "checking the packages the build needs" "$here/scripts/setup.sh" "${packages[@]}"

  rm -rf "$scratch"
  mkdir -p "$scratch/src"
  if [ -f "$source" ]; then
    step "unpacking $(basename "$source")" tar -xf "$source" -C "$scratch/src"
  else
    local root
    root=$(find_root "$source")
    step "copying the sources" cp -a "$root/spark" "$root/rcssserver3d" "$scratch/src/"
    rm -rf "$scratch/src/spark/.git" "$scratch/src/rcssserver3d/.git"
  fi
  local root v
  root=$(find_root "$scratch/src") || fail "unpacking $source gave no spark/ and rcssserver3d/ folders"
  v=$(source_version "$root")
  [ -n "$v" ] || fail "cannot tell the version of $source (no PACKAGE_VERSION in rcssserver3d/CMakeLists.txt)"
  if [ -n "$version" ] && [ "$v" != "$version" ]; then fail "$source is version $v, not $version"; fi
  [[ " $versions " == *" $v "* ]] || fail "$source is version $v; this script knows $versions"

  target="$cache/.rcssserver3d-$v-$sum"
  rm -rf "$target"
  # In a shell of its own, where every failing edit stops it.
  step "adapting the 2011 sources to this system" bash "$0" _adapt "$root"
  step "building the framework (spark)" cmake_project "$root/spark" "$scratch/build-spark" "$target"
  step "building the server (rcssserver3d $v)" cmake_project "$root/rcssserver3d" "$scratch/build-server" "$target"
  [ -x "$target/bin/rcssserver3d" ] || fail "the build installed no $target/bin/rcssserver3d; see $log"

  # Complete: stamp it, point the version's link at it, drop older builds.
  printf 'version %s\nsource %s\nchecksum %s\nbuilt %s\n' "$v" "$source" "$sum" "$(date -u +%FT%TZ)" >"$target/.kvtn-stamp"
  point_at "$target" "$v"
  local old
  for old in "$cache"/.rcssserver3d-"$v"-*; do
    [ "$old" = "$target" ] || rm -rf "$old"
  done
  rm -rf "$scratch"
  say "rcssserver3d $v installed in $(prefix_of "$v") ($((SECONDS - started)) s)"
}

# --- start and stop ----------------------------------------------------------

# Whether a TCP socket listens on PORT, from the kernel's table: no
# connection is made, so the server sees nothing.
listening() {  # PORT
  local hex
  hex=$(printf '%04X' "$1")
  awk -v p=":$hex" 'NR > 1 && $4 == "0A" && substr($2, length($2) - 4) == p { found = 1 } END { exit !found }' \
    /proc/net/tcp /proc/net/tcp6 2>/dev/null
}

# Whether something accepts on 127.0.0.1:PORT (only ever asked of the monitor port).
accepts() {  # PORT
  (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

is_server() {  # PID: true while that process runs the server
  [ -n "$1" ] && [ -r "/proc/$1/cmdline" ] && tr '\0' '\n' <"/proc/$1/cmdline" | head -n1 | grep -q 'rcssserver3d$'
}

running_pid() {  # RUNDIR: prints the recorded id while that process runs the server
  local pid
  [ -f "$1/server.pid" ] || return 1
  pid=$(cat "$1/server.pid")
  is_server "$pid" && echo "$pid"
}

stop_pid() {  # PID: SIGINT, and SIGKILL if the server has not ended after five seconds
  local i
  kill -INT "$1" 2>/dev/null || true
  for i in $(seq 1 50); do
    kill -0 "$1" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$1" 2>/dev/null; then
    echo "simulator: the server (pid $1) did not end on SIGINT; killing it" >&2
    kill -KILL "$1" 2>/dev/null || true
  fi
}

# With --owner: stops the server once the process that asked for it has
# gone without stopping it (killed outright, say), so that no server is
# left behind holding its ports.
watch_owner() {  # SERVER_PID
  exec </dev/null >/dev/null 2>&1
  trap '' INT
  # Holding no folder of the run, which may be removed before it notices;
  # the server is known by its id alone, as its pid file may go with it.
  cd /
  while kill -0 "$owner" 2>/dev/null && is_server "$1"; do sleep 1; done
  if is_server "$1"; then
    stop_pid "$1"
    rm -f "$run_dir/server.pid" "$run_dir/watcher.pid"
  fi
}

start() {
  [ -n "$run_dir" ] || fail "start needs --dir=RUNDIR"
  local v=${version:-0.6.5} prefix
  prefix=$(prefix_of "$v")
  installed "$prefix" || fail "rcssserver3d $v is not built; run: scripts/simulator.sh build --version=$v"
  mkdir -p "$run_dir"
  run_dir=$(cd "$run_dir" && pwd)
  if running_pid "$run_dir" >/dev/null; then fail "a server started from $run_dir still runs (pid $(cat "$run_dir/server.pid"))"; fi
  local p
  for p in "$port" "$monitor_port"; do
    if listening "$p"; then fail "port $p is already taken"; fi
  done

  # The server copies its set-up scripts into ~/.simspark on its first start
  # and prefers those copies afterwards: a fresh copy each time, so a rebuilt
  # server is never run with the scripts of an older one.
  rm -rf "$run_dir/home/.simspark"
  mkdir -p "$run_dir/home"
  rm -f "$run_dir/naosoccersim.rb"
  if [ -n "$field" ]; then
    # A naosoccersim.rb in the working folder overrides the installed one.
    local length=${field%x*} width=${field#*x}
    perl -pe "s/addSoccerVar\('FieldLength', [0-9.]+\)/addSoccerVar('FieldLength', $length)/;
              s/addSoccerVar\('FieldWidth', [0-9.]+\)/addSoccerVar('FieldWidth', $width)/" \
      "$prefix/share/rcssserver3d/naosoccersim.rb" >"$run_dir/naosoccersim.rb"
  fi

  local any=
  [ "$all_interfaces" -eq 1 ] && any=1
  (
    cd "$run_dir"
    export HOME="$run_dir/home"
    export LD_LIBRARY_PATH="$prefix/lib/simspark:$prefix/lib/rcssserver3d${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
    if [ -n "$any" ]; then export KVTN_SIM_ALL_INTERFACES=1; else unset KVTN_SIM_ALL_INTERFACES; fi
    # A session of its own: a Ctrl-C meant for the script that started it
    # does not reach it, that script stops it in its own time.
    exec setsid "$prefix/bin/rcssserver3d" --agent-port "$port" --server-port "$monitor_port" </dev/null >server.log 2>&1
  ) &
  local pid=$!
  echo "$pid" >"$run_dir/server.pid"
  # Ready once the monitor port accepts (the player port is never probed:
  # a bare connection there can leave a robot body on the field).
  local i
  for i in $(seq 1 300); do
    if ! kill -0 "$pid" 2>/dev/null; then
      rm -f "$run_dir/server.pid"
      echo "simulator: the server ended while starting; its log $run_dir/server.log ends with:" >&2
      tail -n 15 "$run_dir/server.log" | sed 's/^/    /' >&2
      exit 1
    fi
    if accepts "$monitor_port"; then
      if [ -n "$owner" ]; then
        watch_owner "$pid" &
        echo "$!" >"$run_dir/watcher.pid"
      fi
      echo "$pid"
      return 0
    fi
    sleep 0.1
  done
  kill -INT "$pid" 2>/dev/null || true
  fail "the server did not open its monitor port $monitor_port within 30 s; see $run_dir/server.log"
}

stop() {
  [ -n "$run_dir" ] || fail "stop needs --dir=RUNDIR"
  local pid
  # The watcher of a server that is stopped on purpose is not needed (and
  # is not stopped by itself, when it is the one stopping the server).
  if [ -f "$run_dir/watcher.pid" ]; then
    pid=$(cat "$run_dir/watcher.pid")
    rm -f "$run_dir/watcher.pid"
    if [ "$pid" != "$BASHPID" ] && tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -q 'simulator\.sh start'; then
      kill -TERM "$pid" 2>/dev/null || true
    fi
  fi
  if ! pid=$(running_pid "$run_dir"); then
    rm -f "$run_dir/server.pid"
    return 0
  fi
  stop_pid "$pid"
  rm -f "$run_dir/server.pid"
}

case "$command" in
  build) build ;;
  path)
    prefix=$(prefix_of "${version:-0.6.5}")
    installed "$prefix" || exit 1
    echo "$prefix" ;;
  source)
    # Where a build would take its source from; exit 1 when nothing is there.
    pick_source
    [ -e "$source" ] || exit 1
    echo "$source" ;;
  start) start ;;
  stop) stop ;;
  listening) listening "$port" ;;
  _adapt) adapt_sources "$source" ;;
  *) usage ;;
esac
