#!/usr/bin/env bash
# Fails when a function under src/ is harder to follow than the project allows: clang-tidy's
# cognitive complexity above 30. Reads the compile commands of a finished build (first argument,
# default build-asan), so every generated header is there; runs the files side by side.
#   bash scripts/complexity-check.sh [build-dir]        TT_JOBS: files checked at once (default: cores)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:-$root/build-asan}" && pwd)"
jobs="${TT_JOBS:-$(nproc)}"
threshold=30
[ -f "$build/compile_commands.json" ] || { echo "no compile_commands.json in $build" >&2; exit 2; }

# The commands of the files under src/. clang cannot read the precompiled headers gcc made, so
# each is made again with clang once, here, and the files use that: relies on the files of one
# precompiled header sharing their flags, as CMake's reuse of it demands; saves parsing the Qt
# headers again for every file (most of the check's time). Without it, a file includes what it
# needs on its own.
db="$(mktemp -d)"
trap 'rm -rf "$db"' EXIT
python3 - "$build/compile_commands.json" "$root/src/" "$db" <<'PY'
import json, os, re, shlex, subprocess, sys
source, src, db = sys.argv[1:4]
entries = [e for e in json.load(open(source)) if e["file"].startswith(src)]
made = {}
def clang_pch(header, entry):
    if header not in made:
        out = os.path.join(db, f"pch{len(made)}.pch")
        args = shlex.split(entry["command"])
        args = [a for a in args if a != "-Winvalid-pch"]
        keep, skip = [], False
        for a in args[1:]:
            if skip:
                skip = False
                continue
            if a in ("-o", "-c", "-include"):
                skip = True
                continue
            if a != entry["file"]:
                keep.append(a)
        ok = subprocess.run(["clang++", *keep, "-x", "c++-header", header, "-o", out],
                            cwd=entry["directory"], capture_output=True).returncode == 0
        made[header] = out if ok else None
    return made[header]
kept = []
for entry in entries:
    command = entry["command"].replace(" -Winvalid-pch", "")
    found = re.search(r"\s-include\s+(\S*cmake_pch\.hxx)", command)
    if found:
        pch = clang_pch(found.group(1), entry)
        command = command.replace(found.group(0), f" -include-pch {pch}" if pch else "")
    kept.append(dict(entry, command=command))
json.dump(kept, open(os.path.join(db, "compile_commands.json"), "w"))
print(len(kept), "files,", sum(1 for p in made.values() if p), "precompiled headers", file=sys.stderr)
PY

config="{Checks: '-*,readability-function-cognitive-complexity', WarningsAsErrors: '*',
  CheckOptions: [{key: readability-function-cognitive-complexity.Threshold, value: $threshold},
                 {key: readability-function-cognitive-complexity.DescribeBasicIncrements, value: false}]}"
python3 -c 'import json, sys; print("\n".join(e["file"] for e in json.load(open(sys.argv[1]))))' "$db/compile_commands.json" |
  sort -u | xargs -P "$jobs" -n 4 clang-tidy -p "$db" --quiet --config="$config" 2>/dev/null |
  grep -E "warning|error" | sort -u > "$db/findings.txt" || true
if [ -s "$db/findings.txt" ]; then
  cat "$db/findings.txt"
  echo "== $(wc -l < "$db/findings.txt") functions above cognitive complexity $threshold" >&2
  exit 1
fi
echo "== no function above cognitive complexity $threshold" >&2
