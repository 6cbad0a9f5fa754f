# The last part of scripts/demo, sourced by it: the files of the scratch C:\OUTBOX go to a
# second node through binkd, in the outbound mode. Node A (2:250/100) is this system: talven
# writes its packet and flow file for node B (2:250/1) into A's outbound, `binkd -p` on A calls
# B once, and B, a `binkd -s` listening on 127.0.0.1, takes them into its inbound. Needs
# SCRATCH, TALVEN, TALVEN_MSG, heading and fail from scripts/demo, which calls
# demo_stop_server as it ends.

demo_binkd_program() {
    command -v binkd 2>/dev/null || { [ -x /usr/sbin/binkd ] && echo /usr/sbin/binkd; } ||
        { [ -x /sbin/binkd ] && echo /sbin/binkd; } || true
}

# A port of 127.0.0.1 that nothing answers on now.
demo_free_port() {
    local port
    for _ in $(seq 1 50); do
        port=$((20000 + RANDOM % 40000))
        (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null || { echo "$port"; return 0; }
    done
    return 1
}

# One node's binkd.cfg: its address, its folders under DIR, its one link.
demo_binkd_config() {
    local dir=$1 address=$2 link=$3 where=$4 port=${5:-}
    {
        echo "domain fidonet $dir/outb 2"
        echo "address $address@fidonet"
        echo "sysname \"Demo node $address\""
        echo "sysop \"Demo\""
        echo "location \"127.0.0.1\""
        echo "nodeinfo 115200,TCP,BINKP"
        echo "log $dir/binkd.log"
        echo "loglevel 4"
        echo "conlog 0"
        echo "inbound $dir/inbound"
        echo "inbound-nonsecure $dir/inbound-nonsecure"
        echo "temp-inbound $dir/temp-inbound"
        if [ -n "$port" ]; then
            echo "iport $port"
            echo "listen 127.0.0.1"
            echo "pid-file $dir/binkd.pid"
        fi
        echo "node $link@fidonet $where DemoPassword"
    } >"$dir/binkd.cfg"
    mkdir -p "$dir/outb" "$dir/inbound" "$dir/inbound-nonsecure" "$dir/temp-inbound"
}

demo_wait_for_port() {
    local port=$1
    for _ in $(seq 1 100); do
        (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && return 0
        sleep 0.1
    done
    return 1
}

DEMO_BINKD_SERVER=""
demo_stop_server() {
    [ -n "$DEMO_BINKD_SERVER" ] || return 0
    kill "$DEMO_BINKD_SERVER" 2>/dev/null || true
    wait "$DEMO_BINKD_SERVER" 2>/dev/null || true
    DEMO_BINKD_SERVER=""
}

demo_binkd() {
    heading "Sending to a second node with binkd, in the outbound mode"
    local binkd
    binkd=$(demo_binkd_program)
    if [ -z "$binkd" ] && talven_can_install; then
        echo "Installing binkd for this part"
        talven_apt_get install --no-install-recommends binkd || true
        binkd=$(demo_binkd_program)
    fi
    if [ -z "$binkd" ]; then
        echo "binkd is not installed, so this part is left out. To see the files travel to a"
        echo "second node on 127.0.0.1, install it and run the demo again:"
        echo "  sudo apt-get install binkd"
        return 0
    fi

    local a=$SCRATCH/node-a b=$SCRATCH/node-b port
    port=$(demo_free_port) || fail "no free port on 127.0.0.1"
    mkdir -p "$a" "$b"
    demo_binkd_config "$a" 2:250/100 2:250/1 "127.0.0.1:$port"
    demo_binkd_config "$b" 2:250/1 2:250/100 - "$port"
    cat >"$a/talven.cnf" <<EOF
LOG_FILE       = $a/talven.log
SCAN_DIR       = $SCRATCH/outbox/
FROM_ADDRESS   = 2:250/100
FROM_USER_NAME = File Robot
TO_ADDRESS     = 2:250/1
TO_USER_NAME   = Sysop
PRIORITY       = CRASH
LETTER_FILE    = $SCRATCH/talven.msg
OUTBOUND_DIR   = $a/outb/
EOF
    echo "Node A, 2:250/100, is this system; node B, 2:250/1, listens on 127.0.0.1:$port."
    echo "A's talven.cnf (host paths, the files of C:\\OUTBOX again, with a log of its own):"
    sed 's/^/    /' "$a/talven.cnf"

    echo
    echo "\$ talven --quiet $a/talven.cnf"
    local status=0
    (cd "$a" && "$TALVEN" --quiet "$a/talven.cnf") || status=$?
    echo "(exit status $status)"
    [ "$status" = 0 ] || fail "talven ended with exit status $status in the outbound mode"

    heading "What waits in A's outbound, as talven-msg --outbound shows it"
    "$TALVEN_MSG" --outbound "$a/outb"

    "$binkd" -s "$b/binkd.cfg" >"$b/console.log" 2>&1 &
    DEMO_BINKD_SERVER=$!
    demo_wait_for_port "$port" || fail "binkd on B did not listen on 127.0.0.1:$port"
    heading "binkd on A calls B once (binkd -p)"
    (cd "$a" && "$binkd" -p "$a/binkd.cfg") || fail "binkd -p on A ended with status $?"
    demo_stop_server
    grep -E 'sent:|rcvd:|done' "$a/binkd.log" | sed 's/^/    /' || true

    heading "What arrived in B's inbound"
    (cd "$b/inbound" && ls -l)
    local name arrived=0
    for file in "$SCRATCH"/outbox/*; do
        name=$(basename "$file")
        cmp -s "$file" "$b/inbound/$name" || fail "$name did not arrive at B byte-identical"
        arrived=$((arrived + 1))
    done
    echo "Each of the $arrived files of C:\\OUTBOX arrived at B byte-identical (cmp)."
    local packet
    packet=$(ls "$b/inbound"/*.pkt 2>/dev/null | head -n 1)
    [ -n "$packet" ] || fail "no packet arrived at B"
    heading "The packet that came with them, as talven-msg --packet shows it in B's inbound"
    (cd "$b/inbound" && "$TALVEN_MSG" --packet "$(basename "$packet")")
}
