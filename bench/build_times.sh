#!/usr/bin/env bash
# Cold build times of this checkout's last commit on this machine, as
# ./scripts/bench --build prints them: the programs alone (what ./scripts/run
# builds) and everything (what ./scripts/test builds), without ccache, with an
# empty cache and with the cache the first run filled, and the sanitized build
# of .ci/run. Each build starts from a fresh clone in a fresh build folder.
# Run by hand; it takes about half an hour on two cores.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh
ensure_packages "${KALVORO3_PACKAGES[@]}"

work=$(mktemp -d "${TMPDIR:-/tmp}/kalvoro3-build-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
commit=$(git rev-parse --short HEAD)
git clone -q --no-hardlinks . "$work/src"
git clone -q --no-hardlinks . "$work/other"
export CCACHE_DIR="$work/ccache"

# time_build LABEL CHECKOUT CCACHE(on|off) TARGETS|all [CONFIGURE ARGS...]
time_build() {
  local label=$1 checkout=$2 cache=$3 targets=$4
  shift 4
  local dir="$work/build-$RANDOM" start end hits=""
  [ "$cache" = on ] && ccache -z >/dev/null
  start=$(date +%s%N)
  (
    cd "$checkout"
    [ "$cache" = off ] && export CCACHE_DISABLE=1
    [ "$targets" = all ] || export KALVORO3_BUILD_TARGETS="$targets"
    build_project "$dir" "$@"
  ) >"$work/log" 2>&1 || { cat "$work/log" >&2; echo "build failed: $label" >&2; exit 1; }
  end=$(date +%s%N)
  if [ "$cache" = on ]; then
    hits=$(ccache --print-stats | awk -F'\t' '
      $1 == "direct_cache_hit" || $1 == "preprocessed_cache_hit" { hit += $2 }
      $1 == "cache_miss" { miss += $2 }
      END { if (hit + miss > 0) printf "%d of %d compiles from the cache", hit, hit + miss }')
  fi
  rm -rf "$dir"
  printf '%-44s %5d s   %s\n' "$label" $(((end - start) / 1000000000)) "$hits"
}

echo "Cold builds of $commit on $(nproc) cores ($(c++ --version | head -1))"
time_build "programs alone, no ccache" "$work/src" off "$KALVORO3_PROGRAMS"
time_build "everything, no ccache" "$work/src" off all
time_build "everything sanitized, no ccache" "$work/src" off all "${KALVORO3_SANITIZE_CONFIGURE[@]}"
time_build "everything, empty ccache" "$work/src" on all
time_build "everything, filled ccache (another clone)" "$work/other" on all
time_build "programs alone, filled ccache" "$work/other" on "$KALVORO3_PROGRAMS"
