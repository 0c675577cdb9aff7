#!/usr/bin/env bash
# Fuzzing as CI runs it, the same every time: each target starts from its committed corpus
# (fuzz/corpus/TARGET: seed inputs and every past finding, all run first) and tries a fixed number
# of inputs from a fixed seed. libFuzzer repeats such a run exactly when the program's addresses
# do not move between runs, so address randomisation is switched off for it (setarch -R); the
# reload of the corpus folder, which goes by the clock, is off too. Both targets run side by side.
# A finding fails the run; the input is kept in build-fuzz/findings/.
#
#   scripts/fuzz.sh [RUNS]   (inputs per target, the committed ones included; default 20000)
#
# Open-ended fuzzing for longer, with new seeds each time: scripts/fuzz-explore.sh.
set -euo pipefail
cd "$(dirname "$0")/.."

runs="${1:-20000}"
seed=1

source scripts/fuzz-common.sh

no_randomisation=(setarch "$(uname -m)" -R)
if ! "${no_randomisation[@]}" true 2>/dev/null; then
    no_randomisation=()
    echo "fuzz: address randomisation cannot be switched off here: runs may differ from one to the next"
fi

pids=()
for target in "${fuzz_targets[@]}"; do
    corpus="$scratch_home/corpus-$target" # new inputs go here: the committed corpus stays as it is
    cp -r "fuzz/corpus/$target" "$corpus"
    "${no_randomisation[@]}" "$fuzz_build/lumidor-fuzz-$target" "$corpus" -seed="$seed" -runs="$runs" -reload=0 \
        "${fuzz_options[@]}" -artifact_prefix="$fuzz_build/findings/$target-" >"$fuzz_build/findings/$target.log" 2>&1 &
    pids+=($!)
done

status=0
for i in "${!fuzz_targets[@]}"; do
    target="${fuzz_targets[$i]}"
    log="$fuzz_build/findings/$target.log"
    if wait "${pids[$i]}"; then
        echo "fuzz: $target: seed $seed, $(fuzz_summary "$log"), nothing found"
    else
        status=1
        echo "fuzz: $target FAILED; the input is in $fuzz_build/findings/, the log in $log. Add the input to"
        echo "fuzz/corpus/$target/ and a regression test once the fault is mended. The log's end:"
        tail -40 "$log"
    fi
done

echo "fuzz: build $((fuzz_built - fuzz_started)) s, fuzzing $(( $(date +%s) - fuzz_built )) s"
exit $status
