#!/usr/bin/env python3
"""Judges our parses of format definitions against the reference Kaitai Struct toolchain.

  oracle_check.py --corpus DIR --ours PROGRAM [--gallery ROOT]
      For every (definition, sample) row of DIR/manifest.tsv, gets the reference parser's JSON
      (cached), runs `PROGRAM parse --ksy DEF --import-path ROOT SAMPLE`, compares the two with
      the oracle's compare.py and prints one row per pair. Fails when fewer than 95 % of the pairs
      are identical or when any pair scores below 0.90. Pairs the reference toolchain itself
      cannot compile or crashes on are listed apart and not counted.

  oracle_check.py --corpus DIR --oracle-only [--gallery ROOT]
      Only the reference parser's verdict on every pair: exit status and error.

  oracle_check.py --load-all ROOT --ours PROGRAM
      Runs PROGRAM on every definition under ROOT with an empty input; fails when fewer than
      --min-loaded (175) of them load.
"""

import argparse
import hashlib
import json
import os
import re
import subprocess
import sys
import tempfile
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]
SHARED = REPO.parent / "shared"
ORACLE_SCRIPT = REPO / "scripts" / "ksy_oracle.sh"
ORACLE_VERSION = "0.11.0"

# The reference parser's exit statuses (ksydump.js) and ours share 0..3.
PARSED, STOPPED, USAGE, INVALID, INTERNAL = 0, 1, 2, 3, 4
MIN_IDENTICAL_RATIO = 0.95
MIN_SCORE = 0.90
ORACLE_TIMEOUT_S = 300
OURS_TIMEOUT_S = 120


def cache_root():
    base = os.environ.get("DHE_CACHE_DIR") or os.path.join(
        os.environ.get("XDG_CACHE_HOME") or os.path.expanduser("~/.cache"), "dorvane-hex-editor")
    return Path(base) / "ksy-oracle-dumps"


# ---------------------------------------------------------------- the definitions a parse reads
IMPORTS_RE = re.compile(r"^(\s+)imports:\s*$")
ITEM_RE = re.compile(r"^\s+-\s+['\"]?([^'\"#\s]+)")


def imports_of(ksy_text):
    """The names under meta/imports, read line by line: the gallery writes them as a block list."""
    names, indent = [], None
    for line in ksy_text.splitlines():
        if indent is None:
            m = IMPORTS_RE.match(line)
            if m:
                indent = len(m.group(1))
            continue
        if not line.strip() or line.lstrip().startswith("#"):
            continue
        m = ITEM_RE.match(line)
        if not m or len(line) - len(line.lstrip()) < indent:
            break
        names.append(m.group(1))
    return names


def definition_files(ksy, gallery):
    """The main .ksy and every .ksy it imports, transitively, in a stable order."""
    main_dir = ksy.parent
    seen, todo = [], [ksy]
    while todo:
        f = todo.pop(0)
        if f in seen or not f.is_file():
            continue
        seen.append(f)
        for name in imports_of(f.read_text(encoding="utf-8", errors="replace")):
            if name.startswith("/"):
                todo.append(gallery / (name.lstrip("/") + ".ksy"))
            else:
                # Relative names are resolved from the importing file, else from the main one.
                near = f.parent / (name + ".ksy")
                todo.append(near if near.is_file() else main_dir / (name + ".ksy"))
    return seen


def oracle_key(ksy, gallery, sample):
    h = hashlib.sha256()
    h.update(ORACLE_VERSION.encode())
    h.update(oracle_dump_script().read_bytes())
    for f in definition_files(ksy, gallery):
        h.update(str(f.relative_to(gallery) if f.is_relative_to(gallery) else f.name).encode())
        h.update(hashlib.sha256(f.read_bytes()).digest())
    h.update(hashlib.sha256(sample.read_bytes()).digest())
    return h.hexdigest()


def oracle_dump_script():
    return Path(os.environ.get("DHE_KSY_ORACLE_DIR", SHARED / "ksy-oracle")) / "ksydump.js"


# ---------------------------------------------------------------- running the two parsers
def run(cmd, timeout):
    """(exit status, stdout, stderr); a timeout, a signal or a missing program gives a negative status."""
    try:
        p = subprocess.run(cmd, capture_output=True, timeout=timeout)
        return p.returncode, p.stdout.decode("utf-8", "replace"), p.stderr.decode("utf-8", "replace")
    except subprocess.TimeoutExpired:
        return -1, "", "timed out after %d s" % timeout
    except OSError as ex:
        return -2, "", "cannot run %s: %s" % (cmd[0], ex)


def oracle_dump(ksy, gallery, sample):
    """The reference parser's (exit, json text, stderr), from the cache when it has it."""
    path = cache_root() / (oracle_key(ksy, gallery, sample) + ".json")
    if path.is_file():
        d = json.loads(path.read_text())
        return d["exit"], d["stdout"], d["stderr"]
    rc, out, err = run([str(ORACLE_SCRIPT), "--ksy", str(ksy), "--import-root", str(gallery),
                        str(sample)], ORACLE_TIMEOUT_S)
    # Only a verdict on the input is kept: a crash or a timeout may not happen next time.
    if rc in (PARSED, STOPPED, INVALID):
        path.parent.mkdir(parents=True, exist_ok=True)
        tmp = path.with_suffix(".tmp")
        tmp.write_text(json.dumps({"exit": rc, "stdout": out, "stderr": err}))
        tmp.replace(path)
    return rc, out, err


def ours_dump(ours, ksy, gallery, sample):
    return run([ours, "parse", "--ksy", str(ksy), "--import-path", str(gallery), str(sample)],
               OURS_TIMEOUT_S)


def compare(expected_text, actual_text, max_diffs):
    """(identical, score, difference lines) from the oracle's compare.py."""
    with tempfile.TemporaryDirectory() as t:
        e, a = Path(t) / "expected.json", Path(t) / "actual.json"
        e.write_text(expected_text)
        a.write_text(actual_text)
        rc, out, err = run([sys.executable, str(SHARED / "ksy-oracle" / "compare.py"), "--max",
                            str(max_diffs), str(e), str(a)], 120)
    m = re.search(r"^score: \d+/\d+ = ([0-9.]+)$", out, re.M)
    if rc == USAGE or not m:
        return False, 0.0, [(err or out).strip().splitlines()[-1] if (err or out).strip() else
                            "compare.py gave no score"]
    lines = [l for l in out.splitlines() if not l.startswith("score:")]
    return rc == 0, float(m.group(1)), lines


def first_line(text):
    for line in text.splitlines():
        if line.strip():
            return line.strip()
    return ""


def error_of(json_text):
    try:
        return json.loads(json_text).get("error", "")
    except (ValueError, AttributeError):
        return ""


# ---------------------------------------------------------------- modes
def read_manifest(corpus):
    rows = []
    for n, line in enumerate((corpus / "manifest.tsv").read_text().splitlines(), 1):
        if not line.strip():
            continue
        parts = line.split("\t")
        if len(parts) != 2:
            sys.exit("%s/manifest.tsv:%d: expected DEFINITION<TAB>SAMPLE" % (corpus, n))
        rows.append((parts[0], parts[1]))
    return rows


def check_corpus(args):
    gallery, corpus = args.gallery.resolve(), args.corpus.resolve()
    rows = read_manifest(corpus)
    if not rows:
        sys.exit("no samples in %s/manifest.tsv" % corpus)
    counted, apart = [], []
    print("%-44s %-36s %-9s %s" % ("definition", "sample", "identical", "score"))
    for ksy_rel, sample_rel in rows:
        ksy, sample = gallery / ksy_rel, corpus / sample_rel
        orc, oout, oerr = oracle_dump(ksy, gallery, sample)
        if orc not in (PARSED, STOPPED):
            apart.append((ksy_rel, sample_rel, orc, first_line(oerr)))
            continue
        rc, out, err = ours_dump(args.ours, ksy, gallery, sample)
        if not out.strip():
            same, score, diffs = False, 0.0, []
        else:
            same, score, diffs = compare(oout, out, args.max_diffs)
        if rc != orc:
            # Stopping where the reference parser did not (or the reverse) is never identical.
            note = "exit %d, the reference parser's %d" % (rc, orc)
            if rc not in (PARSED, STOPPED) and first_line(err):
                note += ": " + first_line(err)
            same, diffs = False, [note] + diffs
        counted.append((ksy_rel, sample_rel, same, score))
        print("%-44s %-36s %-9s %.4f" % (ksy_rel, sample_rel, "yes" if same else "no", score), flush=True)
        if not same and args.verbose:
            for d in diffs[: args.max_diffs]:
                print("    " + d)

    if apart:
        print("\nnot counted: the reference toolchain failed on %d pair(s)" % len(apart))
        for ksy_rel, sample_rel, orc, msg in apart:
            what = {INVALID: "compile error", INTERNAL: "internal failure", USAGE: "usage error"}.get(
                orc, "timed out or killed" if orc < 0 else "exit %d" % orc)
            print("  %s  %s  %s: %s" % (ksy_rel, sample_rel, what, msg))
    if not counted:
        print("\nno pair could be judged")
        return 1
    identical = sum(1 for c in counted if c[2])
    ratio = identical / len(counted)
    lowest = min(counted, key=lambda c: c[3])
    print("\npairs identical: %d/%d = %.4f (needed %.2f)" % (identical, len(counted), ratio,
                                                             MIN_IDENTICAL_RATIO))
    print("lowest score: %.4f (%s, %s; needed %.2f)" % (lowest[3], lowest[0], lowest[1], MIN_SCORE))
    print("not counted (reference toolchain failed): %d" % len(apart))
    return 0 if ratio >= MIN_IDENTICAL_RATIO and lowest[3] >= MIN_SCORE else 1


def oracle_only(args):
    gallery, corpus = args.gallery.resolve(), args.corpus.resolve()
    rows = read_manifest(corpus)
    tally = {}
    for ksy_rel, sample_rel in rows:
        rc, out, err = oracle_dump(gallery / ksy_rel, gallery, corpus / sample_rel)
        tally[rc] = tally.get(rc, 0) + 1
        msg = error_of(out) if rc == STOPPED else first_line(err) if rc != PARSED else ""
        print("%s\t%s\t%d\t%s" % (ksy_rel, sample_rel, rc, msg), flush=True)
    formats = len({r[0] for r in rows})
    print("\n%d pairs of %d definitions; reference exit statuses: %s" % (
        len(rows), formats, ", ".join("%d: %d" % kv for kv in sorted(tally.items()))))
    return 0


def load_all(args):
    root = args.load_all.resolve()
    definitions = sorted(root.rglob("*.ksy"))
    if not definitions:
        sys.exit("no .ksy under %s" % root)
    loaded, invalid, other = [], [], []
    with tempfile.TemporaryDirectory() as t:
        empty = Path(t) / "empty"
        empty.write_bytes(b"")
        for ksy in definitions:
            rc, out, err = ours_dump(args.ours, ksy, root, empty)
            rel = str(ksy.relative_to(root))
            if rc in (PARSED, STOPPED):
                loaded.append(rel)
            elif rc == INVALID:
                invalid.append((rel, first_line(err)))
            else:
                other.append((rel, rc, first_line(err)))
    for rel, msg in invalid:
        print("invalid  %s: %s" % (rel, msg))
    for rel, rc, msg in other:
        print("failed   %s: exit %d: %s" % (rel, rc, msg))
    print("definitions loaded: %d/%d (needed %d); invalid: %d; other failures: %d" % (
        len(loaded), len(definitions), args.min_loaded, len(invalid), len(other)))
    return 0 if len(loaded) >= args.min_loaded else 1


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--corpus", type=Path, help="folder made by samples/make_samples.sh")
    p.add_argument("--ours", help="our program (run as PROGRAM parse --ksy ...)")
    p.add_argument("--gallery", type=Path, default=SHARED / "ksy", help="the definitions' root")
    p.add_argument("--oracle-only", action="store_true", help="only the reference parser's verdicts")
    p.add_argument("--load-all", type=Path, metavar="ROOT", help="load every definition under ROOT")
    p.add_argument("--min-loaded", type=int, default=175)
    p.add_argument("--verbose", "-v", action="store_true", help="show the first differences")
    p.add_argument("--max-diffs", type=int, default=5)
    args = p.parse_args()
    if args.load_all:
        if not args.ours:
            p.error("--load-all needs --ours")
        return load_all(args)
    if not args.corpus:
        p.error("--corpus is needed")
    if args.oracle_only:
        return oracle_only(args)
    if not args.ours:
        p.error("--ours is needed")
    return check_corpus(args)


if __name__ == "__main__":
    sys.exit(main())
