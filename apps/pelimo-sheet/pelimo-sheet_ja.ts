<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>English</name>
    <message>
        <source>SOURCE_DATE_EPOCH=&quot;%1&quot; is not a number of seconds since 1970 (up to the year 9999)</source>
        <translation>SOURCE_DATE_EPOCH=&quot;%1&quot; は 1970 年からの秒数（9999 年まで）ではありません</translation>
    </message>
    <message>
        <source>cannot write &quot;%1&quot;: the PDF could not be started</source>
        <translation>&quot;%1&quot; に書き込めません。PDF を始められませんでした</translation>
    </message>
    <message>
        <source>an image of %1 × %2 pixels is too large</source>
        <translation>%1 × %2 ピクセルの画像は大きすぎます</translation>
    </message>
    <message>
        <source>cannot write &quot;%1&quot;: the image could not be encoded</source>
        <translation>&quot;%1&quot; に書き込めません。画像に変換できませんでした</translation>
    </message>
    <message>
        <source>&quot;%1&quot;: no format of sheet files has this suffix</source>
        <translation>&quot;%1&quot;: この拡張子のシートのファイル形式はありません</translation>
    </message>
    <message>
        <source>sheets and their keys together go into one PDF, not into %1 files</source>
        <translation>シートと解答をまとめて書けるのは一つの PDF だけで、%1 ファイルには書けません</translation>
    </message>
    <message>
        <source>cannot write &quot;%1&quot;: the disk is full or the file is too large</source>
        <translation>&quot;%1&quot; に書き込めません。ディスクがいっぱいか、ファイルが大きすぎます</translation>
    </message>
    <message>
        <source>cannot write &quot;%1&quot;: a file of that name is there, and it is kept</source>
        <translation>&quot;%1&quot; に書き込めません。その名前のファイルがあり、それはそのまま残します</translation>
    </message>
    <message>
        <source>cannot write &quot;%1&quot;: %2</source>
        <translation>&quot;%1&quot; に書き込めません。%2</translation>
    </message>
    <message>
        <source>%1 … %2 (%3 files)</source>
        <translation>%1 … %2（%3 ファイル）</translation>
    </message>
    <message>
        <source>%1; written before it and left in place: %2</source>
        <translation>%1。その前に書き込んだファイルはそのまま残っています: %2</translation>
    </message>
    <message>
        <source>Usage: pelimo-sheet [options] QUESTIONS.txt -o %1
       pelimo-sheet --check [options] QUESTIONS.txt [-o OUT...]
       pelimo-sheet --fill-readings QUESTIONS.txt [-o OUT.txt]

Renders a question file (Shift_JIS or UTF-8, one question per line) as Pelimo test sheets.
The extension of OUT chooses the output:
</source>
        <translation>使い方: pelimo-sheet [オプション] QUESTIONS.txt -o %1
        pelimo-sheet --check [オプション] QUESTIONS.txt [-o OUT...]
        pelimo-sheet --fill-readings QUESTIONS.txt [-o OUT.txt]

問題ファイル（Shift_JIS か UTF-8 で、1行が1問）から Pelimo のテスト用紙を作ります。
OUT の拡張子で、書き出すものが決まります:
</translation>
    </message>
    <message>
        <source>
Options:
</source>
        <translation>
オプション:
</translation>
    </message>
    <message>
        <source>one landscape page per sheet, scaled to the printable area</source>
        <translation>1枚が横向きの1ページ。印刷できる範囲いっぱいの大きさ</translation>
    </message>
    <message>
        <source>the sheet as an image, 441 x 321 pixels at scale 1</source>
        <translation>用紙の画像。倍率 1 で 441 x 321 ピクセル</translation>
    </message>
    <message>
        <source>the sheet as a vector drawing</source>
        <translation>用紙の図形（ベクター画像）</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1、%2</translation>
    </message>
    <message>
        <source>%1 or %2</source>
        <translation>%1 か %2</translation>
    </message>
    <message>
        <source>
Use -- before a file name that begins with &apos;-&apos;.
</source>
        <translation>
'-' で始まる名前のファイルは、その前に -- を置いてください。
</translation>
    </message>
    <message>
        <source>option %1: &apos;%2&apos; is not %3</source>
        <translation>オプション %1: '%2' は%3ではありません</translation>
    </message>
    <message>
        <source>a whole number of at least %1 and at most %2</source>
        <translation> %1 以上 %2 以下の整数</translation>
    </message>
    <message>
        <source>a whole number of at least %1</source>
        <translation> %1 以上の整数</translation>
    </message>
    <message>
        <source>a whole number</source>
        <translation>整数</translation>
    </message>
    <message>
        <source>the file to write (required)</source>
        <translation>書き出すファイル（必ず指定）</translation>
    </message>
    <message>
        <source>the sheet number printed after &quot;No.&quot; (default 1)</source>
        <translation>「No.」のあとの番号（はじめは 1）</translation>
    </message>
    <message>
        <source>K sheets numbered N to N+K-1: K pages of one PDF, or K files
named OUT-N.png / OUT-N.svg, OUT-No-N.png for a number below 0
(default 1, at most 100000)</source>
        <translation>番号 N から N+K-1 の K 枚: PDF は K ページの1ファイル、
PNG と SVG は OUT-N.png / OUT-N.svg の K 個のファイル
（0 より小さい番号は OUT-No-N.png。はじめは 1、100000 まで）</translation>
    </message>
    <message>
        <source>every sheet a fresh random order of the first 20 questions</source>
        <translation>1枚ごとに、はじめの20問の順番を入れかえる</translation>
    </message>
    <message>
        <source>every sheet draws N different questions (1 to 20) at random
from all the questions of the file</source>
        <translation>1枚ごとに、ファイルの全部の問題から、ちがう問題を
N 問（1〜20）ランダムにえらぶ</translation>
    </message>
    <message>
        <source>the same seed gives the same orders and draws</source>
        <translation>同じ種なら、同じ順番と同じ問題になる</translation>
    </message>
    <message>
        <source>option --seed: &apos;%1&apos; is not a whole number of 0 or more</source>
        <translation>オプション --seed: '%1' は 0 以上の整数ではありません</translation>
    </message>
    <message>
        <source>the answer key of each sheet instead of the sheet: answers are
written in a box after its reading, 「やま：山」 or (がっこう:学校)</source>
        <translation>用紙のかわりに、その解答を作る。答えは、ますのよみがなの
あとに書いておく（「やま：山」、(がっこう:学校)）</translation>
    </message>
    <message>
        <source>each sheet followed by its key, in one PDF</source>
        <translation>用紙とその解答を交互に、1つの PDF にする</translation>
    </message>
    <message>
        <source>a reading test: each answer printed with a side line and a box
beside it for its reading (with --answers, the readings filled in)</source>
        <translation>読みのテスト: 答えに傍線を引いて書き、その右によみがなを
書くますを置く（--answers といっしょなら、よみがなも入る）</translation>
    </message>
    <message>
        <source>list the markup problems of the question file, one line each
with its line number; exit status 1 when there are any. With
-o, the sheets are written all the same</source>
        <translation>問題ファイルの書き方のまちがいを、行番号をつけて1つ1行で
出す。まちがいがあれば終了ステータスは 1。-o があれば、
用紙も書き出す</translation>
    </message>
    <message>
        <source>with --check: also name each kanji that the grade list
(KANJIDIC&apos;s G1-G6) teaches after grade N (1 to 6), or in no grade</source>
        <translation>--check といっしょに: 学年別漢字配当表（KANJIDIC の G1〜G6）で
N 年（1〜6）より後に習う漢字と、どの学年にもない漢字も出す</translation>
    </message>
    <message>
        <source>fill in the reading of each box with an answer and no reading
(「：学校」) from MeCab&apos;s dictionary, listing each on standard error,
those to check first, marked ?; exit status 1 when a box is left
without one. With -o OUT.txt (a name in none of the formats above) the
question file is written there, in its encoding and line ends;
with a sheet output the sheets are drawn with the readings</source>
        <translation>答えだけのます（「：学校」）に、MeCab の辞書で読みを入れ、
1つずつ標準エラー出力に出す（確かめてほしい読みを先に、? を付けて）。
読めないますが残ると終了コード 1。-o OUT.txt（上のどの形式でも
ない名前）なら、問題ファイルを元の文字コードと改行のまま
そこに書く。用紙の出力なら、読みを入れた用紙を書き出す</translation>
    </message>
    <message>
        <source>print the reading beside each word of the question text that
holds a kanji taught after grade N (1 to 6) or in no grade</source>
        <translation>問題文のことばのうち、N 年（1〜6）より後に習う漢字か、
どの学年にもない漢字のあるものに、読みがなをつける</translation>
    </message>
    <message>
        <source>writing boxes without the dotted cross guide lines</source>
        <translation>書き取りのますに、点線の十字を引かない</translation>
    </message>
    <message>
        <source>paper of the PDF (default A4)</source>
        <translation>PDF の用紙（はじめは A4）</translation>
    </message>
    <message>
        <source>scale of the PNG (default 1)</source>
        <translation>PNG の倍率（はじめは 1）</translation>
    </message>
    <message>
        <source>option --scale: &apos;%1&apos; is not a number above 0 and up to 40</source>
        <translation>オプション --scale: '%1' は 0 より大きく 40 以下の数ではありません</translation>
    </message>
    <message>
        <source>the question message (default: the program&apos;s setting)</source>
        <translation>用紙に出すメッセージ（はじめは、プログラムの設定）</translation>
    </message>
    <message>
        <source>font face of the questions and the number</source>
        <translation>問題と番号のフォント</translation>
    </message>
    <message>
        <source>font face of the message</source>
        <translation>メッセージのフォント</translation>
    </message>
    <message>
        <source>how the question file is read (default auto: UTF-8
when it starts with a byte order mark or reads as UTF-8
and not as Shift_JIS, else Shift_JIS)</source>
        <translation>問題ファイルの文字コード（はじめは auto: バイト順マークで
始まるか、UTF-8 として読めて Shift_JIS として読めなければ
UTF-8、そうでなければ Shift_JIS）</translation>
    </message>
    <message>
        <source>option --encoding: &apos;%1&apos; is not one of auto, shift_jis, utf-8</source>
        <translation>オプション --encoding: '%1' は auto、shift_jis、utf-8 のどれでもありません</translation>
    </message>
    <message>
        <source>show this help</source>
        <translation>このヘルプを出す</translation>
    </message>
    <message>
        <source>show the version of Pelimo</source>
        <translation>Pelimo のバージョンを出す</translation>
    </message>
    <message>
        <source>%1 holds a character that Shift_JIS cannot hold: %2</source>
        <translation>%1 に Shift_JIS にない文字があります: %2</translation>
    </message>
    <message>
        <source>option %1 needs a value</source>
        <translation>オプション %1 には値がいります</translation>
    </message>
    <message>
        <source>unknown option &apos;%1&apos; (see --help)</source>
        <translation>'%1' というオプションはありません（--help を見てください）</translation>
    </message>
    <message>
        <source>only one question file, please: &apos;%1&apos; and &apos;%2&apos;</source>
        <translation>問題ファイルは1つだけです: '%1' と '%2'</translation>
    </message>
    <message>
        <source>no question file given (see --help)</source>
        <translation>問題ファイルがありません（--help を見てください）</translation>
    </message>
    <message>
        <source>--grade goes with --check</source>
        <translation>--grade は --check といっしょに使います</translation>
    </message>
    <message>
        <source>no output file given: use -o %1</source>
        <translation>出力ファイルがありません: -o %1 をつけてください</translation>
    </message>
    <message>
        <source>option --page: &apos;%1&apos; is not one of A4, A3, B4, B5, Letter</source>
        <translation>オプション --page: '%1' は A4、A3、B4、B5、Letter のどれでもありません</translation>
    </message>
    <message>
        <source>the output &apos;%1&apos; must end in %2</source>
        <translation>出力ファイル '%1' の名前は %2 で終わらなければなりません</translation>
    </message>
    <message>
        <source>--furigana-above prints on the sheets: give -o %1</source>
        <translation>--furigana-above は用紙に読みがなをつけます: -o %1 をつけてください</translation>
    </message>
    <message>
        <source>--with-answers writes sheets and keys into one PDF: &apos;%1&apos; must end in .pdf</source>
        <translation>--with-answers は用紙と解答を1つの PDF に書きます: '%1' の名前は .pdf で終わらなければなりません</translation>
    </message>
    <message>
        <source>the output &apos;%1&apos; would write over the question file</source>
        <translation>出力ファイル '%1' に書くと、問題ファイルに上書きしてしまいます</translation>
    </message>
    <message>
        <source>--pick %1: the question file holds only %2 questions</source>
        <translation>--pick %1: 問題ファイルには %2 問しかありません</translation>
    </message>
    <message>
        <source>large print: the boxes as large as the page allows, in one to
three tiers, a long question running on into a second column</source>
        <translation>大きい文字: 1〜3段のうち、マスがいちばん大きくなる組み方で印刷する
（長い問題はその段の2列目に続ける）</translation>
    </message>
    <message>
        <source>print the words for name (and year, class and number where they
fit) in the name frame, and for the score in the score frame</source>
        <translation>名前の枠に「名前」を（入るときはその上に「年 組 番」も）、
点の枠に「点」を入れる</translation>
    </message>
    <message>
        <source>seed: %1 (--seed %1 makes these sheets and their keys again)</source>
        <translation>シード: %1（--seed %1 で同じシートと解答をもう一度作れます）</translation>
    </message>
    <message>
        <source>the same seed gives the same orders and draws; without it, a
shuffled or drawn run chooses one and tells it on standard error.
A PDF keeps it in its Keywords (seed=S)</source>
        <translation>同じシードから同じ順番と同じ選び方になる。指定がなければ、並べ替えや
選び出しのたびに一つ選んで標準エラーに出す。PDF では
キーワードにも記録する</translation>
    </message>
    <message>
        <source>list the markup problems of the question file, one line each
with its line number; exit status 1 when there are any. With
-o, the sheets are written all the same. Without --check, sheets
are written with the same lines on standard error, exit status 0</source>
        <translation>問題ファイルの書き方の誤りを、行番号を付けて一行ずつ出す。誤りがあれば
終了状態 1。-o があればシートはそのまま書く。--check がなくても、
シートを書き、同じ行を標準エラーに出す（終了状態 0）</translation>
    </message>
    <message>
        <source>all the sheets, then all their keys in the same order, in one
PDF: copied on both sides, no key lands on the back of its own
sheet (with --answers or --with-answers too)</source>
        <translation>すべての用紙のあとに、同じ順番ですべての解答を一つの PDF に入れる。
両面コピーしても、解答が自分の用紙の裏に来ない
（--answers や --with-answers があっても）</translation>
    </message>
    <message>
        <source>--keys-after writes sheets and keys into one PDF: &apos;%1&apos; must end in .pdf</source>
        <translation>--keys-after は用紙と解答を一つの PDF に書きます。&apos;%1&apos; の終わりは .pdf にしてください</translation>
    </message>
    <message>
        <source>the question message (default: the program&apos;s setting; on a
reading test with answers, its reading test message)</source>
        <translation>問題文（ふだんはプログラムの設定。答えのある読みのテストでは、
読みのテストの問題文）</translation>
    </message>
    <message>
        <source>cannot write the question file to standard output</source>
        <translation>問題ファイルを標準出力に書き込めません</translation>
    </message>
    <message>
        <source>with --answers, --with-answers or --keys-after: each answer
kanji drawn with its strokes numbered in order</source>
        <translation>--answers、--with-answers、--keys-after といっしょに: 答えの
かん字を書き順の番号つきで書く</translation>
    </message>
    <message>
        <source>a practice sheet instead of the test: each kanji of the answers
once, in file order, in a column headed by its reading: drawn
with its stroke order, copies to trace, boxes to write in; as
many pages as the kanji take (OUT-p2.png for a second image)</source>
        <translation>テストの代わりに練習プリント: 答えのかん字を1字1回、ファイルの
順に、よみがなを上にした1列に: 書き順つきのかん字、なぞり書き、
書くます。かん字の数だけページを使います（2ページめの画像は
OUT-p2.png）</translation>
    </message>
    <message>
        <source>--stroke-order goes with --answers, --with-answers or --keys-after</source>
        <translation>--stroke-order は --answers、--with-answers、--keys-after のどれかといっしょに使います</translation>
    </message>
    <message>
        <source>--practice goes with none of --answers, --with-answers, --keys-after, --reading, --pick and --shuffle</source>
        <translation>--practice は --answers、--with-answers、--keys-after、--reading、--pick、--shuffle といっしょには使えません</translation>
    </message>
</context>
</TS>
