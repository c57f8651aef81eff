#!/usr/bin/env bash
# Installs the game and the server from a build tree into a temporary prefix and starts
# them from there: the installed game must find its assets and patches under share/.
# Usage: installed_game_starts.sh BUILD_DIR
set -euo pipefail
build="$1"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix/usr" --component game >/dev/null
cmake --install "$build" --prefix "$prefix/usr" --component server >/dev/null

for f in bin/tribolan lib/tribolan/tribolan-net.so lib/tribolan/tribolan-audio.so \
         share/tribolan/assets/layouts/style.json share/tribolan/patches/patch1.sql \
         share/tribolan/assets/sounds/BgHome.ogg share/tribolan/assets/sounds/CREDITS.txt \
         share/applications/org.tribolan.Tribolan.desktop share/icons/hicolor/scalable/apps/tribolan.svg \
         share/icons/hicolor/256x256/apps/tribolan.png share/metainfo/org.tribolan.Tribolan.metainfo.xml \
         bin/tribolan-server share/tribolan-server/content/categories.json; do
  [ -e "$prefix/usr/$f" ] || fail "$f was not installed"
done
# The sound mixer's libraries are the module's, loaded at the first sound, not the program's.
if readelf -d "$prefix/usr/bin/tribolan" | grep -q 'NEEDED.*libSDL2_mixer'; then
  fail "the installed program loads SDL2_mixer at start-up"
fi
readelf -d "$prefix/usr/lib/tribolan/tribolan-audio.so" | grep -q 'NEEDED.*libSDL2_mixer' ||
  fail "the installed sound module does not bring SDL2_mixer"
file "$prefix/usr/share/icons/hicolor/256x256/apps/tribolan.png" | grep -q '256 x 256' ||
  fail "the PNG icon is not 256 x 256"

if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$prefix/usr/share/metainfo/org.tribolan.Tribolan.metainfo.xml" \
    >/dev/null || fail "the AppStream metadata does not validate"
fi

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
# Run from elsewhere, so nothing is found through the build tree or the working folder.
cd "$prefix"
"$prefix/usr/bin/tribolan" --headless --check-layouts >/dev/null || fail "installed layouts"
"$prefix/usr/bin/tribolan" --headless --data-dir "$prefix/data" --server http://127.0.0.1:9/tribolan \
  --after-ms 1500 >"$prefix/run.log" 2>&1 || fail "the installed game did not run"
# Its first request loads the network module from lib/tribolan.
if grep -q "cannot load tribolan-net.so" "$prefix/run.log"; then fail "the network module did not load"; fi
grep -q "CategoriesEnabled" "$prefix/run.log" || fail "the installed game made no request"
# The network's libraries come with the module, not at start-up.
if readelf -d "$prefix/usr/bin/tribolan" | grep -qE "NEEDED.*lib(curl|cpp-httplib)"; then
  fail "the program itself loads the network libraries at start-up"
fi
[ -s "$prefix/data/norvessa.db" ] || fail "the installed game made no database (patches not found)"
"$prefix/usr/bin/tribolan-server" --help | grep -q -- '--content' || fail "installed server"
"$prefix/usr/bin/tribolan-server" --check-content "$prefix/usr/share/tribolan-server/content" \
  --layouts "$prefix/usr/share/tribolan/assets/layouts" >/dev/null ||
  fail "the installed server's check does not pass its installed sample content"
echo "installed game and server start"
