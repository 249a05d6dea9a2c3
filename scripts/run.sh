#!/usr/bin/env bash
# Builds quolen, makes the demo scene when it is missing and starts the
# viewer in it.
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

if [ -z "${DISPLAY:-}" ]; then
    cat >&2 <<'TXT'
quolen needs a display and none is set (DISPLAY is empty).
On a machine without one, run it under a virtual X server:
    xvfb-run -a -s "-screen 0 1024x768x24" scripts/run.sh
TXT
    exit 1
fi

cd "$scene"
exec "$root/build/release/quolen"
