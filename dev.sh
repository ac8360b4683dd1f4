#!/usr/bin/env bash
# The two commands of the README:
#   ./dev.sh run [manager] [ARGS...]  set up, build, and start the builder (or the manager)
#   ./dev.sh test [--sanitize]        set up, build, and run every test (--sanitize: the whole suite again
#                                     under AddressSanitizer and UndefinedBehaviorSanitizer); every step runs,
#                                     and the command fails, naming them, when any failed
#   ./dev.sh bench                    set up, build and run the benchmarks
#   ./dev.sh fuzz [SECONDS]           build the fuzz targets with clang in build-fuzz and run each (60 s)
#   ./dev.sh fuzz keep                add to fuzz/corpus the inputs of build-fuzz/corpus that reach code it
#                                     does not reach yet, for committing
# All three share one optimised build in build/: it is the program users run.
# PHON_JOBS sets how many compiles and tests run at once (all cores by default).
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)
jobs=${PHON_JOBS:-$(nproc)}

# Play goes through Qt's audio output, which speaks to the desktop's sound server (PulseAudio or PipeWire's
# PulseAudio service) through libpulse. Help, the text viewer and "Open in Phonaset4" go through xdg-open.
packages=(cmake ninja-build g++ ccache pkg-config
          qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev libqt6multimedia6 libpulse0 qt6-serialport-dev libqt6svg6
          qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools linguist-qt6 libgl-dev
          qt6-translations-l10n libgtest-dev libgmock-dev xvfb xauth imagemagick socat xdg-utils)
# The fuzz targets are built by clang with its libFuzzer.
fuzz_packages=(clang libclang-rt-14-dev)

setup() {
  install_missing "${packages[@]}"
}

install_missing() {
  local missing=()
  for package in "$@"; do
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

# The builds compile through ccache; the precompiled headers are cached too (pch_defines).
use_ccache() {
  export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
  export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
  export CCACHE_BASEDIR=$root
}

build() {
  local dir=$1 type=$2
  use_ccache
  # A build folder made for another build type (or none yet) is configured again.
  if [ ! -f "$dir/build.ninja" ] || ! grep -qx "CMAKE_BUILD_TYPE:STRING=$type" "$dir/CMakeCache.txt"; then
    cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" -DCMAKE_CXX_COMPILER_LAUNCHER=ccache
  fi
  cmake --build "$dir" -j "$jobs"
}

# The tests of the code that runs on threads of its own (the manager's readers; the builder's project read, save and
# sound-table source, done in parts side by side), built again with ThreadSanitizer in build-tsan: only these test programs
# and their libraries, since the programs they start come from build/.
tsan_tests=(manager_model_tests builder_document_tests builder_soundtable_tests)
test_under_tsan() {
  use_ccache
  if [ ! -f build-tsan/build.ninja ] || ! grep -qx "PHON_PROGRAMS_FROM:PATH=$root/build" build-tsan/CMakeCache.txt; then
    cmake -S "$root" -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPHON_TSAN=ON \
          -DPHON_PROGRAMS_FROM="$root/build" -DCMAKE_CXX_COMPILER_LAUNCHER=ccache
  fi
  cmake --build build-tsan -j "$jobs" --target "${tsan_tests[@]}"
  local pattern
  pattern=$(IFS='|'; echo "^(${tsan_tests[*]})\$")
  # The builder's tests start the stand-ins from a process that has threads by then; ThreadSanitizer would stop
  # each such child, which only runs the program it starts.
  TSAN_OPTIONS=${TSAN_OPTIONS:-die_after_fork=0} ctest --test-dir build-tsan -R "$pattern" --output-on-failure --timeout 300
}

# A packager's build: plain CMake with its default generator (Unix Makefiles) and no build type. One test
# program that starts a program, built from clean in build-make, checks that every dependency between the
# targets is one that generator understands too; ccache keeps it cheap.
build_with_default_generator() {
  use_ccache
  if [ ! -f build-make/Makefile ]; then
    rm -rf build-make
    env -u CMAKE_GENERATOR cmake -S "$root" -B build-make -DCMAKE_CXX_COMPILER_LAUNCHER=ccache
  fi
  cmake --build build-make -j "$jobs" --clean-first --target manager_link_tests
}

# The whole suite again, built with AddressSanitizer and UndefinedBehaviorSanitizer in build-asan.
test_under_asan() {
  if [ ! -f build-asan/build.ninja ]; then
    # -O1 and line tables only: the sanitizers' reports keep their places, the build takes a third less time,
    # and without NDEBUG the programs' own assertions stay on.
    cmake -S "$root" -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_FLAGS=-O1 -DPHON_ASAN=ON \
          -DCMAKE_CXX_COMPILER_LAUNCHER=ccache
  fi
  cmake --build build-asan -j "$jobs"
  # The instrumented programs run several times slower, which the tests that talk to simulators in real
  # time feel on a loaded machine: a test program that fails is run once more. A report from code that runs
  # the same way each time fails both runs.
  UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir build-asan -j "$jobs" --output-on-failure --timeout 300 \
      --repeat until-pass:2
}

# The fuzz targets of fuzz/: libFuzzer with AddressSanitizer and UndefinedBehaviorSanitizer, built by clang in
# build-fuzz. Each run grows its corpus in build-fuzz/corpus/<target> from the seeds in fuzz/corpus/<target>;
# a crash, hang or sanitizer report fails the run and leaves its input in build-fuzz/artifacts.
fuzz_targets=(project_file wave midi_header encoded_file intel_hex lip_sync zone_file settings manager_settings
              code_template sound_table_output board_loader module_session)
# The runs and the merge that keeps their inputs judge an input alike: its first max_len bytes, in as much memory.
fuzz_limits=(-rss_limit_mb=2048 -max_len=8192)
build_fuzz() {
  install_missing "${fuzz_packages[@]}"
  use_ccache
  if [ ! -f build-fuzz/build.ninja ]; then
    cmake -S "$root" -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_FLAGS=-O1 -DCMAKE_CXX_COMPILER=clang++ \
          -DPHON_FUZZ=ON -DCMAKE_CXX_COMPILER_LAUNCHER=ccache
  fi
  cmake --build build-fuzz -j "$jobs" --target phon_fuzzers
}
# Runs every target for SECONDS, three at a time.
run_fuzz() {
  local seconds=$1 failed=0 target
  mkdir -p build-fuzz/artifacts
  # Most targets hand their input to the reader as a file: one in memory is written faster.
  [ -d /dev/shm ] && [ -w /dev/shm ] && export TMPDIR=/dev/shm
  for target in "${fuzz_targets[@]}"; do
    mkdir -p "build-fuzz/corpus/$target"
    build-fuzz/fuzz/fuzz_$target -max_total_time="$seconds" -timeout=10 "${fuzz_limits[@]}" \
        -print_final_stats=1 -artifact_prefix="build-fuzz/artifacts/$target-" \
        "build-fuzz/corpus/$target" "fuzz/corpus/$target" > "build-fuzz/artifacts/$target.log" 2>&1 &
    while [ "$(jobs -rp | wc -l)" -ge 3 ]; do wait -n || failed=1; done
  done
  while [ "$(jobs -rp | wc -l)" -gt 0 ]; do wait -n || failed=1; done
  for target in "${fuzz_targets[@]}"; do
    local runs
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "build-fuzz/artifacts/$target.log" | grep -o '[0-9]*$' || true)
    if grep -q 'ERROR: \|runtime error\|Test unit written' "build-fuzz/artifacts/$target.log"; then
      echo "fuzz_$target: FAILED (see build-fuzz/artifacts/$target.log)"
      grep -m 5 'ERROR: \|runtime error\|broken:' "build-fuzz/artifacts/$target.log" || true
      failed=1
    else
      echo "fuzz_$target: ${runs:-?} inputs, corpus $(ls "build-fuzz/corpus/$target" | wc -l) files"
    fi
  done
  return $failed
}

# libFuzzer's merge copies into the committed corpus only the grown inputs that cover something new, so it
# stays small while every later run, the few seconds of `./dev.sh test` included, replays what a long run found.
keep_fuzz_corpus() {
  local failed=0 target
  mkdir -p build-fuzz/artifacts
  for target in "${fuzz_targets[@]}"; do
    [ -d "build-fuzz/corpus/$target" ] || continue
    if build-fuzz/fuzz/fuzz_$target -merge=1 -timeout=60 "${fuzz_limits[@]}" \
        "fuzz/corpus/$target" "build-fuzz/corpus/$target" > "build-fuzz/artifacts/$target-merge.log" 2>&1; then
      echo "fuzz/corpus/$target: $(ls "fuzz/corpus/$target" | wc -l) files"
    else
      echo "fuzz_$target: merge FAILED (see build-fuzz/artifacts/$target-merge.log)"
      failed=1
    fi
  done
  return $failed
}

# The steps of `./dev.sh test`: each runs whatever an earlier one did, and the failed ones are named at the end.
# A step runs in a subshell with `set -e` of its own, so that a failing command ends that step alone.
failed_steps=()
step() {
  local name=$1 status=0
  shift
  set +e
  (set -e; "$@")
  status=$?
  set -e
  ((status == 0)) || failed_steps+=("$name")
}

# A step that runs beside the next ones at a lower priority, its output kept in build/NAME.log until
# finish_step NAME prints it.
declare -A step_pids
start_step() {
  local name=$1
  shift
  (renice -n 10 -p "$BASHPID" > /dev/null; "$@") > "build/$name.log" 2>&1 &
  step_pids[$name]=$!
}
finish_step() {
  local name=$1 status=0
  wait "${step_pids[$name]}" || status=$?
  echo "----- $name (build/$name.log)"
  cat "build/$name.log"
  ((status == 0)) || failed_steps+=("$name")
}

# The fuzz targets still build and run: a few seconds each.
fuzz_briefly() {
  build_fuzz
  run_fuzz 3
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

# `./dev.sh run` opens a copy of the example in the user's data folder, made when it is not there yet, so
# what a run writes (encoded files, the build's outputs, the project saved) stays out of the repository.
example_copy() {
  local copy=${XDG_DATA_HOME:-$HOME/.local/share}/phonaset4/examples
  if [ ! -d "$copy" ]; then
    mkdir -p "$copy"
    cp -R "$root"/examples/*.vtp "$root"/examples/waves "$copy"/
    # git keeps no file times: give the example's recordings the time its project stored for them,
    # so the example opens as it was saved rather than with every source changed.
    touch -d "2026-12-17 05:46:00" "$copy"/waves/*.wav
  fi
  echo "The example opens from $copy (remove that folder for a fresh copy)." >&2
  ls "$copy"/*.vtp 2>/dev/null | head -n 1 || true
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
        example=$(example_copy)
        [ -n "$example" ] && project=("$example")
      fi
      start build/builder/phonaset4 "${project[@]}" "$@"
    fi
    ;;
  test)
    setup
    install_missing "${fuzz_packages[@]}"
    step build build build Release
    mkdir -p build
    # The ThreadSanitizer and fuzz builds take the cores the tests leave while they wait on their peers.
    start_step tsan test_under_tsan
    start_step fuzz fuzz_briefly
    start_step default_generator build_with_default_generator
    step tests ctest --test-dir build -j "$jobs" --output-on-failure --timeout 300
    finish_step tsan
    finish_step fuzz
    finish_step default_generator
    # A second build of everything: it would double the time CI waits, so it is asked for.
    if [ "${1:-}" = --sanitize ]; then
      step asan test_under_asan
    fi
    if ((${#failed_steps[@]})); then
      echo "./dev.sh test: FAILED: ${failed_steps[*]}" >&2
      exit 1
    fi
    echo "./dev.sh test: every step passed"
    ;;
  fuzz)
    build_fuzz
    if [ "${1:-}" = keep ]; then
      keep_fuzz_corpus
    else
      run_fuzz "${1:-60}"
    fi
    ;;
  bench)
    setup
    build build Release
    cmake --build build -j "$jobs" --target phon_benchmarks
    build/bench/phonaset_bench "$@"
    build/bench/module_link_bench
    build/bench/encoding_bench
    build/bench/board_download_bench
    build/bench/build_bench
    build/bench/module_image_bench
    build/bench/bridge_link_bench
    ;;
  *)
    echo "usage: ./dev.sh run [manager] | ./dev.sh test | ./dev.sh bench | ./dev.sh fuzz [SECONDS | keep]" >&2
    exit 2
    ;;
esac
