#!/usr/bin/env bash
# Times whole veltrio-cli processes, as a script calling the batch interface sees them:
# "analyse" on the largest lot the engine samples (1638 units at 100 %, 32 760 failure times)
# against "fit", the lightest command. Prints the median wall time of each and their ratio.
#
#   bench/cli_processes.sh [path/to/veltrio-cli] [runs]
#
# Use a Release build (cmake -DCMAKE_BUILD_TYPE=Release); the default path is scripts/run's tree.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
cli="${1:-$here/../build/release/bin/veltrio-cli}"
runs="${2:-101}"
product="$here/data/largest_lot.json"

# shellcheck source=timing.sh
source "$here/timing.sh"

"$cli" analyse "$product" --gain 45 --loss 120 >/dev/null # fails loudly before timing
fit=$(median_ms "$cli" fit 1000 3000 5000 10000)
analyse=$(median_ms "$cli" analyse "$product" --gain 45 --loss 120)
bytes=$("$cli" analyse "$product" --gain 45 --loss 120 | wc -c)
echo "runs: $runs (median wall time of whole processes)"
echo "fit:     $fit ms"
echo "analyse: $analyse ms  ($bytes bytes of JSON, 32760 failure times)"
awk -v a="$analyse" -v f="$fit" 'BEGIN {printf "ratio analyse/fit: %.2f\n", a / f}'
