#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer (Debug, in build-asan)
# and runs every test there. Extra arguments go to ctest, e.g. `-R sdk_` for a part of the suite.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${ASAN_BUILD_DIR:-build-asan}
sanitizers="-fsanitize=address,undefined"

# Leaks are checked at exit; memory the system libraries keep for the process is theirs (the
# suppressions). Build steps run instrumented tools too, so the options hold for the build.
export ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan-suppressions.txt:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# The module linker flags matter: VST 3 modules are MODULE libraries linked with --no-undefined,
# which needs the sanitizer runtimes on their link line. The thread-sanitizer test cannot be
# built alongside AddressSanitizer.
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_FLAGS="$sanitizers -fno-omit-frame-pointer" \
  -DCMAKE_CXX_FLAGS="$sanitizers -fno-omit-frame-pointer" \
  -DCMAKE_EXE_LINKER_FLAGS="$sanitizers" \
  -DCMAKE_SHARED_LINKER_FLAGS="$sanitizers" \
  -DCMAKE_MODULE_LINKER_FLAGS="$sanitizers" \
  -DHALLMERE_TSAN_TESTS=OFF
cmake --build "$build_dir" --parallel "${JOBS:-$(nproc)}"
ctest --test-dir "$build_dir" --output-on-failure --parallel "${JOBS:-$(nproc)}" --timeout 3600 "$@"
