#!/usr/bin/env bash
# Builds fuzz targets with clang and the address and undefined behaviour
# sanitizers, then runs each for the given number of seconds on its seed
# corpus (tests/fuzz/corpus/<target>).
# usage: run_fuzzers.sh <source dir> <fuzz build dir> [seconds per target] [targets...]
# The targets default to the map loaders: tileset map spriteset.
set -euo pipefail
source_dir=$1
build_dir=$2
seconds=${3:-4}
shift $(( $# < 3 ? $# : 3 ))
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(tileset map spriteset)

if ! command -v clang++ >/dev/null; then
  echo "clang++ is not installed; the fuzz targets are skipped"
  exit 77
fi

flags="-g -O1 -fno-omit-frame-pointer -fsanitize=address,undefined -fno-sanitize-recover=undefined -fsanitize=fuzzer-no-link"
mkdir -p "$build_dir"
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  cmake -S "$source_dir" -B "$build_dir" -DTALVEK_FUZZ=ON -DCMAKE_BUILD_TYPE=Fuzz \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" >"$build_dir/configure.log" 2>&1 ||
    { cat "$build_dir/configure.log"; exit 1; }
fi
cmake --build "$build_dir" -j"$(nproc)" --target "${targets[@]/%/_fuzzer}" \
  >"$build_dir/build.log" 2>&1 || { tail -n 60 "$build_dir/build.log"; exit 1; }

status=0
for loader in "${targets[@]}"; do
  # New inputs go to a scratch folder; the seed corpus in the tree is only read.
  work="$build_dir/corpus/$loader"
  mkdir -p "$work" "$build_dir/artifacts"
  log="$build_dir/$loader.log"
  if "$build_dir/tests/fuzz/${loader}_fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$build_dir/artifacts/$loader-" "$work" "$source_dir/tests/fuzz/corpus/$loader" \
      >"$log" 2>&1; then
    echo "$loader: $(grep -E '^#[0-9]+' "$log" | tail -n 1)"
  else
    echo "$loader fuzzer found a failure; input saved under $build_dir/artifacts:"
    tail -n 40 "$log"
    status=1
  fi
done
exit $status
