#!/usr/bin/env python3
"""mirka lsp in real clients, headless: Neovim's own LSP client and Emacs's
eglot. Each hovers an English and a Japanese word, applies the code action
"Write the translation" and undoes it in one step, on a buffer holding
characters that Shift-JIS lacks, which stay as they are."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

MIRKA = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else "build/bin/mirka")
ELPA = "/usr/share/emacs/site-lisp/elpa"
DEADLINE = 120  # for a whole client run; each wait inside is for a condition

# 😀 and é have no Shift-JIS form, and — comes back from it as ―.
TEXT = "😀 é runs — ok dog\n辞書と林檎、😀翻訳。\n"
WRITTEN = "😀 é runs( 走る_(3sg),運営する_(3sg) ) — ok dog\n辞書と林檎、😀翻訳。\n"
# Where "dog" is then, in UTF-16 units; the server must have had the change.
DOG_BEFORE, DOG_AFTER = 15, 15 + len("( 走る_(3sg),運営する_(3sg) )")


def sjis(s):
    return s.encode("cp932")


class Clients(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="mirka-lsp-clients-")
        self.write("MIRKA.CFG", b"Dic_1=en\r\nDic_5=ja\r\nSyn=r\r\nPart=1\r\nLongest=1\r\n")
        self.write("en.dic", sjis("run v 走る,運営する\r\ndog n 犬\r\n"))
        self.write("ja.dic", sjis("辞書 dictionary\r\n林檎 apple\r\n"))
        self.write("r.syn", b"s\tv\ts\t_\t(3sg)\tv\r\n")
        self.write("text.txt", TEXT.encode())
        home = os.path.join(self.dir, "home")
        os.mkdir(home)
        self.env = {k: v for k, v in os.environ.items() if k != "MIRKA_CFG"}
        self.env.update(HOME=home, XDG_CONFIG_HOME=home + "/config", XDG_CACHE_HOME=home + "/cache",
                        XDG_DATA_HOME=home + "/data", XDG_STATE_HOME=home + "/state", LC_ALL="C.UTF-8",
                        MIRKA=MIRKA, DOG_BEFORE=str(DOG_BEFORE), DOG_AFTER=str(DOG_AFTER))

    def tearDown(self):
        shutil.rmtree(self.dir)

    def write(self, name, data):
        with open(os.path.join(self.dir, name), "wb") as f:
            f.write(data)

    def read(self, name):
        with open(os.path.join(self.dir, name), "rb") as f:
            return f.read().decode()

    def run_client(self, argv):
        p = subprocess.run(argv, cwd=self.dir, env=self.env, stdin=subprocess.DEVNULL, capture_output=True,
                           timeout=DEADLINE)
        return p.returncode, (p.stdout + p.stderr).decode(errors="replace")

    def check(self, log):
        self.assertIn("走る", self.read("hover-en"), log)
        self.assertIn("(3sg)", self.read("hover-en"), log)
        self.assertIn("dictionary", self.read("hover-ja"), log)
        self.assertEqual(WRITTEN, self.read("applied"), log)
        self.assertEqual(TEXT, self.read("undone"), log)
        self.assertIn("犬", self.read("hover-applied"), log)
        self.assertIn("犬", self.read("hover-undone"), log)

    @unittest.skipUnless(shutil.which("nvim"), "no nvim")
    def test_neovim(self):
        self.write("init.lua", NVIM_INIT.encode())
        rc, log = self.run_client(["nvim", "--headless", "--clean", "-u", "init.lua"])
        self.assertEqual(0, rc, log)
        self.check(log)

    @unittest.skipUnless(shutil.which("emacs") and os.path.isdir(ELPA) and
                         any(d.startswith("eglot-") for d in os.listdir(ELPA)), "no emacs with eglot")
    def test_eglot(self):
        self.write("test.el", EGLOT_TEST.encode())
        rc, log = self.run_client(["emacs", "-Q", "--batch", "-l", "test.el"])
        self.assertEqual(0, rc, log)
        self.check(log)


# Positions in UTF-16, Neovim's default: "runs" from 5, 林 at 3.
NVIM_INIT = r"""
local function fail(why) io.stderr:write(why .. "\n") vim.cmd("cquit 1") end
local function put(name, text) vim.fn.writefile(vim.split(text, "\n", true), name, "b") end
vim.cmd("edit text.txt")  -- the start-up file runs before any file is read
local buf = vim.api.nvim_get_current_buf()
local id = vim.lsp.start_client({ name = "mirka", cmd = { os.getenv("MIRKA"), "lsp" }, root_dir = vim.fn.getcwd() })
if not id then fail("no client") end
vim.lsp.buf_attach_client(buf, id)
local client = vim.lsp.get_client_by_id(id)
if not vim.wait(30000, function() return client.initialized end, 10) then fail("not initialized") end
local uri = vim.uri_from_bufnr(buf)
local function hover(line, ch)
  local res = vim.lsp.buf_request_sync(buf, "textDocument/hover",
    { textDocument = { uri = uri }, position = { line = line, character = ch } }, 30000)
  local r = res and res[id] and res[id].result
  if not r then fail("no hover at " .. line .. ":" .. ch .. ": " .. vim.inspect(res)) end
  return r.contents.value
end
put("hover-en", hover(0, 6))
put("hover-ja", hover(1, 0))
local p = { line = 0, character = 6 }
local res = vim.lsp.buf_request_sync(buf, "textDocument/codeAction",
  { textDocument = { uri = uri }, range = { start = p, ["end"] = p }, context = { diagnostics = {} } }, 30000)
local actions = res and res[id] and res[id].result
if not actions or not actions[1] or actions[1].title ~= "Write the translation" then fail("no action") end
vim.cmd("let &undolevels = &undolevels")  -- what follows is a change of its own
vim.lsp.util.apply_workspace_edit(actions[1].edit, client.offset_encoding)
local function text() return table.concat(vim.api.nvim_buf_get_lines(buf, 0, -1, false), "\n") .. "\n" end
put("applied", text())
put("hover-applied", hover(0, tonumber(os.getenv("DOG_AFTER"))))
vim.cmd("undo")
put("undone", text())
put("hover-undone", hover(0, tonumber(os.getenv("DOG_BEFORE"))))
vim.lsp.stop_client(id)
vim.wait(10000, function() return vim.lsp.get_client_by_id(id) == nil end, 10)
vim.cmd("qall!")
"""

# eglot-ensure connects after a command; in batch one is run by hand.
# Columns are Emacs's characters: 😀 is one, where UTF-16 counts two.
# Hover through eldoc's function, the code action through eglot's own.
EGLOT_TEST = r"""
(setq package-directory-list (list "/usr/share/emacs/site-lisp/elpa"))
(package-initialize)
(require 'eglot)
(setq eglot-server-programs `((text-mode ,(getenv "MIRKA") "lsp")))
(defun fail (why) (princ (format "%s\n" why) #'external-debugging-output) (kill-emacs 1))
(defun wait-for (what pred)
  (let ((until (+ (float-time) 30)))
    (while (and (not (funcall pred)) (< (float-time) until)) (accept-process-output nil 0.05))
    (unless (funcall pred) (fail (format "timed out waiting for %s" what)))))
(defun test-put (name text)
  (let ((coding-system-for-write 'utf-8-unix)) (write-region text nil name)))
(find-file "text.txt")
(text-mode)
(eglot-ensure)
(run-hooks 'post-command-hook)
(wait-for "the server" (lambda () (and (eglot-current-server) (eglot--server-capable :hoverProvider))))
(defun hover-at (line col)
  ;; What eglot sends when Emacs is idle, which it never is in batch.
  (eglot--signal-textDocument/didChange)
  (goto-char (point-min)) (forward-line line) (forward-char col)
  (let (got)
    (eglot-hover-eldoc-function (lambda (info &rest _) (setq got (or info "nil"))))
    (wait-for "a hover" (lambda () got))
    got))
(test-put "hover-en" (hover-at 0 5))
(test-put "hover-ja" (hover-at 1 0))
(goto-char (point-min)) (forward-char 5)
(let* ((actions (eglot-code-actions (point) (point)))
       (action (car actions)))
  (unless (equal (plist-get action :title) "Write the translation") (fail (format "actions: %S" actions)))
  (undo-boundary)
  (eglot--apply-workspace-edit (plist-get action :edit))
  (undo-boundary)
  (test-put "applied" (buffer-string))
  (test-put "hover-applied" (hover-at 0 (1- (string-to-number (getenv "DOG_AFTER")))))
  (undo)
  (test-put "undone" (buffer-string))
  (test-put "hover-undone" (hover-at 0 (1- (string-to-number (getenv "DOG_BEFORE"))))))
(set-buffer-modified-p nil)
(eglot-shutdown (eglot-current-server))
(kill-emacs 0)
"""

if __name__ == "__main__":
    unittest.main()
