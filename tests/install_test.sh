#!/usr/bin/env bash
# cmake --install puts every file in its standard place, and the desktop entry and the
# AppStream metainfo pass their validators.
# Usage: install_test.sh BUILD_DIR
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null
id=org.veltrano.Veltrano
expected=(bin/veltrano share/applications/$id.desktop share/metainfo/$id.metainfo.xml)
for size in 16 32 64 128 256; do
    expected+=("share/icons/hicolor/${size}x${size}/apps/$id.png")
done
for file in "${expected[@]}"; do
    [ -f "$prefix/$file" ] || { echo "FAIL: $file was not installed" >&2; exit 1; }
done
[ -x "$prefix/bin/veltrano" ] || { echo "FAIL: the program is not executable" >&2; exit 1; }
for size in 16 32 64 128 256; do
    actual=$(identify -format '%wx%h' "$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png")
    [ "$actual" = "${size}x${size}" ] || { echo "FAIL: the ${size}px icon is $actual" >&2; exit 1; }
done
grep -qx "Icon=$id" "$prefix/share/applications/$id.desktop"
grep -qx "Exec=veltrano" "$prefix/share/applications/$id.desktop"

# Hints are fine; warnings and errors are not.
output=$(desktop-file-validate "$prefix/share/applications/$id.desktop" 2>&1) || { echo "$output"; exit 1; }
if grep -E "(error|warning):" <<<"$output"; then exit 1; fi
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml"
# The release it names is the project's version.
version=$(sed -nE 's/^CMAKE_PROJECT_VERSION:STATIC=(.*)/\1/p' "$build/CMakeCache.txt")
grep -q "<release version=\"$version\"" "$prefix/share/metainfo/$id.metainfo.xml" ||
    { echo "FAIL: the metainfo does not name release $version" >&2; exit 1; }
echo "installed and valid: ${#expected[@]} files"
