#!/usr/bin/env bash
# Builds the Debian package with CPack and checks what a user would install: its file list, its
# control fields (the dependencies above all), the icons' sizes, the desktop entry (validated, its
# Exec, keywords and folder type, and that installing it leaves the folders' default application
# as it was), the AppStream metadata (validated, its screenshots and description) and lintian's
# pedantic verdict (no tag but the one kept on purpose).
#
#   check_package.sh CPACK_CONFIG WORK_DIR APP_ID RELEASE_DATE MAINTAINER
set -euo pipefail

cpack_config=$1 work=$2 app_id=$3 release_date=$4 maintainer=$5
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

for tool in cpack dpkg-deb dpkg-shlibdeps file desktop-file-validate update-desktop-database \
    xdg-mime appstreamcli lintian; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing" >&2; exit 1; }
done

rm -rf "$work"
mkdir -p "$work"
cpack -G DEB --config "$cpack_config" -B "$work" >"$work/cpack.log" 2>&1 \
    || { cat "$work/cpack.log" >&2; echo "FAIL: cpack" >&2; exit 1; }
shopt -s nullglob
debs=("$work"/*.deb)
((${#debs[@]} == 1)) || { echo "FAIL: expected one .deb, found ${#debs[@]}" >&2; exit 1; }
deb=${debs[0]}
echo "Package: $deb"

# Every file, folders left out.
expected_files="./usr/bin/tarvenix
./usr/libexec/tarvenix/tarvenix-dialog
./usr/libexec/tarvenix/tarvenix-worker
./usr/share/applications/$app_id.desktop
./usr/share/doc/tarvenix/changelog.gz
./usr/share/doc/tarvenix/copyright
./usr/share/icons/hicolor/128x128/apps/$app_id.png
./usr/share/icons/hicolor/16x16/apps/$app_id.png
./usr/share/icons/hicolor/24x24/apps/$app_id.png
./usr/share/icons/hicolor/256x256/apps/$app_id.png
./usr/share/icons/hicolor/32x32/apps/$app_id.png
./usr/share/icons/hicolor/48x48/apps/$app_id.png
./usr/share/icons/hicolor/64x64/apps/$app_id.png
./usr/share/icons/hicolor/scalable/apps/$app_id.svg
./usr/share/man/es/man1/tarvenix.1.gz
./usr/share/man/man1/tarvenix.1.gz
./usr/share/metainfo/$app_id.metainfo.xml"
actual_files=$(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | LC_ALL=C sort)
[ "$actual_files" = "$(LC_ALL=C sort <<<"$expected_files")" ] \
    || fail "file list differs:$(diff <(LC_ALL=C sort <<<"$expected_files") <(echo "$actual_files"))"

# Every file and folder belongs to root; the programs are executable by all, the rest readable.
modes=$(dpkg-deb --contents "$deb" | awk '{ print $1, $2, $6 }')
grep -v '^drwxr-xr-x root/root \|^-rw-r--r-- root/root \|^-rwxr-xr-x root/root ./usr/\(bin/tarvenix\|libexec/tarvenix/tarvenix-worker\|libexec/tarvenix/tarvenix-dialog\)$' <<<"$modes" \
    && fail "unexpected owners or permissions (above)"

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = tarvenix ] || fail "Package: $(field Package)"
[ "$(field Maintainer)" = "$maintainer" ] || fail "Maintainer: $(field Maintainer)"
grep -q "also measures files and folders" <<<"$(field Description | tr -s ' \n' '  ')" \
    || fail "the Description does not say it measures files and folders: $(field Description)"
# Found by dpkg-shlibdeps from the binary, not written by hand.
depends=$(field Depends | tr ',' '\n' | sed 's/^ *//; s/ .*//')
for library in libc6 libqt6core6 libqt6gui6 libqt6widgets6 libstdc++6; do
    grep -qxF "$library" <<<"$depends" || fail "Depends lacks $library: $(field Depends)"
done
# Written by hand: the window's font, and what the window does better with.
grep -qxF "fonts-liberation | fonts-urw-base35" <<<"$(field Depends | sed 's/, /\n/g')" \
    || fail "Depends lacks the window font: $(field Depends)"
[ "$(field Recommends)" = "qt6-translations-l10n, qt6-wayland" ] || fail "Recommends: $(field Recommends)"

root=$work/root
dpkg-deb -x "$deb" "$root"

for folder in "$root"/usr/share/icons/hicolor/*x*; do
    size=${folder##*/}
    png=$folder/apps/$app_id.png
    file -b "$png" | grep -q "^PNG image data, ${size%x*} x ${size#*x}," \
        || fail "$png is not a ${size} PNG: $(file -b "$png")"
done

desktop=$root/usr/share/applications/$app_id.desktop
desktop-file-validate "$desktop" || fail "desktop-file-validate"
# A file manager's "Open with" hands the chosen files over through %F.
[ "$(grep '^Exec=' "$desktop")" = "Exec=tarvenix %F" ] || fail "$(grep '^Exec=' "$desktop")"
keywords=$(grep '^Keywords=' "$desktop" | cut -d= -f2- | tr ';' '\n')
for keyword in carpeta fichero tamaño KiB MiB; do
    grep -qxF "$keyword" <<<"$keywords" || fail "the desktop entry's Keywords lack $keyword"
done
[ "$(grep '^MimeType=' "$desktop")" = "MimeType=inode/directory;" ] || fail "$(grep '^MimeType=' "$desktop")"

# Offered for folders without taking them over: in XDG folders of the test's own, with a file
# manager whose desktop entry handles folders and a desktop's own choice of it as their default,
# installing the package's files (the desktop database rebuilt, as its trigger does) leaves
# xdg-mime's default where it was, and Tarvenix among the folders' applications.
xdg=$work/xdg
mkdir -p "$xdg/data/applications" "$xdg/home" "$xdg/config"
printf '[Desktop Entry]\nType=Application\nName=Files\nExec=true %%U\nMimeType=inode/directory;\n' \
    >"$xdg/data/applications/org.example.Files.desktop"
printf '[Default Applications]\ninode/directory=org.example.Files.desktop\n' \
    >"$xdg/data/applications/mimeapps.list"
folders_default() {
    update-desktop-database "$xdg/data/applications"
    env -i PATH="$PATH" HOME="$xdg/home" XDG_DATA_HOME="$xdg/home" XDG_CONFIG_HOME="$xdg/home" \
        XDG_CONFIG_DIRS="$xdg/config" XDG_DATA_DIRS="$xdg/data" xdg-mime query default inode/directory
}
before=$(folders_default)
cp -r "$root/usr/share/." "$xdg/data/"
after=$(folders_default)
[ "$before" = org.example.Files.desktop ] && [ "$after" = "$before" ] \
    || fail "the folders' default application was '$before', after installing '$after'"
grep -q "^inode/directory=.*$app_id\.desktop;" "$xdg/data/applications/mimeinfo.cache" \
    || fail "Tarvenix is not among the folders' applications"

metainfo=$root/usr/share/metainfo/$app_id.metainfo.xml
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"
grep -q "<release version=\"[^\"]*\" date=\"$release_date\"/>" "$metainfo" \
    || fail "the AppStream release does not carry the build's date $release_date"
[[ $release_date =~ ^[0-9]{4}-[0-9]{2}-[0-9]{2}$ ]] || fail "release date '$release_date' is no date"
# The README's images, each at an https address of its own name.
for image in screenshot.png drop.png; do
    grep -q "<image>https://[^<]*/$image</image>" "$metainfo" || fail "no AppStream screenshot $image"
done
grep -q '<screenshot type="default">' "$metainfo" || fail "no default AppStream screenshot"
description=$(sed -n '/<description>/,/<\/description>/p' "$metainfo" | tr -s ' \n' '  ')
for words in "soltarlos sobre la ventana" "ficheros y carpetas" "abrirlos con Tarvenix"; do
    grep -qF "$words" <<<"$description" || fail "the AppStream description does not say \"$words\""
done

# lintian, pedantic, informational and experimental tags included: none but hardening-no-bindnow,
# kept on purpose (-z now costs instructions before the window appears; see TARVENIX_HARDENING),
# and hardening-no-fortify-functions for the helper programs, built with the same flags but
# calling no C library function whose checked form the compiler needs in its release build.
status=0
verdict=$(lintian --pedantic --display-info --display-experimental --fail-on error "$deb" 2>&1) \
    || status=$?
grep -v '^running with root privileges' <<<"$verdict" || true
((status == 0)) || fail "lintian reports an error"
tags=$(grep -E '^[EWIPXO]: ' <<<"$verdict" | grep -vE ': hardening-no-bindnow( |$)' \
    | grep -vE ': hardening-no-fortify-functions \[usr/libexec/tarvenix/tarvenix-(worker|dialog)\]' \
    || true)
[ -z "$tags" ] || fail "lintian: $tags"

if ((failures)); then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "Package checks passed"
