#!/usr/bin/env bash
# Builds quolen, makes the demo scene when it is missing and starts the
# viewer in it. On a machine without a display it draws the demo scene into
# a PNG file instead (no X server needed) and says how to get the window.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=packages.sh
source "$root/scripts/packages.sh"
"$root/scripts/ensure_packages.sh" "${BUILD_PACKAGES[@]}"

cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUOLEN_TESTS=OFF > /dev/null
cmake --build "$root/build/release" --target quolen make_demo_scene

scene="$root/demo"
if [ ! -f "$scene/sonic/lower.md3" ]; then
    "$root/build/release/make_demo_scene" "$scene"
fi

cd "$scene"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    picture="$scene/quolen.png"
    "$root/build/release/quolen" --output "$picture" > "$scene/quolen.log"
    cat <<TXT
No display here, so quolen drew the demo scene into a picture:
    $picture
(the log is in $scene/quolen.log)

The interactive window needs a display. On a desktop (X11 or Wayland), run
the same command there; it installs what it needs (${BUILD_PACKAGES[*]}):
    scripts/run.sh
From another machine with an X server, over ssh (package xauth here):
    sudo apt-get install xauth
    ssh -X THIS-MACHINE 'cd $root && scripts/run.sh'
More pictures (camera, time, size, turntables): $root/build/release/quolen --help
TXT
    exit 0
fi

exec "$root/build/release/quolen"
