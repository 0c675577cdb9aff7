#!/usr/bin/env bash
# Open-ended fuzzing for developers: runs the fuzz targets for longer, each time from a new seed
# (printed, and given to libFuzzer with -seed, so a run can be repeated with --seed), starting from
# the committed corpus. Whatever it finds (a crash, sanitizer report, leak,
# timeout or out-of-memory) is copied into the committed corpus as fuzz/corpus/TARGET/finding-...,
# where scripts/fuzz.sh and so CI run it from then on: commit it together with the fix and a
# regression test. With --grow, inputs that reach code the corpus does not yet reach are merged
# into the committed corpus too (libFuzzer's -merge keeps only those).
#
#   scripts/fuzz-explore.sh [--seed N] [--grow] [SECONDS] [TARGET...]
#       (per target; default 600 s, all targets; the seed by default from the clock)
set -euo pipefail
cd "$(dirname "$0")/.."

seed=$(( $(date +%s%N) % 2147483646 + 1 ))
if [ "${1:-}" = "--seed" ]; then seed="$2"; shift 2; fi
grow=0
if [ "${1:-}" = "--grow" ]; then grow=1; shift; fi
seconds="${1:-600}"
[ $# -gt 0 ] && shift

source scripts/fuzz-common.sh
[ $# -gt 0 ] && fuzz_targets=("$@")

status=0
for target in "${fuzz_targets[@]}"; do
    corpus="$scratch_home/corpus-$target"
    artifacts="$scratch_home/findings-$target"
    mkdir -p "$artifacts"
    cp -r "fuzz/corpus/$target" "$corpus"
    log="$fuzz_build/findings/explore-$target.log"

    echo "fuzz-explore: $target for $seconds s, seed $seed (again: scripts/fuzz-explore.sh --seed $seed)"
    "$fuzz_build/lumidor-fuzz-$target" "$corpus" -seed="$seed" -max_total_time="$seconds" "${fuzz_options[@]}" \
        -artifact_prefix="$artifacts/" >"$log" 2>&1 || true
    echo "fuzz-explore: $target: seed $seed, $(fuzz_summary "$log")"

    for finding in "$artifacts"/*; do
        [ -f "$finding" ] || continue
        kind=$(basename "$finding" | cut -d- -f1)
        kept="fuzz/corpus/$target/finding-$kind-$(sha1sum "$finding" | cut -c1-12)"
        cp "$finding" "$kept"
        echo "fuzz-explore: $target: FOUND ($kind), kept as $kept; the log is $log"
        status=1
    done

    if [ "$grow" = 1 ]; then
        before=$(ls "fuzz/corpus/$target" | wc -l)
        "$fuzz_build/lumidor-fuzz-$target" -merge=1 -seed="$seed" "${fuzz_options[@]}" "fuzz/corpus/$target" "$corpus" \
            >"$fuzz_build/findings/merge-$target.log" 2>&1
        echo "fuzz-explore: $target: $(( $(ls "fuzz/corpus/$target" | wc -l) - before )) inputs added to fuzz/corpus/$target"
    fi
done

echo "fuzz-explore: build $((fuzz_built - fuzz_started)) s, fuzzing $(( $(date +%s) - fuzz_built )) s"
exit $status
