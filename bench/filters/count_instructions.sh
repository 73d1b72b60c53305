#!/bin/sh
# Instructions per stereo sample that the decay filter bank's per-sample calls
# (tick, then process per channel, each through one out-of-line call of the
# runner) cost on each path, counted by callgrind:
#   bench/filters/count_instructions.sh BUILD_DIR [FRAMES] [baseline]
set -eu
build=${1:?build directory}
frames=${2:-20000}
vectors=${3:-}
program="$build/bench/filters/decay_filter_paths"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
printf '%-12s %10s\n' path 'Ir/sample'
for path in none low high lowhigh crossfade bypassfade silence hostile; do
    valgrind --tool=callgrind --callgrind-out-file="$out/$path" "$program" "$path" "$frames" 48000 16 $vectors >/dev/null 2>&1
    callgrind_annotate --inclusive=yes "$out/$path" 2>/dev/null |
        awk -v path="$path" -v frames="$frames" '
            /(tickBank|filterChannel)\(/ { gsub(",", "", $1); total += $1 }
            END { printf "%-12s %10.1f\n", path, total / frames }'
done
