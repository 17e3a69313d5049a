#!/usr/bin/env python3
"""mirka lsp at the protocol level: framing, errors, the search at a
position, code actions, text sync, encodings, changed files."""
import json
import os
import select
import shutil
import subprocess
import sys
import tempfile
import unittest

MIRKA = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else "build/bin/mirka")
DEADLINE = 60  # seconds for any one answer: generous, never a pause


def frame(msg):
    body = (msg if isinstance(msg, bytes) else json.dumps(msg).encode())
    return b"Content-Length: %d\r\n\r\n" % len(body) + body


def request(i, method, params=None):
    m = {"jsonrpc": "2.0", "id": i, "method": method}
    if params is not None:
        m["params"] = params
    return m


def notify(method, params):
    return {"jsonrpc": "2.0", "method": method, "params": params}


def at(uri, line, ch):
    return {"textDocument": {"uri": uri}, "position": {"line": line, "character": ch}}


def action_at(uri, line, ch):
    p = {"line": line, "character": ch}
    return {"textDocument": {"uri": uri}, "range": {"start": p, "end": p}, "context": {"diagnostics": []}}


def opened(uri, text):
    return notify("textDocument/didOpen",
                  {"textDocument": {"uri": uri, "languageId": "text", "version": 1, "text": text}})


class Server:
    """mirka lsp on pipes; answers read as they come, each within DEADLINE."""

    def __init__(self, cwd):
        env = {k: v for k, v in os.environ.items() if k != "MIRKA_CFG"}
        home = os.path.join(cwd, "home")  # no settings of the user's
        env.update(LC_ALL="C.UTF-8", HOME=home, XDG_CONFIG_HOME=home + "/config", XDG_CACHE_HOME=home + "/cache")
        self.p = subprocess.Popen([MIRKA, "lsp"], cwd=cwd, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                  stderr=subprocess.DEVNULL, env=env)
        self.buf = b""

    def send(self, *msgs):
        self.p.stdin.write(b"".join(frame(m) for m in msgs))
        self.p.stdin.flush()

    def _fill(self):
        ready, _, _ = select.select([self.p.stdout], [], [], DEADLINE)
        if not ready:
            raise AssertionError("no answer from mirka lsp within %d s" % DEADLINE)
        chunk = os.read(self.p.stdout.fileno(), 1 << 20)
        if not chunk:
            raise EOFError
        self.buf += chunk

    def read(self):
        while b"\r\n\r\n" not in self.buf:
            self._fill()
        head, _, rest = self.buf.partition(b"\r\n\r\n")
        n = int(head.split(b":")[1])
        while len(rest) < n:
            self._fill()
            head, _, rest = self.buf.partition(b"\r\n\r\n")
        self.buf = rest[n:]
        return json.loads(rest[:n])

    def answer(self, i):
        """The response to request i; notifications before it in self.notes."""
        while True:
            m = self.read()
            if m.get("id") == i and "method" not in m:
                return m
            self.notes.append(m)

    notes = None

    def start(self, capabilities=None):
        self.notes = []
        self.send(request(1, "initialize", {"capabilities": capabilities or {}}), notify("initialized", {}))
        return self.answer(1)

    def stop(self):
        self.send(request(9999, "shutdown"), notify("exit", {}))
        self.answer(9999)
        return self.p.wait(DEADLINE)


def sjis(s):
    return s.encode("cp932")


class ProtocolTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="mirka-lsp-")
        self.write("MIRKA.CFG", b"Dic_1=en\r\nDic_5=ja\r\nSyn=r\r\nPart=1\r\nLongest=1\r\n")
        self.write("en.dic", sjis("run v 走る,運営する ;comment\r\ndog n 犬\r\nlook+up 調べる\r\n"))
        self.write("ja.dic", sjis("辞書 dictionary\r\n林檎 apple\r\n"))
        self.write("r.syn", b"s\tv\ts\t_\t(3sg)\tv\r\n")
        self.uri = "file://" + self.dir + "/a.txt"
        self.servers = []

    def tearDown(self):
        for s in self.servers:
            if s.p.poll() is None:
                s.p.kill()
                s.p.wait()
            s.p.stdin.close()
            s.p.stdout.close()
        shutil.rmtree(self.dir)

    def write(self, name, data):
        with open(os.path.join(self.dir, name), "wb") as f:
            f.write(data)

    def server(self):
        s = Server(self.dir)
        self.servers.append(s)
        return s

    def hover_text(self, s, i, line, ch):
        s.send(request(i, "textDocument/hover", at(self.uri, line, ch)))
        r = s.answer(i)["result"]
        return r and (r["contents"]["value"], r["range"])

    def test_hover_english_and_japanese_with_ranges_in_utf16(self):
        s = self.server()
        init = s.start()
        self.assertEqual("utf-16", init["result"]["capabilities"]["positionEncoding"])
        # 😀 is two UTF-16 units and a stand-in of two columns for mirka.
        s.send(opened(self.uri, "The dog runs.\r\n😀 辞書と林檎、翻訳。\n"))
        text, rng = self.hover_text(s, 2, 0, 9)
        self.assertEqual("**run** (3sg) · *v* · en (Dic_1)\n\n1. 走る\n2. 運営する\n", text)
        self.assertEqual({"start": {"line": 0, "character": 8}, "end": {"line": 0, "character": 12}}, rng)
        text, rng = self.hover_text(s, 3, 1, 3)  # on 辞: the longest run from it
        self.assertEqual("**辞書** · ja (Dic_5)\n\n1. dictionary\n", text)
        self.assertEqual({"start": {"line": 1, "character": 3}, "end": {"line": 1, "character": 5}}, rng)
        self.assertIsNone(self.hover_text(s, 4, 0, 1))  # "The": no dictionary holds it
        self.assertIsNone(self.hover_text(s, 5, 7, 0))  # no such line
        self.assertEqual(0, s.stop())

    def test_utf8_positions_when_offered(self):
        s = self.server()
        init = s.start({"general": {"positionEncodings": ["utf-8", "utf-16"]}})
        self.assertEqual("utf-8", init["result"]["capabilities"]["positionEncoding"])
        s.send(opened(self.uri, "é dog"))
        _, rng = self.hover_text(s, 2, 0, 3)
        self.assertEqual({"start": {"line": 0, "character": 3}, "end": {"line": 0, "character": 6}}, rng)
        s.stop()

    def test_code_actions_insert_after_the_word_only(self):
        self.write("MIRKA.CFG", b"Dic_1=en\r\nDic_5=ja\r\nSyn=r\r\nPart=1\r\nMode=2\r\n")
        s = self.server()
        s.start()
        s.send(opened(self.uri, "«x» runs — ok\n"))
        s.send(request(2, "textDocument/codeAction", action_at(self.uri, 0, 5)))
        actions = s.answer(2)["result"]
        self.assertEqual(["Write the translation", "Write 走る", "Write 運営する"], [a["title"] for a in actions])
        pos = {"line": 0, "character": 8}
        edits = [a["edit"]["changes"][self.uri] for a in actions]
        self.assertEqual([{"range": {"start": pos, "end": pos}, "newText": "【 走る_(3sg),運営する_(3sg) ;comment 】"}],
                         edits[0])
        self.assertEqual("【 運営する 】", edits[2][0]["newText"])
        s.send(request(3, "textDocument/codeAction", action_at(self.uri, 0, 0)))
        self.assertEqual([], s.answer(3)["result"])  # a stand-in word: nothing
        s.stop()

    def test_incremental_and_full_sync(self):
        s = self.server()
        s.start()
        s.send(opened(self.uri, "a cat\nb\n"))
        change = {"range": {"start": {"line": 0, "character": 2}, "end": {"line": 1, "character": 0}},
                  "text": "dog\nx "}
        s.send(notify("textDocument/didChange",
                      {"textDocument": {"uri": self.uri, "version": 2}, "contentChanges": [change]}))
        text, rng = self.hover_text(s, 2, 0, 2)
        self.assertIn("犬", text)
        self.assertIsNone(self.hover_text(s, 3, 1, 0))  # "x b"
        s.send(notify("textDocument/didChange",
                      {"textDocument": {"uri": self.uri, "version": 3}, "contentChanges": [{"text": "\n\nrun"}]}))
        text, rng = self.hover_text(s, 4, 2, 1)
        self.assertIn("走る", text)
        # A range after a character of two UTF-16 units, and one past the end.
        s.send(notify("textDocument/didChange", {"textDocument": {"uri": self.uri, "version": 4}, "contentChanges": [
            {"text": "😀cat\r\nz"},
            {"range": {"start": {"line": 0, "character": 2}, "end": {"line": 0, "character": 5}}, "text": " dog"},
            {"range": {"start": {"line": 9, "character": 0}, "end": {"line": 9, "character": 0}}, "text": " run"}]}))
        _, rng = self.hover_text(s, 6, 0, 4)
        self.assertEqual({"start": {"line": 0, "character": 3}, "end": {"line": 0, "character": 6}}, rng)
        self.assertIn("走る", self.hover_text(s, 7, 1, 3)[0])  # "z run"
        s.send(notify("textDocument/didClose", {"textDocument": {"uri": self.uri}}))
        s.send(request(5, "textDocument/hover", at(self.uri, 2, 1)))
        self.assertEqual(-32602, s.answer(5)["error"]["code"])
        s.stop()

    def test_bad_messages_each_answered(self):
        s = self.server()
        s.send(request(1, "textDocument/hover", at(self.uri, 0, 0)))
        self.assertEqual(-32002, s.read()["error"]["code"])  # before initialize
        s.send(notify("textDocument/didOpen", {}))  # a notification then: dropped
        s.start()
        s.p.stdin.write(b"Content-Length: 5\r\n\r\n{bad}")
        s.p.stdin.write(b"Content-Type: x\r\n\r\n")  # no Content-Length
        s.p.stdin.flush()
        self.assertEqual(-32700, s.read()["error"]["code"])
        m = s.read()
        self.assertEqual((None, -32600), (m["id"], m["error"]["code"]))
        s.send(request(2, "textDocument/definition", {}))
        self.assertEqual(-32601, s.answer(2)["error"]["code"])
        s.send(notify("workspace/unknownThing", {}))  # an unknown notification: nothing
        s.send(request(3, "textDocument/hover", {"textDocument": 5}))
        self.assertEqual(-32602, s.answer(3)["error"]["code"])
        s.send([1, 2])
        self.assertEqual(-32600, s.read()["error"]["code"])
        s.send(request(4, "initialize", {}))
        self.assertEqual(-32600, s.answer(4)["error"]["code"])
        s.send(request(5, "shutdown"))
        s.answer(5)
        s.send(request(6, "textDocument/hover", at(self.uri, 0, 0)))
        self.assertEqual(-32600, s.answer(6)["error"]["code"])
        s.send(notify("exit", {}))
        self.assertEqual(0, s.p.wait(DEADLINE))

    def test_cancelled_before_it_is_answered(self):
        s = self.server()
        s.start()
        s.send(opened(self.uri, "dog"), request(2, "textDocument/hover", at(self.uri, 0, 0)),
               request(3, "textDocument/hover", at(self.uri, 0, 0)), notify("$/cancelRequest", {"id": 3}))
        self.assertIn("犬", s.answer(2)["result"]["contents"]["value"])
        self.assertEqual(-32800, s.answer(3)["error"]["code"])
        s.stop()

    def test_a_long_line_and_a_closed_input(self):
        s = self.server()
        s.start()
        line = "dog " * 262144  # 1 MB
        s.send(opened(self.uri, line + "\nrun\n"))
        text, _ = self.hover_text(s, 2, 0, 0)
        self.assertIn("犬", text)
        self.assertIsNone(self.hover_text(s, 3, 0, len(line) - 2))  # past what a run's line holds
        text, _ = self.hover_text(s, 4, 1, 0)
        self.assertIn("走る", text)
        s.p.stdin.close()
        self.assertEqual(1, s.p.wait(DEADLINE))  # no exit asked for

    def test_changed_files_noticed_and_failures_shown(self):
        s = self.server()
        s.start()
        s.send(opened(self.uri, "dog"))
        self.assertIn("犬", self.hover_text(s, 2, 0, 0)[0])
        self.write("en.dic", sjis("dog n 猟犬\r\n"))  # replaced: its index is rebuilt
        self.assertIn("猟犬", self.hover_text(s, 3, 0, 0)[0])
        self.write("MIRKA.CFG", b"Dic_1=gone\r\nDic_5=ja\r\nSyn=r\r\n")
        self.assertIsNone(self.hover_text(s, 4, 0, 0))
        self.assertIsNone(self.hover_text(s, 5, 0, 0))
        shown = [n for n in s.notes if n.get("method") == "window/showMessage"]
        self.assertEqual(1, len(shown), shown)  # once, not at every hover
        self.assertEqual(1, shown[0]["params"]["type"])
        self.assertIn("Dic_1 file can't open", shown[0]["params"]["message"])
        self.assertIn("gone.dic", shown[0]["params"]["message"])
        os.remove(os.path.join(self.dir, "MIRKA.CFG"))
        s.send(request(6, "textDocument/hover", at(self.uri, 0, 0)))
        s.answer(6)
        self.assertIn("MIRKA.CFG can't open", s.notes[-1]["params"]["message"])
        s.stop()


if __name__ == "__main__":
    unittest.main()
