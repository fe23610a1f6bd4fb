#!/usr/bin/env bash
# Builds Tarvenix and runs it, its tests or its benchmarks.
#
#   ./build.sh run         build the program alone, then start it
#   ./build.sh test        check that the C++ sources are formatted as .clang-format says,
#                          build the program, every test and the benchmarks, run a short
#                          fuzzing pass, then every test; then every test again, built with
#                          AddressSanitizer and UndefinedBehaviorSanitizer (build-asan)
#   ./build.sh bench       build the benchmarks (Release, in build-bench), then run them, the
#                          start-up beside a bare Qt window included
#   ./build.sh package     build the program alone (Release, in build-package) and make its
#                          Debian package there
#   ./build.sh fuzz [SEC]  build the fuzzer and run it for SEC seconds (default 600)
#   ./build.sh windows     build the program for Windows (static, against Qt for Windows built
#                          once from Debian's source) and its installer package
#                          (build-windows/tarvenix-VERSION-x64.msi), run the core's tests, the
#                          window and the installer under Wine, compare a table of conversions
#                          with the native build's
#
# Each command installs the Debian packages it is missing with apt-get (through sudo when not
# root) and downloads nothing else. The build folders are those of CMakePresets.json.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"

# What building and running the program needs; every other command adds its own. The fuzzer
# and the Windows build need no Qt.
TOOL_PACKAGES=(build-essential cmake ninja-build)
RUN_PACKAGES=(
    "${TOOL_PACKAGES[@]}" pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins qt6-translations-l10n libgl-dev libxcb1-dev
    fonts-liberation
)
# The fuzzer compares with the exact reference, which needs GMP, as do the tests against it.
FUZZ_PACKAGES=(clang libclang-rt-dev pkg-config libgmp-dev)
BENCH_PACKAGES=(libbenchmark-dev xvfb x11-utils xdotool valgrind python3)
# CPack finds the package's dependencies with dpkg-shlibdeps, which needs file.
PACKAGE_PACKAGES=(dpkg-dev file)
# The test build also compiles the benchmarks, so that they keep building.
TEST_PACKAGES=(
    clang-format git libgtest-dev libx11-dev
    "${BENCH_PACKAGES[@]}"
    "${FUZZ_PACKAGES[@]}"
    xvfb xauth
    openbox xdotool x11-utils imagemagick python3 qt6ct
    qt6-wayland
    fuse3 python3-fusepy
    binutils-mingw-w64-x86-64
    "${PACKAGE_PACKAGES[@]}" lintian desktop-file-utils xdg-utils appstream
)
# The Windows build: the cross compiler and Wine; what cmake/windows-qt.sh needs to build Qt
# for Windows from Debian's source (the host's Qt tools and CMake files, zlib for MinGW,
# dpkg-source); Qt's Spanish catalogue that the program carries; and what the window test
# under Wine uses (Xvfb, xdotool, xprop, xclip, a Spanish locale compiled from Debian's data,
# python3-xlib for the drop from X); wixl makes the Windows Installer package.
WINDOWS_PACKAGES=(
    libgtest-dev googletest g++-mingw-w64-x86-64-posix wine64 wine
    qt6-base-dev qt6-base-dev-tools libz-mingw-w64-dev dpkg-dev qt6-translations-l10n
    xvfb xdotool x11-utils xclip locales python3 python3-xlib wixl
)
JOBS=$(nproc 2>/dev/null || echo 2)

install_missing() {
    local missing=() p
    for p in "$@"; do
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

# Configures and builds one preset of CMakePresets.json; further arguments go to the build.
build_preset() {
    local preset=$1
    shift
    cmake --preset "$preset"
    cmake --build --preset "$preset" --parallel "$JOBS" "$@"
}

# Runs every fuzzer for the given number of seconds on a scratch corpus seeded from fuzz/corpus.
run_fuzz() {
    local seconds=$1 fuzzer name corpus
    for fuzzer in build-fuzz/fuzz/fuzz_*; do
        [ -f "$fuzzer" ] && [ -x "$fuzzer" ] || continue
        name=$(basename "$fuzzer")
        corpus=$(mktemp -d)
        [ -d "fuzz/corpus/$name" ] && cp -r "fuzz/corpus/$name/." "$corpus/"
        echo "Fuzzing $name for ${seconds}s"
        "$fuzzer" -max_total_time="$seconds" -print_final_stats=1 "$corpus" 2>&1 | tail -n 12
        rm -rf "$corpus"
    done
}

# Fails, naming the files, when a tracked C++ source differs from what clang-format makes of it.
check_format() {
    local files
    mapfile -t files < <(git ls-files '*.h' '*.cpp')
    ((${#files[@]} == 0)) && return 0
    clang-format --dry-run --Werror "${files[@]}" || {
        echo "Formatting differs from .clang-format; run: clang-format -i FILE..." >&2
        return 1
    }
}

case "${1:-}" in
    run)
        install_missing "${RUN_PACKAGES[@]}"
        build_preset default
        exec build/app/tarvenix
        ;;
    test)
        install_missing "${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
        check_format
        build_preset tests
        build_preset fuzz
        run_fuzz "${TARVENIX_FUZZ_SECONDS:-30}"
        ctest --preset tests
        # Every test again under the sanitizers; a report of ASan, UBSan or LSan fails its test.
        sanitize_started=$SECONDS
        build_preset asan
        ctest --preset asan
        echo "Sanitizer stage: $((SECONDS - sanitize_started)) s"
        ;;
    bench)
        install_missing "${RUN_PACKAGES[@]}" "${BENCH_PACKAGES[@]}"
        build_preset bench
        for b in build-bench/bench/bench_*; do
            if [ -f "$b" ] && [ -x "$b" ]; then QT_QPA_PLATFORM=offscreen "$b"; fi
        done
        # The window's figures once more on a real X server, where painting costs what it costs
        # on a desktop.
        if command -v xvfb-run >/dev/null; then
            xvfb-run -a -s "-screen 0 1280x1024x24" \
                env QT_QPA_PLATFORM=xcb build-bench/bench/bench_entry_length
        fi
        python3 bench/startup.py --build build-bench --instructions
        ;;
    package)
        install_missing "${RUN_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}"
        build_preset package
        (cd build-package && cpack -G DEB)
        ;;
    fuzz)
        install_missing "${TOOL_PACKAGES[@]}" "${FUZZ_PACKAGES[@]}"
        build_preset fuzz
        run_fuzz "${2:-600}"
        ;;
    windows)
        install_missing "${TOOL_PACKAGES[@]}" "${WINDOWS_PACKAGES[@]}"
        # Qt for Windows: built once into a cache outside the tree (about 45 minutes on two
        # cores), then reused; the windows preset finds it there.
        cmake/windows-qt.sh >/dev/null
        # The program, the core's tests (with the native half of their comparison) and the
        # window's test under Wine.
        build_preset windows
        ctest --preset windows
        ;;
    *)
        sed -n '2,20p' "$0" | sed 's/^# \{0,1\}//'
        exit 2
        ;;
esac
