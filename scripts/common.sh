# Shared by the Quick start scripts: find or install the build tools, then configure and build.
# Sourced, not run. Honours BUILD_DIR (default: build) and extra CMake flags in CMAKE_FLAGS.

TALVEN_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${BUILD_DIR:-$TALVEN_ROOT/build}

talven_missing_packages() {
    local missing=()
    command -v cmake >/dev/null 2>&1 || missing+=(cmake)
    command -v c++ >/dev/null 2>&1 || command -v g++ >/dev/null 2>&1 || missing+=(g++)
    [ -f /usr/include/gtest/gtest.h ] || [ -f /usr/local/include/gtest/gtest.h ] || missing+=(libgtest-dev)
    [ -f /usr/include/libdeflate.h ] || [ -f /usr/local/include/libdeflate.h ] || missing+=(libdeflate-dev)
    echo "${missing[@]}"
}

# The peers the interoperability tests (tests/peer/) talk to: crashmail, the tosser, and binkd,
# the mailer, which lives in /usr/sbin, a folder not every PATH holds.
talven_missing_peers() {
    local missing=()
    command -v crashmail >/dev/null 2>&1 || missing+=(crashmail)
    command -v binkd >/dev/null 2>&1 || [ -x /usr/sbin/binkd ] || [ -x /sbin/binkd ] ||
        missing+=(binkd)
    echo "${missing[@]}"
}

talven_can_install() { [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; }

# apt-get with the package lists read once a script, waiting up to five minutes for another
# apt-get or dpkg that holds the lock rather than failing at once.
TALVEN_APT_UPDATED=0
talven_apt_get() {
    local wait=(-o DPkg::Lock::Timeout=300)
    if [ "$TALVEN_APT_UPDATED" = 0 ]; then
        apt-get "${wait[@]}" update -qq || return 1
        TALVEN_APT_UPDATED=1
    fi
    DEBIAN_FRONTEND=noninteractive apt-get "${wait[@]}" -y -qq "$@" >/dev/null
}

talven_ensure_tools() {
    local missing
    missing=$(talven_missing_packages)
    [ -z "$missing" ] && return 0
    if talven_can_install; then
        echo "Installing build tools: $missing"
        talven_apt_get install $missing || {
            echo "apt-get could not install: $missing" >&2
            exit 1
        }
    else
        echo "Missing build tools. Install them with:" >&2
        echo "  sudo apt-get install $missing" >&2
        exit 1
    fi
}

# Installs crashmail and binkd where it can, so that every test runs; elsewhere names the line
# to type and the tests that skip themselves without them.
talven_ensure_peers() {
    local missing
    missing=$(talven_missing_peers)
    [ -z "$missing" ] && return 0
    if talven_can_install; then
        echo "Installing the peers of the interoperability tests: $missing"
        talven_apt_get install --no-install-recommends $missing && return 0
        echo "apt-get could not install: $missing" >&2
    fi
    echo "Not installed: $missing. The tests in tests/peer/ that need it skip themselves" \
        "(the mail chain through crashmail and binkd, the outbound sent by binkd, crashmail's" \
        "packets); ctest lists them as skipped. To run them:" >&2
    echo "  sudo apt-get install $missing" >&2
}

talven_build() {
    local generator=()
    command -v ninja >/dev/null 2>&1 && [ ! -f "$BUILD_DIR/Makefile" ] && generator=(-G Ninja)
    # The configure step says nothing unless it fails; then all it said is shown.
    local configured
    if ! configured=$(cmake -S "$TALVEN_ROOT" -B "$BUILD_DIR" "${generator[@]}" ${CMAKE_FLAGS:-} 2>&1); then
        echo "$configured" >&2
        echo "cmake could not configure $BUILD_DIR" >&2
        exit 1
    fi
    cmake --build "$BUILD_DIR" -j "$(nproc 2>/dev/null || echo 2)" "$@" || {
        echo "the build in $BUILD_DIR failed" >&2
        exit 1
    }
}
