#!/usr/bin/env python3
"""Breaks every shipped content file in the ways a content author, a hand edit or a damaged disk
does (cut short, nested deep, numbers out of range, wrong types, missing references, bytes that
are not UTF-8), and runs each broken copy of the content three ways: --check-content, a normal
headless start and a bot run of level 1. Prints how every run ended.

    python3 scripts/mutation-campaign.py [--exe build/swatfall] [--jobs 4] [--out report.json]

A run must never crash, hang or end in an internal error; a content fault must exit 2 naming the
file and a JSON pointer. Mutations that leave valid content ("-1" where any number will do) are
counted as accepted, by kind, so the report shows which kinds ought to have none.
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

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CONTENT = os.path.join(ROOT, "content")
TIMEOUT = 60
# Kinds that are always a fault: a run that accepts one has missed it.
ALWAYS_FAULTS = {"cut", "nested", "number-overflow", "missing-template", "missing-ref", "not-utf8"}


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


def classify(rc, stderr, rel):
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
    if rc == 2:
        return "exit-2-file-and-pointer" if named else ("exit-2-file" if ("content/" + rel) in stderr else "exit-2-unnamed")
    return "exit-%d" % rc


def run(exe, args, rel):
    try:
        p = subprocess.run([exe] + args, capture_output=True, timeout=TIMEOUT,
                           env=dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy"))
        return classify(p.returncode, p.stderr.decode("utf-8", "replace"), rel), p.stderr.decode("utf-8", "replace")
    except subprocess.TimeoutExpired:
        return "hang", ""


def campaign(job):
    exe, rel, kind, data, index = job
    work = tempfile.mkdtemp(prefix="swatfall-mutation-")
    try:
        content = os.path.join(work, "content")
        shutil.copytree(CONTENT, content, symlinks=True)
        with open(os.path.join(content, rel), "wb") as f:
            f.write(data)
        results = {}
        for way, args in (("check", ["--check-content", "--content", content]),
                          ("start", ["--headless", "--content", content, "--data-dir", os.path.join(work, "a"),
                                     "--frames", "120", "--log-level", "error"]),
                          ("bot", ["--headless", "--content", content, "--data-dir", os.path.join(work, "b"),
                                   "--level", "1", "--bot", "--log-level", "error"])):
            outcome, stderr = run(exe, args, rel)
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
    a = ap.parse_args()
    jobs = []
    for rel in content_files():
        with open(os.path.join(CONTENT, rel), "rb") as f:
            data = f.read()
        for index, (kind, mutated) in enumerate(mutations(data)):
            jobs.append((a.exe, rel, kind, mutated, index))
    print("mutations: %d of %d files" % (len(jobs), len(set(j[1] for j in jobs))), flush=True)
    totals = {way: collections.Counter() for way in ("check", "start", "bot")}
    by_kind = collections.defaultdict(collections.Counter)
    bad = []
    with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
        for rel, kind, index, results in pool.map(campaign, jobs):
            for way in totals:
                totals[way][results[way]] += 1
            by_kind[kind][results["check"]] += 1
            if any(results[w] in ("crash", "hang", "internal-error", "exit-2-unnamed") for w in totals) or \
                    (kind in ALWAYS_FAULTS and results["check"] == "accepted"):
                bad.append({"file": rel, "kind": kind, "mutation": index, **results})
    for way, counter in totals.items():
        print("%-6s %s" % (way, ", ".join("%s %d" % kv for kv in sorted(counter.items()))))
    print("--check-content by kind:")
    for kind, counter in sorted(by_kind.items()):
        print("  %-17s %s" % (kind, ", ".join("%s %d" % kv for kv in sorted(counter.items()))))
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
