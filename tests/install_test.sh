#!/usr/bin/env bash
# cmake --install puts every file in its standard place; the desktop entry and the AppStream
# metainfo pass their validators, the media type of view files is known once the MIME database
# is updated, and the manual page renders without a warning.
# Usage: install_test.sh BUILD_DIR
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null
id=org.veltrano.Veltrano
expected=(bin/veltrano share/applications/$id.desktop share/metainfo/$id.metainfo.xml
          share/mime/packages/$id.xml share/man/man1/veltrano.1.gz)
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
for line in "Icon=$id" "Exec=veltrano %f" "MimeType=application/x-veltrano-view;"; do
    grep -qxF "$line" "$prefix/share/applications/$id.desktop" ||
        { echo "FAIL: the desktop entry lacks the line $line" >&2; exit 1; }
done

# Hints are fine; warnings and errors are not.
output=$(desktop-file-validate "$prefix/share/applications/$id.desktop" 2>&1) || { echo "$output"; exit 1; }
if grep -E "(error|warning):" <<<"$output"; then exit 1; fi
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml"
# The release it names is the project's version.
version=$(sed -nE 's/^CMAKE_PROJECT_VERSION:STATIC=(.*)/\1/p' "$build/CMakeCache.txt")
grep -q "<release version=\"$version\"" "$prefix/share/metainfo/$id.metainfo.xml" ||
    { echo "FAIL: the metainfo does not name release $version" >&2; exit 1; }

# The media type: the definition parses, update-mime-database takes it, and GLib, as file
# managers do, then names *.veltrano by it (and only by the installed definition).
xmllint --noout "$prefix/share/mime/packages/$id.xml"
XDG_DATA_DIRS="$prefix/share" update-mime-database "$prefix/share/mime"
echo '{"format": "veltrano-view", "version": 1}' >"$prefix/x.veltrano"
mimetype() { XDG_DATA_HOME="$prefix/empty" XDG_DATA_DIRS="$1" gio info -a standard::content-type "$prefix/x.veltrano" | sed -n 's/^ *standard::content-type: //p'; }
type=$(mimetype "$prefix/share:/usr/share")
[ "$type" = application/x-veltrano-view ] || { echo "FAIL: x.veltrano is $type" >&2; exit 1; }
type=$(mimetype /usr/share)
[ "$type" != application/x-veltrano-view ] || { echo "FAIL: the type is known without the definition" >&2; exit 1; }

# The manual page renders without a warning, and names the version.
warnings=$(zcat "$prefix/share/man/man1/veltrano.1.gz" | groff -man -Tutf8 -ww -z 2>&1)
[ -z "$warnings" ] || { echo "FAIL: the manual page: $warnings" >&2; exit 1; }
MANWIDTH=80 man -l "$prefix/share/man/man1/veltrano.1.gz" 2>/dev/null | grep -q "^Veltrano $version " ||
    { echo "FAIL: the manual page does not name version $version" >&2; exit 1; }
echo "installed and valid: ${#expected[@]} files"
