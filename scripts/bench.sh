#!/usr/bin/env bash
# Benchmarks (Release, build-bench/): the speed and memory of one LumidorV3 processor, then the
# same test signal through LumidorV3's LV2 bundle and through the open-source compressors and
# limiters that Debian packages, in one block-based LV2 host that times run() only.
#
#   scripts/bench.sh [--repeat N]     (each plug-in runs N times, the fastest run counts; default 3)
#
# It prints figures and fails only when something cannot run.
set -euo pipefail
cd "$(dirname "$0")/.."

repeat=3
if [ "${1:-}" = "--repeat" ]; then repeat="$2"; fi

# The peers: open-source compressors and limiters from Debian.
scripts/install-deps.sh lsp-plugins-lv2 calf-plugins x42-plugins zam-plugins

# The plug-in writes presets under the user's folders: the build and every run get a scratch home.
source scripts/scratch-home.sh
scratch="$scratch_home"
export LV2_PATH="/usr/lib/lv2:/usr/local/lib/lv2"

build=build-bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMIDOR_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target LumidorV3_LV2 lumidor-bench lumidor-lv2-bench >/dev/null
bundle="$PWD/$build/plugin/LumidorV3_artefacts/Release/LV2/LumidorV3.lv2"
host="$PWD/$build/bench/lumidor-lv2-bench"

# The test signal: 60 s of stereo pink noise plus an exponential 20 Hz to 20 kHz sweep at 48 kHz,
# peaks at -6 dBFS, stepping by 20 dB every second through 0, -20, -40 and -20 dB.
rate=48000
signal="$scratch/signal.f32"
raw=(-t raw -e floating-point -b 32 -r "$rate" -c 2)
sox -R -n -r "$rate" -c 2 -e floating-point -b 32 "$scratch/pink.wav" synth 60 pinknoise pinknoise gain -9
sox -R -n -r "$rate" -c 2 -e floating-point -b 32 "$scratch/sweep.wav" synth 60 sine 20/20000 gain -9
sox -R -m -v 1 "$scratch/pink.wav" -v 1 "$scratch/sweep.wav" "$scratch/mix.wav" norm -6
: > "$signal"
for second in $(seq 0 59); do
    case $((second % 4)) in 0) gain=0 ;; 2) gain=-40 ;; *) gain=-20 ;; esac
    sox -R "$scratch/mix.wav" "${raw[@]}" - trim "$second" 1 gain "$gain" >> "$signal"
done
echo "bench: test signal $(sox "${raw[@]}" "$signal" -n stat 2>&1 | awk '/Length/ {printf "%.1f", $3}') s, stereo, $rate Hz"
echo

"$build/bench/lumidor-bench" --input "$signal" --compare
echo

# One row per run: label, group (1x compressors or own oversampling), plug-in URI, host options.
lumidor="https://lumidorv3.org/plugins/LumidorV3"
lumidor_settings=(--bundle "$bundle" --patch "$lumidor:knob5=40" --patch "$lumidor:filter_20power=1"
                  --patch "$lumidor:knob7=50" --patch "$lumidor:knob6=15")
rows=(
    "LumidorV3 1x|1x|$lumidor|${lumidor_settings[*]} --patch $lumidor:os=0"
    "LSP Compressor Stereo|1x|http://lsp-plug.in/plugins/lv2/compressor_stereo|"
    "Calf Compressor|1x|http://calf.sourceforge.net/plugins/Compressor|"
    "x42 darc stereo|1x|http://gareus.org/oss/lv2/darc#stereo|"
    "ZamCompX2|1x|urn:zamaudio:ZamCompX2|"
    "LumidorV3 8x|os|$lumidor|${lumidor_settings[*]} --patch $lumidor:os=3"
    "LSP Limiter Stereo, Full x8(3L)|os|http://lsp-plug.in/plugins/lv2/limiter_stereo|--control ovs=20"
    "LSP Limiter Stereo, Half x8(2L)|os|http://lsp-plug.in/plugins/lv2/limiter_stereo|--control ovs=9"
    "x42 dpl stereo, true peak|os|http://gareus.org/oss/lv2/dpl#stereo|--control truepeak=1"
)

results="$scratch/results.txt"
: > "$results"
for row in "${rows[@]}"; do
    IFS='|' read -r label group uri extra <<< "$row"
    # shellcheck disable=SC2086 # the host options are words
    line=$("$host" --plugin "$uri" --input "$signal" --rate "$rate" --block 512 --repeat "$repeat" \
                   --label x $extra 2>"$scratch/host.err" | grep '^RESULT') \
        || { echo "bench: $label failed:"; cat "$scratch/host.err"; exit 1; }
    echo "$label|$group|$line" >> "$results"
done

echo "LV2 hosts side by side: the signal above in 512-sample blocks, time inside run() only, best of $repeat"
echo "(ratio = peer's seconds / LumidorV3's seconds in its group: above 1 means LumidorV3 is faster)"
echo
awk -F'|' '
    {
        split($3, r, " ")   # RESULT label seconds audio latency rms nonfinite
        label[NR] = $1; group[NR] = $2; sec[NR] = r[3]; audio[NR] = r[4]; lat[NR] = r[5]; rms[NR] = r[6]
        if ($1 ~ /^LumidorV3/) ref[$2] = r[3]
    }
    END {
        printf "%-34s %9s %11s %8s %8s %9s\n", "plug-in", "seconds", "x realtime", "ratio", "latency", "out dBFS"
        title["1x"] = "-- compressors at their own rate (LumidorV3 at 1x)"
        title["os"] = "-- with oversampling (LumidorV3 at 8x)"
        for (i = 1; i <= NR; ++i) {
            if (i == 1 || group[i] != group[i - 1]) print title[group[i]]
            ratio = sec[i] / ref[group[i]]
            printf "%-34s %9.4f %11.1f %8.2f %8d %9.1f\n", label[i], sec[i], audio[i] / sec[i], ratio, lat[i], rms[i]
            if (label[i] !~ /^LumidorV3/ && ratio <= 1.0) slower[group[i]] = slower[group[i]] (slower[group[i]] == "" ? "" : "; ") label[i]
        }
        print ""
        goal["1x"] = "at 1x faster than every peer compressor"
        goal["os"] = "at 8x faster than every peer running its own oversampling"
        split("1x os", order, " ")
        for (k = 1; k <= 2; ++k)
            printf "goal %s: %s\n", goal[order[k]], (slower[order[k]] == "" ? "met" : "not met (not faster than: " slower[order[k]] ")")
    }' "$results"
