#!/usr/bin/env python3
"""Japanese content words of a real text through mirka, against MeCab.

  conjugations.py TEXT NAME=MIRKA:DICTS:SETTINGS ...

TEXT is UTF-8 Japanese. MeCab (mecab-ipadic-utf8) splits each line; a content
word is a noun (not a number, suffix, pronoun or dependent noun), an
independent verb or adjective, or an adverb. For each, mirka runs in an
editor session with the cursor on the word's first byte, once per variant
NAME: the program MIRKA over the dictionaries of DICTS (scripts/dictionaries.sh)
with the settings file SETTINGS (its Dic_Pass is replaced by DICTS).

For each variant it prints the share of content words with a hit; with a
right base form, that is a written item (the first, any) that the line of
MeCab's base form in japanese.dic holds; written after the whole form (a
verb's or adjective's auxiliaries, a noun's する and its endings); and the
median columns written. Beside them: the share whose MeCab base form
japanese.dic holds at all (MeCab plus the same EDICT). SAMPLE=N writes N
hits of the last variant, picked evenly, to SAMPLE_OUT for reading by hand.
"""
import concurrent.futures
import os
import statistics
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(__file__))
import measure  # noqa: E402  (session)

JOBS = int(os.environ.get("JOBS", "6"))
SCRATCH = "/dev/shm" if os.path.isdir("/dev/shm") else None


def is_japanese(s):
    return any("\u3040" <= c <= "\u30ff" or "\u4e00" <= c <= "\u9fff" or c == "々" for c in s)


def mecab_lines(path):
    """[(line, [(surface, pos fields, base)])] of the text's lines that
    Shift-JIS holds."""
    lines = []
    for raw in open(path, encoding="utf-8", errors="replace"):
        line = raw.rstrip("\n").strip()
        if not is_japanese(line):
            continue
        try:
            line.encode("cp932")
        except UnicodeEncodeError:
            continue
        lines.append(line)
    out = subprocess.run(["mecab"], input="\n".join(lines) + "\n", capture_output=True, text=True, check=True).stdout
    result, tokens, k = [], [], 0
    for row in out.split("\n"):
        if row == "EOS":
            result.append((lines[k], tokens))
            tokens, k = [], k + 1
            continue
        if "\t" not in row:
            continue
        surface, feats = row.split("\t", 1)
        f = feats.split(",")
        base = f[6] if len(f) > 6 and f[6] != "*" else surface
        tokens.append((surface, f, base))
    return result


def is_content(surface, f):
    if not is_japanese(surface):
        return False
    if f[0] == "名詞":
        return f[1] not in ("数", "接尾", "代名詞", "非自立", "特殊")
    if f[0] in ("動詞", "形容詞"):
        return f[1] == "自立"
    return f[0] == "副詞"


def follows(f, surface):
    """A token that belongs to the word before it: an auxiliary, a dependent
    verb or adjective, a suffix verb, a conjunctive て/で/ば."""
    if f[0] == "助動詞":
        return True
    if f[0] in ("動詞", "形容詞") and f[1] in ("非自立", "接尾"):
        return True
    return f[0] == "助詞" and f[1] == "接続助詞" and surface in ("て", "で", "ば", "ちゃ")


BOUNDS = {}  # line bytes -> the byte offsets where its tokens end


def words(path):
    """(line bytes, begin, end of the word's whole form, surface, base, pos)."""
    out = []
    for line, tokens in mecab_lines(path):
        at = 0
        spans = []
        for surface, f, base in tokens:
            b = len(surface.encode("cp932", "replace"))
            spans.append((at, at + b))
            at += b
        lb = line.encode("cp932")
        if at != len(lb):  # MeCab dropped blanks: find each token again
            spans, at = [], 0
            for surface, f, base in tokens:
                s = surface.encode("cp932", "replace")
                at = lb.find(s, at)
                spans.append((at, at + len(s)))
                at += len(s)
        BOUNDS[lb] = {e for b, e in spans}
        for i, (surface, f, base) in enumerate(tokens):
            if not is_content(surface, f):
                continue
            j = i + 1
            conjugating = f[0] in ("動詞", "形容詞") or (f[0] == "名詞" and f[1] == "サ変接続")
            if f[0] == "名詞" and f[1] == "サ変接続" and j < len(tokens) and tokens[j][2] == "する":
                j += 1
            while conjugating and j < len(tokens) and follows(tokens[j][1], tokens[j][0]):
                j += 1
            out.append((lb, spans[i][0], spans[j - 1][1], surface, base, f[0], conjugating))
    return out


def headwords(dicts):
    """headword bytes -> set of its items (marks taken off)."""
    items = {}
    with open(os.path.join(dicts, "japanese.dic"), "rb") as d:
        for raw in d:
            head, _, meaning = raw.rstrip(b"\r\n").partition(b" ")
            s = set()
            for it in meaning.split(b";")[0].split(b","):
                if it.startswith(b"{") and b"}" in it[:7]:
                    it = it[it.index(b"}") + 1:]
                s.add(it.strip())
            items[head] = s
    return items


def work_dir(dicts, settings):
    d = tempfile.mkdtemp(prefix="mirka-conj-", dir=SCRATCH)
    lines = []
    for raw in open(settings, "rb").read().split(b"\r\n"):
        if raw.startswith(b"Dic_Pass="):
            raw = b"Dic_Pass=" + dicts.encode() + b"/"
        lines.append(raw)
    with open(os.path.join(d, "MIRKA.CFG"), "wb") as f:
        f.write(b"\r\n".join(lines))
    return d


def run(program, wd, line, col):
    text, _ = measure.session(program, wd, line, col, width=200)
    if text == line:
        return None
    at = 0
    while at < len(line) and line[at] == text[at]:
        at += 1
    # "します(" took "( ... )" after it: the common part ran one byte into it.
    while at > 0 and not text[at:].startswith(b"( ") and text[at - 1:].startswith(b"( "):
        at -= 1
    return at, text[at:at + len(text) - len(line)]


def written_items(inserted):
    t = inserted.strip()
    if t.startswith(b"("):
        t = t[1:]
    if t.endswith(b")"):
        t = t[:-1]
    return [i.strip() for i in t.strip().split(b",")]


def right(items, inserted, pick):
    got = written_items(inserted)
    cands = got[:1] if pick == "first" else got
    for g in cands:
        if g in items or any(g.startswith(i + b" (") for i in items if i):
            return True
    return False


def share(n, total):
    return "%5.1f%% (%d/%d)" % (100.0 * n / total if total else 0, n, total)


def main():
    text, variants = sys.argv[1], sys.argv[2:]
    ws = words(text)
    print("%d content words (MeCab) in %d lines of %s" % (len(ws), len(set(w[0] for w in ws)), text))
    last = None
    for v in variants:
        name, how = v.split("=", 1)
        program, dicts, settings = how.split(":")
        items = headwords(dicts)
        base_items = [items.get(w[4].encode("cp932", "replace"), set()) | items.get(w[3].encode("cp932", "replace"),
                                                                                   set()) for w in ws]
        held = sum(w[4].encode("cp932", "replace") in items for w in ws)
        wd = work_dir(dicts, settings)
        with concurrent.futures.ThreadPoolExecutor(JOBS) as pool:
            got = list(pool.map(lambda w: run(program, wd, w[0], w[1] + 1), ws))
        hits = [(w, g, b) for w, g, b in zip(ws, got, base_items) if g is not None]
        first = sum(right(b, g[1], "first") for w, g, b in hits)
        # A longer entry held whole from the word to a word's end: 挿入モード.
        whole_entry = sum(not right(b, g[1], "first") and g[0] > w[1] + len(w[3].encode("cp932")) and
                          g[0] in BOUNDS[w[0]] and right(items.get(w[0][w[1]:g[0]], set()), g[1], "first")
                          for w, g, b in hits)
        anyr = sum(right(b, g[1], "any") for w, g, b in hits)
        conj = [(w, g) for w, g, b in hits if w[6] and w[2] > w[1] + len(w[3].encode("cp932"))]
        whole = sum(g[0] == w[2] for w, g in conj)
        cols = [len(g[1]) for w, g, b in hits]
        print("%s:" % name)
        print("  hit                            %s" % share(len(hits), len(ws)))
        print("  right base, first item written %s" % share(first, len(ws)))
        print("  right base, any item written   %s" % share(anyr, len(ws)))
        print("  or a longer entry held whole   %s (its first item, the entry ending where a word does)" %
              share(first + whole_entry, len(ws)))
        print("  written after the whole form   %s of hits on words with endings" % share(whole, len(conj)))
        print("  median columns written         %s" % (statistics.median(cols) if cols else 0))
        print("  MeCab's base in japanese.dic   %s" % share(held, len(ws)))
        last = hits
    n = int(os.environ.get("SAMPLE") or "0")
    if n and last:
        step = max(1, len(last) // n)
        with open(os.environ.get("SAMPLE_OUT", "sample.txt"), "w", encoding="utf-8") as out:
            for w, g, b in last[::step][:n]:
                before = w[0][max(0, w[1] - 16):w[1]].decode("cp932", "replace")
                taken = w[0][w[1]:g[0]].decode("cp932", "replace")
                out.write("%s\t%s\t%s\t…%s[%s]%s\n" % (w[3], w[4], "ok" if right(b, g[1], "first") else "--", before,
                                                      taken, g[1].decode("cp932", "replace")))


if __name__ == "__main__":
    main()
