#!/usr/bin/env bash
# scripts/host-calls-check fails on each host call planted in the toolkit, one at a time,
# whatever header brings it in, and passes the calls that go through the platform layer or
# stay within the runtime's pure functions. Each plant is compiled as a file of src/fido/
# would be, with the build's include directories, and checked with the built libraries; one
# is added to the platform layer's own library, where only the host's folder may call the
# host.
#
#   host_calls_check_test.sh CHECK BUILD_DIR CXX [NM]
#
# With MinGW-w64's compiler and nm (scripts/windows-check) <windows.h> compiles and its call is
# caught in the object; elsewhere <windows.h> does not compile, and the plant cannot get in.
set -u
check=$1
build=$2
cxx=$3
export NM=${4:-nm}
ar=${NM%nm}ar
scratch=$(mktemp -d "${TMPDIR:-/tmp}/host-calls-check.XXXXXX")
trap 'rm -rf -- "$scratch"' EXIT
includes=()
for layer in "$build"/layers/*; do
    includes+=(-I "$layer")
done
failures=0

# tell EXPECTED GOT WHAT: a case that did not go as expected is counted, with its logs.
tell() {
    if [ "$2" != "$1" ]; then
        echo "expected the check to have $1, got $2: $3" >&2
        cat "$scratch/compile.log" "$scratch/check.log" >&2
        failures=$((failures + 1))
    fi
}

# expect refused|passed HEADERS CODE
expect() {
    local outcome=$1 headers=$2 code=$3 got
    printf '%s\n#include "fido/fido_address.h"\nnamespace fido {\nvoid planted() {\n%s\n}\n}\n' \
        "$headers" "$code" >"$scratch/planted.cpp"
    if ! "$cxx" -std=c++17 -O2 "${includes[@]}" -c "$scratch/planted.cpp" -o "$scratch/planted.o" \
        >"$scratch/compile.log" 2>&1; then
        got=uncompiled
    elif "$check" "$build" "$scratch/planted.o" >"$scratch/check.log" 2>&1; then
        got=passed
    else
        got=refused
    fi
    if [ "$got" = uncompiled ] && [ "$outcome" = refused ] && [[ "$headers" == *windows.h* ]] &&
        [[ "$cxx" != *mingw* ]]; then
        return
    fi
    tell "$outcome" "$got" "$headers $code"
}

expect refused '#include <windows.h>' 'static volatile unsigned long ticks = GetTickCount(); (void)ticks;'
expect refused '#include <random>' 'std::random_device device; static volatile unsigned drawn = device(); (void)drawn;'
expect refused '#include <chrono>' 'static volatile long long now = std::chrono::system_clock::now().time_since_epoch().count(); (void)now;'
expect refused '#include <cstdio>' 'std::FILE* file = std::fopen("x", "r"); (void)file;'
expect refused '#include <cstdio>' 'std::fprintf(stdout, "x");'
expect refused '#include <cstdlib>' 'static volatile const char* home = std::getenv("HOME"); (void)home;'
expect refused '#include <iostream>' 'std::cout << "x";'
expect passed '#include "platform/console.h"' 'platform::consoleLine("x");'
expect passed '#include <cstdio>' 'char text[8]; std::snprintf(text, sizeof text, "%d", 1);'
expect passed '#include <string>' 'static std::string text; text += "x";'

# expectInPlatform refused|passed HEADERS CODE: the plant as a shared file of the platform
# layer, in a copy of the build's tree whose platform library holds it.
expectInPlatform() {
    local outcome=$1 headers=$2 code=$3 got tree=$scratch/tree
    rm -rf "$tree"
    mkdir -p "$tree/src/platform"
    for entry in "$build"/src/*; do
        [ "$(basename "$entry")" = platform ] || ln -s "$(cd "$entry" && pwd)" "$tree/src/"
    done
    printf '%s\nnamespace platform {\nvoid planted() {\n%s\n}\n}\n' "$headers" "$code" \
        >"$scratch/shared.cpp"
    find "$build/src/platform" -name '*.a' -exec cp {} "$tree/src/platform/" \;
    if ! "$cxx" -std=c++17 -O2 "${includes[@]}" -c "$scratch/shared.cpp" -o "$scratch/shared.o" \
        >"$scratch/compile.log" 2>&1 ||
        ! "$ar" q "$tree"/src/platform/libtalven_platform.a "$scratch/shared.o" \
            >>"$scratch/compile.log" 2>&1; then
        got=uncompiled
    elif "$check" "$tree" >"$scratch/check.log" 2>&1; then
        got=passed
    else
        got=refused
    fi
    tell "$outcome" "$got" "in the platform layer: $code"
}

expectInPlatform refused '#include <cstdlib>' 'static volatile const char* home = std::getenv("HOME"); (void)home;'
expectInPlatform passed '#include "platform/os.h"' 'static volatile long long now = platform::os().now(); (void)now;'

if [ "$failures" -gt 0 ]; then
    echo "$failures cases failed" >&2
    exit 1
fi
echo "host-calls-check: every case as expected"
