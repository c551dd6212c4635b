#!/bin/sh
# Runs the hand-written swarm program and swarm_bench side by side, interleaved, ROUNDS times
# for each N, and prints every RESULT line, then the medians, the spread and the ratios, and (where
# /usr/bin/time is, Debian's package "time") each program's peak memory and the seam's bytes per
# enemy over the limit's.
# usage: swarm_compare.sh LIMIT_PROGRAM SWARM_BENCH [ROUNDS] [N...]
# The first program's figures stand in the "limit" column and the second's in the "gatewarden"
# one, whatever their RESULT lines call them: an earlier swarm_bench in the first place gives
# before/after ratios.
set -eu
limit=$1
seam=$2
rounds=${3:-3}
shift 2
[ $# -gt 0 ] && shift
sizes=${*:-1000 4000 16000 32000 64000}
out=$(mktemp)
peak=$(mktemp)
trap 'rm -f "$out" "$peak"' EXIT
r=1
while [ "$r" -le "$rounds" ]; do
  for n in $sizes; do
    for side in limit gatewarden; do
      if [ "$side" = limit ]; then prog=$limit; else prog=$seam; fi
      if [ -x /usr/bin/time ]; then
        /usr/bin/time -f '%M' -o "$peak" "$prog" "$n" | sed "s/^RESULT,[^,]*,/RESULT,$side,/" | tee -a "$out"
        echo "PEAK,$side,$n,$(tail -n 1 "$peak")" >>"$out"
      else
        "$prog" "$n" | sed "s/^RESULT,[^,]*,/RESULT,$side,/" | tee -a "$out"
      fi
    done
  done
  r=$((r + 1))
done
echo
awk -F, '
/^PEAK,/ { pk[$2 SUBSEP $3] = pk[$2 SUBSEP $3] " " $4; next }
/^RESULT,/ {
  key = $2 SUBSEP $3
  cnt[key]++; ms[key, cnt[key]] = $4 + 0
  kills[key] = kills[key] " " $5; shots[key] = shots[key] " " $6
  if (!($3 in seen)) { seen[$3] = 1; order[++nn] = $3 }
  impls[$2] = 1
}
function median(key,   i, j, t, a, k) {
  k = cnt[key]
  for (i = 1; i <= k; i++) a[i] = ms[key, i]
  for (i = 1; i <= k; i++) for (j = i + 1; j <= k; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
  lo[key] = a[1]; hi[key] = a[k]
  return k % 2 ? a[(k + 1) / 2] : (a[k / 2] + a[k / 2 + 1]) / 2
}
function mid(a, k,   i, j, t) {
  for (i = 1; i <= k; i++) for (j = i + 1; j <= k; j++) if (a[j] + 0 < a[i] + 0) { t = a[i]; a[i] = a[j]; a[j] = t }
  return k % 2 ? a[(k + 1) / 2] : (a[k / 2] + a[k / 2 + 1]) / 2
}
END {
  printf "%-7s %-11s %12s %22s %10s  %s\n", "N", "impl", "median ms", "spread (min..max)", "ratio", "kills / shots per run"
  for (i = 1; i <= nn; i++) {
    n = order[i]
    l = median("limit" SUBSEP n); g = median("gatewarden" SUBSEP n)
    med["limit", n] = l; med["gatewarden", n] = g
    printf "%-7s %-11s %12.4f %10.4f..%-10.4f %10s  kills%s / shots%s\n", n, "limit", l, lo["limit" SUBSEP n], hi["limit" SUBSEP n], "", kills["limit" SUBSEP n], shots["limit" SUBSEP n]
    printf "%-7s %-11s %12.4f %10.4f..%-10.4f %9.2fx  kills%s / shots%s\n", n, "gatewarden", g, lo["gatewarden" SUBSEP n], hi["gatewarden" SUBSEP n], g / l, kills["gatewarden" SUBSEP n], shots["gatewarden" SUBSEP n]
  }
  for (i = 1; i <= nn; i++) {
    n = order[i]
    if (!(("limit" SUBSEP n) in pk) || !(("gatewarden" SUBSEP n) in pk)) continue
    lk = split(pk["limit" SUBSEP n], la, " "); gk = split(pk["gatewarden" SUBSEP n], ga, " ")
    lm = mid(la, lk); gm = mid(ga, gk)
    printf "%-7s peak RSS limit %d KB, gatewarden %d KB: %.2f KB per enemy over the limit\n", n, lm, gm, (gm - lm) / n
  }
  if (nn > 1) {
    a = order[1]; b = order[nn]
    printf "cost of N=%s over N=%s: limit %.2fx, gatewarden %.2fx\n", b, a, med["limit", b] / med["limit", a], med["gatewarden", b] / med["gatewarden", a]
  }
}' "$out"
