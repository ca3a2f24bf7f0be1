#!/bin/sh
# Builds the Debian package from a build folder and holds it to lintian (no
# errors, no warnings) and its AppStream file to appstreamcli --pedantic; the
# game, its three tools and their manual pages are in it where Debian puts a
# game's. Skipped (77) where lintian is missing; scripts/bootstrap installs it.
#   debian_package.sh BUILD_DIR SOURCE_DIR
set -eu
build="$1"
source="$2"
command -v lintian >/dev/null 2>&1 || { echo "lintian not installed (scripts/bootstrap installs it): skipped"; exit 77; }
work="$(mktemp -d "${TMPDIR:-/tmp}/velmarch-deb-XXXXXX")"
trap 'rm -rf "$work"' EXIT

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1 || {
    echo "cpack failed:"; cat "$work/cpack.log"; exit 1; }
deb="$(ls "$work"/velmarch_*.deb)"
dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./|/|' >"$work/files"
for f in /usr/games/velmarch /usr/games/velmarch-check /usr/games/velmarch-sim /usr/games/velmarch-pack \
         /usr/share/man/man6/velmarch.6.gz /usr/share/man/man6/velmarch-check.6.gz \
         /usr/share/man/man6/velmarch-sim.6.gz /usr/share/man/man6/velmarch-pack.6.gz \
         /usr/share/doc/velmarch/copyright /usr/share/doc/velmarch/changelog.gz \
         /usr/share/applications/org.velmarch.Velmarch.desktop /usr/share/metainfo/org.velmarch.Velmarch.metainfo.xml \
         /usr/share/velmarch/Resources/ini/mapscene/layer.xml; do
    grep -qx "$f" "$work/files" || { echo "not in the package: $f"; exit 1; }
done

# Root is warned against, not refused; the warning is no finding.
lintian --pedantic --info --fail-on error,warning "$deb" 2>&1 | grep -v "running with root privileges" \
    | tee "$work/lintian.txt" || true
if grep -q "^[EW]: " "$work/lintian.txt"; then echo "lintian found errors or warnings"; exit 1; fi

if command -v appstreamcli >/dev/null 2>&1; then
    appstreamcli validate --pedantic --no-net "$source/dist/org.velmarch.Velmarch.metainfo.xml" || {
        echo "appstreamcli refused the metainfo"; exit 1; }
fi
echo "package $(basename "$deb") passes lintian"
