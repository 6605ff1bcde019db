#!/usr/bin/env bash
# Signs a Windows program in place with Authenticode (osslsigncode).
#   sign.sh CERT KEY FILE
# CERT is the certificate (PEM or DER, with its chain), KEY its private key.
# No time-stamping server is asked: the build needs no network.
set -euo pipefail
cert=$1 key=$2 file=$3
signed="$file.signed"
rm -f "$signed"
osslsigncode sign -certs "$cert" -key "$key" -h sha256 \
    -n "Vokra Notice Tool" -in "$file" -out "$signed" >/dev/null
mv -f "$signed" "$file"
