#!/usr/bin/env python3
"""Shares of words that mirka finds in real text, run as a user runs it:
one scripted editor session per word, the cursor on the word's first byte.

  measure.py japanese TEXT   words of a text segmented with '/', Longest off
                             and on (and an older mirka when OLD_MIRKA is set)
  measure.py cursor TEXT     every character of a Japanese text (UTF-8)
  measure.py english TEXT... tokens of English prose alone on a line, with the
                             rules files OLD_SYN and NEW_SYN; then each token
                             in its line with Longest on (phrases)

DICTS names the directory of scripts/dictionaries.sh; MIRKA the program.
"""
import concurrent.futures
import os
import re
import subprocess
import sys
import tempfile

DICTS = os.environ.get("DICTS", os.path.expanduser("~/.local/share/mirka"))
MIRKA = os.environ.get("MIRKA", os.path.join(os.path.dirname(__file__), "../../build/bin/mirka"))
JOBS = int(os.environ.get("JOBS", "4"))
SCRATCH = "/dev/shm" if os.path.isdir("/dev/shm") else None
MARKS = set("、。，．・：；？！―／～…‥‘’“”（）〔〕［］｛｝〈〉《》「」『』【】　")


def work_dir(settings, syn=None):
    """A directory holding MIRKA.CFG over the real dictionaries (symlinked)."""
    d = tempfile.mkdtemp(prefix="mirka-words-", dir=SCRATCH)
    for f in ("english.dic", "english.idx", "japanese.dic", "japanese.idx"):
        os.symlink(os.path.join(DICTS, f), os.path.join(d, f))
    with open(syn or os.path.join(DICTS, "english.syn"), "rb") as src, open(os.path.join(d, "r.syn"), "wb") as dst:
        dst.write(src.read())
    cfg = "Dic_Pass=%s/\r\nDic_1=english\r\nDic_5=japanese\r\nSyn=r\r\nPart=1\r\n%s" % (d, settings)
    with open(os.path.join(d, "MIRKA.CFG"), "w", newline="") as f:
        f.write(cfg)
    return d


def session(program, wd, line, col, width=80):
    """The line and the session log after one run of mirka on line (bytes)
    at byte column col, in an editor session of that width."""
    with tempfile.TemporaryDirectory(dir=SCRATCH) as s:
        for name, data in (("text", line + b"\r\n"), ("cursor", b"1 %d\n" % col), ("width", b"%d\n" % width),
                           ("input", b"")):
            with open(os.path.join(s, name), "wb") as f:
                f.write(data)
        subprocess.run([program], cwd=wd, env=dict(os.environ, ADI_SESSION=s), stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
        with open(os.path.join(s, "log"), "rb") as f:
            log = f.read()
        with open(os.path.join(s, "text"), "rb") as f:
            text = f.read()
    return (text[:-2] if text.endswith(b"\r\n") else text), log


def run(program, wd, line, col):
    """The line after one run of mirka on line (bytes) at byte column col,
    or None when mirka found nothing (asked to register)."""
    text, log = session(program, wd, line, col)
    return None if b"yesno " in log else text


def run_all(program, wd, jobs):
    with concurrent.futures.ThreadPoolExecutor(JOBS) as pool:
        return list(pool.map(lambda j: run(program, wd, j[0], j[1]), jobs))


def share(n, total):
    return "%d/%d = %.1f%%" % (n, total, 100.0 * n / total if total else 0)


def japanese(path):
    words = []  # (line bytes, begin, end)
    for raw in open(path, encoding="utf-8"):
        segs = raw.rstrip("\n").split("/")
        line = "".join(segs).encode("cp932")
        at = 0
        for seg in segs:
            b = seg.encode("cp932")
            if seg and not all(c in MARKS for c in seg):
                words.append((line, at, at + len(b)))
            at += len(b)
    variants = [("Longest absent", MIRKA, ""), ("Longest=1", MIRKA, "Longest=1\r\n")]
    if os.environ.get("OLD_MIRKA"):
        variants.insert(0, ("before (only blanks end a word)", os.environ["OLD_MIRKA"], ""))
    print("%d words of %s" % (len(words), path))
    for name, program, settings in variants:
        got = run_all(program, work_dir(settings), [(l, b + 1) for l, b, e in words])
        found = sum(g is not None for g in got)
        exact = sum(g is not None and g[:e] == l[:e] and g[e:e + 2] == b"( " for g, (l, b, e) in zip(got, words))
        print("  %-32s found %-22s the word itself %s" % (name, share(found, len(words)), share(exact, len(words))))


def cursor(path):
    jobs = []
    for raw in open(path, encoding="utf-8", errors="replace"):
        try:
            line = raw.rstrip("\n").encode("cp932")
        except UnicodeEncodeError:
            continue
        at = 0
        for c in raw.rstrip("\n"):
            n = len(c.encode("cp932"))
            if n == 2 and c not in MARKS:
                jobs.append((line, at + 1))
            at += n
    jobs = jobs[:int(os.environ.get("POSITIONS", "3000"))]
    print("%d cursor positions on Japanese characters of %s" % (len(jobs), path))
    variants = [("Longest absent", MIRKA, ""), ("Longest=1", MIRKA, "Longest=1\r\n")]
    if os.environ.get("OLD_MIRKA"):
        variants.insert(0, ("before (only blanks end a word)", os.environ["OLD_MIRKA"], ""))
    for name, program, settings in variants:
        got = run_all(program, work_dir(settings), jobs)
        print("  %-32s found %s" % (name, share(sum(g is not None for g in got), len(jobs))))


def irregular_rules(syn):
    """The suffix rules that stand before the first regular ending."""
    rules = []
    for raw in open(syn, "rb"):
        f = raw.rstrip(b"\r\n").split(b"\t")
        if raw.startswith(b"# Regular"):
            break
        if len(f) >= 4 and f[0] == b"s":
            rules.append((f[2], b"" if f[3].startswith(b"_") else f[3]))
    return rules


def headwords():
    heads = set()
    with open(os.path.join(DICTS, "english.dic"), "rb") as f:
        for raw in f:
            heads.add(raw.split(b" ", 1)[0])
    return heads


def base_by(rules, heads, token):
    """Which irregular rule gives the first base form the dictionary holds:
    "form -> base (affix)"; the affix is marked * when the token is longer."""
    t = token.lower()
    for affix, repl in rules:
        if t.endswith(affix):
            base = t[:len(t) - len(affix)] + repl
            if base in heads:
                return "-> %s (%s%s)" % (base.decode(), affix.decode(), "" if affix == t else " *")
    return "-> (a regular rule)"


def english(paths):
    counts = {}
    lines = []
    for p in paths:
        for raw in open(p, encoding="utf-8", errors="replace"):
            text = raw.rstrip("\n").encode("ascii", "replace")
            for m in re.finditer(rb"[A-Za-z]+(?:'[A-Za-z]+)?", text):
                counts[m.group()] = counts.get(m.group(), 0) + 1
                lines.append((text, m.start() + 1))
    tokens = sorted(counts)
    total = sum(counts.values())
    print("%d tokens (%d distinct) of %s" % (total, len(tokens), " ".join(paths)))
    results = {}
    for name, syn in (("old rules", os.environ["OLD_SYN"]), ("new rules", os.environ["NEW_SYN"])):
        got = run_all(MIRKA, work_dir("", syn), [(t, 1) for t in tokens])
        results[name] = dict(zip(tokens, got))
        n = sum(counts[t] for t in tokens if results[name][t] is not None)
        print("  %-10s translated %s tokens, %s distinct" %
              (name, share(n, total), share(sum(g is not None for g in got), len(tokens))))
    old, new = results["old rules"], results["new rules"]
    gained = [t for t in tokens if old[t] is None and new[t] is not None]
    lost = [t for t in tokens if old[t] is not None and new[t] is None]
    changed = [t for t in tokens if old[t] is not None and new[t] is not None and old[t] != new[t]]
    rules = irregular_rules(os.environ["NEW_SYN"])
    heads = headwords()
    for label, ts in (("gained", gained), ("lost", lost), ("changed", changed)):
        print("  %s (%d distinct, %d tokens):" % (label, len(ts), sum(counts[t] for t in ts)))
        for t in ts:
            print("    %5d  %-14s %-28s %s" % (counts[t], t.decode(), base_by(rules, heads, t),
                                            (new[t] or old[t]).decode("cp932", "replace")[:60]))
    lines = lines[:int(os.environ.get("PHRASE_TOKENS", "20000"))]
    got = run_all(MIRKA, work_dir("Longest=1\r\n", os.environ["NEW_SYN"]), lines)
    phrases = {}
    for (line, col), g in zip(lines, got):
        if g is None:
            continue
        m = re.match(rb"[A-Za-z]+(?:'[A-Za-z]+)?", line[col - 1:])
        end = col - 1 + len(m.group())
        written = g.find(b"( ", end)
        if g[end:end + 2] != b"( " and written > 0:
            phrase = g[col - 1:written]
            phrases[phrase] = phrases.get(phrase, 0) + 1
    n = sum(phrases.values())
    print("  Longest=1 in the text's lines (first %d tokens): %s begin a phrase found" % (len(lines), share(n, len(lines))))
    for p, c in sorted(phrases.items(), key=lambda x: -x[1])[:40]:
        print("    %5d  %s" % (c, p.decode("cp932", "replace")))


if __name__ == "__main__":
    kind, args = sys.argv[1], sys.argv[2:]
    {"japanese": lambda: japanese(args[0]), "cursor": lambda: cursor(args[0]), "english": lambda: english(args)}[kind]()
