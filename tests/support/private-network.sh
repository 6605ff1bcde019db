#!/usr/bin/env bash
# Runs a command in a network namespace of its own (loopback only) with an
# nftables chain for its faults: `nft add rule inet vokra_send out ...` adds
# one (the table is gone with the namespace). With --drop-data every TCP data
# segment is dropped: connections are made, and no byte written on one is
# ever acknowledged; VOKRA_LOOPBACK_DATA_DROPPED=1 tells the command so. A
# display reached through a file socket still works.
#
# Usage: private-network.sh [--drop-data] COMMAND [ARGS...]
# Exits 77 (and says why) where namespaces or nftables are not available.
set -uo pipefail
drop=
[ "${1:-}" = --drop-data ] && { drop=1; shift; }
if [ "${VOKRA_IN_PRIVATE_NETWORK:-}" != 1 ]; then
    command -v nft >/dev/null || { echo "SKIP: nft (nftables) is not installed"; exit 77; }
    unshare -rn true 2>/dev/null || { echo "SKIP: no user and network namespaces here (unshare -rn failed)"; exit 77; }
    VOKRA_IN_PRIVATE_NETWORK=1 exec unshare -rn "$0" ${drop:+--drop-data} "$@"
fi
ip link set lo up || { echo "SKIP: cannot bring loopback up"; exit 77; }
nft add table inet vokra_send \
    && nft add chain inet vokra_send out '{ type filter hook output priority 0; }' \
    || { echo "SKIP: nftables refuses a table here"; exit 77; }
if [ -n "$drop" ]; then
    nft add rule inet vokra_send out 'meta l4proto tcp tcp flags & psh == psh' drop || exit 1
    export VOKRA_LOOPBACK_DATA_DROPPED=1
fi
exec "$@"
