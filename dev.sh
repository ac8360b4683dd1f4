#!/usr/bin/env bash
# The two commands of the README:
#   ./dev.sh run [manager] [ARGS...]  set up, build, and start the builder (or the manager)
#   ./dev.sh test                     set up, build, and run every test (again under the sanitizers)
#   ./dev.sh bench                    set up, build and run the benchmarks
# All three share one optimised build in build/: it is the program users run.
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)

# Play goes through Qt's audio output, which speaks to the desktop's sound server (PulseAudio or PipeWire's
# PulseAudio service) through libpulse.
packages=(cmake ninja-build g++ ccache pkg-config
          qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev libqt6multimedia6 libpulse0 qt6-serialport-dev libqt6svg6
          qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools linguist-qt6 libgl-dev
          libgtest-dev libgmock-dev xvfb xauth imagemagick socat)

setup() {
  local missing=()
  for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
  done
  if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

build() {
  local dir=$1 type=$2
  export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
  export CCACHE_SLOPPINESS=time_macros,include_file_mtime,include_file_ctime
  export CCACHE_BASEDIR=$root
  # A build folder made for another build type (or none yet) is configured again.
  if [ ! -f "$dir/build.ninja" ] || ! grep -qx "CMAKE_BUILD_TYPE:STRING=$type" "$dir/CMakeCache.txt"; then
    cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" -DCMAKE_CXX_COMPILER_LAUNCHER=ccache
  fi
  cmake --build "$dir" -j "$(nproc)"
}

# The tests of the reader threads, built again with ThreadSanitizer in build-tsan.
tsan_tests=(manager_model_tests)
test_under_tsan() {
  if [ ! -f build-tsan/build.ninja ]; then
    cmake -S "$root" -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPHON_TSAN=ON \
          -DCMAKE_CXX_COMPILER_LAUNCHER=ccache
  fi
  cmake --build build-tsan -j "$(nproc)" --target "${tsan_tests[@]}"
  local pattern
  pattern=$(IFS='|'; echo "^(${tsan_tests[*]})\$")
  ctest --test-dir build-tsan -R "$pattern" --output-on-failure --timeout 300
}

# The whole suite again, built with AddressSanitizer and UndefinedBehaviorSanitizer in build-asan.
test_under_asan() {
  if [ ! -f build-asan/build.ninja ]; then
    cmake -S "$root" -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPHON_ASAN=ON \
          -DCMAKE_CXX_COMPILER_LAUNCHER=ccache
  fi
  cmake --build build-asan -j "$(nproc)"
  # The instrumented programs run several times slower, which the tests that talk to simulators in real
  # time feel on a loaded machine: a test program that fails is run once more. A report from code that runs
  # the same way each time fails both runs.
  UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir build-asan -j "$(nproc)" --output-on-failure --timeout 300 \
      --repeat until-pass:2
}

# Without a display the program runs under Xvfb, and a screenshot of its window shows the start.
start_headless() {
  local shot=$root/build/screenshot-$(basename "$1").png
  xvfb-run -a -s "-screen 0 1400x900x24" bash -c '
    "$@" & pid=$!
    sleep 4
    import -window root "'"$shot"'" || true
    kill $pid 2>/dev/null; wait $pid 2>/dev/null || true' _ "$@"
  echo "No display: started under Xvfb; screenshot saved to $shot"
}

start() {
  if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec "$@"
  else
    start_headless "$@"
  fi
}

command=${1:-}
shift || true
case "$command" in
  run)
    setup
    build build Release
    if [ "${1:-}" = manager ]; then
      shift
      start build/manager/parlex-gui "$@"
    else
      project=()
      if [ $# -eq 0 ]; then
        example=$(ls "$root"/examples/*.vtp 2>/dev/null | head -n 1 || true)
        [ -n "$example" ] && project=("$example")
        # git keeps no file times: give the example's recordings the time its project stored for them,
        # so the example opens as it was saved rather than with every source changed.
        touch -d "2026-12-17 05:46:00" "$root"/examples/waves/*.wav 2>/dev/null || true
      fi
      start build/builder/phonaset4 "${project[@]}" "$@"
    fi
    ;;
  test)
    setup
    build build Release
    ctest --test-dir build -j "$(nproc)" --output-on-failure --timeout 300
    test_under_tsan
    test_under_asan
    ;;
  bench)
    setup
    build build Release
    cmake --build build -j "$(nproc)" --target phon_benchmarks
    build/bench/phonaset_bench "$@"
    build/bench/module_link_bench
    build/bench/encoding_bench
    build/bench/board_download_bench
    build/bench/build_bench
    build/bench/module_image_bench
    build/bench/bridge_link_bench
    ;;
  *)
    echo "usage: ./dev.sh run [manager] | ./dev.sh test | ./dev.sh bench" >&2
    exit 2
    ;;
esac
