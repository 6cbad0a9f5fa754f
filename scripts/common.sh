# Shared by the Quick start scripts: find or install the build tools, then configure and build.
# Sourced, not run. Honours BUILD_DIR (default: build) and extra CMake flags in CMAKE_FLAGS.

TALVEN_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${BUILD_DIR:-$TALVEN_ROOT/build}

talven_missing_packages() {
    local missing=()
    command -v cmake >/dev/null 2>&1 || missing+=(cmake)
    command -v c++ >/dev/null 2>&1 || command -v g++ >/dev/null 2>&1 || missing+=(g++)
    [ -f /usr/include/gtest/gtest.h ] || [ -f /usr/local/include/gtest/gtest.h ] || missing+=(libgtest-dev)
    echo "${missing[@]}"
}

talven_ensure_tools() {
    local missing
    missing=$(talven_missing_packages)
    [ -z "$missing" ] && return 0
    if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
        echo "Installing build tools: $missing"
        apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing >/dev/null || {
            echo "apt-get could not install: $missing" >&2
            exit 1
        }
    else
        echo "Missing build tools. Install them with:" >&2
        echo "  sudo apt-get install $missing" >&2
        exit 1
    fi
}

talven_build() {
    local generator=()
    command -v ninja >/dev/null 2>&1 && [ ! -f "$BUILD_DIR/Makefile" ] && generator=(-G Ninja)
    cmake -S "$TALVEN_ROOT" -B "$BUILD_DIR" "${generator[@]}" ${CMAKE_FLAGS:-} >/dev/null || exit 1
    cmake --build "$BUILD_DIR" -j "$(nproc 2>/dev/null || echo 2)" "$@" || exit 1
}
