#!/usr/bin/env bash
# Builds the Debian packages of the game and the server from a build tree and checks what
# they declare and hold.
# Usage: debian_packages_build.sh BUILD_DIR
set -euo pipefail
build="$1"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$out" >"$out/cpack.log" 2>&1) || { cat "$out/cpack.log"; fail "cpack"; }
game=$(ls "$out"/tribolan_*.deb) || fail "no game package"
server=$(ls "$out"/tribolan-server_*.deb) || fail "no server package"

depends=$(dpkg-deb -f "$game" Depends)
for lib in libsdl2-2.0-0 libsdl2-ttf-2.0-0 libsdl2-image-2.0-0 libsdl2-mixer-2.0-0 libsqlite3-0 \
           libcurl4 fonts-dejavu-core; do
  grep -q "$lib" <<<"$depends" || fail "the game package does not depend on $lib"
done
dpkg-deb -c "$game" >"$out/game.list"
for f in ./usr/bin/tribolan ./usr/lib/tribolan/tribolan-net.so ./usr/lib/tribolan/tribolan-audio.so \
         ./usr/share/tribolan/patches/patch1.sql \
         ./usr/share/applications/org.tribolan.Tribolan.desktop ./usr/share/metainfo/org.tribolan.Tribolan.metainfo.xml; do
  grep -q " $f\$" "$out/game.list" || fail "the game package lacks $f"
done
if grep -q webkit <<<"$depends"; then fail "the game package depends on WebKitGTK itself"; fi
if webview=$(ls "$out"/tribolan-webview_*.deb 2>/dev/null); then
  dpkg-deb -c "$webview" | grep -q ' ./usr/lib/tribolan/tribolan-webkit.so$' ||
    fail "the web view package lacks its module"
  grep -q 'libwebkit2gtk' <<<"$(dpkg-deb -f "$webview" Depends)" || fail "web view dependencies"
fi
dpkg-deb -c "$server" >"$out/server.list"
grep -q ' ./usr/bin/tribolan-server$' "$out/server.list" || fail "the server package lacks its program"
for lib in libsqlite3-0 fonts-dejavu-core; do
  grep -q "$lib" <<<"$(dpkg-deb -f "$server" Depends)" || fail "the server package does not depend on $lib"
done
echo "Debian packages of the game and the server build"
