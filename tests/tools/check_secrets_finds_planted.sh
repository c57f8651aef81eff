#!/usr/bin/env bash
# The secrets check finds a password, a client secret and a stand-in token planted in
# files of each kind it reads, and passes a folder that holds none (or only settings).
set -euo pipefail
source_dir="$1"
root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
check() { "$source_dir/scripts/check-secrets" "$@" >/dev/null 2>&1; }

mkdir -p "$root/clean/data"
echo '{"googleClientSecret": "tribolan-local-secret"}' >"$root/clean/data/settings.json"
echo 'GET /tribolan/ValdoriaAuth?reg_num=201400123&password=***' >"$root/clean/trace.log"
check "$root/clean" || fail "a clean folder was reported"

planted=(
  "analytics.jsonl|{\"event\": \"login\", \"label\": \"direito2014\"}"
  "trace.log|token exchange with client_secret=segredo-de-teste"
  "data/norvessa.db|binary\x00standin-fb-token-AbC_12-xyz\x00rest"
  "shot.txt|code=standin-google-code-Q1w2E3"
)
for entry in "${planted[@]}"; do
  name="${entry%%|*}"
  rm -rf "$root/dirty" && mkdir -p "$root/dirty/data"
  printf '%b' "${entry#*|}" >"$root/dirty/$name"
  if check "$root/dirty"; then fail "nothing found in $name"; fi
done
echo "the secrets check finds what was planted"
