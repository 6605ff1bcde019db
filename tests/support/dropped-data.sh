#!/usr/bin/env bash
# Runs a command in a network namespace of its own (loopback only) where
# nftables drops every TCP data segment: connections are made, and no byte
# written on one is ever acknowledged. Sets VOKRA_LOOPBACK_DATA_DROPPED=1 for
# the command. A display reached through a file socket still works.
#
# Usage: dropped-data.sh COMMAND [ARGS...]
# Exits 77 (and says why) where namespaces or nftables are not available.
set -uo pipefail
if [ "${VOKRA_LOOPBACK_DATA_DROPPED:-}" != 1 ]; then
    command -v nft >/dev/null || { echo "SKIP: nft (nftables) is not installed"; exit 77; }
    unshare -rn true 2>/dev/null || { echo "SKIP: no user and network namespaces here (unshare -rn failed)"; exit 77; }
    VOKRA_LOOPBACK_DATA_DROPPED=1 exec unshare -rn "$0" "$@"
fi
ip link set lo up || { echo "SKIP: cannot bring loopback up"; exit 77; }
nft add table inet vokra_send_dropped \
    && nft add chain inet vokra_send_dropped out '{ type filter hook output priority 0; }' \
    && nft add rule inet vokra_send_dropped out 'meta l4proto tcp tcp flags & psh == psh' drop \
    || { echo "SKIP: nftables refuses a table here"; exit 77; }
exec "$@"
