#!/usr/bin/perl
# Writes test texts of about SIZE bytes for the lexmap benchmark, Shift-JIS,
# CR LF: usage gen.pl oneline|standard|vazora SIZE
use strict;
use warnings;
binmode STDOUT;
my ($form, $size) = @ARGV;
$size //= 100_000_000;
# Shift-JIS words: katakana and kanji byte pairs.
my @ja = map { pack('H*', $_) } qw(
  82c582ab82e9 89c2945c82c582a082e9 82e882f182b2 97d18ce7 92b282d782e9
  8ca98fe382b082e9 93568b43 8b4390db 8ca28b86 8ec08c b8ea8b40 8340835d838b
  834183628376838b8370834383 8ecf82e982c682a9 88d3968b 956b8ac7);
my @en = qw(able look weather apple dog run take give set turn out up over
  into make light heavy bright plain cast);
my @art = ('', '', '', ', be', ', the', ', a', ', an');
my ($n, $out) = (0, 0);
while ($out < $size) {
  my $w = $en[$n % @en] . ($n % 97) . ' ' . $en[($n * 7) % @en] . $art[$n % @art];
  my @m = map { $ja[($n * 3 + $_ * 5) % @ja] } 0 .. (1 + $n % 4);
  my $line;
  if ($form eq 'oneline') {
    $line = "$w /// " . join(' / ', @m) . "\r\n";
  } elsif ($form eq 'standard') {
    $line = "$w\r\n" . join(' / ', @m) . "\r\n";
  } else {
    (my $h = $w) =~ s/ /+/g;
    $line = ($n % 3 ? "$h\t" : "$en[$n % @en] n ") . join(' ; ', @m) . "\r\n";
  }
  print $line;
  $out += length $line;
  ++$n;
}
