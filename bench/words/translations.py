#!/usr/bin/env python3
"""What lands in the text for the content words of English prose, against
WordNet: the share given a base form that WordNet's morphy agrees with, the
share whose first item (and any item) is a right translation by a round trip
through the Japanese dictionary, and the size of what is written.

  translations.py NAME SETTINGS TEXT...

NAME labels the figures; SETTINGS are MIRKA.CFG lines (\\r\\n-separated) put
after the dictionaries. DICTS names the directory of scripts/dictionaries.sh,
MIRKA the program, WORDNET the WordNet dictionary directory, SAMPLE a file
that gets 100 content words chosen at random (seed 24), the same ones for
every build and settings, with what was written for each, to read by hand, MISSES a file
that gets each word with no item right (by the labels where a word has them,
else by the round trip), most frequent first, HITS a file that gets every hit, LABELS a glob of JSON lines {"word", "right": [items]} that a reader
wrote for the words of the text: the first item and any item are then also
judged by them.

A content word is a word of the text (letters, inner ' or -) that is not a
function word and that WordNet knows (itself or, hyphenated, all its parts).
Each occurrence is looked up in its line with the cursor on its first letter,
as a reader runs mirka, so that a phrase that begins at the word is found
("escape character"); a phrase hit is judged by the labels of the phrase.
ALONE=1 looks each distinct token up once instead, alone on a line with its
punctuation as the text has it, its figures counted once per occurrence.
"""
import glob
import json
import os
import random
import re
import statistics
import subprocess
import sys

sys.path.insert(0, os.path.dirname(__file__))
import measure  # noqa: E402  (work_dir, run_all)

WORDNET = os.environ.get("WORDNET", "/usr/share/wordnet")
FUNCTION = set("""a about above after again against all am an and any are as at be because been before being
below between both but by can cannot could did do does doing down during each either else even ever every few
for from further had has have having he her here hers herself him himself his how i if in into is it its itself
just let may me might more most must my myself neither no nor not now of off on once only or other ought our
ours ourselves out over own per rather same shall she should since so some such than that the their theirs them
themselves then there these they this those though through thus to too under until up upon us very via was we
were what whatever when where whether which while who whom whose why will with within without would yet you
your yours yourself yourselves also one two three etc e g ie eg""".split())

POS = ("noun", "verb", "adj", "adv")
DETACH = {
    "noun": [("s", ""), ("ses", "s"), ("xes", "x"), ("zes", "z"), ("ches", "ch"), ("shes", "sh"), ("men", "man"),
             ("ies", "y")],
    "verb": [("s", ""), ("ies", "y"), ("es", "e"), ("es", ""), ("ed", "e"), ("ed", ""), ("ing", "e"), ("ing", "")],
    "adj": [("er", ""), ("est", ""), ("er", "e"), ("est", "e")],
    "adv": [],
}


def load_wordnet():
    index, exc = {}, {}
    for p in POS:
        words = set()
        with open(os.path.join(WORDNET, "index." + p), encoding="latin-1") as f:
            for line in f:
                if not line.startswith(" "):
                    words.add(line.split(" ", 1)[0])
        index[p] = words
        table = {}
        with open(os.path.join(WORDNET, p + ".exc"), encoding="latin-1") as f:
            for line in f:
                parts = line.split()
                if len(parts) >= 2:
                    table.setdefault(parts[0], []).extend(parts[1:])
        exc[p] = table
    return index, exc


INDEX, EXC = load_wordnet()


def morphy(word):
    """Base forms of word in any part of speech, as WordNet's morphy finds them."""
    w = word.lower().replace("-", "_")
    bases = set()
    for p in POS:
        if w in INDEX[p]:
            bases.add(w)
        for b in EXC[p].get(w, []):
            if b in INDEX[p]:
                bases.add(b)
        for suffix, repl in DETACH[p]:
            if w.endswith(suffix) and len(w) > len(suffix):
                b = w[:len(w) - len(suffix)] + repl
                if b in INDEX[p]:
                    bases.add(b)
    return {b.replace("_", "-") for b in bases}


TOKEN = re.compile(r"[A-Za-z]+(?:['-][A-Za-z]+)*")


def content_core(token):
    """The word of a token when it is a content word, else None."""
    m = TOKEN.search(token)
    if not m:
        return None
    core = m.group()
    if core.endswith("'s"):
        core = core[:-2]
    low = core.lower()
    if low in FUNCTION or len(low) < 2 or "'" in low:
        return None
    if morphy(low) or ("-" in low and all(morphy(p) for p in low.split("-"))):
        return low
    return None


def japanese_glosses():
    """Japanese headword -> normalised English glosses, from japanese.dic."""
    table = {}
    with open(os.path.join(measure.DICTS, "japanese.dic"), "rb") as f:
        for raw in f:
            head, _, meaning = raw.rstrip(b"\r\n").partition(b" ")
            glosses = set()
            for g in meaning.decode("cp932", "replace").split(","):
                g = re.sub(r"\{[a-z0-9-]{1,5}\}", "", g)
                g = re.sub(r"\([^)]*\)", "", g).strip().lower()
                g = re.sub(r"^(to|a|an|the) ", "", g)
                if g:
                    glosses.add(g)
            table.setdefault(head, set()).update(glosses)
    return table


def item_right(item, bases, glosses):
    """A written item is right when the Japanese dictionary glosses it with
    one of the word's base forms (the whole gloss, or a word of a gloss of at
    most two words)."""
    # Rule notes, glued ("_(3sg)", "(un)_") or after the items (" (3sg)").
    item = re.sub(r"^\([^)]*\)_|_\([^)]*\)$|( \([^)]*\))+$", "", item).strip()
    for g in glosses.get(item.encode("cp932", "replace"), ()):
        if g in bases:
            return True
        words = g.split()
        if len(words) <= 2 and any(w in bases for w in words):
            return True
    return False


def inserted(before, after):
    """The bytes mirka put into the line."""
    k = 0
    while k < len(before) and k < len(after) and before[k] == after[k]:
        k += 1
    return after[k:k + len(after) - len(before)]


def items_of(text):
    inner = text
    if inner.startswith(b"( ") and inner.endswith(b" )"):
        inner = inner[2:-2]
    out = []
    for part in inner.split(b" || "):
        out.extend(part.split(b","))
    return [i.decode("cp932", "replace") for i in out]


def lookup_forms(wd, words):
    """The form of the first hit of each word (mirka lookup --json)."""
    forms = {}
    for k in range(0, len(words), 400):
        batch = words[k:k + 400]
        out = subprocess.run([measure.MIRKA, "lookup", "--json", "--"] + batch, cwd=wd, capture_output=True,
                             text=True, env=dict(os.environ, LC_ALL="C.UTF-8")).stdout
        for line, w in zip(out.splitlines(), batch):
            hits = json.loads(line)["hits"]
            forms[w] = hits[0]["form"] if hits else None
    return forms


def read_labels():
    """word (lower case) -> the items a reader judged right, from LABELS."""
    labels = {}
    for path in sorted(glob.glob(os.environ.get("LABELS", ""))):
        for line in open(path, encoding="utf-8"):
            if line.strip():
                row = json.loads(line)
                labels.setdefault(row["word"], set()).update(row["right"])
    return labels


def bare(item):
    """An item without its notes: "詰め込む (squeeze)" -> "詰め込む"."""
    return re.sub(r"^\([^)]*\)_|_\([^)]*\)$|( \([^)]*\))+$", "", item).strip()


def main():
    name, settings, paths = sys.argv[1], sys.argv[2].replace("\\r\\n", "\r\n"), sys.argv[3:]
    alone = os.environ.get("ALONE") == "1"
    counts, context, places = {}, {}, []
    for p in paths:
        for raw in open(p, encoding="utf-8", errors="replace"):
            line = raw.rstrip("\n")
            try:
                line_bytes = line.encode("cp932")
            except UnicodeEncodeError:
                line_bytes = None
            for m in re.finditer(r"\S+", line):
                tok = m.group()
                core = content_core(tok)
                if core is None:
                    continue
                try:
                    tok.encode("cp932")
                except UnicodeEncodeError:
                    continue
                counts[tok] = counts.get(tok, 0) + 1
                context.setdefault(tok, line.strip())
                if line_bytes is not None and len(line_bytes) < 1000:
                    start = len(line[:m.start() + TOKEN.search(tok).start()].encode("cp932"))
                    places.append((tok, line_bytes, start))
    tokens = sorted(counts)
    total = sum(counts.values())
    wd = measure.work_dir(settings)
    # Each token alone on a line (ALONE=1), or each occurrence in its line,
    # the cursor on its first letter, as a reader runs mirka.
    entries = []  # (token, line, word start, weight)
    if alone:
        for t in tokens:
            entries.append((t, t.encode("cp932"), len(t[:TOKEN.search(t).start()].encode("cp932")), counts[t]))
    else:
        entries = [(t, line, start, 1) for t, line, start in places]
        total = len(entries)
    got = measure.run_all(measure.MIRKA, wd, [(line, start + 1) for _, line, start, _ in entries])
    forms = lookup_forms(wd, [t[TOKEN.search(t).start():] for t in tokens])
    glosses = japanese_glosses()
    labels = read_labels()
    labelled = label_first = label_any = phrases = 0

    found = base_right = first_right = any_right = morphy_known = 0
    sizes, item_counts, hits, misses = [], [], [], []
    for (t, line, start, n), g in zip(entries, got):
        core = content_core(t)
        bases = morphy(core)
        if "-" in core:
            bases.add(core)
            for part in core.split("-"):
                bases |= morphy(part)
        if morphy(core):
            morphy_known += n
        if g is None:
            misses.append((n, t, "(not found)"))
            hits.append((t, None, n, context[t] if alone else line.decode("cp932", "replace").strip()))
            continue
        found += n
        ins = inserted(line, g)
        items = items_of(ins)
        sizes.extend([len(ins)] * n)
        item_counts.extend([len(items)] * n)
        # Written after a phrase that begins at the word ("escape character").
        at = 0
        while at < len(line) and at < len(g) and line[at] == g[at]:
            at += 1
        word_end = start + len(TOKEN.search(t).group().encode("cp932"))
        phrase = line[start:at].decode("cp932", "replace").strip().lower() if at > word_end else None
        phrases += n * (phrase is not None)
        form = (forms.get(t[TOKEN.search(t).start():]) or "").lower().replace("+", "-")
        if form in bases:
            base_right += n
        if items and item_right(items[0], bases, glosses):
            first_right += n
        right = any(item_right(i, bases, glosses) for i in items)
        any_right += n * right
        key = phrase if phrase is not None else core
        if key in labels:
            labelled += n
            label_first += n * bool(items and bare(items[0]) in labels[key])
            right = any(bare(i) in labels[key] for i in items)
            label_any += n * right
        shown = t if phrase is None else phrase
        if not right:
            misses.append((n, shown, ins.decode("cp932", "replace")))
        hits.append((shown, ins, n, context[t] if alone else line.decode("cp932", "replace").strip()))
    share = measure.share
    print("%s: %d content words (%d distinct) of %s" % (name, total, len(tokens), " ".join(paths)))
    print("  found                        %s" % share(found, total))
    if not alone:
        print("  written after a phrase       %s" % share(phrases, total))
    print("  base form as morphy's        %s" % share(base_right, total))
    print("  first item right (round trip) %s" % share(first_right, total))
    print("  some item right (round trip)  %s" % share(any_right, total))
    if labelled:
        print("  labelled words               %s" % share(labelled, total))
        print("  first item right (labels)    %s" % share(label_first, labelled))
        print("  some item right (labels)     %s" % share(label_any, labelled))
        print("  right per content word (labels, unlabelled and not found count as wrong) %s"
              % share(label_any, total))
    if sizes:
        print("  insertion: median %d columns, %d items; 90th percentile %d columns; %s hits write 20 items or more"
              % (statistics.median(sizes), statistics.median(item_counts),
                 sorted(sizes)[len(sizes) * 9 // 10], share(sum(c >= 20 for c in item_counts), len(item_counts))))
    if os.environ.get("MISSES"):
        summed = {}
        for n, t, what in misses:
            summed[(t, what)] = summed.get((t, what), 0) + n
        with open(os.environ["MISSES"], "w", encoding="utf-8") as f:
            for (t, what), n in sorted(summed.items(), key=lambda m: (-m[1], m[0])):
                f.write("%5d %-20s %s\n" % (n, t, what))
    if os.environ.get("HITS"):
        summed = {}
        for t, ins, n, _ in hits:
            if ins is not None:
                summed[(t, ins)] = summed.get((t, ins), 0) + n
        with open(os.environ["HITS"], "w", encoding="utf-8") as f:
            for (t, ins), n in sorted(summed.items()):
                f.write("%5d %-20s %s\n" % (n, t, ins.decode("cp932", "replace")))
    sample = os.environ.get("SAMPLE")
    if sample:
        weighted = [(t, ins, where) for t, ins, n, where in hits for _ in range(n)]
        random.Random(24).shuffle(weighted)
        with open(sample, "w", encoding="utf-8") as f:
            for t, ins, where in weighted[:100]:
                shown = "(not found)" if ins is None else ins.decode("cp932", "replace")
                f.write("%-20s %s\n    %s\n" % (t, shown, where[:100]))


if __name__ == "__main__":
    main()
