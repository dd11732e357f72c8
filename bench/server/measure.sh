#!/usr/bin/env bash
# The score server's figures for the README, every store side by side in one run, so a
# loaded machine weighs on all of them alike: SQLite (one process) and PostgreSQL (two
# processes on one throw-away cluster), each with this build's lumo-server and, with
# --before, with an older binary beside it. Rounds alternate between them; each figure is
# the median of the rounds.
#   bench/server/measure.sh [--before OLD_LUMO_SERVER] [--rounds N] [--seconds S] [--threads N]
# Needs the release build (tools/test.sh) and PostgreSQL 15's server binaries.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${LUMO_BUILD:-$root/build/release}"
server="$build/server/lumo-server"
load="$build/bench/lumo-server-load"
pgbin=/usr/lib/postgresql/15/bin
before="" rounds=5 seconds=3 threads=32
while [ $# -gt 0 ]; do
  case "$1" in
    --before) before="$(realpath "$2")"; shift 2 ;;
    --rounds) rounds="$2"; shift 2 ;;
    --seconds) seconds="$2"; shift 2 ;;
    --threads) threads="$2"; shift 2 ;;
    *) echo "measure.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done

work="$(mktemp -d /tmp/lumo-measure.XXXXXX)"
as=() user=()
if [ "$(id -u)" = 0 ]; then
  chown nobody "$work"
  as=(runuser -u nobody --)
  user=(--user nobody)
fi
pids=()
finish() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  "${as[@]}" "$pgbin/pg_ctl" -D "$work/pg" -m immediate -w stop >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap finish EXIT

pgport=5441
"${as[@]}" "$pgbin/initdb" --no-sync -A trust -U lumo -D "$work/pg" >"$work/initdb.log"
"${as[@]}" "$pgbin/pg_ctl" -D "$work/pg" -l "$work/pg.log" -w start \
  -o "-k $work -p $pgport -c listen_addresses='' -c max_connections=300" >/dev/null
psql() { "${as[@]}" /usr/bin/psql -q -h "$work" -p "$pgport" -U lumo "$@"; }

# name binary store... : the ports each configuration's processes listen on
declare -A ports
nextport=18600
serve() {  # name binary count --data DIR | --database URI
  local name="$1" binary="$2" count="$3"
  shift 3
  local list=""
  for _ in $(seq "$count"); do
    "$binary" "$@" --port "$nextport" --threads 16 "${user[@]}" \
      --submissions-per-minute 100000000 --requests-per-minute 100000000 >>"$work/$name.log" 2>&1 &
    pids+=($!)
    list="${list:+$list,}$nextport"
    nextport=$((nextport + 1))
  done
  ports[$name]="$list"
}
configs=()
add() {  # name binary
  local name="$1" binary="$2"
  configs+=("$name-sqlite" "$name-postgresql")
  mkdir -p "$work/$name-data"
  [ "$(id -u)" = 0 ] && chown nobody "$work/$name-data"
  serve "$name-sqlite" "$binary" 1 --data "$work/$name-data"
  psql -d postgres -c "CREATE DATABASE $name"
  serve "$name-postgresql" "$binary" 2 --database "postgresql:///$name?host=$work&port=$pgport&user=lumo"
}
[ -n "$before" ] && add before "$before"
add after "$server"

wait_up() {
  local port="$1"
  for _ in $(seq 100); do
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && return 0
    sleep 0.1
  done
  echo "measure.sh: no server on port $port" >&2
  exit 1
}
for c in "${configs[@]}"; do for p in ${ports[$c]//,/ }; do wait_up "$p"; done; done

# The same board in each store: 10,000 players' best games (its rate is the seeding column).
for c in "${configs[@]}"; do
  "$load" --port "${ports[$c]}" --kind submit --threads 16 --seconds 6 >"$work/seed-$c.json"
done
for c in "${configs[@]}"; do
  case "$c" in *-postgresql) psql -d "${c%-postgresql}" -c "VACUUM ANALYZE" ;; esac
done

field() { sed -n "s/.*\"$1\":\([0-9.]*\).*/\1/p"; }
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
run() {  # config kind rate
  "$load" --port "${ports[$1]}" --kind "$2" --threads "$threads" --seconds "$seconds" --rate "$3" || true
}
declare -A peak p50 p99
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
for kind in read top; do
  for r in $(seq "$rounds"); do
    for c in "${configs[@]}"; do run "$c" "$kind" 0 >>"$work/$c-$kind.json"; done
  done
  for c in "${configs[@]}"; do peak[$c-$kind]="$(field perSecond <"$work/$c-$kind.json" | median)"; done
done
echo "load average after the peaks: $(cut -d' ' -f1-3 /proc/loadavg)"
for r in $(seq "$rounds"); do
  for c in "${configs[@]}"; do
    run "$c" read "$(awk -v p="${peak[$c-read]}" 'BEGIN { print int(p / 2) }')" >>"$work/$c-half.json"
  done
done
echo "load average after the half loads: $(cut -d' ' -f1-3 /proc/loadavg)"
# Submissions at half the seeding's rate, after the reads (they change the boards).
for r in $(seq "$rounds"); do
  for c in "${configs[@]}"; do
    "$load" --port "${ports[$c]}" --kind submit --threads 16 --seconds "$seconds" \
      --rate "$(awk -v p="$(field perSecond <"$work/seed-$c.json")" 'BEGIN { print int(p / 2) }')" >>"$work/$c-submit.json" || true
  done
done
echo "load average after the submissions: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-18s %14s %12s %12s %14s %10s %10s %14s %10s %10s\n' store "seeding: subm/s" "reads/s" "top 10/s" \
  "half: reads/s" "p50 ms" "p99 ms" "half: subm/s" "p50 ms" "p99 ms"
for c in "${configs[@]}"; do
  printf '%-18s %14s %12s %12s %14s %10s %10s %14s %10s %10s\n' "$c" "$(field perSecond <"$work/seed-$c.json")" \
    "${peak[$c-read]}" "${peak[$c-top]}" \
    "$(field perSecond <"$work/$c-half.json" | median)" "$(field p50ms <"$work/$c-half.json" | median)" \
    "$(field p99ms <"$work/$c-half.json" | median)" "$(field perSecond <"$work/$c-submit.json" | median)" \
    "$(field p50ms <"$work/$c-submit.json" | median)" "$(field p99ms <"$work/$c-submit.json" | median)"
done
