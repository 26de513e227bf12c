#!/usr/bin/env python3
"""How much of the build one header costs.

Brings a Ninja build folder up to date (configuring it first if it has none), then, for each
header asked for (default engine/core/GameObject.hpp), touches it, counts the translation units
`ninja -n` would compile again against all the build compiles, and puts the header's time
back, so the folder stays up to date. From the compiler's dependency files it also counts the
translation units that parse nlohmann/json.hpp, and from the project's own #include lines it
finds every cycle of headers that include each other.

  python3 scripts/rebuild-count.py [--build DIR] [--header H ...] [--why] [--json]
  python3 scripts/rebuild-count.py --cycles     (the header cycles alone, without building)

--why lists, for each header asked for, the translation units that include it and through
which of their own includes (directly, or the first header of the shortest chain), and the
translation units that parse json.hpp. Counts are of the build folder's `all` target: the game,
its libraries, tests and benchmarks as configured there.
"""
import argparse
import collections
import json
import os
import re
import shutil
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
JSON_HEADER = "nlohmann/json.hpp"
# Folders an #include "..." is looked up in, as the build's include paths have them.
INCLUDE_ROOTS = [ROOT, os.path.join(ROOT, "tests")]
SOURCE_DIRS = ["engine", "game", "utility", "ads", "app", "tests", "bench", "fuzz"]
INCLUDE_RE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


# A copy of build.ninja that Ninja does not know how to remake: with the real one, a dry run
# stops at CMake's check of its globs (always due) and plans nothing else.
PLAN = ".rebuild-count.ninja"


def ninja(build, *args):
    return subprocess.run(["ninja", "-C", build, "-f", PLAN, *args], check=True, text=True,
                          stdout=subprocess.PIPE).stdout


def ensure_built(build, jobs):
    if not os.path.exists(os.path.join(build, "build.ninja")):
        subprocess.run(["cmake", "-S", ROOT, "-B", build, "-G", "Ninja",
                        "-DCMAKE_BUILD_TYPE=RelWithDebInfo"], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build, "-j", str(jobs)], check=True, stdout=subprocess.DEVNULL)
    shutil.copyfile(os.path.join(build, "build.ninja"), os.path.join(build, PLAN))
    if "no work to do" not in ninja(build, "-n"):
        sys.exit(f"rebuild-count: {build} is not up to date after building")


def compile_outputs(build):
    """Object files of the `all` target, each made by one compiler run."""
    out = ninja(build, "-t", "targets", "all")
    return {line.split(": ")[0] for line in out.splitlines()
            if re.search(r": (CXX|C)_COMPILER__", line)}


def rebuilt_by_touching(build, header, objects):
    """Object files `ninja -n` would compile again after `header` changed."""
    path = os.path.join(ROOT, header)
    st = os.stat(path)
    try:
        os.utime(path)
        out = ninja(build, "-n", "-v", "all")
    finally:
        os.utime(path, ns=(st.st_atime_ns, st.st_mtime_ns))
    # -v prints each command; a compile names its object after -o.
    rebuilt = set()
    for line in out.splitlines():
        m = re.search(r" -o (\S+\.o)\b", line)
        if m and m.group(1) in objects:
            rebuilt.add(m.group(1))
    return rebuilt


def deps_of_objects(build):
    """{object: [dependency paths]} from Ninja's record of the compiler's depfiles."""
    deps, current = {}, None
    for line in ninja(build, "-t", "deps").splitlines():
        if line and not line.startswith(" "):
            current = line.split(":")[0]
            deps[current] = []
        elif line.strip() and current:
            deps[current].append(line.strip())
    return deps


def source_of(obj):
    """The source an object file is compiled from, relative to the tree (CMake's naming)."""
    rel = re.sub(r"^.*?CMakeFiles/[^/]+\.dir/", "", obj)
    rel = re.sub(r"\.o$", "", rel)
    for prefix in ("", "tests/", "bench/", "tests/memory/"):
        if os.path.exists(os.path.join(ROOT, prefix + rel)):
            return prefix + rel
    return rel


def resolve(inc, including):
    for base in [os.path.dirname(os.path.join(ROOT, including))] + INCLUDE_ROOTS:
        p = os.path.normpath(os.path.join(base, inc))
        if os.path.isfile(p):
            return os.path.relpath(p, ROOT)
    return None


def include_graph():
    """{file: [project files it includes]} for every source and header of the tree."""
    graph = {}
    for d in SOURCE_DIRS:
        for dirpath, _, files in os.walk(os.path.join(ROOT, d)):
            for f in files:
                if not f.endswith((".hpp", ".h", ".cpp", ".c")):
                    continue
                rel = os.path.relpath(os.path.join(dirpath, f), ROOT)
                with open(os.path.join(ROOT, rel), errors="replace") as fh:
                    text = fh.read()
                graph[rel] = [r for r in (resolve(i, rel) for i in INCLUDE_RE.findall(text)) if r]
    return graph


def chain(graph, start, goal):
    """Shortest include chain from `start` to `goal` (both included), or None."""
    prev, queue = {start: None}, collections.deque([start])
    while queue:
        node = queue.popleft()
        if node == goal:
            path = []
            while node:
                path.append(node)
                node = prev[node]
            return path[::-1]
        for nxt in graph.get(node, []):
            if nxt not in prev:
                prev[nxt] = node
                queue.append(nxt)
    return None


def header_cycles(graph):
    """Every strongly connected group of two or more headers (each reaches the others)."""
    index, low, stack, on, groups = {}, {}, [], set(), []

    def visit(v):
        index[v] = low[v] = len(index)
        stack.append(v)
        on.add(v)
        for w in graph.get(v, []):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = []
            while True:
                w = stack.pop()
                on.discard(w)
                group.append(w)
                if w == v:
                    break
            if len(group) > 1 and not any(f.endswith((".cpp", ".c")) for f in group):
                groups.append(sorted(group))

    sys.setrecursionlimit(10000)
    for v in sorted(graph):
        if v not in index:
            visit(v)
    return groups


def why(graph, sources, header):
    """{first include on the way: [sources]} for the sources that reach `header`."""
    by_way = collections.defaultdict(list)
    for src in sorted(sources):
        path = chain(graph, src, header)
        way = "(not through a project #include)" if not path else ("directly" if len(path) == 2 else path[1])
        by_way[way].append(src)
    return by_way


def why_json(graph, sources):
    """Like why(), for json.hpp, which the tree includes as <nlohmann/json.hpp>."""
    by_way = collections.defaultdict(list)
    direct = {f for f, text in ((f, open(os.path.join(ROOT, f), errors="replace").read()) for f in graph)
              if re.search(r"#\s*include\s*<nlohmann/json\.hpp>", text)}
    for src in sources:
        best = None
        for d in direct:
            path = chain(graph, src, d)
            if path and (best is None or len(path) < len(best)):
                best = path
        way = "(not through a project #include)" if not best else ("directly" if len(best) == 1 else best[1])
        by_way[way].append(src)
    return by_way


def report_cycles():
    """Prints each group of headers that include each other; 1 if there is one, else 0."""
    cycles = header_cycles(include_graph())
    for g in cycles:
        print("headers that include each other: " + " <-> ".join(g))
    if not cycles:
        print("headers that include each other: none")
    return 1 if cycles else 0


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default=os.path.join(ROOT, "build"), help="Ninja build folder (default: build)")
    ap.add_argument("--header", action="append", help="header to touch, relative to the tree (repeatable)")
    ap.add_argument("--why", action="store_true", help="list the translation units and how they include each")
    ap.add_argument("--json", action="store_true", help="print one JSON object")
    ap.add_argument("-j", "--jobs", type=int, default=6, help="parallel jobs for the build (default: 6)")
    ap.add_argument("--cycles", action="store_true",
                    help="only look for headers that include each other (no build); status 1 if any")
    args = ap.parse_args()
    if args.cycles:
        sys.exit(report_cycles())
    headers = args.header or ["engine/core/GameObject.hpp"]
    build = os.path.abspath(args.build)

    ensure_built(build, args.jobs)
    objects = compile_outputs(build)
    graph = include_graph()
    deps = deps_of_objects(build)
    result = {"build": build, "translationUnits": len(objects), "headers": {}}
    for h in headers:
        if not os.path.isfile(os.path.join(ROOT, h)):
            sys.exit(f"rebuild-count: no header {h} in {ROOT}")
        rebuilt = rebuilt_by_touching(build, h, objects)
        entry = {"rebuilt": len(rebuilt), "percent": round(100 * len(rebuilt) / len(objects), 1)}
        if args.why:
            entry["why"] = why(graph, {source_of(o) for o in rebuilt}, h)
        result["headers"][h] = entry
    json_tus = sorted(source_of(o) for o in objects
                      if any(d.endswith("/" + JSON_HEADER) for d in deps.get(o, [])))
    result["jsonParsers"] = {"count": len(json_tus)}
    os.remove(os.path.join(build, PLAN))
    if args.why:
        result["jsonParsers"]["translationUnits"] = json_tus
        result["jsonParsers"]["why"] = {k: v for k, v in why_json(graph, json_tus).items()}
    result["headerCycles"] = header_cycles(graph)

    if args.json:
        print(json.dumps(result, indent=2))
        return
    n = result["translationUnits"]
    print(f"translation units in {build}: {n}")
    for h, e in result["headers"].items():
        print(f"touching {h}: {e['rebuilt']} of {n} rebuilt ({e['percent']} %)")
        for way, srcs in sorted(e.get("why", {}).items(), key=lambda kv: -len(kv[1])):
            print(f"  {len(srcs):4}  {way}")
            for s in srcs:
                print(f"          {s}")
    print(f"parsing {JSON_HEADER}: {result['jsonParsers']['count']} of {n}")
    for way, srcs in sorted(result["jsonParsers"].get("why", {}).items(), key=lambda kv: -len(kv[1])):
        print(f"  {len(srcs):4}  {way}")
        for s in srcs:
            print(f"          {s}")
    cycles = result["headerCycles"]
    print(f"headers that include each other: {'none' if not cycles else ''}")
    for g in cycles:
        print("  " + " <-> ".join(g))


if __name__ == "__main__":
    main()
