#!/usr/bin/env bash
# Builds the libFuzzer targets with clang-14 and runs each for a fixed time.
#
#   fuzz/run.sh [SECONDS [TARGET...]]
#
# SECONDS per target (default 20); TARGET among settings_fuzz, alfa_text_fuzz,
# sweep_fuzz, set_override_fuzz, json_report_fuzz, kernel_fuzz (default all). The committed seeds in fuzz/corpus/<target> and
# any reproducers in fuzz/regressions/<target> are only read: what the run
# learns goes to <build>/corpus/<target>, kept between runs, and a finding
# (crash, sanitizer report, failed cross-check, hang, memory blow-up) to
# <build>/findings/<target>/. The build folder is build-fuzz unless
# MODAL_FUZZ_BUILD names another. Exits 1 when any target found something.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-20}
shift || true
targets=("$@")
((${#targets[@]})) || targets=(settings_fuzz alfa_text_fuzz sweep_fuzz set_override_fuzz json_report_fuzz kernel_fuzz)
build=${MODAL_FUZZ_BUILD:-build-fuzz}

if ! [[ $seconds =~ ^[0-9]+$ ]] || ((seconds == 0)); then
    echo "fuzz/run.sh: SECONDS must be a positive whole number, not \"$seconds\"" >&2
    exit 64
fi

if ! command -v clang++-14 >/dev/null; then
    echo "fuzz/run.sh: clang++-14 is missing; scripts/setup.sh installs it with libFuzzer" >&2
    exit 69
fi
CC=clang-14 CXX=clang++-14 cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMODAL_FUZZ=ON \
    -DMODAL_BUILD_UI=OFF -DMODAL_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"

# A finding must stop the run; leaks count too.
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

failed=()
summary=()
for target in "${targets[@]}"; do
    learned="$build/corpus/$target"
    findings="$build/findings/$target"
    log="$build/findings/$target.log"
    mkdir -p "$learned" "$findings"
    seeds=("fuzz/corpus/$target")
    [ -d "fuzz/regressions/$target" ] && seeds+=("fuzz/regressions/$target")
    options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
        -artifact_prefix="$findings/")
    # The targets that read settings text start from its words.
    [ "$target" = alfa_text_fuzz ] || [ "$target" = kernel_fuzz ] || options+=(-dict=fuzz/settings.dict)
    echo "== $target: ${seconds}s"
    status=0
    "$build/bin/$target" "${options[@]}" "$learned" "${seeds[@]}" >"$log" 2>&1 || status=$?
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
    summary+=("$(printf '%-16s %12s executions  %8s per second  status %s' "$target" "${execs:-?}" "${rate:-?}" "$status")")
    if ((status != 0)); then
        failed+=("$target")
        grep -E '==fuzz finding==|ERROR: |runtime error|SUMMARY|Test unit written' "$log" >&2 || tail -n 30 "$log" >&2
        echo "$target: finding; full output in $log" >&2
    fi
done

printf '%s\n' "${summary[@]}"
if ((${#failed[@]})); then
    echo "fuzz/run.sh: findings in ${failed[*]}" >&2
    exit 1
fi
