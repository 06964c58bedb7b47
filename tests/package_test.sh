#!/usr/bin/env bash
# cpack builds a Debian package with the program's dependencies, its media type and its manual
# page; unpacked into a temporary root, its program names its version and starts under a
# virtual X server: the splash, the main window, and the exit dot ending it with code 0.
# Usage: package_test.sh BUILD_DIR
source "$(dirname "$0")/xsession.sh"
build=$1
work=$(mktemp -d)
trap 'cleanup; rm -rf "$work"' EXIT

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" >/dev/null)
package=$(ls "$work"/veltrano_*_amd64.deb)
depends=$(dpkg-deb -f "$package" Depends)
echo "Depends: $depends"
for needed in libqt6widgets6 libqt6gui6 libqt6core6 libopengl0 "libglu1-mesa | libglu1" libgl1-mesa-dri; do
    grep -qF "$needed" <<<"$depends" || fail "the package does not depend on $needed"
done
contents=$(dpkg-deb -c "$package")
grep -qF "./usr/bin/veltrano" <<<"$contents" || fail "no program in the package"
grep -qF "./usr/share/applications/org.veltrano.Veltrano.desktop" <<<"$contents" || fail "no desktop entry"
grep -qF "./usr/share/metainfo/org.veltrano.Veltrano.metainfo.xml" <<<"$contents" || fail "no metainfo"
grep -qF "./usr/share/mime/packages/org.veltrano.Veltrano.xml" <<<"$contents" || fail "no media type"
grep -qF "./usr/share/man/man1/veltrano.1.gz" <<<"$contents" || fail "no manual page"
# The MIME database itself is built on the target by shared-mime-info's trigger.
! grep -E "\./usr/share/mime/[^p]" <<<"$contents" || fail "the package carries a generated MIME database"

dpkg -x "$package" "$work/root"
version=$(dpkg-deb -f "$package" Version)
[ "$("$work/root/usr/bin/veltrano" --version)" = "veltrano $version" ] ||
    fail "the installed program does not print version $version"
start_xvfb 1024x768
"$work/root/usr/bin/veltrano" &
program=$!
x_cleanup+=($program)
sleep 2
kill -0 "$program" 2>/dev/null || fail "the installed program did not start"
[ "$(pixel $((screen_w / 2)) $((screen_h / 2)))" != "0,0,0" ] || fail "no splash in the middle of the screen"
click $((screen_w / 2)) $((screen_h / 2))  # closes the splash
sleep 2.5
read -r exit_x exit_y < <(middle "$build/tools/panelplace" lblExit)
[ "$(pixel "$exit_x" "$exit_y")" != "0,0,0" ] || fail "no main window after the splash"
click "$exit_x" "$exit_y"
ends_with_zero "$program"
echo "package installs and starts: $(basename "$package")"
