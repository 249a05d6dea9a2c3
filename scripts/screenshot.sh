#!/usr/bin/env bash
# Takes the README's screenshot: builds the viewer and the demo scene maker,
# writes the demo scene into a temporary folder, runs the viewer there under
# a virtual X display, waits for the figure to animate, saves a picture of
# the viewer's window and closes the viewer with Escape.
#
# usage: scripts/screenshot.sh <out.png> [build-dir]   (default build/release)
# e.g.:  scripts/screenshot.sh docs/screenshot.png
set -euo pipefail

if [ $# -lt 1 ]; then
    echo "usage: $0 <out.png> [build-dir]" >&2
    exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "$1")
build=$(realpath -m "${2:-$root/build/release}")
settle_seconds=${SCREENSHOT_WAIT:-3}

if [ -f "$root/scripts/packages.sh" ] && [ -x "$root/scripts/ensure_packages.sh" ]; then
    # shellcheck source=packages.sh
    source "$root/scripts/packages.sh"
    "$root/scripts/ensure_packages.sh" "${BUILD_PACKAGES[@]}" xvfb xauth xdotool imagemagick
fi
for tool in cmake ninja xvfb-run xdotool import; do
    command -v "$tool" > /dev/null || { echo "$0: $tool is missing" >&2; exit 1; }
done

if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUOLEN_TESTS=OFF > /dev/null
fi
cmake --build "$build" --target quolen make_demo_scene -- -j2 > /dev/null

scene=$(mktemp -d)
trap 'rm -rf "$scene"' EXIT
"$build/make_demo_scene" "$scene" > /dev/null

mkdir -p "$(dirname "$out")"
rm -f "$out"
(
    cd "$scene"
    export QUOLEN_BIN="$build/quolen" QUOLEN_SHOT="$out" QUOLEN_WAIT="$settle_seconds"
    # The inner script reads its settings from the environment.
    # shellcheck disable=SC2016
    xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
        "$QUOLEN_BIN" > viewer.log 2>&1 &
        viewer=$!
        window=""
        for _ in $(seq 50); do
            window=$(xdotool search --name "fps - " 2> /dev/null | head -1 || true)
            [ -n "$window" ] && break
            sleep 0.2
        done
        if [ -z "$window" ]; then
            echo "screenshot: the viewer window did not appear" >&2
            kill "$viewer" 2> /dev/null || true
            exit 1
        fi
        sleep "$QUOLEN_WAIT"
        import -window "$window" "$QUOLEN_SHOT"
        # The viewer polls the key state once a frame, so Escape is held
        # down long enough for a frame to see it.
        xdotool windowfocus "$window" 2> /dev/null || true
        xdotool keydown Escape
        sleep 0.3
        xdotool keyup Escape
        for _ in $(seq 25); do
            kill -0 "$viewer" 2> /dev/null || break
            sleep 0.2
        done
        if kill -0 "$viewer" 2> /dev/null; then
            echo "screenshot: the viewer did not quit on Escape" >&2
            kill "$viewer"
        fi
        wait "$viewer" || true
    '
) || { cat "$scene/viewer.log" >&2 || true; exit 1; }

[ -s "$out" ] || { echo "$0: no screenshot taken" >&2; exit 1; }
echo "$out"
