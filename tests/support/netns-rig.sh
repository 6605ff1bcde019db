#!/usr/bin/env bash
# Two hosts joined by a cable, for sends that cross a real link: a client and
# a server network namespace joined by a veth pair, with addresses that exist
# only inside them, host names from the client's own hosts file, and faults
# on the link made by the server's firewall (nftables), as an administrator's
# rules or a failing host would make them.
#
#   netns-rig.sh [--in-client] COMMAND [ARGS...]
#                                    makes the rig, runs COMMAND (in this network
#                                    namespace, or with --in-client in the client's,
#                                    where an X display it starts is the rig's
#                                    alone), removes the rig; COMMAND's status
#   netns-rig.sh fault NAME [PORT]   from COMMAND: the link's faults become NAME's,
#                                    on PORT (default RIG_PORT)
#   netns-rig.sh dropped             from COMMAND: packets the faults have stopped
#
# COMMAND finds the rig in its environment: RIG (this script), RIG_CLIENT and
# RIG_SERVER (the namespaces: `ip netns exec "$RIG_CLIENT" PROGRAM`), RIG_PORT
# (a port for the faults to act on; a test that takes a new port per case
# keeps what a case left on the link, retransmissions of a sender gone, out
# of the next case's counts), RIG_FIRST and RIG_SECOND (the server's two
# addresses), RIG_ONE (a name for the first alone), RIG_PAIR (a name for the
# first, then the second). Inside the client, DNS goes to its own loopback,
# where nothing answers, so no lookup leaves the rig.
#
# Faults (each replaces the one before):
#   none                    the link as it is
#   drop-data               every segment with data for the port is dropped
#   reset-data              every segment with data is answered with a reset
#   lose-first-data         the first segment with data of each connection is
#                           dropped once; its retransmission passes
#   silent-after-handshake  after the handshake, the server's host neither
#                           takes nor sends anything on the port
#   refuse-first            a connection to the first address is refused (reset)
#   silent-first            a connection to the first address gets no answer
#
# Every name carries this run's id, so two runs on one machine never meet.
# Exits 77 (and says why) where the rig cannot be made: not root, no network
# namespaces, no veth pair, no working nftables.
set -uo pipefail

# The server's whole table for fault NAME on PORT, as nft -f reads it.
fault_rules() {
    local name=$1 table=$2 port=$3 data="" doff
    # A segment carries data when the IP length is more than its two headers.
    for doff in $(seq 5 15); do
        data+="tcp dport $port ip hdrlength 5 tcp doff $doff ip length > $((20 + 4 * doff)) @VERDICT@"$'\n'
    done
    local syn="tcp dport $port tcp flags & (syn | ack) == syn"
    local rules="" out=""
    case "$name" in
        none) ;;
        drop-data) rules=${data//@VERDICT@/counter drop} ;;
        reset-data) rules=${data//@VERDICT@/counter reject with tcp reset} ;;
        lose-first-data)
            rules=${data//@VERDICT@/ip saddr . tcp sport != @lost add @lost \{ ip saddr . tcp sport \} counter drop} ;;
        silent-after-handshake)
            # The connection's packet counts: SYN and ACK in, SYN/ACK out.
            rules="tcp dport $port ct original packets > 2 counter drop"
            out="tcp sport $port ct reply packets > 1 counter drop" ;;
        refuse-first) rules="ip daddr $RIG_FIRST $syn counter reject with tcp reset" ;;
        silent-first) rules="ip daddr $RIG_FIRST $syn counter drop" ;;
        *) echo "netns-rig.sh: no fault '$name'" >&2; return 64 ;;
    esac
    cat <<EOF
table inet $table
delete table inet $table
table inet $table {
    set lost { type ipv4_addr . inet_service; flags dynamic; }
    chain input {
        type filter hook input priority 0;
$rules
    }
    chain output {
        type filter hook output priority 0;
$out
    }
}
EOF
}

in_client=false
[ "${1:-}" = --in-client ] && { in_client=true; shift; }
case "${1:-}" in
    fault)
        fault_rules "$2" "$RIG_TABLE" "${3:-$RIG_PORT}" > "$RIG_WORK/rules.nft" || exit
        ip netns exec "$RIG_SERVER" nft -f "$RIG_WORK/rules.nft" || exit
        # Packet counts per connection, for the silent host (conntrack is
        # there once a rule uses it).
        if [ "$2" = silent-after-handshake ]; then
            ip netns exec "$RIG_SERVER" sysctl -qw net.netfilter.nf_conntrack_acct=1 || exit
        fi
        exit 0 ;;
    dropped)
        ip netns exec "$RIG_SERVER" nft list table inet "$RIG_TABLE" \
            | grep -o 'counter packets [0-9]*' | awk '{ n += $3 } END { print n + 0 }'
        exit ;;
    "")
        echo "usage: netns-rig.sh [--in-client] COMMAND [ARGS...] | fault NAME [PORT] | dropped" >&2
        exit 64 ;;
esac

skip() { echo "SKIP: $*" >&2; exit 77; }
[ "$(id -u)" -eq 0 ] || skip "network namespaces need root"
command -v ip >/dev/null || skip "no ip (iproute2)"
command -v nft >/dev/null || skip "no nft (nftables)"

id="rig$(printf '%x%02x' $$ $((RANDOM % 256)))"
client="vokra-$id-client" server="vokra-$id-server"
# /etc/netns itself, when a run makes it, goes with the last run out.
made_here=/etc/netns/.made-by-vokra-rig
work=$(mktemp -d)

remove_rig() {
    local ns pid
    for ns in "$client" "$server"; do
        for pid in $(ip netns pids "$ns" 2>/dev/null); do kill -9 "$pid" 2>/dev/null; done
        ip netns del "$ns" 2>/dev/null
        rm -rf "/etc/netns/$ns"
    done
    [ "$(ls -A /etc/netns 2>/dev/null)" = "$(basename "$made_here")" ] && rm -f "$made_here" && rmdir /etc/netns
    rm -rf "$work"
}
trap remove_rig EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

ip netns add "$client" 2>/dev/null || skip "cannot make a network namespace (ip netns add)"
ip netns add "$server" || exit 1
# Made inside the namespaces: the veth names never exist out here.
ip link add "${id}c" netns "$client" type veth peer name "${id}s" netns "$server" 2>/dev/null \
    || skip "cannot make a veth pair (ip link add type veth)"
ip -n "$client" addr add 192.0.2.1/24 dev "${id}c" &&
    ip -n "$server" addr add 192.0.2.2/24 dev "${id}s" &&
    ip -n "$server" addr add 192.0.2.3/24 dev "${id}s" || exit 1
for ns in "$client" "$server"; do
    ip -n "$ns" link set lo up || exit 1
done
ip -n "$client" link set "${id}c" up && ip -n "$server" link set "${id}s" up || exit 1

# ip netns exec mounts these over /etc/hosts and /etc/resolv.conf.
[ -d /etc/netns ] || { mkdir -p /etc/netns && touch "$made_here"; } || exit 1
mkdir -p "/etc/netns/$client" || exit 1
printf '127.0.0.1 localhost\n192.0.2.2 one.notice.test\n192.0.2.2 pair.notice.test\n192.0.2.3 pair.notice.test\n' \
    > "/etc/netns/$client/hosts"
printf 'nameserver 127.0.0.1\noptions timeout:1 attempts:1\n' > "/etc/netns/$client/resolv.conf"

export RIG="$(cd "$(dirname "$0")" && pwd)/$(basename "$0")" RIG_WORK="$work" RIG_TABLE="vokra_$id" \
    RIG_CLIENT="$client" RIG_SERVER="$server" RIG_PORT=9000 \
    RIG_FIRST=192.0.2.2 RIG_SECOND=192.0.2.3 RIG_ONE=one.notice.test RIG_PAIR=pair.notice.test
"$RIG" fault none 2>/dev/null || skip "nftables does not work in a network namespace here"
if ! $in_client; then
    "$@"
    exit
fi
# A display's socket under /tmp/.X11-unix is shared with every other display
# on the machine, and one that ends while another starts can take the other's
# away; the display started in here gets a folder of its own (ip netns exec
# keeps mounts made inside from the rest of the machine).
mkdir -p -m 1777 /tmp/.X11-unix
ip netns exec "$client" sh -c 'mount -t tmpfs -o mode=1777 vokra-rig /tmp/.X11-unix && exec "$@"' rig "$@"
