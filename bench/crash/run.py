#!/usr/bin/env python3
"""Crash consistency, by hand (not in CI: it takes a minute or two).

Kills registrations of mirka and conversions of lexmap with SIGKILL at
random moments, hundreds of times, and checks after each kill:

  registrations: no old record is lost, no word has two records, and a
    word whose record is in the dictionary is found by the next run (a
    word whose record is not there is asked " Register ? " again and
    registered by an unkilled run); at the end every word is found;
  conversions: the destination is either the old file, whole, or the new
    conversion, whole; a SIGTERM leaves no temporary file either.

Usage: bench/crash/run.py [BUILD_DIR] [ROUNDS]
"""
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "build")
rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 300
mirka = os.path.abspath(os.path.join(build, "bin", "mirka"))
lexmap = os.path.abspath(os.path.join(build, "bin", "lexmap"))
rng = random.Random(int(os.environ.get("SEED", "20261220")))
work = tempfile.mkdtemp(prefix="mirka-crash-")


def session(name, text, answers):
    d = os.path.join(work, name)
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, "text"), "wb") as f:
        f.write(text + b"\r\n")
    with open(os.path.join(d, "cursor"), "w") as f:
        f.write("1 1\n")
    with open(os.path.join(d, "input"), "w") as f:
        f.write("".join(a + "\n" for a in answers))
    return d


def start(args, sess=None):
    env = dict(os.environ)
    env.pop("ADI_SESSION", None)
    if sess:
        env["ADI_SESSION"] = sess
    return subprocess.Popen(args, cwd=work, env=env, stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def run_mirka(word, answers):
    d = session("s", word, answers)
    start([mirka], d).wait()
    with open(os.path.join(d, "text"), "rb") as f:
        text = f.read()
    with open(os.path.join(d, "log"), "rb") as f:
        log = f.read()
    return text, log


def records(dic):
    with open(dic, "rb") as f:
        return f.read().split(b"\r\n")


def registrations():
    dic = os.path.join(work, "d1.dic")
    with open(os.path.join(work, "MIRKA.CFG"), "wb") as f:
        f.write(b"Dic_1=d1\r\nSyn=r\r\nPart=1\r\n")
    open(os.path.join(work, "r.syn"), "wb").close()
    base = b"".join(b"base%d n B%d\r\n" % (k, k) for k in range(3000))
    with open(dic, "wb") as f:
        f.write(base)
    run_mirka(b"base1", [])  # builds the index
    # Kill within about the time a run takes, so every stage of it is hit.
    t0 = time.monotonic()
    for _ in range(5):
        run_mirka(b"base2", [])
    span = 1.2 * (time.monotonic() - t0) / 5
    words = []
    killed = finished = found_after = asked_after = retried = 0
    lost = duplicated = unfound = 0
    for k in range(rounds):
        w = b"reg%d" % k
        words.append(w)
        d = session("r", w, ["yes", "line %s n M%d" % (w.decode(), k)])
        p = start([mirka], d)
        time.sleep(rng.uniform(0, span))
        if p.poll() is None:
            p.send_signal(signal.SIGKILL)
            killed += 1
        else:
            finished += 1
        p.wait()
        lines = records(dic)
        with open(dic, "rb") as f:
            if not f.read().startswith(base):
                lost += 1
        heads = [l.split(b" ", 1)[0] for l in lines if l]
        duplicated += sum(heads.count(x) > 1 for x in words)
        lost += sum(heads.count(x) == 0 for x in words[:-1])
        text, log = run_mirka(w, ["no"])
        if heads.count(w) == 1:
            if text.startswith(w + b"( M"):
                found_after += 1
            else:
                unfound += 1
        else:
            asked_after += b"Register ?" in log
            run_mirka(w, ["yes", "line %s n M%d" % (w.decode(), k)])
            retried += 1
    final_unfound = 0
    for w in words:
        text, _ = run_mirka(w, ["no"])
        final_unfound += not text.startswith(w + b"( M")
    heads = [l.split(b" ", 1)[0] for l in records(dic) if l]
    duplicated += sum(heads.count(x) > 1 for x in words)
    print("registrations: %d rounds, %d killed before they ended, %d ended first" % (rounds, killed, finished))
    print("  record in the dictionary after the kill: %d, found by the next run: %d, not found: %d" %
          (found_after + unfound, found_after, unfound))
    print("  record not in the dictionary: %d, asked again: %d, registered by a retry: %d" %
          (rounds - found_after - unfound, asked_after, retried))
    print("  lost records: %d, duplicated words: %d, words not found at the end: %d of %d" %
          (lost, duplicated, final_unfound, len(words)))
    return lost + duplicated + unfound + final_unfound


def conversions():
    src = {1: "std.txt", 2: "one.txt", 3: "vaz.txt"}
    with open(os.path.join(work, "std.txt"), "wb") as f:
        f.write(b"".join(b"word%d, the\r\nm%d / n%d\r\n" % (k, k, k) for k in range(200000)))
    with open(os.path.join(work, "one.txt"), "wb") as f:
        f.write(b"".join(b"word%d /// m%d / n%d\r\n" % (k, k, k) for k in range(200000)))
    with open(os.path.join(work, "vaz.txt"), "wb") as f:
        f.write(b"".join(b"word%d n m%d;n%d\r\n" % (k, k, k) for k in range(200000)))
    full = {}
    for m in (1, 2, 3):
        subprocess.run([lexmap, str(m), src[m], "full%d" % m], cwd=work, check=True)
        with open(os.path.join(work, "full%d" % m), "rb") as f:
            full[m] = f.read()
    old = b"the old destination\r\n"
    kept = whole = torn = left = 0
    term_left = 0
    n = max(rounds // 2, 50)
    for k in range(n):
        m = 1 + k % 3
        dst = os.path.join(work, "dst")
        with open(dst, "wb") as f:
            f.write(old)
        sig = signal.SIGTERM if k % 5 == 4 else signal.SIGKILL
        p = start([lexmap, str(m), src[m], "dst"])
        time.sleep(rng.uniform(0, 0.03))
        if p.poll() is None:
            p.send_signal(sig)
        p.wait()
        with open(dst, "rb") as f:
            got = f.read()
        if got == old:
            kept += 1
        elif got == full[m]:
            whole += 1
        else:
            torn += 1
        temps = [e for e in os.listdir(work) if e.startswith("dst.")]
        if sig == signal.SIGTERM:
            term_left += len(temps)
        else:
            left += len(temps)
        for e in temps:
            os.unlink(os.path.join(work, e))
    print("conversions: %d runs killed at random (every fifth by SIGTERM)" % n)
    print("  destination: old file whole %d, new conversion whole %d, anything else %d" % (kept, whole, torn))
    print("  temporary files left: after SIGKILL %d, after SIGTERM %d" % (left, term_left))
    return torn + term_left


try:
    bad = registrations() + conversions()
finally:
    shutil.rmtree(work, ignore_errors=True)
print("FAILED" if bad else "all consistent")
sys.exit(1 if bad else 0)
