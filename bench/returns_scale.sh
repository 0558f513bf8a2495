#!/usr/bin/env bash
# Times "returns" beside "analyse" on the same product file as the sales series grows: the drill's
# model (2 000 failure times, a 360-day warranty) sold over 2 000, 8 000 and 32 767 months, its
# claims drawn by draw-returns with field times 20 % shorter. Two layouts of each size:
#   watched   every month watched up to the last sale (a few units a month, so that the table
#             stays within the 32 767 rows a product file holds): every lot a cell a month
#   forecast  the drill's volumes, claims watched over the first 2 000 months only: the rest of
#             the series is forecast, band and all
# Prints the median wall time of whole processes and the ratio returns / analyse.
#
#   bench/returns_scale.sh [path/to/veltrio-cli] [runs]
#
# Use a Release build (cmake -DCMAKE_BUILD_TYPE=Release).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
cli="${1:-$here/../build/release/bin/veltrio-cli}"
runs="${2:-5}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# shellcheck source=timing.sh
source "$here/timing.sh"

# product MONTHS VOLUME-KIND > file: the drill with MONTHS months of sales from 01/2000.
product() {
    awk -v months="$1" -v kind="$2" 'BEGIN {
        printf "{\"name\": \"Furadeira - %d meses\", \"unit\": \"horas\", \"warranty_days\": 360, ", months
        printf "\"lot_size\": 1000, \"life\": {\"location\": 40, \"gamma\": 1.8, \"theta\": 900}, "
        printf "\"groups\": [{\"name\": \"Doméstico\", \"percent\": 70, \"accel_factor\": 1, "
        printf "\"reduction_factor\": 0.8, \"use\": {\"location\": 0, \"gamma\": 1.5, \"theta\": 0.25}}, "
        printf "{\"name\": \"Profissional\", \"percent\": 30, \"accel_factor\": 1.2, "
        printf "\"reduction_factor\": 0.95, \"use\": {\"location\": 0.5, \"gamma\": 2.2, \"theta\": 3}}], "
        printf "\"sales\": ["
        for (i = 0; i < months; i++) {
            m = 2000 * 12 + i
            volume = kind == "watched" ? 1 + i % 5 : 800 + 40 * (i % 13)
            printf "%s{\"year\": \"%d\", \"month\": \"%02d\", \"volume\": %d}", i ? ", " : "", int(m / 12), m % 12 + 1, volume
        }
        printf "]}\n"
    }'
}

printf '%-9s %6s %6s %9s %9s %6s\n' layout months rows "returns" "analyse" ratio
for layout in watched forecast; do
    for months in 2000 8000 32767; do
        product "$months" "$layout" >"$work/sales.json"
        until=()
        [[ $layout == forecast ]] && until=(--data-until 08/2166)
        "$cli" draw-returns "$work/sales.json" --k 0.8 --seed 2026 "${until[@]}" >"$work/p.json"
        "$cli" returns "$work/p.json" >/dev/null # fails loudly before timing
        rows=$(grep -o '"count"' "$work/p.json" | wc -l)
        returns=$(median_ms "$cli" returns "$work/p.json")
        analyse=$(median_ms "$cli" analyse "$work/p.json")
        awk -v l="$layout" -v m="$months" -v n="$rows" -v r="$returns" -v a="$analyse" \
            'BEGIN {printf "%-9s %6d %6d %6d ms %6d ms %6.2f\n", l, m, n, r, a, r / a}'
    done
done
