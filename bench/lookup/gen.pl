#!/usr/bin/perl
# Writes a synthetic dictionary: N records of English-looking headwords
# with part codes and Shift-JIS meanings, CR LF, and the same entries as a
# UTF-8 tab file for the peer's builder. Deterministic for a given N.
#   gen.pl N OUT.dic OUT.tab
use strict;
use warnings;
use Encode qw(encode decode);

if (@ARGV && $ARGV[0] eq '--ja') {
  shift;
  japanese(@ARGV);
  exit 0;
}
my ($n, $dic, $tab) = @ARGV;
die "usage: gen.pl N OUT.dic OUT.tab | gen.pl --ja N OUT.dic\n" unless $tab;
srand(20240601);

# Words the benchmark looks up, and a few common ones.
my @fixed = (
  ['dictionary', 'n', '辞書,辞典 ;reference book'],
  ['walk', 'v', '歩く,散歩する'],
  ['apple', 'n', '林檎,リンゴ'],
  ['run', 'v', '走る,運営する'],
  ['translate', 'v', '翻訳する,訳す'],
  ['look+up', '', '調べる,見上げる'],
);
my @onset = qw(b bl br c ch cl cr d dr f fl fr g gl gr h j k l m n p ph pl pr qu r s sc sh sk sl sm sn sp st str t th tr v w wh y z);
my @vowel = qw(a e i o u a e i o ea ee ai ou oo io ia);
my @coda = ('', '', '', qw(n r s t l m nd nt st ck ng ss rt ll x ct));
my @suffix = ('', '', '', '', qw(tion ment ness able ity er ous ive al ize ful less ism ist));
my @parts = qw(n n n v v a d);
my @ja = map { decode('UTF-8', $_) } qw(
  辞書 林檎 走る 歩く 翻訳 言葉 単語 意味 文章 学校 先生 学生 友達 家族 時間 場所 世界 日本 英語 会社
  仕事 問題 答え 質問 説明 理由 方法 結果 情報 技術 科学 歴史 文化 音楽 映画 写真 料理 天気 季節 自然
  動物 植物 建物 道路 電車 飛行機 船 自動車 自転車 新聞 雑誌 手紙 電話 計算 記録 報告 計画 準備 練習 試験
  美しい 新しい 古い 大きい 小さい 早い 遅い 高い 安い 強い 弱い 明るい 暗い 静かな 有名な 大切な 簡単な 複雑な
  作る 使う 考える 話す 聞く 読む 書く 見る 知る 始める 終わる 続ける 変える 選ぶ 集める 運ぶ 守る 助ける
);

$_->[2] = decode('UTF-8', $_->[2]) for @fixed;
my %seen = map { $_->[0] => 1 } @fixed;
$seen{$_} = 1 for qw(walking walked walks dictionaries);  # kept out: found by rule or missing
my @entries = @fixed;
while (@entries < $n) {
  my $w = '';
  my $syl = 1 + int(rand(3));
  $w .= $onset[rand @onset] . $vowel[rand @vowel] . $coda[rand @coda] for 1 .. $syl;
  $w .= $suffix[rand @suffix];
  next if length($w) < 3 || $seen{$w}++;
  my $k = 1 + int(rand(3));
  my $mean = join(',', map { $ja[rand @ja] . (rand() < 0.3 ? $ja[rand @ja] : '') } 1 .. $k);
  $mean .= ' ;' . $ja[rand @ja] if rand() < 0.2;
  push @entries, [$w, $parts[rand @parts], $mean];
}
# The fixed words land among the others, not all at the top.
for my $i (0 .. $#fixed) {
  my $j = int(rand(@entries));
  @entries[$i, $j] = @entries[$j, $i];
}

open(my $d, '>:raw', $dic) or die "$dic: $!";
open(my $t, '>:raw', $tab) or die "$tab: $!";
for my $e (@entries) {
  my ($w, $p, $m) = @$e;
  my $sep = $p eq '' ? "  " : " $p ";
  print $d $w, $sep, encode('cp932', $m), "\r\n";
  my $hw = $w;
  $hw =~ tr/+/ /;
  print $t $hw, "\t", encode('UTF-8', ($p eq '' ? '' : "[$p] ") . $m), "\n";
}
close $d or die;
close $t or die;

# Japanese to English: N records of kana and kanji headwords, no part
# codes; the word the benchmark looks up is 辞書.
sub japanese {
  my ($n, $dic) = @_;
  die "usage: gen.pl --ja N OUT.dic\n" unless $dic;
  srand(20240602);
  my @kana = map { decode('UTF-8', $_) } qw(あ い う え お か き く け こ さ し す せ そ た ち つ て と な に ぬ ね の
    は ひ ふ へ ほ ま み む め も や ゆ よ ら り る れ ろ わ ん が ぎ ぐ げ ご ア イ ウ エ オ カ キ ク ケ コ
    山 川 田 本 日 月 火 水 木 金 土 人 子 女 男 大 小 中 上 下 語 書 読 話 食 飲 見 行 来 出 入 学 生 先);
  my @en = qw(mountain river field book day moon fire water tree gold earth person child woman man big small
    middle above below word write read speak eat drink see go come leave enter learn life before);
  my $fixed = decode('UTF-8', '辞書');
  my %seen = ($fixed => 1);
  my @entries;
  while (@entries < $n - 1) {
    my $w = join('', map { $kana[rand @kana] } 1 .. 2 + int(rand(4)));
    next if $seen{$w}++;
    push @entries, [$w, join(',', map { $en[rand @en] } 1 .. 1 + int(rand(3)))];
  }
  splice(@entries, int(rand(@entries)), 0, [$fixed, 'dictionary,lexicon']);
  open(my $d, '>:raw', $dic) or die "$dic: $!";
  print $d encode('cp932', $_->[0]), ' ', $_->[1], "\r\n" for @entries;
  close $d or die;
}
