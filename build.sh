#!/usr/bin/env bash
# Builds Tarvenix and runs it, its tests or its benchmarks.
#
#   ./build.sh run         build, then start the program
#   ./build.sh test        build, run a short fuzzing pass, then every test
#   ./build.sh bench       build, then run the benchmarks
#   ./build.sh fuzz [SEC]  build the fuzzer and run it for SEC seconds (default 600)
#
# Missing Debian packages are installed with apt-get (through sudo when not root);
# nothing else is downloaded.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"

PACKAGES=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins qt6-translations-l10n libgl-dev libx11-dev
    libgtest-dev libbenchmark-dev libgmp-dev
    clang libclang-rt-dev
    xvfb xauth fonts-liberation
    openbox xdotool x11-utils imagemagick python3
    binutils-mingw-w64-x86-64
)
BUILD_DIR=${TARVENIX_BUILD_DIR:-build}
FUZZ_BUILD_DIR=${TARVENIX_FUZZ_BUILD_DIR:-build-fuzz}
JOBS=$(nproc 2>/dev/null || echo 2)

install_missing() {
    local missing=() p
    for p in "${PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q '^install ok installed$' \
            || missing+=("$p")
    done
    ((${#missing[@]} == 0)) && return 0
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null || { echo "Missing packages (${missing[*]}) and no sudo to install them." >&2; exit 1; }
        sudo=(sudo)
    fi
    echo "Installing missing packages: ${missing[*]}"
    "${sudo[@]}" apt-get update
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}

build_main() {
    cmake -S . -B "$BUILD_DIR" -G Ninja "$@"
    cmake --build "$BUILD_DIR" --parallel "$JOBS"
}

build_fuzz() {
    cmake -S . -B "$FUZZ_BUILD_DIR" -G Ninja \
        -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DTARVENIX_BUILD_GUI=OFF -DTARVENIX_BUILD_TESTS=OFF -DTARVENIX_BUILD_BENCHMARKS=OFF \
        -DTARVENIX_BUILD_FUZZERS=ON
    cmake --build "$FUZZ_BUILD_DIR" --parallel "$JOBS"
}

# Runs every fuzzer for the given number of seconds on a scratch corpus seeded from fuzz/corpus.
run_fuzz() {
    local seconds=$1 fuzzer name corpus
    for fuzzer in "$FUZZ_BUILD_DIR"/fuzz/fuzz_*; do
        [ -f "$fuzzer" ] && [ -x "$fuzzer" ] || continue
        name=$(basename "$fuzzer")
        corpus=$(mktemp -d)
        [ -d "fuzz/corpus/$name" ] && cp -r "fuzz/corpus/$name/." "$corpus/"
        echo "Fuzzing $name for ${seconds}s"
        "$fuzzer" -max_total_time="$seconds" -print_final_stats=1 "$corpus" 2>&1 | tail -n 12
        rm -rf "$corpus"
    done
}

case "${1:-}" in
    run)
        install_missing
        build_main
        exec "$BUILD_DIR/app/tarvenix"
        ;;
    test)
        install_missing
        build_main -DTARVENIX_BUILD_TESTS=ON
        build_fuzz
        run_fuzz "${TARVENIX_FUZZ_SECONDS:-30}"
        QT_QPA_PLATFORM=offscreen ctest --test-dir "$BUILD_DIR" --output-on-failure --timeout 300
        ;;
    bench)
        install_missing
        build_main -DTARVENIX_BUILD_BENCHMARKS=ON -DCMAKE_BUILD_TYPE=Release
        for b in "$BUILD_DIR"/bench/bench_*; do
            if [ -f "$b" ] && [ -x "$b" ]; then QT_QPA_PLATFORM=offscreen "$b"; fi
        done
        # The window's figures once more on a real X server, where painting costs what it costs
        # on a desktop.
        if command -v xvfb-run >/dev/null; then
            xvfb-run -a -s "-screen 0 1280x1024x24" \
                env QT_QPA_PLATFORM=xcb "$BUILD_DIR/bench/bench_entry_length"
        fi
        ;;
    fuzz)
        install_missing
        build_fuzz
        run_fuzz "${2:-600}"
        ;;
    *)
        sed -n '2,10p' "$0" | sed 's/^# \{0,1\}//'
        exit 2
        ;;
esac
