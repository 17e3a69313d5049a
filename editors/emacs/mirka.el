;;; mirka.el --- Translate the word at point with mirka -*- lexical-binding: t -*-

;; Copyright (C) 2026 The mirka authors

;; Author: The mirka authors
;; Version: 0.1.0
;; Package-Requires: ((emacs "25.1"))
;; Keywords: i18n, wp
;; URL: https://example.invalid/mirka

;; This file is not part of GNU Emacs.

;;; Commentary:

;; mirka looks up the word at point in Shift-JIS dictionaries and writes
;; the translation after it.  `mirka-translate-at-point' runs the mirka
;; program the way its own editor starts it: the lines around point go to
;; mirka as an editor session in Shift-JIS, mirka runs in a terminal buffer, where
;; you make the choice its settings ask for (the in-text list, the menu,
;; the message line, a registration), and when it ends only what mirka
;; changed comes back into the buffer, as one undo step, with point where
;; mirka left it.
;;
;; Every character mirka did not change comes back exactly as it was.  A
;; character Shift-JIS cannot hold (an emoji, "é", "—") goes to mirka as
;; a stand-in of its width (a DEL byte a column) that no dictionary holds,
;; and only the difference between what was sent and what came back is
;; applied.  A message says so only when the word at point held one.
;;
;; mirka reads MIRKA.CFG from the directory it runs in: the buffer's
;; `default-directory', or `mirka-settings-directory'.
;;
;; Suggested key bindings:
;;
;;   (global-set-key (kbd "C-c t") #'mirka-translate-at-point)
;;   (global-set-key (kbd "C-c p") #'mirka-peek-at-point)
;;
;; `mirka-peek-at-point' shows the translation of the word at point (of
;; the region's phrase, when the region is active) in the echo area, or
;; in a tooltip in a graphical frame, and leaves the buffer alone.
;; In mirka's terminal every key goes to mirka; C-c C-c sends Ctrl-C,
;; which stops mirka without changing the text.
;;
;; Shift-JIS files: open them with C-x RET c japanese-cp932 RET C-x C-f,
;; or for good with
;;
;;   (modify-coding-system-alist 'file "\\.sjis\\'" 'japanese-cp932-dos)
;;
;; The rule lines of mirka's in-text list (Select=1, Tdel other than 1)
;; are the character 86h 44h, which has no Unicode form: in a Shift-JIS
;; buffer it stays raw bytes, which saving writes back as they were.  So
;; that Emacs saves such a file opened later without asking for a coding
;; system:
;;
;;   (add-hook 'find-file-hook #'mirka-keep-raw-bytes)
;;
;; In other buffers the rule character is shown and saved as "═".

;;; Code:

(require 'cl-lib)
(require 'json)
(require 'subr-x)
(require 'term)

(defgroup mirka nil
  "Translate the word at point with the mirka dictionary program."
  :group 'i18n
  :prefix "mirka-")

(defcustom mirka-program "mirka"
  "The mirka program: a name looked up in `exec-path', or a file name."
  :type 'string
  :group 'mirka)

(defcustom mirka-settings-directory nil
  "The directory mirka runs in, where it reads MIRKA.CFG.
nil means the buffer's `default-directory'."
  :type '(choice (const :tag "The buffer's directory" nil) directory)
  :group 'mirka)

(defconst mirka--coding 'japanese-cp932
  "The encoding of mirka's editor session.")

(defconst mirka--standin 127
  "DEL, the stand-in for each column of a character Shift-JIS lacks.
mirka takes it as part of a word, and below 80h it keeps an English word
English.")

(defconst mirka--rule-char #x2550
  "The rule character 86h 44h of the in-text choice, in a buffer that is
not Shift-JIS (it has no Unicode form; CP932 lacks this one).")

(defconst mirka--rule-bytes (unibyte-string #x86 #x44))

(defconst mirka--line-break "\r\n"
  "Between lines of a flattened text; never one Shift-JIS character.")

;;;; Buffer text to Shift-JIS

(defun mirka--lead-p (b)
  "Non-nil when byte B is a Shift-JIS lead byte."
  (or (and (>= b #x81) (<= b #x9f)) (and (>= b #xe0) (<= b #xfc))))

(defun mirka--raw-byte (ch)
  "The byte of raw-byte character CH, or nil."
  (and (eq (char-charset ch) 'eight-bit) (- ch #x3fff00)))

(defun mirka--char-sjis (ch)
  "Character CH in Shift-JIS: (BYTES . STANDIN), BYTES unibyte."
  (let* ((s (string ch))
         (b (encode-coding-string s mirka--coding)))
    (cond
     ((eq ch mirka--rule-char) (cons mirka--rule-bytes nil))
     ((mirka--raw-byte ch) (cons (unibyte-string (mirka--raw-byte ch)) nil))
     ((equal (decode-coding-string b mirka--coding) s) (cons b nil))
     (t (cons (make-string (if (>= (char-width ch) 2) 2 1) mirka--standin) t)))))

(defun mirka--line-units (line)
  "LINE as Shift-JIS characters: (TOKENS TEXTS STANDINS).
TOKENS are the characters as unibyte strings, TEXTS the buffer text of
each, STANDINS how many buffer characters went as stand-ins.  A wide
stand-in is two tokens, the second with no text.  A raw lead byte goes
with the byte after it, as one character; alone it is a stand-in."
  (let ((toks nil) (texts nil) (standins 0) (i 0) (n (length line)))
    (while (< i n)
      (let* ((ch (aref line i))
             (raw (mirka--raw-byte ch))
             (next (and (< (1+ i) n) (aref line (1+ i))))
             (trail (and next (or (mirka--raw-byte next)
                                  (and (>= next #x40) (< next #x7f) next)))))
        (cond
         ((and raw (mirka--lead-p raw) trail)
          (push (unibyte-string raw trail) toks)
          (push (substring line i (+ i 2)) texts)
          (setq i (+ i 2)))
         ((and raw (mirka--lead-p raw))
          (push (unibyte-string mirka--standin) toks)
          (push (string ch) texts)
          (setq standins (1+ standins) i (1+ i)))
         (t
          (let ((got (mirka--char-sjis ch)))
            (if (and (cdr got) (= (length (car got)) 2))
                (progn (push (unibyte-string mirka--standin) toks)
                       (push (string ch) texts)
                       (push (unibyte-string mirka--standin) toks)
                       (push "" texts))
              (push (car got) toks)
              (push (string ch) texts))
            (when (cdr got) (setq standins (1+ standins)))
            (setq i (1+ i)))))))
    (list (nreverse toks) (nreverse texts) standins)))

(defvar mirka--char-cache (make-hash-table :test #'eq)
  "Characters already converted by `mirka--char-sjis', to their bytes.")

(defun mirka--char-bytes (ch)
  "The Shift-JIS bytes `mirka--char-sjis' gives character CH, remembered."
  (if (< ch #x80)
      (char-to-string ch)
    (or (gethash ch mirka--char-cache)
        (puthash ch (car (mirka--char-sjis ch)) mirka--char-cache))))

(defun mirka--line-sjis (line)
  "LINE in Shift-JIS, unibyte.
A line that converts and reads back unchanged goes in one piece; one
with raw bytes goes as `mirka--line-units' takes it apart."
  (let ((b (encode-coding-string line mirka--coding)))
    (cond
     ((equal (decode-coding-string b mirka--coding) line) b)
     ((string-match-p "[\200-\377]" line)
      (apply #'concat (unibyte-string) (car (mirka--line-units line))))
     (t
      ;; The ASCII runs as they are, each other character on its own.
      (let ((pos 0) (parts nil))
        (while (string-match "[^\001-\177]" line pos)
          (push (string-to-unibyte (substring line pos (match-beginning 0))) parts)
          (push (mirka--char-bytes (aref line (match-beginning 0))) parts)
          (setq pos (match-end 0)))
        (push (string-to-unibyte (substring line pos)) parts)
        (apply #'concat (unibyte-string) (nreverse parts)))))))

(defun mirka--text-sjis (lines)
  "LINES in Shift-JIS: in one piece when the whole text converts back."
  (let* ((whole (mapconcat #'identity lines "\n"))
         (b (encode-coding-string whole mirka--coding)))
    (if (equal (decode-coding-string b mirka--coding) whole)
        (split-string b "\n")
      (mapcar #'mirka--line-sjis lines))))

;;;; Shift-JIS to buffer text

(defun mirka--tokens (bytes)
  "Unibyte BYTES split into characters as mirka sees them."
  (let ((toks nil) (i 0) (n (length bytes)))
    (while (< i n)
      (let ((w (if (and (mirka--lead-p (aref bytes i)) (< (1+ i) n)) 2 1)))
        (push (substring bytes i (+ i w)) toks)
        (setq i (+ i w))))
    (nreverse toks)))

(defun mirka--token-text (tok sjis-buffer)
  "Shift-JIS character TOK as buffer text.
In a Shift-JIS buffer (SJIS-BUFFER non-nil) a byte without a Unicode
form stays a raw byte, which saving writes back as it is."
  (cond
   ((< (aref tok 0) #x80) (string (aref tok 0)))
   ((and (not sjis-buffer) (equal tok mirka--rule-bytes)) (string mirka--rule-char))
   (t (let ((u (decode-coding-string tok mirka--coding)))
        (if (equal (encode-coding-string u mirka--coding) tok)
            u
          (string-to-multibyte tok))))))

;;;; The difference

(defun mirka--find-run (vec part)
  "Index of the first place where vector PART occurs whole in VEC, or nil."
  (let ((n (length part)) (m (length vec)) (j 0) found)
    (while (and (not found) (<= (+ j n) m))
      (let ((k 0))
        (while (and (< k n) (equal (aref vec (+ j k)) (aref part k)))
          (setq k (1+ k)))
        (if (= k n) (setq found j) (setq j (1+ j)))))
    found))

(defun mirka--diff (sent got)
  "The difference of token vectors SENT and GOT, as the tokens of GOT.
Each is either the index of the SENT token it keeps or the string of a
new token."
  (let* ((n (length sent)) (m (length got)) (p 0) (q 0))
    (while (and (< p n) (< p m) (equal (aref sent p) (aref got p)))
      (setq p (1+ p)))
    (while (and (< q (- n p)) (< q (- m p))
                (equal (aref sent (- n 1 q)) (aref got (- m 1 q))))
      (setq q (1+ q)))
    (append (number-sequence 0 (1- p))
            (mirka--diff-middle (substring sent p (- n q)) (substring got p (- m q)) p)
            (number-sequence (- n q) (1- n)))))

(defun mirka--diff-middle (s g base)
  "The difference of token vectors S and G, S starting at index BASE."
  (let ((n (length s)) (m (length g)))
    (cond
     ((or (= n 0) (= m 0)) (append g nil))
     ;; mirka inserts around text it keeps (a translation after the word,
     ;; the list below its line) or removes what it inserted: one side
     ;; holds the other whole.
     ((and (<= n m) (mirka--find-run g s))
      (let ((j (mirka--find-run g s)))
        (append (substring g 0 j) (number-sequence base (+ base n -1))
                (substring g (+ j n)) nil)))
     ((and (> n m) (mirka--find-run s g))
      (let ((j (mirka--find-run s g)))
        (number-sequence (+ base j) (+ base j m -1))))
     ((> (* n m) 200000) (append g nil))
     (t (mirka--lcs s g base)))))

(defun mirka--lcs (s g base)
  "A longest common subsequence of token vectors S and G, as `mirka--diff'."
  (let* ((n (length s)) (m (length g)) (w (1+ m))
         (tab (make-vector (* (1+ n) w) 0)) (out nil) (i 0) (k 0))
    (let ((i (1- n)))
      (while (>= i 0)
        (let ((k (1- m)))
          (while (>= k 0)
            (aset tab (+ (* i w) k)
                  (if (equal (aref s i) (aref g k))
                      (1+ (aref tab (+ (* (1+ i) w) k 1)))
                    (max (aref tab (+ (* (1+ i) w) k)) (aref tab (+ (* i w) k 1)))))
            (setq k (1- k))))
        (setq i (1- i))))
    (while (< k m)
      (cond
       ((and (< i n) (equal (aref s i) (aref g k)))
        (push (+ base i) out) (setq i (1+ i) k (1+ k)))
       ((and (< i n) (>= (aref tab (+ (* (1+ i) w) k)) (aref tab (+ (* i w) k 1))))
        (setq i (1+ i)))
       (t (push (aref g k) out) (setq k (1+ k)))))
    (nreverse out)))

;;;; The word mirka takes

(defconst mirka--delimiters
  (let ((tab (make-vector 256 0)))
    (dolist (c '(?\s ?\t ?/ ?. ?, ?\( ?\) ?< ?> ?: ?\; ?* ?? ?! ?\"))
      (aset tab c 1))
    (dolist (c '(?\[ ?\] ?{ ?}))
      (aset tab c 2))
    tab)
  "1: a delimiter; 2: one only after a single-byte character.")

(defconst mirka--wide-marks
  (append '(#x40 #x41 #x42 #x43 #x44 #x45 #x46 #x47 #x48 #x49 #x5c #x5e #x60)
          (number-sequence #x63 #x7a))
  "Second bytes after 81h of the full-width space and punctuation.
They end a word on either side too.")

(defun mirka--delimiter-p (toks k)
  "Non-nil when Shift-JIS character K of vector TOKS ends a word for mirka."
  (let ((tok (aref toks k)))
    (if (= (length tok) 2)
        (and (= (aref tok 0) #x81) (memq (aref tok 1) mirka--wide-marks) t)
      (let ((kind (aref mirka--delimiters (aref tok 0))))
        (or (= kind 1)
            (and (= kind 2)
                 (or (= k 0)
                     (let ((prev (aref toks (1- k))))
                       (< (aref prev (1- (length prev))) #x80)))))))))

(defun mirka--token-at (toks x)
  "The index in vector TOKS of the character at byte offset X.
It is the length of TOKS past the last character."
  (let ((n (length toks)) (c 0) (at 0))
    (while (and (< c n) (<= (+ at (length (aref toks c))) x))
      (setq at (+ at (length (aref toks c))) c (1+ c)))
    c))

(defun mirka--word-range (toks x)
  "The range (FROM . TO) of characters in vector TOKS of the word mirka cuts.
X is the cursor's byte offset in the line."
  (let ((n (length toks)) (i (mirka--token-at toks x)) j)
    (while (and (>= i 0) (not (and (< i n) (mirka--delimiter-p toks i))))
      (setq i (1- i)))
    (setq j (1+ i))
    (while (and (< j n) (not (mirka--delimiter-p toks j)))
      (setq j (1+ j)))
    (cons (1+ i) j)))

;;;; Raw bytes in Shift-JIS buffers

(defun mirka--only-raw-bytes-unencodable-p (from to coding)
  "Non-nil when every character FROM..TO that CODING cannot encode is a raw byte.
FROM may be a string, as `write-region' passes it."
  (let ((bad (if (stringp from)
                 (unencodable-char-position 0 (length from) coding 100 from)
               (unencodable-char-position (or from (point-min)) (or to (point-max)) coding 100))))
    (when (integerp bad) (setq bad (list bad)))
    (cl-every (lambda (pos)
                (eq (char-charset (if (stringp from) (aref from pos) (char-after pos))) 'eight-bit))
              bad)))

(defun mirka--select-coding (from to default-coding-system &optional accept-default-p file)
  "Like `select-safe-coding-system', but a raw byte is no reason to ask.
A raw byte (the rule character 86h 44h of the in-text list, say) is
written as it is.  FROM, TO, DEFAULT-CODING-SYSTEM, ACCEPT-DEFAULT-P and
FILE are as there."
  (let ((coding (or buffer-file-coding-system default-coding-system)))
    (if (and coding (mirka--only-raw-bytes-unencodable-p from to coding))
        coding
      (select-safe-coding-system from to default-coding-system accept-default-p file))))

;;;###autoload
(defun mirka-keep-raw-bytes (&optional beg end)
  "Let a Shift-JIS buffer holding raw bytes be saved without a question.
mirka's in-text list has rule lines of the character 86h 44h, which has
no Unicode form; Emacs keeps it as raw bytes, and saving writes them back
as they were.  For files opened later, add this to `find-file-hook'.
BEG and END, when given, bound the text searched for raw bytes."
  (when (and (mirka--sjis-buffer-p)
             (not (eq select-safe-coding-system-function #'mirka--select-coding))
             (save-excursion
               (goto-char (or beg (point-min)))
               (re-search-forward "[\200-\377]" end t)))
    (setq-local select-safe-coding-system-function #'mirka--select-coding)))

;;;; A run

(defun mirka--write-bytes (file bytes)
  "Write unibyte BYTES to FILE as they are."
  (let ((coding-system-for-write 'no-conversion))
    (write-region bytes nil file nil 'silent)))

(defun mirka--read-bytes (file)
  "The bytes of FILE as a unibyte string."
  (with-temp-buffer
    (set-buffer-multibyte nil)
    (insert-file-contents-literally file)
    (buffer-string)))

(defun mirka--sjis-buffer-p ()
  "Non-nil when the current buffer is saved in Shift-JIS."
  (memq (coding-system-base (or buffer-file-coding-system 'undecided))
        '(japanese-cp932 japanese-shift-jis japanese-shift-jis-2004)))

(defun mirka--point-column (units)
  "Point's Shift-JIS byte offset in its line, taken apart as UNITS.
UNITS is what `mirka--line-units' gives for the line."
  (let ((before (- (point) (line-beginning-position)))
        (x 0) (done 0) (toks (nth 0 units)) (texts (nth 1 units)))
    (while (and texts (< done before))
      (setq done (+ done (length (car texts))) x (+ x (length (car toks)))
            texts (cdr texts) toks (cdr toks)))
    x))

(defun mirka--context ()
  "How many lines on either side of point's line go to mirka with it.
mirka reads and changes only that line and the lines it inserts below
it; its screen shows no more rows than the frame has, and every line
takes one at least, so the run looks as it would with the whole buffer,
at a cost that does not grow with the buffer."
  (max 24 (frame-height)))

(defun mirka--prepare (program)
  "Write the editor session for the lines around point.
They are taken from the whole buffer, narrowed or not.  PROGRAM is the
mirka program.  Returns the run's state."
  (save-restriction
    (widen)
    (mirka--prepare-widened program)))

(defun mirka--prepare-widened (program)
  "`mirka--prepare' for PROGRAM, the buffer widened."
  (let* ((dir (make-temp-file "mirka" t))
         (ctx (mirka--context))
         (start (line-beginning-position (- 1 ctx)))
         (end (line-end-position (1+ ctx)))
         (lines (split-string (buffer-substring-no-properties start end) "\n"))
         ;; A buffer ending in a newline splits into one empty line more.
         (lines (if (and (= end (point-max)) (cdr lines) (equal (car (last lines)) ""))
                    (butlast lines)
                  lines))
         (sent (mirka--text-sjis lines))
         (lnum (1+ (count-lines start (line-beginning-position))))
         (cur (mirka--line-units (buffer-substring-no-properties (line-beginning-position) (line-end-position))))
         (x (mirka--point-column cur)))
    ;; Every line ends in CR LF: a CR the buffer holds at a line's end
    ;; stays in the line.
    (mirka--write-bytes (expand-file-name "text" dir)
                        (apply #'concat (unibyte-string)
                               (mapcar (lambda (l) (concat l mirka--line-break)) sent)))
    (mirka--write-bytes (expand-file-name "cursor" dir) (format "%d %d\n" lnum (1+ x)))
    (mirka--write-bytes (expand-file-name "width" dir)
                        (format "%d\n" (max 10 (min 1000 (window-max-chars-per-line)))))
    (let* ((tokv (vconcat (nth 0 cur))) (textv (vconcat (nth 1 cur)))
           (range (mirka--word-range tokv x))
           (lost 0))
      (cl-loop for k from (car range) below (cdr range)
               do (when (and (equal (aref tokv k) (unibyte-string mirka--standin))
                             (not (member (aref textv k) (list "" (string mirka--standin)))))
                    (setq lost (1+ lost))))
      (list :dir dir :start start :sent sent :lines lines :lost lost :program program
            :buffer (current-buffer) :tick (buffer-chars-modified-tick)
            :sjis (mirka--sjis-buffer-p)))))

(defun mirka--got-lines (dir)
  "The session text in DIR as a list of unibyte lines, or nil if none."
  (let ((file (expand-file-name "text" dir)))
    (when (file-readable-p file)
      (let ((lines (split-string (mirka--read-bytes file) "\n")))
        (when (equal (car (last lines)) "") (setq lines (butlast lines)))
        (mapcar (lambda (l) (if (and (> (length l) 0) (= (aref l (1- (length l))) ?\r))
                                (substring l 0 -1)
                              l))
                lines)))))

(defun mirka--apply (run got)
  "Apply to the current buffer what mirka changed: GOT against RUN's text."
  (let* ((sent (plist-get run :sent)) (lines (plist-get run :lines))
         (sjis (plist-get run :sjis))
         (ns (length sent)) (ng (length got)) (head 0) (tail 0)
         (sv (vconcat sent)) (gv (vconcat got)))
    (while (and (< head ns) (< head ng) (equal (aref sv head) (aref gv head)))
      (setq head (1+ head)))
    (while (and (< tail (- ns head)) (< tail (- ng head))
                (equal (aref sv (- ns 1 tail)) (aref gv (- ng 1 tail))))
      (setq tail (1+ tail)))
    (let ((stoks nil) (stexts nil) (gtoks nil))
      ;; Each line of the middle, with the break after it.
      (dolist (line (cl-subseq lines head (- ns tail)))
        (let ((u (mirka--line-units line)))
          (setq stoks (append stoks (nth 0 u) (list mirka--line-break))
                stexts (append stexts (nth 1 u) (list "\n")))))
      (dolist (line (cl-subseq got head (- ng tail)))
        (setq gtoks (append gtoks (mirka--tokens line) (list mirka--line-break))))
      (let* ((stoks (vconcat stoks)) (stexts (vconcat stexts))
             (start (save-excursion (goto-char (plist-get run :start)) (forward-line head) (point)))
             (pos (make-vector (1+ (length stexts)) start))
             (hunks nil) (si 0) (from 0) (text nil) (pending nil)
             (flush (lambda (upto)
                      (when (or pending (> upto from))
                        (push (list from upto (apply #'concat "" (nreverse text))) hunks))
                      (setq text nil pending nil))))
        (dotimes (i (length stexts))
          (aset pos (1+ i) (+ (aref pos i) (length (aref stexts i)))))
        (dolist (item (mirka--diff stoks (vconcat gtoks)))
          (if (integerp item)
              (progn (funcall flush item) (setq si (1+ item) from si))
            (setq pending t)
            (push (if (equal item mirka--line-break) "\n" (mirka--token-text item sjis)) text)))
        (funcall flush (length stoks))
        ;; From the last to the first, so that positions stay good.
        (dolist (h hunks)
          (goto-char (aref pos (nth 0 h)))
          (delete-region (aref pos (nth 0 h)) (aref pos (nth 1 h)))
          (insert (nth 2 h)))))))

(defun mirka--put-point (dir got start)
  "Put point where mirka left its cursor, as DIR's cursor file says.
GOT is the session text mirka left, whose first line starts at START."
  (let* ((file (expand-file-name "cursor" dir))
         (pos (and (file-readable-p file) (mirka--read-bytes file))))
    (when (and pos (string-match "\\`\\([0-9]+\\) \\([0-9]+\\)" pos))
      (let* ((lnum (string-to-number (match-string 1 pos)))
             (x (1- (string-to-number (match-string 2 pos))))
             (gline (or (nth (1- lnum) got) ""))
             (at 0) (col 0))
        (goto-char start)
        (forward-line (1- (max 1 (min lnum (length got)))))
        (let ((texts (nth 1 (mirka--line-units
                             (buffer-substring-no-properties (point) (line-end-position))))))
          (dolist (tok (mirka--tokens gline))
            (when (and texts (< at x))
              (setq at (+ at (length tok)) col (+ col (length (car texts))) texts (cdr texts)))))
        (forward-char (min col (- (line-end-position) (point))))))))

(defun mirka--apply-run (run dir err)
  "Apply RUN's change from the session in DIR to the current buffer.
ERR is what mirka wrote on standard error."
  (let ((got (mirka--got-lines dir)))
    (cond
     ((null got) (message "mirka: the session text is gone"))
     ((/= (buffer-chars-modified-tick) (plist-get run :tick))
      (message "mirka: the buffer changed while mirka ran; nothing applied"))
     (t
      (let ((no-final (or (= (buffer-size) 0) (/= (char-before (point-max)) ?\n)))
            (lost (plist-get run :lost)))
        (undo-boundary)
        (save-restriction
          (widen)
          ;; The text went with a final line end; with one in the buffer
          ;; too, the lines line up.
          (when no-final
            (goto-char (point-max))
            (insert "\n"))
          (mirka--apply run got)
          (when (and no-final (eq (char-before (point-max)) ?\n))
            (delete-region (1- (point-max)) (point-max)))
          (mirka--put-point dir got (plist-get run :start)))
        (undo-boundary)
        ;; Raw bytes can have come only with the lines mirka had.
        (save-restriction
          (widen)
          (let ((start (plist-get run :start)))
            (mirka-keep-raw-bytes start (save-excursion (goto-char start)
                                                        (forward-line (1+ (length got)))
                                                        (point)))))
        (cond
         ((> lost 0)
          (message "mirka: %d character%s of the word not in Shift-JIS, sent as stand-in%s"
                   lost (if (= lost 1) "" "s") (if (= lost 1) "" "s")))
         ((> (length err) 0) (message "mirka: %s" err))))))))

(defun mirka--finish (run status window-config)
  "Apply the change of RUN, mirka having ended with STATUS.
WINDOW-CONFIG is the window configuration before mirka's terminal."
  (let* ((dir (plist-get run :dir))
         (err-file (concat (directory-file-name dir) ".err"))
         (err (if (file-readable-p err-file)
                  (string-trim (decode-coding-string (mirka--read-bytes err-file) 'undecided))
                ""))
         (buffer (plist-get run :buffer)))
    (unwind-protect
        (progn
          (when window-config
            (set-window-configuration window-config))
          (cond
           ((not (eq status 0))
            (message "mirka failed (%s)%s"
                     (if (integerp status) (format "exit status %d" status) "stopped by a signal")
                     (if (> (length err) 0) (concat ": " err) "")))
           ((not (buffer-live-p buffer))
            (message "mirka: the buffer is gone; nothing applied"))
           (t
            (with-current-buffer buffer
              (mirka--apply-run run dir err))
            (let ((win (get-buffer-window buffer)))
              (when win
                (set-window-point win (with-current-buffer buffer (point))))))))
      (delete-directory dir t)
      (when (file-exists-p err-file)
        (delete-file err-file)))))

;;;###autoload
(defun mirka-translate-at-point ()
  "Translate the word at point with mirka.
mirka runs in a terminal buffer, where you make the choice its settings
ask for; what it writes comes into this buffer as one undo step."
  (interactive)
  (barf-if-buffer-read-only)
  (let ((program (executable-find mirka-program)))
    (unless program
      (user-error "mirka: cannot run %s: no such program" mirka-program))
    (when (get-buffer-process (get-buffer "*mirka*"))
      (user-error "mirka: already running, in the buffer *mirka*"))
    (let* ((run (mirka--prepare program))
           (dir (plist-get run :dir))
           (config (current-window-configuration))
           (default-directory (file-name-as-directory
                               (expand-file-name (or mirka-settings-directory default-directory))))
           (process-environment (cons (concat "ADI_SESSION=" dir) process-environment))
           (term-buffer (make-term "mirka" "/bin/sh" nil "-c"
                                   (format "exec %s 2>%s" (shell-quote-argument program)
                                           (shell-quote-argument
                                            (concat (directory-file-name dir) ".err")))))
           (proc (get-buffer-process term-buffer)))
      (with-current-buffer term-buffer
        (term-char-mode))
      (set-process-sentinel
       proc
       (lambda (p _event)
         (when (memq (process-status p) '(exit signal))
           (let ((status (if (eq (process-status p) 'exit) (process-exit-status p) 'signal)))
             (when (buffer-live-p (process-buffer p))
               (let ((kill-buffer-query-functions nil))
                 (kill-buffer (process-buffer p))))
             (mirka--finish run status config)))))
      (switch-to-buffer term-buffer))))

;;;; Peek: the translation shown, the buffer left alone

(defun mirka--lookup-arg (toks)
  "Shift-JIS characters TOKS as one UTF-8 word for mirka lookup, unibyte.
A character without a Unicode form goes as stand-ins, which no
dictionary holds, as in a run; nothing after a NUL or past the 1,599
bytes a run reads goes."
  (let ((parts nil) (n 0))
    (while (and toks (not (equal (car toks) "\0")) (<= (+ n (length (car toks))) 1599))
      (let* ((tok (car toks))
             (u (if (< (aref tok 0) #x80) tok (decode-coding-string tok mirka--coding))))
        (push (if (equal (encode-coding-string u mirka--coding) tok)
                  u
                (make-string (length tok) mirka--standin))
              parts)
        (setq n (+ n (length tok)) toks (cdr toks))))
    (encode-coding-string (apply #'concat (nreverse parts)) 'utf-8)))

(defun mirka--word-args ()
  "What mirka lookup takes for the word at point.
The line from the word's first character, so that the phrases of
Longest come along.  A run takes a Japanese word whole, then (Longest)
the longest run from the cursor's character: with point inside one, the
line from point comes second."
  (let* ((units (mirka--line-units (buffer-substring-no-properties (line-beginning-position)
                                                                   (line-end-position))))
         (toks (vconcat (nth 0 units)))
         (x (mirka--point-column units))
         (range (mirka--word-range toks x))
         (c (mirka--token-at toks x)))
    (when (< (car range) (cdr range))
      (list (cons (mirka--lookup-arg (nthcdr (car range) (nth 0 units)))
                  (when (and (> c (car range)) (< c (cdr range)) (= (length (aref toks (car range))) 2))
                    (list (mirka--lookup-arg (nthcdr c (nth 0 units))))))
            (mirka--lookup-arg (append (substring toks (car range) (cdr range)) nil))))))

(defun mirka--region-args (beg end)
  "The text from BEG to END as one phrase for mirka lookup.
Its words are joined with `+', as the dictionaries write phrases: \"look
up\" is looked up as look+up."
  (let ((words (split-string (buffer-substring-no-properties beg end) "[ \t\n\u3000]+" t)))
    (when words
      (let ((arg (mirka--lookup-arg (car (mirka--line-units (mapconcat #'identity words "+"))))))
        (list (list arg) arg)))))

(defun mirka--answer-lines (answer)
  "The lines that show mirka lookup's ANSWER for one word, a JSON object."
  (let ((err (cdr (assq 'error answer))))
    (cond
     ((and err (> (length err) 0)) (list (concat "mirka: " err)))
     ((eq (cdr (assq 'found answer)) t)
      (mapcar (lambda (hit)
                (let ((note (cdr (assq 'note hit))) (part (cdr (assq 'part hit))))
                  (concat (cdr (assq 'form hit))
                          (if (equal note "") "" (concat " " note))
                          (if (equal part "") "" (concat " [" part "]"))
                          ": " (mapconcat #'identity (cdr (assq 'words hit)) ", "))))
              (cdr (assq 'hits answer)))))))

(defun mirka--lookup-lines (what)
  "The translation of WHAT, (ARGS LABEL), as lines to show.
ARGS are the words for mirka lookup, LABEL names them in a message."
  (let ((program (executable-find mirka-program)))
    (unless program
      (user-error "mirka: cannot run %s: no such program" mirka-program))
    (unless what
      (user-error "mirka: no word at point"))
    (let* ((default-directory (file-name-as-directory
                               (expand-file-name (or mirka-settings-directory default-directory))))
           ;; lookup takes its words in the locale's encoding: UTF-8 here.
           (process-environment (cons "LC_ALL=C.UTF-8" process-environment))
           (err (make-temp-file "mirka-err"))
           (answers nil) status msg)
      (unwind-protect
          (with-temp-buffer
            (setq status (apply #'call-process program nil (list t err) nil "lookup" "--json" "--" (car what)))
            (decode-coding-region (point-min) (point-max) 'utf-8)
            (goto-char (point-min))
            (while (not (eobp))
              (let ((line (buffer-substring-no-properties (point) (line-end-position))))
                (ignore-errors
                  (push (let ((json-array-type 'list) (json-object-type 'alist) (json-false nil))
                          (json-read-from-string line))
                        answers)))
              (forward-line 1))
            (setq answers (nreverse answers)
                  msg (string-trim (decode-coding-string (mirka--read-bytes err) 'undecided))))
        (delete-file err))
      (unless answers
        (user-error "mirka failed (%s)%s"
                    (if (integerp status) (format "exit status %d" status) status)
                    (if (> (length msg) 0) (concat ": " msg) "")))
      ;; The run's order: the word whole, then the run from point.
      (let* ((first (car answers))
             (word (decode-coding-string (nth 1 what) 'utf-8))
             (whole (cl-some (lambda (h) (equal (cdr (assq 'form h)) word)) (cdr (assq 'hits first))))
             (pick (if (and (cdr answers) (not whole) (eq (cdr (assq 'found (cadr answers))) t))
                       (cadr answers)
                     first)))
        (or (mirka--answer-lines pick)
            (user-error "mirka: not found: %s" (decode-coding-string (nth 1 what) 'utf-8)))))))

(declare-function tooltip-show "tooltip" (text &optional use-echo-area text-face default-face))

(defun mirka--show (lines)
  "Show LINES: in a tooltip in a graphical frame, else in the echo area."
  (let ((text (mapconcat #'identity lines "\n")))
    (if (and (display-graphic-p) (require 'tooltip nil t))
        (tooltip-show text)
      (message "%s" text))))

;;;###autoload
(defun mirka-peek-at-point ()
  "Show the translation of the word at point, without writing it.
With the region active, show that of the region's phrase, as
`mirka-peek-region' does.  The translation comes from mirka lookup,
which searches as a run does; it shows in the echo area, or in a
tooltip in a graphical frame.  Suggested key binding:

  (global-set-key (kbd \"C-c p\") #\='mirka-peek-at-point)"
  (interactive)
  (if (use-region-p)
      (mirka-peek-region (region-beginning) (region-end))
    (mirka--show (mirka--lookup-lines (mirka--word-args)))))

;;;###autoload
(defun mirka-peek-region (beg end)
  "Show the translation of the phrase from BEG to END, without writing it.
Its words, however they are spaced or broken across lines, are looked
up as one phrase joined with `+' (look+up), the way the dictionaries
write phrases."
  (interactive "r")
  (mirka--show (mirka--lookup-lines (mirka--region-args beg end))))

(provide 'mirka)
;;; mirka.el ends here
