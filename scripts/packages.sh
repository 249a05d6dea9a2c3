# The Debian packages quolen needs, sourced by the run and test scripts.
# shellcheck shell=bash
BUILD_PACKAGES=(cmake ninja-build g++ pkg-config libsdl2-dev libgl1-mesa-dev libglu1-mesa-dev libgl1-mesa-dri
                libphysfs-dev libstb-dev)
TEST_PACKAGES=(libgtest-dev clang libclang-rt-14-dev xvfb xauth xdotool x11-utils imagemagick python3 unzip
               openarena-data)
