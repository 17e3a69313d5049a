#!/usr/bin/env python3
"""Lookups and imports at once on one dictionary, by hand (not in CI).

Each round starts RUNS processes together on one dictionary: about 5% are
`lexmap import`s that rename a new version of the dictionary over it, the
rest `mirka lookup`s of a word that every version holds. Counts:

  lookups  the lookups run;
  failed   lookups that did not find the word every version holds, or that
           ended with an error (exit status other than 0);
  stale    rounds after which the index answered for another version than
           the dictionary in place: a lookup of the version's own word,
           made once the round is over, did not give that version.

All three failure counts must be zero. Usage:
  bench/crash/concurrent.py [BUILD_DIR] [ROUNDS] [RUNS] [IMPORT_SHARE]
"""
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "build")
rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 40
runs = int(sys.argv[3]) if len(sys.argv) > 3 else 50
share = float(sys.argv[4]) if len(sys.argv) > 4 else 0.05
mirka = os.path.abspath(os.path.join(build, "bin", "mirka"))
lexmap = os.path.abspath(os.path.join(build, "bin", "lexmap"))
rng = random.Random(int(os.environ.get("SEED", "20270102")))
work = tempfile.mkdtemp(prefix="mirka-concurrent-")
RECORDS = int(os.environ.get("RECORDS", "3000"))  # 3000: a table with a companion, a build of milliseconds


def source(version):
    """A tsv whose lines, the two looked up among them, lie at other offsets
    in each version, so that an index of one version misses in another."""
    path = os.path.join(work, "v%d.tsv" % version)
    lines = ["w%dx%d\t%s\n" % (version, i, "m" * (1 + (i * 7 + version) % 13)) for i in range(RECORDS)]
    lines.insert((version * 397) % RECORDS, "common\tfound\n")
    lines.insert((version * 151) % RECORDS, "version\tv%dz\n" % version)
    with open(path, "w") as f:
        f.writelines(lines)
    return path


def lookup(word):
    return subprocess.Popen([mirka, "lookup", "--dict", "1", word], cwd=work, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, stdin=subprocess.DEVNULL)


def main():
    with open(os.path.join(work, "MIRKA.CFG"), "wb") as f:
        f.write(b"Dic_1=d\r\nSyn=r\r\nPart=0\r\n")
    open(os.path.join(work, "r.syn"), "wb").close()
    dest = os.path.join(work, "d.dic")
    version = 0
    subprocess.run([lexmap, "import", "tsv", source(version), dest], check=True, capture_output=True)
    lookups = failed = stale = imports = 0
    for _ in range(rounds):
        procs = []
        for _ in range(runs):
            if rng.random() < share:
                version += 1
                procs.append(("import", version, subprocess.Popen(
                    [lexmap, "import", "tsv", source(version), dest], stdout=subprocess.DEVNULL,
                    stderr=subprocess.PIPE, stdin=subprocess.DEVNULL)))
            else:
                procs.append(("lookup", None, lookup("common")))
        # The dictionary in place is the last import to rename; which one
        # that is, only the file tells.
        for kind, v, p in procs:
            out, err = p.communicate()
            if kind == "import":
                imports += 1
                if p.returncode != 0:
                    print("import v%d failed: %s" % (v, err.decode(errors="replace").strip()))
                continue
            lookups += 1
            if p.returncode != 0 or b"found" not in out:
                failed += 1
                if failed <= 5:
                    print("lookup failed (%d): %s" % (p.returncode, (out + err).decode(errors="replace").strip()))
        with open(os.path.join(work, "d.dic"), "rb") as f:
            text = f.read().decode("cp932", errors="replace")
        m = re.search(r"(?:^|\n)version (v\d+z)\r\n", text)
        in_place = m.group(1) if m else "?"
        p = lookup("version")
        out, _ = p.communicate()
        if p.returncode != 0 or in_place not in out.decode(errors="replace"):
            stale += 1
            print("stale: the dictionary is %s, the index answered %r" % (in_place, out.decode(errors="replace")))
    print("rounds %d, runs %d a round, imports %d, lookups %d, failed %d, stale indexes left %d"
          % (rounds, runs, imports, lookups, failed, stale))
    shutil.rmtree(work)
    return 0 if failed == 0 and stale == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
