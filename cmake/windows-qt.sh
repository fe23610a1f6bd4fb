#!/usr/bin/env bash
# Builds Qt for 64-bit Windows (static, MinGW-w64) from Debian's own qt6-base source package,
# once, into a cache outside the work tree, and prints the prefix it is installed in.
#
#   cmake/windows-qt.sh            build it if it is not cached yet; print its prefix
#   cmake/windows-qt.sh --prefix   print the prefix it has or would have, build nothing
#
# Only the modules the window needs are built: Core, Gui, Widgets and the Windows platform
# plug-in. Nothing is downloaded but Debian's packages and source packages; the source index of
# the system's own Debian repository is enabled when it is missing. The cache folder is named
# after Qt's version and a hash of everything that shapes the build (the source version, the
# configure line, the project's toolchain file and the compiler's version), so a change to any of them
# builds anew and an unchanged one is reused. TARVENIX_CACHE_DIR overrides the cache's root
# (default ~/.cache/tarvenix). A clean build takes about 45 minutes on two cores.
set -euo pipefail

cache_root=${TARVENIX_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/tarvenix}

# The source package of the same version as the host's Qt tools, whose moc, rcc and uic the
# cross build uses.
qt_version=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools 2>/dev/null || true)
[ -n "$qt_version" ] || { echo "qt6-base-dev-tools is not installed" >&2; exit 1; }
qt_upstream=${qt_version%%+*}

# The project's own MinGW-w64 toolchain file, which the program is built with too. Its
# comments and blank lines do not enter the cache's key.
toolchain_file=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/MinGW-w64-x86_64.cmake
toolchain=$(grep -Ev '^[[:space:]]*(#|$)' "$toolchain_file")
triplet=$(sed -n 's/^set(TARVENIX_MINGW_TRIPLET \([^)]*\))$/\1/p' "$toolchain_file")
compiler_version=$($triplet-g++-posix -dumpfullversion 2>/dev/null || echo none)

# Each of these options was needed for Debian's tarball: it leaves out wintab (tablet events),
# and with Direct2D off Gui compiles no DirectWrite 3 font database although the plug-in would
# ask for one.
configure_options=(
    -release -static -opensource -confirm-license -nomake tests -nomake examples
    -no-opengl -no-dbus -no-feature-network -no-feature-sql -no-feature-testlib
    -no-feature-xml -no-feature-concurrent -no-feature-printsupport -no-feature-direct2d
    -no-feature-vulkan -no-feature-tabletevent -no-feature-directwrite3 -no-freetype
    -no-fontconfig -qt-harfbuzz -qt-pcre -qt-libpng -no-libjpeg -system-zlib -no-zstd
    -no-feature-androiddeployqt
)
key=$(printf '%s\n' "$qt_version" "$compiler_version" "$toolchain" "${configure_options[@]}" \
    | sha256sum | cut -c1-12)
prefix=$cache_root/qt-$qt_upstream-mingw-$key

if [ "${1:-}" = --prefix ] || [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
fi

# One build at a time: a second caller (another clone, another CI job) waits here for the
# first, then finds Qt built. Without the lock it would remove the half-built tree below.
mkdir -p "$cache_root"
exec 9>"$cache_root/qt-$qt_upstream-mingw-$key.lock"
if ! flock -n 9; then
    echo "Waiting for another build of Qt for Windows into $prefix to finish..." >&2
    flock 9
fi
if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
fi
echo "Building Qt for Windows into $prefix (once; about 45 minutes on two cores)" >&2

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)

# The source index of the repository the binary packages come from, if apt has none yet.
if ! apt-cache showsrc qt6-base 2>/dev/null | grep -q "^Version: $qt_version\$"; then
    codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
    src_list=/etc/apt/sources.list.d/tarvenix-deb-src.sources
    # The deb822 stanza of the system's Debian repository for this release, as deb-src.
    stanza=$(awk -v suite="$codename" '
        BEGIN { RS = ""; FS = "\n" }
        {
            deb = 0; hit = 0
            for (i = 1; i <= NF; i++) {
                if ($i ~ /^Types:/ && (" " $i " ") ~ / deb /) deb = 1
                if ($i ~ /^Suites:/ && (" " $i " ") ~ (" " suite " ")) hit = 1
            }
            if (deb && hit) { print; exit }
        }' /etc/apt/sources.list.d/*.sources 2>/dev/null || true)
    if [ -n "$stanza" ]; then
        printf '%s\n' "$stanza" | sed -e 's/^Types:.*/Types: deb-src/' -e '/^#/d' \
            | "${sudo[@]}" tee "$src_list" >/dev/null
    elif grep -qE "^deb [^ ]+ $codename " /etc/apt/sources.list 2>/dev/null; then
        grep -hE "^deb [^ ]+ $codename " /etc/apt/sources.list | sed 's/^deb /deb-src /' \
            | "${sudo[@]}" tee "${src_list%.sources}.list" >/dev/null
    fi
    "${sudo[@]}" apt-get update
fi

work=$cache_root/work-$key
rm -rf "$work" "$prefix"
mkdir -p "$work/src" "$work/build" "$prefix"
(cd "$work/src" && apt-get source "qt6-base=$qt_version" >/dev/null)
src=$(find "$work/src" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)
# Qt's installed toolchain file names the one it was built with; it stays beside Qt.
cp "$toolchain_file" "$prefix/mingw-toolchain.cmake"

started=$SECONDS
cd "$work/build"
nice -n 10 "$src/configure" -prefix "$prefix" "${configure_options[@]}" \
    -- -G Ninja -DCMAKE_TOOLCHAIN_FILE="$prefix/mingw-toolchain.cmake" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DZLIB_LIBRARY=/usr/$triplet/lib/libz.a
nice -n 10 cmake --build . --parallel "$(nproc 2>/dev/null || echo 2)"
cmake --install .
touch "$prefix/.complete"
cd /
rm -rf "$work"
echo "Qt for Windows built in $((SECONDS - started)) s" >&2
echo "$prefix"
