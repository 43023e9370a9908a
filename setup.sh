#!/usr/bin/env bash
# Sets up a Debian machine for this project, builds it and runs it.
#   ./setup.sh test    install packages, build with sanitizers (everything,
#                      benchmarks included), run every test; then the tests
#                      marked THREADS under ThreadSanitizer. Each step says
#                      how long it took.
#   ./setup.sh run     install packages, build optimised, play the sample game
#   ./setup.sh bench   install packages, build optimised, run the benchmarks
#   ./setup.sh deps    install packages only
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$PWD
JOBS=$(nproc)

PACKAGES=(
  g++ cmake ninja-build pkg-config
  zlib1g-dev libpng-dev libogg-dev libvorbis-dev libsdl2-dev
  libfreetype-dev libfontconfig-dev libgtk-3-dev libx11-dev
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  fonts-wqy-microhei
  libgtest-dev libgmock-dev libbenchmark-dev libpixman-1-dev xvfb xauth clang
)

deps() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
  done
  if ((${#missing[@]})); then
    echo "setup: installing ${missing[*]}"
    local sudo=""
    [ "$(id -u)" = 0 ] || sudo=sudo
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

configure() { # dir, extra cmake options...
  local dir=$1; shift
  cmake -S "$ROOT" -B "$dir" -G Ninja "$@" >/dev/null
}

build_release() {
  configure build/release -DCMAKE_BUILD_TYPE=Release -DKESTRA_TESTS=OFF -DKESTRA_BENCH=ON
  cmake --build build/release -j "$JOBS"
}

# Everything, benchmarks included (built, not run: they measure the
# optimised tree). Without variable tracking, which only the files built
# optimised would use, the blend kernels build in two thirds of the time;
# reports keep their lines.
build_test() {
  configure build/asan -DCMAKE_BUILD_TYPE=Debug -DKESTRA_SANITIZE=ON -DKESTRA_TESTS=ON -DKESTRA_BENCH=ON \
    -DCMAKE_CXX_FLAGS=-fno-var-tracking
  cmake --build build/asan -j "$JOBS"
}

# Only the test executables marked THREADS, and what they link.
build_tsan() {
  configure build/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTRA_THREAD_SANITIZE=ON -DKESTRA_TESTS=ON
  cmake --build build/tsan -j "$JOBS" --target thread_tests
}

# Runs a step and says how long it took: name, command... A failing step
# ends the script where errors do (set -e), else returns its status.
timed() {
  local name=$1 start=$SECONDS
  shift
  "$@"
  local status=$?
  echo "setup: $name took $((SECONDS - start)) s"
  return "$status"
}

# ThreadSanitizer cannot map its shadow memory under some kernels' address
# randomisation; its tests run without it where setarch allows.
no_aslr() {
  if setarch "$(uname -m)" -R true 2>/dev/null; then
    setarch "$(uname -m)" -R "$@"
  else
    "$@"
  fi
}

cmd=${1:-test}
case "$cmd" in
  deps) deps ;;
  test)
    timed "installing packages" deps
    timed "building build/asan" build_test
    timed "building build/tsan" build_tsan
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1
    export TSAN_OPTIONS=second_deadlock_stack=1
    export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
    # Both test runs, even when the first fails.
    failed=0
    (cd build/asan && timed "testing build/asan" ctest --output-on-failure -j "$JOBS" --timeout 600) || failed=1
    (cd build/tsan && timed "testing build/tsan" no_aslr ctest --output-on-failure -j "$JOBS" --timeout 600) || failed=1
    echo "setup: all steps took $SECONDS s"
    exit "$failed"
    ;;
  run)
    deps
    build_release
    shift || true
    if [ -x build/release/game/kestra ]; then
      exec build/release/game/kestra "$@"
    fi
    echo "setup: the game is not built yet" >&2
    exit 1
    ;;
  bench)
    deps
    build_release
    results=build/release/bench-results
    rm -rf "$results" && mkdir -p "$results"
    for b in build/release/bench/*/*_bench; do
      [ -x "$b" ] || continue
      "$b" --benchmark_out="$results/$(basename "$b").json" --benchmark_out_format=json ||
        echo "setup: $(basename "$b") failed" >&2
    done
    echo
    build/release/tools/benchtable/kestra-benchtable bench/goals.txt "$results"/*.json
    ;;
  *) echo "usage: $0 [test|run|bench|deps]" >&2; exit 2 ;;
esac
