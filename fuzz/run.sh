#!/bin/sh
# Runs each fuzz target for a set time: run.sh BUILD_DIR SECONDS "TARGETS" JOBS
# Seeds come from assets/ (and fuzz/seeds/); the corpus grows in
# BUILD_DIR/corpus/<target>, findings land in BUILD_DIR/findings/<target>.
# Exits non-zero when a target left a finding.
set -u
build=$1 seconds=$2 targets=$3 jobs=${4:-1}
root=$(cd "$(dirname "$0")/.." && pwd)
assets=$root/assets

seeds_of() {
    case $1 in
        scene) ls "$assets"/scenes/*.json | grep -v '\.solution\.json$\|\.lose\.json$' ;;
        json) ls "$assets"/scenes/*.json "$assets"/prefabs/*.json "$assets"/settings/*.json ;;
        template) ls "$assets"/prefabs/*.json ;;
        sprite) ls "$assets"/sprites/*.json ;;
        animation) ls "$assets"/animations/*.json ;;
        settings) ls "$assets"/settings/*.json ;;
        input_script) ls "$assets"/scenes/*.solution.json "$assets"/scenes/*.lose.json "$root"/tests/fixtures/rope/*.input.json 2>/dev/null ;;
        build_list) echo "$assets/build.json" ;;
        image) ls "$root"/tests/fixtures/services/*.jpg 2>/dev/null ;;
    esac
}

status=0
for target in $targets; do
    binary=$build/fuzz/fuzz_$target
    if [ ! -x "$binary" ]; then echo "fuzz: no target '$target' ($binary)"; status=1; continue; fi
    corpus=$build/corpus/$target
    findings=$build/findings/$target
    mkdir -p "$corpus" "$findings"
    # Past findings, once fixed, stay in fuzz/seeds/<target>/ as regressions.
    for seed in $(seeds_of "$target") $(ls "$root"/fuzz/seeds/"$target"/* 2>/dev/null); do
        cp "$seed" "$corpus/seed-$(basename "$seed")"
    done
    dictionary=""
    [ "$target" != image ] && dictionary="-dict=$root/fuzz/json.dict"
    parallel=""
    [ "$jobs" -gt 1 ] && parallel="-fork=$jobs -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1"
    echo "== fuzz_$target for ${seconds}s"
    # Limits: a reader that needs more than 10 s or 2 GB for one input is a finding too.
    "$binary" $parallel $dictionary -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
        -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" > "$build/fuzz-$target.log" 2>&1
    grep -E "stat::number_of_executed_units|stat::peak_rss_mb|cov:" "$build/fuzz-$target.log" | tail -3
    found=$(ls "$findings" | wc -l)
    if [ "$found" -gt 0 ]; then
        echo "fuzz_$target: $found finding(s) in $findings (log: $build/fuzz-$target.log)"
        status=1
    fi
done
exit $status
