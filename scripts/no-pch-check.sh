#!/usr/bin/env bash
# Fails when a file does not compile without the precompiled headers. CI's builds precompile the
# Qt and standard headers most files include, which hides a missing include there, while the
# build a newcomer makes (scripts/run.sh, scripts/build.sh, a plain cmake build, the benchmarks'
# Release build, scripts/screenshot.sh over the plain build) has none. Reads the compile commands
# of a finished build (first argument, default build-asan: every target of the default build, so
# its moc files are there), drops the precompiled header from each, and runs the compiler over
# every file with clang++ -fsyntax-only, the files side by side: each translation unit is parsed
# with the includes and flags a build without precompiled headers compiles it with, in a fraction
# of the time of compiling it (clang parses these files in about three quarters of gcc's time).
#   bash scripts/no-pch-check.sh [build-dir]        TT_JOBS: files checked at once (default: cores)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:-$root/build-asan}" && pwd)"
jobs="${TT_JOBS:-$(nproc)}"
[ -f "$build/compile_commands.json" ] || { echo "no compile_commands.json in $build" >&2; exit 2; }

python3 - "$build" "$jobs" <<'PY'
import concurrent.futures, json, os, re, shlex, subprocess, sys
build, jobs = sys.argv[1], int(sys.argv[2])
cache = open(os.path.join(build, "CMakeCache.txt")).read()
compiler = re.search(r"^CMAKE_CXX_COMPILER:\w+=(.*)$", cache, re.M).group(1)
entries = [e for e in json.load(open(os.path.join(build, "compile_commands.json")))
           if not e["file"].endswith("cmake_pch.hxx.cxx")]  # the precompiled headers themselves

# The file's own command without the precompiled header (gcc's -include of cmake_pch.hxx and
# -Winvalid-pch), the output and dependency files and the compiler launcher (ccache, which
# cannot cache a syntax-only run).
def syntax_only(entry):
    args = shlex.split(entry["command"])
    args = args[args.index(compiler) + 1:] if compiler in args else args[1:]
    kept, i = [], 0
    while i < len(args):
        a = args[i]
        if a in ("-o", "-MF", "-MT", "-MQ") or (a == "-include" and args[i + 1].endswith("cmake_pch.hxx")):
            i += 2
            continue
        if a not in ("-c", "-MD", "-MMD", "-Winvalid-pch"):
            kept.append(a)
        i += 1
    return ["clang++", *kept, "-fsyntax-only"]

def check(entry):
    done = subprocess.run(syntax_only(entry), cwd=entry["directory"], capture_output=True, text=True)
    return entry["file"], done.returncode, done.stderr

failed = []
with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
    for file, rc, errors in pool.map(check, entries):
        if rc != 0:
            failed.append(file)
            print(f"-- {file}\n" + "\n".join(errors.splitlines()[:40]), flush=True)
if failed:
    print(f"== {len(failed)} of {len(entries)} files do not compile without the precompiled headers", file=sys.stderr)
    sys.exit(1)
print(f"== {len(entries)} files compile without the precompiled headers", file=sys.stderr)
PY
