#!/usr/bin/env bash
# Before-and-after figures of the growth and ratio benchmarks, measured on one machine in one run.
#
# usage: scripts/bench-compare.sh --growth-base COMMIT --ratio-base COMMIT [options]
#   --growth-base COMMIT  the "before" of the sized rows (statement, validation, refreshes, close-all)
#   --ratio-base COMMIT   the "before" of the ratio rows (tick, envelope, login data, tick road)
#   --cpu N               the core every benchmark but the tick road runs on (default 7)
#   --road-cpus LIST      the cores of the tick road, whose publisher, subscriber thread and main
#                         thread each want one (taskset list; default N-2..N)
#   --trees DIR           where the base commits' work trees live, as DIR/before-<hash>
#                         (default: the folder that holds this work tree)
#   --repetitions N       repetitions of each benchmark; the table shows their median (default 3)
#   --rounds N            runs of each program, the base tree and this one taking turns; the table
#                         shows the median of the rounds' figures (default 1)
#   --min-time SECONDS    passed to --benchmark_min_time (default: the library's own)
#   --out DIR             where the JSON results and table.md go (default: a new folder under /tmp)
#   --build-only          build the three trees and stop
#   --jobs N              compile jobs (default $TT_JOBS or 2)
#
# A machine whose speed shifts for minutes at a time (a virtual machine's host at work) moves a
# row of one run by a third; rounds taking turns put both sides of a row in each state alike.
#
# Each base commit gets a detached git work tree (made once, kept for later runs) and every tree a
# Release build of its benchmark programs only, in <tree>/build-bench. Each program runs on its
# base tree and then on this work tree, pinned with taskset. Times are CPU time, except the tick
# road's latencies (wall time, median and 99th percentile). A benchmark missing from a tree shows
# as "—". Every run keeps Qt's random hash seed, as a user's terminal does; the refreshes run once
# more on this tree with the seed at 0, and their rows compare the two. Each row shows its budget
# and whether this tree's figure meets it. The table is markdown, on standard output and in
# <out>/table.md.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

growth_base="" ratio_base="" cpu=7 road_cpus="" trees="$(dirname "$root")" reps=3 rounds=1 min_time="" out=""
build_only=0 jobs="${TT_JOBS:-2}"
usage() { sed -n '4,19p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'; exit "${1:-2}"; }
while [ $# -gt 0 ]; do
  case "$1" in
    --growth-base) growth_base="$2"; shift ;;
    --ratio-base) ratio_base="$2"; shift ;;
    --cpu) cpu="$2"; shift ;;
    --road-cpus) road_cpus="$2"; shift ;;
    --trees) trees="$2"; shift ;;
    --repetitions) reps="$2"; shift ;;
    --rounds) rounds="$2"; shift ;;
    --min-time) min_time="$2"; shift ;;
    --out) out="$2"; shift ;;
    --build-only) build_only=1 ;;
    --jobs) jobs="$2"; shift ;;
    -h|--help) usage 0 ;;
    *) echo "unknown argument: $1" >&2; usage ;;
  esac
  shift
done
[ -n "$growth_base" ] && [ -n "$ratio_base" ] || usage
if [ -z "$road_cpus" ]; then
  if [ "$cpu" -ge 2 ]; then road_cpus="$((cpu - 2))-$cpu"; else road_cpus="$cpu-$((cpu + 2))"; fi
fi

programs=(bm_statement bm_statementwindow bm_orders bm_mainwindow bm_ticket bm_funds bm_live bm_chat bm_codec
          bm_logindata bm_tickroad bm_largeframe)

# A work tree of the commit, kept between runs.
base_tree() {
  local hash
  hash="$(git -C "$root" rev-parse --short=7 "$1^{commit}")"
  local tree="$trees/before-$hash"
  if [ ! -d "$tree" ]; then
    git -C "$root" worktree add --detach "$tree" "$hash" >&2
  fi
  echo "$tree"
}

# Release build of the benchmark programs that the tree has. The window benchmarks link the
# desktop application's library, so the application stays in the build; the tests do not.
build_tree() {
  local tree="$1" dir="$1/build-bench" targets=() p
  cmake -S "$tree" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTT_BUILD_TESTS=OFF -DTT_BUILD_BENCH=ON >/dev/null
  for p in "${programs[@]}"; do
    [ -f "$tree/bench/$p.cpp" ] && targets+=("$p")
  done
  echo "== building ${#targets[@]} benchmark programs in $dir" >&2
  cmake --build "$dir" -j "$jobs" --target "${targets[@]}" >&2
}

# run <tree> <tag> <program> <filter> <cores> [seed]: one program's benchmarks into
# <out>/<tag>-<program>-r<round>.json; a seed given fixes Qt's hash seed for the run.
round=1
run() {
  local tree="$1" tag="$2" program="$3" filter="$4" cores="$5" seed="${6:-}"
  local exe="$tree/build-bench/bench/$program" json="$out/$tag-$program-r$round.json"
  if [ ! -x "$exe" ]; then
    echo "== $tag: no $program" >&2
    return
  fi
  local args=(--benchmark_filter="$filter" --benchmark_repetitions="$reps" --benchmark_report_aggregates_only=true
              --benchmark_out="$json" --benchmark_out_format=json)
  [ -n "$min_time" ] && args+=(--benchmark_min_time="$min_time")
  echo "== $tag: $program $filter (cores $cores, round $round)" >&2
  local env=(QT_QPA_PLATFORM=offscreen)
  [ -n "$seed" ] && env+=(QT_HASH_SEED="$seed")
  (cd "$out" && env "${env[@]}" taskset -c "$cores" "$exe" "${args[@]}" >>"$out/$tag.log" 2>&1) ||
    echo "== $tag: $program failed (see $out/$tag.log)" >&2
}

# Each program runs on the base tree and then on this one before the next program starts, so a
# machine whose load drifts over the run weighs on both sides of a row alike.
growth_runs=(
  "bm_statement|^BM_Statement(Answer|XmlWalk)"
  "bm_statementwindow|^BM_Statement(WindowFill|PrintDocument)/"
  "bm_orders|^BM_(Validate|CloseAllDryRun|InitialOrderCollections|UnansweredAtEnd|UnlistedExecutions|UnlistedExecutionsWorst)/"
  "bm_mainwindow|^BM_MainWindowRefresh/"
  "bm_ticket|^BM_TicketRefresh/ours/"
  "bm_funds|^BM_AccountsTableRefresh/"
  "bm_live|^BM_AccountRefresh/"
  "bm_chat|^BM_(RtfReader|ContactListAnswer)"
  "bm_largeframe|^BM_LargeFrame"
)
# The refreshes that read their records by text: with the seed at 0 a text's hash costs next to
# nothing, so their figure there is what they would cost hashing nothing.
seed_runs=(
  "bm_mainwindow|^BM_MainWindowRefresh/"
  "bm_ticket|^BM_TicketRefresh/ours/"
  "bm_funds|^BM_AccountsTableRefresh/"
  "bm_live|^BM_AccountRefresh/"
)
ratio_runs=(
  "bm_live|^BM_Tick/"
  "bm_codec|^BM_Envelope/"
  "bm_logindata|^BM_LoginData/"
  "bm_tickroad|^BM_TickRoad/"
)
# side_by_side <base tree> <kind> <runs...>: each program's filter on the base tree, then here.
side_by_side() {
  local base="$1" kind="$2" spec program filter cores
  shift 2
  for spec in "$@"; do
    program="${spec%%|*}" filter="${spec#*|}" cores="$cpu"
    [ "$program" = bm_tickroad ] && cores="$road_cpus"
    for ((round = 1; round <= rounds; round++)); do
      run "$base" "before-$kind" "$program" "$filter" "$cores"
      run "$root" "after-$kind" "$program" "$filter" "$cores"
    done
  done
}

growth_tree="$(base_tree "$growth_base")"
ratio_tree="$(base_tree "$ratio_base")"
for tree in "$growth_tree" "$ratio_tree" "$root"; do
  build_tree "$tree"
done
[ "$build_only" = 1 ] && exit 0

[ -n "$out" ] || out="$(mktemp -d /tmp/bench-compare.XXXXXX)"
mkdir -p "$out"
out="$(cd "$out" && pwd)"
start=$SECONDS
side_by_side "$growth_tree" growth "${growth_runs[@]}"
side_by_side "$ratio_tree" ratio "${ratio_runs[@]}"
for spec in "${seed_runs[@]}"; do
  for ((round = 1; round <= rounds; round++)); do
    run "$root" seed0 "${spec%%|*}" "${spec#*|}" "$cpu" 0
  done
done
echo "== benchmarks took $((SECONDS - start)) s; results in $out" >&2

python3 - "$out" "$growth_base" "$ratio_base" "$(git -C "$root" rev-parse --short=7 HEAD)" "$rounds" <<'EOF' | tee "$out/table.md"
import glob, json, os, re, sys

out, growth_base, ratio_base, head, rounds = sys.argv[1:6]
SCALE = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}

def plain(name):
    """The name without what the library adds for settings made in the program (repeats:5, ...)."""
    return "/".join(p for p in name.split("/")
                    if not re.fullmatch(r"(repeats|iterations|threads|min_time):.*|manual_time|real_time", p))

def load(pattern):
    """name -> the figures of each round: in each file (one round) the median of its repetitions,
    or its one run."""
    rounds = {}
    for path in sorted(glob.glob(os.path.join(out, pattern))):
        runs = {}
        with open(path) as f:
            for b in json.load(f).get("benchmarks", []):
                if b.get("aggregate_name") == "median" or b.get("run_type") == "iteration":
                    runs.setdefault(plain(b["run_name"]), []).append(b)
        for name, bs in runs.items():
            rounds.setdefault(name, []).append(next((b for b in bs if b.get("aggregate_name") == "median"), bs[0]))
    return rounds

before = load("before-*.json")
after = load("after-*.json")

def median(values):
    """The median of the rounds' figures, the lower of the middle two; none when there are none."""
    values = sorted(v for v in values if v is not None)
    return values[(len(values) - 1) // 2] if values else None

def cpu_ns(runs, name):
    return median(b["cpu_time"] * SCALE[b["time_unit"]] for b in runs.get(name, []))

def counter(runs, name, key):
    return median(b[key] * 1e3 for b in runs.get(name, []) if key in b)  # microseconds -> ns

def t(ns):
    if ns is None:
        return "—"
    for unit, scale in (("s", 1e9), ("ms", 1e6), ("µs", 1e3)):
        if ns >= scale:
            return f"{ns / scale:.3g} {unit}"
    return f"{ns:.3g} ns"

def x(ratio):
    return "—" if ratio is None else f"{ratio:.2f}×"

def div(a, b):
    return a / b if a is not None and b else None

rows = []
def row(name, b, a, aim="", met=""):
    rows.append((name, b, a, aim, met))

def judge(value, limit):
    """"yes" or "no" for a figure against its upper limit; "" when there is none to judge."""
    if value is None or limit is None:
        return "" if limit is None else "—"
    return "yes" if value <= limit else "no"

def ms(n):
    return n * 1e6

SIZES = (1000, 10000, 100000)
def sized(name, totals=None, each=None, growth=1.5, sizes=SIZES):
    """Time and time per item at each size, then the growth of the time per item. `totals` holds
    the most each size may take (ns), `each` the most per item (ns)."""
    totals, each = totals or {}, each or {}
    def per(runs, n):
        return div(cpu_ns(runs, f"{name}/{n}"), n)
    for n in sizes:
        cell = lambda runs: "—" if cpu_ns(runs, f"{name}/{n}") is None else \
            f"{t(cpu_ns(runs, f'{name}/{n}'))} ({t(per(runs, n))} each)"
        if n in totals:
            aim, met = f"< {t(totals[n])}", judge(cpu_ns(after, f"{name}/{n}"), totals[n])
        elif n in each:
            aim, met = f"< {t(each[n])} each", judge(per(after, n), each[n])
        else:
            aim, met = "", ""
        row(f"{name} {n:,}", cell(before), cell(after), aim, met)
    if growth is not None and len(sizes) > 1:
        first, last = sizes[0], sizes[-1]
        g = div(per(after, last), per(after, first))
        row(f"{name} time per item, {last:,} / {first:,}", x(div(per(before, last), per(before, first))),
            x(g), f"≤ {growth:.2f}×", judge(g, growth))

def single(name, limit):
    value = cpu_ns(after, name)
    row(name, t(cpu_ns(before, name)), t(value), f"< {t(limit)}", judge(value, limit))

def pair(thing, limit, key=None, label=""):
    def value(runs, side):
        name = f"{thing}/{side}"
        return counter(runs, name, key) if key else cpu_ns(runs, name)
    for side in ("ours", "reference"):
        row(f"{thing}/{side}{label}", t(value(before, side)), t(value(after, side)))
    r = div(value(after, "ours"), value(after, "reference"))
    row(f"{thing} ours / reference{label}", x(div(value(before, "ours"), value(before, "reference"))),
        x(r), f"≤ {limit:g}×", judge(r, limit))

def against_seed0(name, limit=1.5):
    """This tree's figure with the random seed against its own figure with the seed at 0."""
    value, fixed = cpu_ns(after, name), cpu_ns(seed0, name)
    r = div(value, fixed)
    row(f"{name} random seed / seed 0", x(div(cpu_ns(before, name), fixed)), x(r), f"≤ {limit:g}×",
        judge(r, limit))

seed0 = load("seed0-*.json")

sized("BM_StatementAnswer")
sized("BM_StatementXmlWalk/ours", each={n: 2e3 for n in SIZES})
sized("BM_StatementXmlWalk/reference", growth=None)
sized("BM_StatementWindowFill", totals={10000: ms(100)}, sizes=(1000, 10000))
sized("BM_StatementPrintDocument", totals={10000: ms(2000)}, sizes=(1000, 10000))
sized("BM_Validate", totals={1000: 50e3})
sized("BM_MainWindowRefresh")
sized("BM_AccountRefresh")
sized("BM_CloseAllDryRun", totals={1000: ms(5)})
sized("BM_InitialOrderCollections", totals={10000: ms(250)}, sizes=(1000, 10000))
sized("BM_UnansweredAtEnd", totals={20000: ms(250)}, sizes=(1000, 20000))
sized("BM_UnlistedExecutions", sizes=(1000, 20000))
sized("BM_UnlistedExecutionsWorst", sizes=(1000, 20000))
for name in ("BM_MainWindowRefresh/10000", "BM_TicketRefresh/ours/2000", "BM_AccountsTableRefresh/5000",
             "BM_AccountRefresh/1000"):
    against_seed0(name)
single("BM_AccountsTableRefresh/5000", ms(2))
single("BM_RtfReaderMessages/10000", ms(50))
single("BM_RtfReaderLarge/1048576", ms(20))
single("BM_RtfReaderCyrillicHex/1048576", ms(20))
single("BM_RtfReaderControlWords/1048576", ms(20))
single("BM_ContactListAnswer/5000", ms(10))
single("BM_LargeFrame", ms(250))
pair("BM_Tick", 4)
pair("BM_Envelope", 1.5)
pair("BM_LoginData", 1.7)
pair("BM_TickRoad", 2, "median_us", " (median)")
pair("BM_TickRoad", 2, "p99_us", " (99th percentile)")

missed = [r[0] for r in rows if r[4] == "no"]
print(f"Before: {growth_base} (sized rows), {ratio_base} (ratio rows); after: {head}. "
      + ("Median of the repetitions" if rounds == "1" else f"Median of {rounds} rounds, the two sides taking turns")
      + ", CPU time; the tick road in wall time.\n")
print("| row | before | after | budget | met |")
print("|---|---:|---:|---|---|")
for r in rows:
    print("| " + " | ".join(r) + " |")
print()
print("Every row meets its budget." if not missed else f"Over budget ({len(missed)}): " + "; ".join(missed) + ".")
EOF
