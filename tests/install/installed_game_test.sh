#!/usr/bin/env bash
# An installed lumo draws the menu from its own prefix: install into a temporary prefix, move
# the prefix elsewhere, hide the source and build trees where the system allows it, and the
# installed lumo's menu must match the build tree's, pixel for pixel.
#   installed_game_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build="$1"
source="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

cmake --install "$build" --prefix "$work/prefix" >/dev/null
mv "$work/prefix" "$work/moved"
for f in games/lumo games/lumo-script share/lumo/lumo-java.jar share/lumo/res/gameui/elements.plist \
         share/applications/lumo.desktop share/icons/hicolor/256x256/apps/lumo.png share/man/man6/lumo.6.gz \
         share/man/man6/lumo-script.6.gz share/doc/lumo/runner.md share/doc/lumo/copyright \
         share/doc/lumo/changelog.gz share/metainfo/org.lumopuzzle.lumo.metainfo.xml; do
  [ -e "$work/moved/$f" ] || { echo "not installed: $f"; exit 1; }
done
# The JDK class archive goes with the machine's libraries, multiarch or not.
compgen -G "$work/moved/lib*/lumo/lumo-jdk.jsa" >/dev/null || compgen -G "$work/moved/lib/*/lumo/lumo-jdk.jsa" >/dev/null ||
  { echo "not installed: <libdir>/lumo/lumo-jdk.jsa"; exit 1; }

"$build/host/desktop/lumo" --settings "$work/built.lumo" --screenshot "$work/built.png" --frames 30 2>/dev/null

shoot_installed() {
  "$work/moved/games/lumo" --verbose --settings "$work/installed.lumo" --screenshot "$work/installed.png" \
    --frames 30 2>"$work/log"
}
# Mounting over the trees needs a private mount namespace; without one, the log line that
# names the assets' directory shows where the art came from.
if unshare --user --map-root-user --mount true 2>/dev/null; then
  export -f shoot_installed
  export work
  unshare --user --map-root-user --mount bash -c \
    "mount -t tmpfs none '$source' && { [ -d '$build' ] && mount -t tmpfs none '$build' || true; } && shoot_installed"
  echo "source and build trees hidden"
else
  shoot_installed
fi
grep -q "assets: $work/moved/share/lumo\$" "$work/log" || { echo "assets not found in the prefix:"; cat "$work/log"; exit 1; }
cmp -s "$work/built.png" "$work/installed.png" || { echo "the installed lumo drew another menu"; exit 1; }
echo "installed menu matches the build tree's"
