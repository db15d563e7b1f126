#!/usr/bin/env bash
# Builds the fuzz targets with clang and the address and undefined behaviour
# sanitizers, then runs each for the given number of seconds.
# usage: run_fuzzers.sh <source dir> <fuzz build dir> [seconds per target] [target names]
# (targets default to all: tileset map spriteset tiled_json tiled_xml package audio_decoder)
set -euo pipefail
source_dir=$1
build_dir=$2
seconds=${3:-4}
shift $(( $# < 3 ? $# : 3 ))
targets=${*:-tileset map spriteset tiled_json tiled_xml package audio_decoder}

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
build_targets=()
for target in $targets; do build_targets+=("${target}_fuzzer"); done
cmake --build "$build_dir" -j4 --target "${build_targets[@]}" \
  >"$build_dir/build.log" 2>&1 || { tail -n 60 "$build_dir/build.log"; exit 1; }

status=0
for target in $targets; do
  # New inputs go to a scratch folder; the seed corpus in the tree is only read.
  work="$build_dir/corpus/$target"
  mkdir -p "$work" "$build_dir/artifacts"
  log="$build_dir/$target.log"
  seeds=()
  [ -d "$source_dir/tests/fuzz/corpus/$target" ] && seeds+=("$source_dir/tests/fuzz/corpus/$target")
  # The readers' own messages are noise here; libFuzzer's report goes to stderr.
  if LSAN_OPTIONS="suppressions=$source_dir/tests/fuzz/lsan_suppressions.txt" "$build_dir/tests/fuzz/${target}_fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -malloc_limit_mb=1024 -artifact_prefix="$build_dir/artifacts/$target-" "$work" "${seeds[@]}" \
      >"$log" 2>&1; then
    echo "$target: $(grep -E '^#[0-9]+' "$log" | tail -n 1)"
  else
    echo "$target fuzzer found a failure; input saved under $build_dir/artifacts:"
    tail -n 40 "$log"
    status=1
  fi
done
exit $status
