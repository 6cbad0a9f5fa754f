#!/usr/bin/env bash
# scripts/host-calls-check fails on each way a file outside the platform layer could write to
# the standard streams or reach the host by itself, and passes the writes that go through the
# platform layer.
#
#   host_calls_check_test.sh PATH-OF-host-calls-check
set -u
check=$1
scratch=$(mktemp -d "${TMPDIR:-/tmp}/host-calls-check.XXXXXX")
trap 'rm -rf -- "$scratch"' EXIT
failures=0

expect() {
    local outcome=$1 line=$2
    printf '#include <string>\nvoid f() {\n    %s\n}\n' "$line" >"$scratch/step.cpp"
    if "$check" "$scratch/step.cpp" >/dev/null 2>&1; then
        got=pass
    else
        got=fail
    fi
    if [ "$got" != "$outcome" ]; then
        echo "expected the check to $outcome on: $line" >&2
        failures=$((failures + 1))
    fi
}

expect fail 'std::printf("%d\n", 1);'
expect fail 'printf("x");'
expect fail 'std::puts("x");'
expect fail 'std::fputs("x", stdout);'
expect fail 'std::fwrite(bytes, 1, 3, stderr);'
expect fail 'std::fprintf(stderr, "x");'
expect fail 'std::cout << "x";'
expect fail 'std::cerr << "x";'
expect fail 'const char* home = std::getenv("HOME");'
expect fail 'std::ofstream out("x");'
expect pass 'platform::consoleLine("x");'
expect pass 'std::snprintf(text, sizeof text, "%d", 1);'
expect pass '// std::printf in a comment is no call'

if [ "$failures" -gt 0 ]; then
    echo "$failures cases failed" >&2
    exit 1
fi
echo "host-calls-check: every case as expected"
