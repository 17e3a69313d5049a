#!/usr/bin/env python3
"""Hover latency of mirka lsp against mirka lookup of the same words.

Usage: hover.py MIRKA DICT_DIR [ROUNDS]
Starts `mirka lsp` in DICT_DIR (where MIRKA.CFG is), opens one document of
prose and Japanese lines, hovers each word once to let the server open its
dictionaries, then times ROUNDS hovers of each word (from the request
written to the answer read, this driver's framing and JSON included) and
ROUNDS runs of `mirka lookup WORD` in the same directory. Prints the
median and 90th percentile of each, per word and over all, and the
server's peak resident memory (VmHWM) before it shuts down."""
import json
import os
import statistics
import subprocess
import sys
import time

mirka, work = os.path.abspath(sys.argv[1]), sys.argv[2]
rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 200

# (line, the word's character in it): prose and Japanese of several kinds.
LINES = [
    ("The dog runs after the children.", ["dog", "runs", "children"]),
    ("She walked home and looked it up in a dictionary.", ["walked", "looked", "dictionary"]),
    ("A translation of the unhappiest ones was found.", ["translation", "unhappiest", "found"]),
    ("Nothing matches xyzzyq here.", ["xyzzyq"]),
    ("辞書で単語を調べて、翻訳しました。", ["辞書", "単語", "翻訳しました"]),
    ("昨日は林檎を食べました。", ["林檎", "食べました"]),
]


def frame(m):
    b = json.dumps(m).encode()
    return b"Content-Length: %d\r\n\r\n" % len(b) + b


class Client:
    def __init__(self):
        self.p = subprocess.Popen([mirka, "lsp"], cwd=work, stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        self.next = 0

    def send(self, m):
        self.p.stdin.write(frame(m))
        self.p.stdin.flush()

    def read(self):
        head = b""
        while not head.endswith(b"\r\n\r\n"):
            head += self.p.stdout.read(1)
        n = int(head.split(b":")[1])
        return json.loads(self.p.stdout.read(n))

    def call(self, method, params):
        self.next += 1
        self.send({"jsonrpc": "2.0", "id": self.next, "method": method, "params": params})
        while True:
            m = self.read()
            if m.get("id") == self.next and "method" not in m:
                return m


c = Client()
c.call("initialize", {"capabilities": {}})
c.send({"jsonrpc": "2.0", "method": "initialized", "params": {}})
uri = "file://" + os.path.abspath(work) + "/bench.txt"
text = "\n".join(line for line, _ in LINES) + "\n"
c.send({"jsonrpc": "2.0", "method": "textDocument/didOpen",
        "params": {"textDocument": {"uri": uri, "languageId": "text", "version": 1, "text": text}}})
targets = []
for n, (line, words) in enumerate(LINES):
    for w in words:
        targets.append((w, n, len(line[:line.index(w)].encode("utf-16-le")) // 2))

found = {}
for w, line, ch in targets:  # the first hover opens the dictionaries
    r = c.call("textDocument/hover", {"textDocument": {"uri": uri}, "position": {"line": line, "character": ch}})
    found[w] = r.get("result") is not None

hover = {w: [] for w, _, _ in targets}
for _ in range(rounds):
    for w, line, ch in targets:
        t = time.perf_counter_ns()
        c.call("textDocument/hover", {"textDocument": {"uri": uri}, "position": {"line": line, "character": ch}})
        hover[w].append((time.perf_counter_ns() - t) / 1e6)
with open("/proc/%d/status" % c.p.pid) as f:
    hwm = next(l.split(":")[1].strip() for l in f if l.startswith("VmHWM"))
c.call("shutdown", None)
c.send({"jsonrpc": "2.0", "method": "exit"})
c.p.wait()

lookup_rounds = max(10, rounds // 10)
lookup = {w: [] for w, _, _ in targets}
for _ in range(lookup_rounds):
    for w, _, _ in targets:
        t = time.perf_counter_ns()
        subprocess.run([mirka, "lookup", w], cwd=work, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        lookup[w].append((time.perf_counter_ns() - t) / 1e6)


def p90(xs):
    return sorted(xs)[int(len(xs) * 0.9) - 1]


print("%-14s %5s %12s %12s %14s" % ("word", "found", "hover med", "hover p90", "lookup med"))
for w, _, _ in targets:
    print("%-14s %5s %9.3f ms %9.3f ms %11.3f ms" % (w, "yes" if found[w] else "no", statistics.median(hover[w]),
                                                     p90(hover[w]), statistics.median(lookup[w])))
allh = [x for xs in hover.values() for x in xs]
alll = [x for xs in lookup.values() for x in xs]
print("%-14s %5s %9.3f ms %9.3f ms %11.3f ms" % ("all", "", statistics.median(allh), p90(allh),
                                                 statistics.median(alll)))
print("hovers: %d (%d rounds); lookups: %d (%d rounds); server peak RSS (VmHWM): %s" %
      (len(allh), rounds, len(alll), lookup_rounds, hwm))
