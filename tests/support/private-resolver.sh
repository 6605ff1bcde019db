#!/usr/bin/env bash
# Runs a command with a resolver of its own, without the internet: in a fresh
# network namespace (loopback only) and mount namespace whose /etc/resolv.conf
# names a stub DNS server on 127.0.0.1 and whose /etc/hosts knows only
# localhost (in mode ipv6 as ::1 alone, as on a machine without IPv4; see
# dns_stub.py for the names each mode knows). Everything the command talks to
# must run inside it too.
#
# Usage: private-resolver.sh nxdomain|silent|ipv6 COMMAND [ARGS...]
# Exits 77 (and says why) when namespaces are not available here.
set -uo pipefail
mode=$1; shift
here=$(cd "$(dirname "$0")" && pwd)

if [ "${VOKRA_IN_PRIVATE_RESOLVER:-}" != 1 ]; then
    if ! unshare -rnm true 2>/dev/null; then
        echo "SKIP: no user, network and mount namespaces here (unshare -rnm failed)" >&2
        exit 77
    fi
    VOKRA_IN_PRIVATE_RESOLVER=1 exec unshare -rnm "$0" "$mode" "$@"
fi

ip link set lo up || { echo "cannot bring loopback up" >&2; exit 77; }
etc=$(mktemp -d)
trap 'kill "$stub" 2>/dev/null; rm -rf "$etc"' EXIT
printf 'nameserver 127.0.0.1\noptions timeout:10 attempts:1\n' > "$etc/resolv.conf"
if [ "$mode" = ipv6 ]; then
    printf '::1 localhost\n' > "$etc/hosts"
else
    printf '127.0.0.1 localhost\n' > "$etc/hosts"
fi
mount --bind "$etc/resolv.conf" /etc/resolv.conf && mount --bind "$etc/hosts" /etc/hosts \
    || { echo "cannot mount a private resolver configuration" >&2; exit 77; }

python3 "$here/dns_stub.py" "$mode" 120 > "$etc/stub.out" &
stub=$!
for _ in $(seq 1 50); do [ -s "$etc/stub.out" ] && break; sleep 0.1; done
[ -s "$etc/stub.out" ] || { echo "the DNS stub did not start" >&2; exit 1; }
"$@"
