#!/usr/bin/env python3
"""Breaks every shipped content file in the ways a content author, a hand edit or a damaged disk
does (cut short, nested deep, numbers out of range, wrong types, missing references, bytes that
are not UTF-8), and runs each broken copy of the content three ways: --check-content, a normal
headless start and a bot run of level 1. Prints how every run ended.

    python3 scripts/mutation-campaign.py [--exe build/swatfall] [--jobs 4] [--out report.json]
                                         [--suite files|graph|all]

A run must never crash, hang or end in an internal error; a content fault must exit 2 naming the
file and a JSON pointer. Mutations that leave valid content ("-1" where any number will do) are
counted as accepted, by kind, so the report shows which kinds ought to have none.

The graph suite breaks the content as a whole instead of one file at a time: templates that
double, chains of templates thousands deep (as children and as instances), cycles, looping paths
with no pause, a key written twice in each file, and a number beyond any range (1e30) in every
numeric field of every file, each on its own copy. All of these are faults, so any run that
accepts one is at fault too. The huge numbers (several thousand copies) run --check-content only.
"""
import argparse
import collections
import concurrent.futures
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CONTENT = os.path.join(ROOT, "content")
TIMEOUT = 60
# Kinds that are always a fault: a run that accepts one has missed it.
ALWAYS_FAULTS = {"cut", "nested", "number-overflow", "missing-template", "missing-ref", "not-utf8",
                 "doubling", "chain-children", "chain-instances", "cycle", "self-cycle", "zero-delays",
                 "duplicate-key", "huge-number"}
NUMBER = r"(?<=[:\[,\s])-?\d+(\.\d+)?([eE][-+]?\d+)?(?=[,\]\}\s])"


def content_files():
    for folder, _, names in os.walk(CONTENT):
        for name in sorted(names):
            if name.endswith(".json"):
                yield os.path.relpath(os.path.join(folder, name), CONTENT)


def in_comment(text, pos):
    """True when pos lies in a // comment (the content files use no block comments)."""
    line = text[text.rfind("\n", 0, pos) + 1:pos]
    quoted = False
    for i, c in enumerate(line):
        if c == '"' and (i == 0 or line[i - 1] != "\\"):
            quoted = not quoted
        elif not quoted and line.startswith("//", i):
            return True
    return False


def first(pattern, text, group=0):
    """The first match outside comments: a change inside a comment breaks nothing."""
    for m in re.finditer(pattern, text):
        if not in_comment(text, m.start(group)):
            return m.start(group), m.end(group)
    return None


def mutations(data):
    """(kind, bytes) pairs for one file's bytes."""
    out = []
    for fraction in (0.25, 0.5, 0.9):
        out.append(("cut", data[: int(len(data) * fraction)]))
    text = data.decode("utf-8")
    body = text.find("{") if text.find("{") >= 0 else 0
    out.append(("nested", (text[:body] + "[" * 40000 + text[body:] + "]" * 40000).encode()))
    out.append(("nested", (text[:body] + "{\"deep\": " + "[" * 300 + "]" * 300 + ", " + text[body + 1:]).encode())
               if text[body:body + 1] == "{" else None)
    number = first(r"(?<=[:\[,\s])-?\d+(\.\d+)?(?=[,\]\}\s])", text)
    if number:
        a, b = number
        for kind, value in (("number-overflow", "1e999"), ("out-of-range", "1e20"), ("out-of-range", "-1"),
                            ("out-of-range", "0"), ("out-of-range", "3000000000.0"), ("out-of-range", "2.5"),
                            ("wrong-type", "\"seven\""), ("wrong-type", "[]")):
            out.append((kind, (text[:a] + value + text[b:]).encode()))
    string = first(r"(?<=: )\"[^\"\\]+\"", text)
    if string:
        a, b = string
        out.append(("wrong-type", (text[:a] + "12" + text[b:]).encode()))
        out.append(("not-utf8", text[: a + 1].encode() + b"\xff\xfe" + text[a + 1:].encode()))
    for kind, pattern in (("missing-template", r"\"template\": \"([^\"]+)\""), ("missing-ref", r"\"ref\": \"([^\"]+)\""),
                          ("wrong-kind", r"\"(?:sprite|clip|controller)\": \"([^\"]+)\"")):
        ref = first(pattern, text, 1)
        if ref:
            a, b = ref
            out.append((kind, (text[:a] + "no/such/thing" + text[b:]).encode()))
    return [m for m in out if m]


def graph(files, first):
    """A whole-content mutation: extra files (name -> text) and the template the first object of
    the Main scene is made an instance of."""
    return {"files": files, "use": first}


def graph_mutations():
    """(kind, change) pairs, change a dict of relative path -> new text."""
    out = []
    main = os.path.join("scenes", "Main.json")
    with open(os.path.join(CONTENT, main)) as f:
        main_text = f.read()
    at = main_text.find('"objects": [') + len('"objects": [')

    def with_use(files, name):
        files = dict(files)
        files[main] = main_text[:at] + '{"template": "%s"}, ' % name + main_text[at:]
        return files

    double = {"templates/graph/d%d.json" % i: '{"name": "D", "children": [{"template": "graph/d%d"}, {"template": "graph/d%d"}]}' % (i + 1, i + 1) for i in range(32)}
    double["templates/graph/d32.json"] = '{"name": "Leaf"}'
    out.append(("doubling", with_use(double, "graph/d0")))
    for n in (100, 5000):
        chain = {"templates/graph/c%d.json" % i: '{"name": "C", "children": [{"template": "graph/c%d"}]}' % (i + 1) for i in range(n)}
        chain["templates/graph/c%d.json" % n] = '{"name": "End"}'
        out.append(("chain-children", with_use(chain, "graph/c0")))
    chain = {"templates/graph/i%d.json" % i: '{"template": "graph/i%d"}' % (i + 1) for i in range(20000)}
    chain["templates/graph/i20000.json"] = '{"name": "End"}'
    out.append(("chain-instances", with_use(chain, "graph/i0")))
    out.append(("cycle", with_use({"templates/graph/a.json": '{"name": "A", "children": [{"template": "graph/b"}]}',
                                   "templates/graph/b.json": '{"name": "B", "children": [{"template": "graph/a"}]}'}, "graph/a")))
    out.append(("self-cycle", with_use({"templates/graph/s.json": '{"template": "graph/s"}'}, "graph/s")))
    for rel in sorted(content_files()):
        if not rel.startswith(os.path.join("templates", "paths")):
            continue
        with open(os.path.join(CONTENT, rel)) as f:
            text = f.read()
        text = re.sub(r'"waveDelayTime": [0-9.]+', '"waveDelayTime": 0', text)
        text = re.sub(r'"waveItemDelayTime": [0-9.]+', '"waveItemDelayTime": 0', text)
        text = text.replace('"waveDelayTime": 0', '"waveDelayTime": 0, "waveItemDelayTime": 0', 1) \
            if '"waveItemDelayTime"' not in text else text
        text = text.replace('"ONE_SHOT"', '"LOOP"')
        out.append(("zero-delays", {rel: text}))
    for rel in sorted(content_files()):
        with open(os.path.join(CONTENT, rel)) as f:
            text = f.read()
        key = first(r'"[A-Za-z]+": ', text)
        if key:
            a, b = key
            out.append(("duplicate-key", {rel: text[:a] + text[a:b] + "1000, " + text[a:]}))
    return out


def huge_numbers():
    """One copy per numeric field of every file, that number made 1e30."""
    out = []
    for rel in sorted(content_files()):
        with open(os.path.join(CONTENT, rel)) as f:
            text = f.read()
        for m in re.finditer(NUMBER, text):
            if not in_comment(text, m.start()):
                out.append(("huge-number", {rel: text[:m.start()] + "1e30" + text[m.end():]}))
    return out


def classify(rc, stderr, rel, whole=False):
    """How a run ended; `whole` for a whole-content change, whose fault may lie in any file."""
    if rc is None:
        return "hang"
    if rc < 0 or rc >= 128 or "AddressSanitizer" in stderr or "runtime error:" in stderr:
        return "crash"
    if "internal error" in stderr:
        return "internal-error"
    if rc == 0:
        return "accepted"
    # A pointer, or for text that is not JSON at all its line and column.
    named = ("content/" + rel) in stderr and re.search(re.escape(rel) + r": (/|invalid JSON at line)", stderr)
    if whole:
        named = re.search(r"\.json: (/|invalid JSON at line)", stderr)
    if rc == 2:
        return "exit-2-file-and-pointer" if named else ("exit-2-file" if ("content/" + rel) in stderr else "exit-2-unnamed")
    return "exit-%d" % rc


def run(exe, args, rel, work, whole=False):
    """(outcome, stderr, peak resident kilobytes) of one run."""
    peak_file = os.path.join(work, "peak")
    try:
        p = subprocess.run(["/usr/bin/time", "-q", "-f", "%M", "-o", peak_file, exe] + args, capture_output=True,
                           timeout=TIMEOUT, env=dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy"))
        stderr = p.stderr.decode("utf-8", "replace")
        # time(1) reports a signal as its own exit status 128 + n.
        rc = p.returncode
        try:
            with open(peak_file) as f:
                peak = int(f.read().split()[-1])
        except (OSError, ValueError, IndexError):
            peak = 0
        return classify(rc, stderr, rel, whole), stderr, peak
    except subprocess.TimeoutExpired:
        return "hang", "", 0


def campaign(job):
    exe, rel, kind, data, index = job[:5]
    check_only = len(job) > 5 and job[5]
    work = tempfile.mkdtemp(prefix="swatfall-mutation-")
    try:
        content = os.path.join(work, "content")
        shutil.copytree(CONTENT, content, symlinks=True)
        # One file's bytes, or a whole-content change (relative path -> text).
        for path, text in (data.items() if isinstance(data, dict) else [(rel, data)]):
            os.makedirs(os.path.dirname(os.path.join(content, path)), exist_ok=True)
            with open(os.path.join(content, path), "wb") as f:
                f.write(text.encode() if isinstance(text, str) else text)
        results = {"seconds": 0.0, "peakKB": 0}
        for way, args in (("check", ["--check-content", "--content", content]),
                          ("start", ["--headless", "--content", content, "--data-dir", os.path.join(work, "a"),
                                     "--frames", "120", "--log-level", "error"]),
                          ("bot", ["--headless", "--content", content, "--data-dir", os.path.join(work, "b"),
                                   "--level", "1", "--bot", "--log-level", "error"])):
            if check_only and way != "check":
                results[way] = "not-run"
                continue
            started = time.monotonic()
            outcome, stderr, peak = run(exe, args, rel, work, isinstance(data, dict))
            results["seconds"] = max(results["seconds"], time.monotonic() - started)
            results["peakKB"] = max(results.get("peakKB", 0), peak)
            results[way] = outcome
            if outcome in ("crash", "hang", "internal-error", "exit-2-unnamed", "exit-2-file") or outcome.startswith("exit-1"):
                results[way + "-stderr"] = stderr[-600:]
        return rel, kind, index, results
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--exe", default=os.path.join(ROOT, "build", "swatfall"))
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--out", default="")
    ap.add_argument("--suite", choices=("files", "graph", "all"), default="files")
    a = ap.parse_args()
    jobs = []
    if a.suite in ("files", "all"):
        for rel in content_files():
            with open(os.path.join(CONTENT, rel), "rb") as f:
                data = f.read()
            for index, (kind, mutated) in enumerate(mutations(data)):
                jobs.append((a.exe, rel, kind, mutated, index))
    if a.suite in ("graph", "all"):
        for index, (kind, change) in enumerate(graph_mutations()):
            rel = next(p for p in change if not p.startswith("scenes")) if len(change) > 1 else next(iter(change))
            jobs.append((a.exe, rel, kind, change, index))
        for index, (kind, change) in enumerate(huge_numbers()):
            jobs.append((a.exe, next(iter(change)), kind, change, index, True))
    print("mutations: %d of %d files" % (len(jobs), len(set(j[1] for j in jobs))), flush=True)
    totals = {way: collections.Counter() for way in ("check", "start", "bot")}
    by_kind = collections.defaultdict(collections.Counter)
    slowest = collections.defaultdict(float)
    peak = collections.defaultdict(int)
    bad = []
    began = time.monotonic()
    with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
        for rel, kind, index, results in pool.map(campaign, jobs):
            for way in totals:
                totals[way][results[way]] += 1
            by_kind[kind][results["check"]] += 1
            slowest[kind] = max(slowest[kind], results["seconds"])
            peak[kind] = max(peak[kind], results["peakKB"])
            if any(results[w] in ("crash", "hang", "internal-error", "exit-2-unnamed") for w in totals) or \
                    (kind in ALWAYS_FAULTS and results["check"] == "accepted"):
                bad.append({"file": rel, "kind": kind, "mutation": index, **results})
    for way, counter in totals.items():
        print("%-6s %s" % (way, ", ".join("%s %d" % kv for kv in sorted(counter.items()))))
    print("--check-content by kind:")
    for kind, counter in sorted(by_kind.items()):
        print("  %-17s %s" % (kind, ", ".join("%s %d" % kv for kv in sorted(counter.items()))))
    print("slowest run by kind (s): " + ", ".join("%s %.2f" % kv for kv in sorted(slowest.items())))
    print("peak memory of a run by kind (MB): " + ", ".join("%s %.0f" % (k, v / 1024) for k, v in sorted(peak.items())))
    print("campaign took %.0f s" % (time.monotonic() - began))
    print("runs at fault: %d" % len(bad))
    for b in bad[:40]:
        print("  " + json.dumps(b)[:400])
    if a.out:
        with open(a.out, "w") as f:
            json.dump({"totals": {w: dict(c) for w, c in totals.items()},
                       "byKind": {k: dict(c) for k, c in by_kind.items()}, "atFault": bad}, f, indent=1)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
