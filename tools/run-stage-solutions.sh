#!/bin/sh
# Plays every stage of the build list with its stored solution, headless,
# with the given tarnel binary (the sanitizer build): run-stage-solutions.sh TARNEL
# A run fails on a non-zero exit (a sanitizer report ends the process with
# one) or an error line in its log.
set -u
tarnel=$1
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
stage=1
for scene in $(python3 -c "import json,sys; print('\n'.join(json.load(open(sys.argv[1]))['scenes'][3:]))" "$root/assets/build.json"); do
    solution=$root/assets/${scene%.json}.solution.json
    if [ -f "$solution" ]; then
        mkdir -p "$work/$stage"
        # 25 s of play covers every stored solution and the walk to the door.
        "$tarnel" --headless --stage "$stage" --input "$solution" --frames 1500 --data-dir "$work/$stage" \
            --log "$work/$stage/log.txt" > "$work/$stage/out.txt" 2>&1
        code=$?
        if [ $code -ne 0 ] || grep -q "	E	" "$work/$stage/log.txt"; then
            echo "stage $stage ($scene): exit $code"; cat "$work/$stage/out.txt"; grep "	E	" "$work/$stage/log.txt"
            status=1
        else
            echo "stage $stage ($scene): clean"
        fi
    fi
    stage=$((stage + 1))
done
exit $status
