#!/usr/bin/env bash
# Signs Windows programs, installers and MSI packages in place with osslsigncode (Authenticode,
# SHA-256), when COURSEWARE_SIGN_CERT (the certificate chain, PEM) and COURSEWARE_SIGN_KEY (its
# private key, PEM) name files; COURSEWARE_SIGN_PASSWORD_FILE names a file holding the key's
# password, COURSEWARE_SIGN_TIMESTAMP a timestamping service's address (a signature without one
# stops being valid when the certificate expires). Without a certificate it does nothing.
# Usage: sign.sh FILE...
set -euo pipefail
[ -n "${COURSEWARE_SIGN_CERT:-}" ] || exit 0
: "${COURSEWARE_SIGN_KEY:?sign.sh: COURSEWARE_SIGN_CERT is set, COURSEWARE_SIGN_KEY is not}"
title=$("$(dirname "$0")/unit_title.sh")
args=(-h sha256 -certs "$COURSEWARE_SIGN_CERT" -key "$COURSEWARE_SIGN_KEY"
  -n "$title" -i "https://www.velnora.example/")
[ -n "${COURSEWARE_SIGN_PASSWORD_FILE:-}" ] && args+=(-readpass "$COURSEWARE_SIGN_PASSWORD_FILE")
[ -n "${COURSEWARE_SIGN_TIMESTAMP:-}" ] && args+=(-ts "$COURSEWARE_SIGN_TIMESTAMP")
for file in "$@"; do
  osslsigncode sign "${args[@]}" -in "$file" -out "$file.signed" >/dev/null
  mv "$file.signed" "$file"
done
