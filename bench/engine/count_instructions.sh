#!/bin/sh
# Instructions per stereo sample of the engine (16 and 8 lines, 48 and
# 192 kHz, steady noise, room changes and pre-delay jumps), counted by
# callgrind inside the measured blocks only; repeatable on a busy machine:
#   bench/engine/count_instructions.sh BUILD_DIR [SECONDS]
set -eu
build=${1:?build directory}
seconds=${2:-1}
program="$build/bench/engine/engine_instruction_run"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
printf '%-8s %-6s %-10s %12s\n' rate lines case 'Ir/sample'
for rate in 48000 192000; do
    for lines in 16 8; do
        for case in steady rooms predelay; do
            samples=$(valgrind --tool=callgrind --callgrind-out-file="$out/run" \
                --toggle-collect='*measuredBlock*' "$program" "$case" "$rate" "$lines" 4 "$seconds" 2>/dev/null |
                awk '{print $1}')
            total=$(callgrind_annotate "$out/run" 2>/dev/null | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1 }')
            awk -v r="$rate" -v l="$lines" -v c="$case" -v t="$total" -v s="$samples" \
                'BEGIN { printf "%-8s %-6s %-10s %12.1f\n", r, l, c, t / s }'
        done
    done
done
