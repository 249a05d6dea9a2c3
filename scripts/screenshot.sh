#!/usr/bin/env bash
# Makes the README's screenshot: builds the viewer and the demo scene maker,
# writes the demo scene into a temporary folder and draws it with the
# viewer's picture mode (no display needed; the same frame a window shows).
#
# usage: scripts/screenshot.sh <out.png> [build-dir] [quolen picture options]
#        (build-dir defaults to build/release)
# e.g.:  scripts/screenshot.sh docs/screenshot.png
#        scripts/screenshot.sh shot.png build/release --time 0.4 --yaw 30
set -euo pipefail

if [ $# -lt 1 ]; then
    echo "usage: $0 <out.png> [build-dir] [quolen picture options]" >&2
    exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "$1")
build=$(realpath -m "${2:-$root/build/release}")
shift $(( $# >= 2 ? 2 : 1 ))

if [ -f "$root/scripts/packages.sh" ] && [ -x "$root/scripts/ensure_packages.sh" ]; then
    # shellcheck source=packages.sh
    source "$root/scripts/packages.sh"
    "$root/scripts/ensure_packages.sh" "${BUILD_PACKAGES[@]}"
fi

if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUOLEN_TESTS=OFF > /dev/null
fi
cmake --build "$build" --target quolen make_demo_scene -- -j2 > /dev/null

scene=$(mktemp -d)
trap 'rm -rf "$scene"' EXIT
"$build/make_demo_scene" "$scene" > /dev/null

mkdir -p "$(dirname "$out")"
rm -f "$out"
# The animation clock at 0.4 s: the legs in mid-stride.
if ! (cd "$scene" && "$build/quolen" --output "$out" --time 0.4 "$@" > quolen.log); then
    cat "$scene/quolen.log" >&2 || true
    exit 1
fi
[ -s "$out" ] || { echo "$0: no screenshot written" >&2; exit 1; }
echo "$out"
