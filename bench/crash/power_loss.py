#!/usr/bin/env python3
"""Power loss, emulated (by hand; a quick round of it runs in ctest).

Each scenario is run once under strace, which records every change the
program makes to the files of its directory: writes, sizes and times,
syncs, new names, renames and removals, in order. The record is then cut
before each of its steps, and for every cut the files are put together as
a disk could hold them after the power went at that moment:

  - what a sync made durable is there: a file's bytes, size and time
    after an fsync of it, the names of a directory after an fsync of it;
  - of the rest, the file system's own record (names, sizes, times) may
    have reached the disk up to any point, in order, and any of the
    written bytes may have, each on its own: a size may be there without
    the bytes, which then read as zeros.

Each cut is tried with none of the rest, all of it, the record without
the bytes, the bytes without the record, and ROUNDS random mixes. On each
copy:

  - an index in place is an index: "MIRKA ", and the length its count
    gives (never empty, never zeros);
  - an index that counts as current (its time not older than its
    dictionary's, in four-second steps) has every slot a fresh build of
    the dictionary as it is would have, so every record is found through
    it, and no slot more that names one of them;
  - mirka finds the registered word exactly when the dictionary holds its
    record, and never says "Not <MIRKA>IndexFile !";
  - lexmap's destination, and the file mirka-edit saves, is the old file
    or the new one, whole, and the new one once the program has ended.

A copy has inodes and change times of its own, so an index's stamp never
matches in it and mirka builds the index again there: the index checks
read the files themselves, and count an index as current by its time
alone, which is stricter than mirka. The companion, whose header names
the index by the same identity, is not checked.

Figures (ROUNDS 40; the copies are the distinct disks checked, whatever
the file system under the record):
  this tree:             runs 10, cut points 175, copies 337, losses 0
  main at 55c33fd,
  before the syncs:      runs 10, cut points 91, copies 246, losses 87
                         (empty or zero-filled indexes in place after
                         builds, current indexes without the registered
                         slot, a saved file lost after mirka-edit ended)

Usage: bench/crash/power_loss.py [BUILD_DIR] [ROUNDS]
Prints the runs, cut points, copies checked and losses; exits 1 on a loss
(77 where strace cannot trace).
"""
import hashlib
import os
import random
import re
import select
import shutil
import subprocess
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "build"))
rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 6
mirka = os.path.join(build, "bin", "mirka")
lexmap = os.path.join(build, "bin", "lexmap")
mirka_edit = os.path.join(build, "bin", "mirka-edit")
rng = random.Random(int(os.environ.get("SEED", "20270102")))
work = tempfile.mkdtemp(prefix="mirka-power-")

SYSCALLS = ("openat,close,dup,dup2,dup3,fcntl,write,pwrite64,lseek,ftruncate,fsync,fdatasync,"
            "rename,renameat,renameat2,unlink,unlinkat,utimensat")
O_CREAT, O_TRUNC, O_APPEND, O_DIRECTORY = 0o100, 0o1000, 0o2000, 0o200000
AT_FDCWD = -100


# --- the record --------------------------------------------------------------

def split_args(s):
    """Top-level comma-separated arguments of a strace call."""
    out, depth, cur, quoted, i = [], 0, "", False, 0
    while i < len(s):
        c = s[i]
        if quoted:
            cur += c
            if c == "\\":
                cur += s[i + 1]
                i += 1
            elif c == '"':
                quoted = False
        elif c == '"':
            quoted, cur = True, cur + c
        elif c in "[{(":
            depth, cur = depth + 1, cur + c
        elif c in "]})":
            depth, cur = depth - 1, cur + c
        elif c == "," and depth == 0:
            out.append(cur.strip())
            cur = ""
        else:
            cur += c
        i += 1
    if cur.strip():
        out.append(cur.strip())
    return out


def unquote(a):
    assert a.startswith('"') and a.endswith('"'), a  # never cut short: -s is large
    return bytes(int(h, 16) for h in re.findall(r"\\x([0-9a-f]{2})", a[1:-1]))


def num(a):
    return int(a, 0)


LINE = re.compile(r"^(\d+\.\d+) (\w+)\((.*)\)\s+= (-?\w+)")


def run_on_terminal(argv, cwd, env, keys):
    """Runs argv on a terminal of its own; types keys once it has drawn."""
    master, slave = os.openpty()
    p = subprocess.Popen(argv, cwd=cwd, env=dict(env, TERM="xterm"), stdin=slave, stdout=slave, stderr=slave,
                         start_new_session=True)
    os.close(slave)
    typed = False
    while True:
        ready, _, _ = select.select([master], [], [], 10)
        if not ready:
            break  # it has stopped drawing without ending: let wait() say
        try:
            got = os.read(master, 65536)
        except OSError:
            break
        if not got:
            break
        if not typed:
            os.write(master, keys)
            typed = True
    os.close(master)
    try:
        p.wait(timeout=30)
    except subprocess.TimeoutExpired:
        p.kill()  # the check of its file says what it did not do
        p.wait()


def record(cwd, files_before, argv, env, keys=None):
    """Runs argv in cwd under strace; the changes to cwd's files, in order.

    Each step is (kind, ...): ("data", ino, offset, bytes), ("meta", ino,
    size, mtime_ns), ("name", path, ino) for a new name, ("rename", a, b),
    ("unlink", path), ("fsync", ino), ("dirsync",)."""
    trace = os.path.join(work, "trace")
    traced = ["strace", "-o", trace, "-ttt", "-xx", "-s", "100000000", "-X", "raw", "-qq", "-e", "signal=none",
              "-e", "trace=" + SYSCALLS] + argv
    if keys is None:
        subprocess.run(traced, cwd=cwd, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=False)
    else:
        run_on_terminal(traced, cwd, env, keys)
    names = dict(files_before)  # path -> inode number of the model
    sizes = {ino: len(f["data"]) for ino, f in inodes.items()}
    fds = {}  # fd -> [ino or "dir", position, append]
    steps = []

    def path_of(dirfd, p):
        p = p.decode("latin-1")
        if dirfd == AT_FDCWD or p.startswith("/"):
            base = cwd
        elif dirfd in fds and fds[dirfd][0] == "dir":
            base = fds[dirfd][1]
        else:
            return None
        full = os.path.normpath(os.path.join(base, p))
        return full if os.path.dirname(full) == cwd or full == cwd else None

    def wrote(ino, off, data, ts):
        steps.append(("data", ino, off, data))
        sizes[ino] = max(sizes[ino], off + len(data))
        steps.append(("meta", ino, sizes[ino], ts))

    for line in open(trace, encoding="latin-1"):
        m = LINE.match(line)
        if not m:
            continue
        ts, call, args, ret = int(float(m.group(1)) * 1e9), m.group(2), split_args(m.group(3)), m.group(4)
        if ret.startswith("-"):
            continue  # failed: changed nothing
        r = num(ret)
        if call == "openat":
            p = path_of(num(args[0]), unquote(args[1]))
            flags = num(args[2])
            if p is None:
                continue
            if flags & O_DIRECTORY or p == cwd:
                fds[r] = ["dir", p, False]
                continue
            if p not in names:
                assert flags & O_CREAT, p
                ino = new_inode()
                sizes[ino] = 0
                names[p] = ino
                steps.append(("name", p, ino))
            ino = names[p]
            if flags & O_TRUNC:
                sizes[ino] = 0
                steps.append(("meta", ino, 0, ts))
            fds[r] = [ino, 0, bool(flags & O_APPEND)]
        elif call == "close":
            fds.pop(num(args[0]), None)
        elif call in ("dup", "dup2", "dup3") or (call == "fcntl" and args[1] in ("0", "0x406")):
            if num(args[0]) in fds:
                fds[r] = fds[num(args[0])]
        elif call in ("write", "pwrite64"):
            f = fds.get(num(args[0]))
            if not f or f[0] == "dir":
                continue
            data = unquote(args[1])[:r]
            if call == "pwrite64":
                off = num(args[3])
            else:
                off = sizes[f[0]] if f[2] else f[1]
                f[1] = off + len(data)
            wrote(f[0], off, data, ts)
        elif call == "lseek":
            f = fds.get(num(args[0]))
            if f:
                f[1] = r
        elif call == "ftruncate":
            f = fds.get(num(args[0]))
            if f:
                sizes[f[0]] = num(args[1])
                steps.append(("meta", f[0], sizes[f[0]], ts))
        elif call in ("fsync", "fdatasync"):
            f = fds.get(num(args[0]))
            if f:
                steps.append(("dirsync",) if f[0] == "dir" else ("fsync", f[0]))
        elif call in ("rename", "renameat", "renameat2"):
            a, b = (args[0], args[1]) if call == "rename" else (args[1], args[3])
            da, db = (AT_FDCWD, AT_FDCWD) if call == "rename" else (num(args[0]), num(args[2]))
            pa, pb = path_of(da, unquote(a)), path_of(db, unquote(b))
            if pa is None or pb is None or pa not in names:
                continue
            if call == "renameat2" and num(args[4]) & 2:  # RENAME_EXCHANGE
                names[pa], names[pb] = names[pb], names[pa]
                steps.append(("exchange", pa, pb))
            else:
                names[pb] = names.pop(pa)
                steps.append(("rename", pa, pb))
        elif call in ("unlink", "unlinkat"):
            p = path_of(AT_FDCWD, unquote(args[0])) if call == "unlink" else path_of(num(args[0]), unquote(args[1]))
            if p in names:
                del names[p]
                steps.append(("unlink", p))
        elif call == "utimensat":
            f = fds.get(num(args[0]))
            if not f or f[0] == "dir" or args[1] != "NULL":
                continue
            t = ts
            if args[2] != "NULL":
                sec = re.search(r"\{tv_sec=(\d+), tv_nsec=(\d+)\}\s*(/\*.*?\*/)?\s*\]$", args[2])
                t = int(sec.group(1)) * 10**9 + int(sec.group(2)) if sec else ts
            steps.append(("meta", f[0], sizes[f[0]], t))
    return steps


# --- the disk ----------------------------------------------------------------

inodes = {}  # inode number -> {"data": bytes, "mtime": ns}


def new_inode(data=b"", mtime=0):
    ino = len(inodes) + 1
    inodes[ino] = {"data": data, "mtime": mtime}
    return ino


def snapshot(d):
    """The files of d as the model's starting disk: path -> inode."""
    inodes.clear()
    names = {}
    for n in sorted(os.listdir(d)):
        p = os.path.join(d, n)
        if os.path.isfile(p) and not os.path.islink(p):
            with open(p, "rb") as f:
                names[p] = new_inode(f.read(), os.stat(p).st_mtime_ns)
    return names


def durable(steps, cut):
    """Which of steps[:cut] a sync before the cut made durable."""
    forced, synced_inodes, dir_synced = set(), set(), False
    for j in range(cut - 1, -1, -1):
        s = steps[j]
        if s[0] == "fsync":
            synced_inodes.add(s[1])
        elif s[0] == "dirsync":
            dir_synced = True
        elif s[0] in ("data", "meta") and s[1] in synced_inodes:
            forced.add(j)
        elif s[0] in ("name", "rename", "exchange", "unlink") and dir_synced:
            forced.add(j)
    return forced


def disk_at(names0, steps, cut, meta_prefix, data_kept):
    """The files after a power loss before steps[cut]: path -> (bytes, mtime)."""
    forced = durable(steps, cut)
    meta = [j for j in range(cut) if steps[j][0] not in ("data", "fsync", "dirsync") and j not in forced]
    kept = forced | set(meta[:meta_prefix]) | {j for j in range(cut) if steps[j][0] == "data" and data_kept(j)}
    names = dict(names0)
    state = {ino: [bytearray(f["data"]), len(f["data"]), f["mtime"]] for ino, f in inodes.items()}
    for j in sorted(kept):
        s = steps[j]
        if s[0] == "data":
            buf, off, data = state[s[1]][0], s[2], s[3]
            if len(buf) < off + len(data):
                buf.extend(b"\0" * (off + len(data) - len(buf)))
            buf[off:off + len(data)] = data
        elif s[0] == "meta":
            state[s[1]][1], state[s[1]][2] = s[2], s[3]
        elif s[0] == "name":
            names[s[1]] = s[2]
        elif s[0] == "rename" and s[1] in names:
            names[s[2]] = names.pop(s[1])
        elif s[0] == "exchange" and s[1] in names and s[2] in names:
            names[s[1]], names[s[2]] = names[s[2]], names[s[1]]
        elif s[0] == "unlink":
            names.pop(s[1], None)
    out = {}
    for p, ino in names.items():
        buf, size, mtime = state[ino]
        out[os.path.basename(p)] = (bytes(buf[:size]) + b"\0" * max(0, size - len(buf)), mtime)
    return out


def variants(steps, cut):
    """The disks to try at one cut: the corners, then random mixes."""
    meta_n = sum(1 for j in range(cut) if steps[j][0] not in ("data", "fsync", "dirsync"))
    tries = [(0, lambda j: False), (meta_n, lambda j: True), (meta_n, lambda j: False), (0, lambda j: True)]
    for _ in range(rounds):
        keep = {j for j in range(cut) if rng.random() < 0.5}
        tries.append((rng.randint(0, meta_n), lambda j, keep=keep: j in keep))
    return tries


def put_disk(d, files):
    shutil.rmtree(d, ignore_errors=True)
    os.makedirs(d)
    for n, (data, mtime) in files.items():
        p = os.path.join(d, n)
        with open(p, "wb") as f:
            f.write(data)
        os.utime(p, ns=(mtime, mtime))


# --- the checks --------------------------------------------------------------

def dos_key(ns):
    t = time.localtime(ns // 10**9)
    return (min(max(t.tm_year, 1980), 2107), t.tm_mon, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec // 4)


def table_size(n):
    for limit, m in ((2000, 3989), (4000, 9973), (10000, 19997), (20000, 39989), (40000, 99991),
                     (100000, 199999), (500000, 999983)):
        if n < limit:
            return m
    return 0


built = {}


def fresh_slots(files):
    """The slots a build of the dictionary as it is makes."""
    dic = files["d1.dic"][0]
    key = hashlib.sha256(dic).hexdigest()
    if key not in built:
        d = os.path.join(work, "fresh")
        put_disk(d, {n: files[n] for n in ("MIRKA.CFG", "r.syn", "d1.dic")})
        subprocess.run([mirka, "lookup", "x"], cwd=d, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with open(os.path.join(d, "d1.idx"), "rb") as f:
            built[key] = f.read()[16:]
    return built[key]


def check_index(files):
    """A reason the copy is wrong, or None."""
    if "d1.idx" not in files:
        return None
    idx, mtime = files["d1.idx"]
    if len(idx) < 10 or idx[:6] != b"MIRKA ":
        return "an index in place that is no index (%d bytes, starts %r)" % (len(idx), idx[:6])
    m = table_size(int.from_bytes(idx[6:10], "big"))
    if len(idx) != (17 + 8 * m if m else 10):
        return "an index of %d bytes, its count gives %d" % (len(idx), 17 + 8 * m if m else 10)
    if m and dos_key(mtime) >= dos_key(files["d1.dic"][1]):
        # Every slot a build makes is there; a slot more may name a line
        # that never came (its registration was cut short): no record.
        fresh = fresh_slots(files)
        records = {fresh[i + 4:i + 8] for i in range(0, len(fresh) - 1, 8) if fresh[i:i + 8] != bytes(8)}
        for i in range(0, len(fresh) - 1, 8):
            have, want = idx[16 + i:24 + i], fresh[i:i + 8]
            if want != bytes(8) and have != want:
                return "an index that counts as current without the slot of the record at %d" % int.from_bytes(
                    want[4:], "big")
            if want == bytes(8) and have != want and have[4:] in records:
                return "an index that counts as current with a slot more for the record at %d" % int.from_bytes(
                    have[4:], "big")
    return None


def check_lookup(d, word, record):
    r = subprocess.run([mirka, "lookup", word], cwd=d, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    with open(os.path.join(d, "d1.dic"), "rb") as f:
        held = record in f.read()
    if b"Not <MIRKA>IndexFile" in r.stdout + r.stderr:
        return "Not <MIRKA>IndexFile !"
    if r.returncode == 2:
        return "lookup failed: " + r.stderr.decode("latin-1", "replace").strip()
    if held != (r.returncode == 0):
        return "%s %s but is %s" % (word, "registered" if held else "not registered",
                                    "found" if r.returncode == 0 else "not found")
    return None


# --- the scenarios -----------------------------------------------------------

SMALL = b"apple M1\r\nzebra Z1\r\n"
LARGE = SMALL + b"".join(b"zz%d x\r\n" % (10000 + i) for i in range(2100))  # with a companion


def setup(d, dic):
    shutil.rmtree(d, ignore_errors=True)
    os.makedirs(d)
    for n, b in (("MIRKA.CFG", b"Dic_1=d1\r\nSyn=r\r\n"), ("r.syn", b""), ("d1.dic", dic)):
        with open(os.path.join(d, n), "wb") as f:
            f.write(b)


def session(d, word, answers):
    s = os.path.join(work, "session")
    shutil.rmtree(s, ignore_errors=True)
    os.makedirs(s)
    for n, b in (("text", word + b"\r\n"), ("cursor", b"1 1\n"), ("input", "".join(a + "\n" for a in answers).encode())):
        with open(os.path.join(s, n), "wb") as f:
            f.write(b)
    env = dict(os.environ, ADI_SESSION=s)
    return env


def scenarios():
    """(name, directory, argv, env, checks, keys) after setting the directory up; a
    check that names a file wants it old or new, whole."""
    d = os.path.join(work, "run")
    env = dict(os.environ)
    env.pop("ADI_SESSION", None)
    for label, dic in (("small", SMALL), ("large", LARGE)):
        setup(d, dic)
        yield "first build, " + label, d, [mirka, "lookup", "apple"], env, ("index",), None

        setup(d, dic)
        subprocess.run([mirka, "lookup", "apple"], cwd=d, env=env, stdout=subprocess.DEVNULL)
        with open(os.path.join(d, "d1.dic"), "ab") as f:
            f.write(b"mango M2\r\n")
        later = time.time_ns() + 3600 * 10**9
        os.utime(os.path.join(d, "d1.dic"), ns=(later, later))
        yield "rebuild, " + label, d, [mirka, "lookup", "mango"], env, ("index", "mango"), None

        setup(d, dic)
        subprocess.run([mirka, "lookup", "apple"], cwd=d, env=env, stdout=subprocess.DEVNULL)
        yield ("registration, " + label, d, [mirka], session(d, b"mango", ["yes", "line mango M2"]),
               ("index", "mango"), None)

        # The index dated an hour ahead: by the file times it stays current
        # whatever the dictionary's writes do (the run first builds it
        # again, as its identity changed).
        setup(d, dic)
        subprocess.run([mirka, "lookup", "apple"], cwd=d, env=env, stdout=subprocess.DEVNULL)
        ahead = time.time_ns() + 3600 * 10**9
        os.utime(os.path.join(d, "d1.idx"), ns=(ahead, ahead))
        yield ("registration, index ahead, " + label, d, [mirka], session(d, b"mango", ["yes", "line mango M2"]),
               ("index", "mango"), None)

    setup(d, SMALL)
    with open(os.path.join(d, "m.tsv"), "wb") as f:
        f.write(b"apple\tM1\nzebra\tZ1\nmango\tM2\n")
    with open(os.path.join(d, "m.dic"), "wb") as f:
        f.write(b"old M0\r\n")
    yield "lexmap import over a dictionary", d, [lexmap, "import", "tsv", "m.tsv", "m.dic"], env, ("m.dic",), None

    try:
        for fd in os.openpty():
            os.close(fd)
    except OSError:
        print("no terminal to be had: mirka-edit's save left out")
        return
    setup(d, SMALL)
    with open(os.path.join(d, "note.txt"), "wb") as f:
        f.write(b"old text\r\n")
    # A word typed at the start, saved (Ctrl-S), and the editor left (Ctrl-Q).
    yield "mirka-edit save", d, [mirka_edit, "note.txt"], env, ("note.txt",), b"new \x13\x11"


def main():
    if not shutil.which("strace") or subprocess.run(["strace", "-o", os.devnull, "true"]).returncode != 0:
        print("strace cannot trace here: nothing to record")
        return 77  # skipped
    runs = cuts = copies = 0
    losses = []
    for name, d, argv, env, checks, keys in scenarios():
        names0 = snapshot(d)
        whole = [c for c in checks if "." in c]  # files that must be old or new
        old = {c: inodes[names0[os.path.join(d, c)]]["data"] for c in whole}
        steps = record(d, names0, argv, env, keys)
        new = {c: open(os.path.join(d, c), "rb").read() for c in whole}
        if any(old[c] == new[c] for c in whole):
            losses.append("%s: the run did not write %s" % (name, ", ".join(whole)))
        # Once the program has ended, what it wrote is on the disk: a power
        # loss then keeps the new file even where nothing else was written out.
        synced = disk_at(names0, steps, len(steps), 0, lambda j: False)
        for c in whole:
            if c not in synced or synced[c][0] != new[c]:
                losses.append("%s: after the run, a power loss brings back the old %s" % (name, c))
        runs += 1
        seen = set()
        for cut in range(len(steps) + 1):
            cuts += 1
            for meta_prefix, data_kept in variants(steps, cut):
                files = disk_at(names0, steps, cut, meta_prefix, data_kept)
                digest = hashlib.sha256(repr(sorted(files.items())).encode()).digest()
                if digest in seen:
                    continue
                seen.add(digest)
                copies += 1
                why = None
                if "index" in checks:
                    why = check_index(files)
                if why is None and "mango" in checks:
                    c = os.path.join(work, "copy")
                    put_disk(c, files)
                    why = check_lookup(c, "mango", b"mango M2\r\n")
                for c in whole:
                    if why is None and c in files and files[c][0] not in (old[c], new[c]):
                        why = "%s is neither the old file nor the new one (%d bytes)" % (c, len(files[c][0]))
                if why:
                    losses.append("%s, cut before step %d of %d (%s): %s" % (
                        name, cut + 1, len(steps), steps[cut][0] if cut < len(steps) else "end", why))
        print("%-40s %4d steps, %5d copies" % (name, len(steps), len(seen)))
    for l in losses[:40]:
        print("LOSS:", l)
    if len(losses) > 40:
        print("LOSS: ... and %d more" % (len(losses) - 40))
    print("runs: %d, cut points: %d, copies checked: %d, losses: %d" % (runs, cuts, copies, len(losses)))
    shutil.rmtree(work, ignore_errors=True)
    return 1 if losses else 0


if __name__ == "__main__":
    sys.exit(main())
