<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>Japanese</name>
    <message>
        <source>通常のファイルではありません</source>
        <translation>it is not a regular file</translation>
    </message>
    <message>
        <source>%1 バイト</source>
        <translation>%1 bytes</translation>
    </message>
    <message>
        <source>%1 を超えるファイルは読み込みません</source>
        <translation>files larger than %1 are not read</translation>
    </message>
    <message>
        <source>ファイル &quot;%1&quot; は開けません。%2</source>
        <translation>cannot open &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>書き込みが途中で止まりました</source>
        <translation>the write stopped part way</translation>
    </message>
    <message>
        <source>漢字の学年を調べるには KANJIDIC がいります: Debian のパッケージ kanjidic を入れてください（sudo apt install kanjidic）</source>
        <translation>the grades of kanji are looked up in KANJIDIC: install the Debian package kanjidic (sudo apt install kanjidic)</translation>
    </message>
    <message>
        <source>読みを付けるには MeCab の辞書がいります: Debian のパッケージ mecab-ipadic-utf8 を入れてください（sudo apt install mecab-ipadic-utf8）</source>
        <translation>readings are filled in from MeCab's dictionary: install the Debian package mecab-ipadic-utf8 (sudo apt install mecab-ipadic-utf8)</translation>
    </message>
    <message>
        <source>ファイル &quot;%1&quot; の %2 行目に %3 として正しくないバイトがあるため、読み込みませんでした</source>
        <translation>the file &quot;%1&quot; was not read: line %2 holds bytes that are not valid %3</translation>
    </message>
    <message>
        <source>ファイル &quot;%1&quot; は UTF-8 で書かれていますが、%2 行目は UTF-8 ではありません（Shift_JIS で書かれた行でしょうか）。読み込みませんでした。この行を書き直すか、ファイル全体を一つの文字コードで保存して下さい</source>
        <translation>the file &quot;%1&quot; is written in UTF-8, but line %2 is not UTF-8 (a line written in Shift_JIS?); it was not read. Write that line again, or save the whole file in one encoding</translation>
    </message>
    <message>
        <source>ファイル &quot;%1&quot; は %4 で書かれています。%2 行目の文字%3 は Shift_JIS にないため、読み込みませんでした。この文字を消すか書き換えて下さい</source>
        <translation>the file &quot;%1&quot; is written in %4; it was not read, as the character %3 on line %2 is not in Shift_JIS. Delete or replace that character</translation>
    </message>
    <message>
        <source>設定を読めないため、既定の設定で始めます。</source>
        <translation>the settings cannot be read, so the default settings are used: </translation>
    </message>
    <message>
        <source>%1 の中に %2 があります</source>
        <translation>%2 inside %1</translation>
    </message>
    <message>
        <source>%1 の前に %2 がありません</source>
        <translation>%1 without %2 before it</translation>
    </message>
    <message>
        <source>%1 に読みがありません</source>
        <translation>%1 has no reading</translation>
    </message>
    <message>
        <source>%1 に読ませる字がありません（読みの問題は「よみ＝漢字」のように書きます）</source>
        <translation>%1 has nothing to read (a reading question is written 「よみ＝漢字」)</translation>
    </message>
    <message>
        <source>%1 が括弧の外にあります（解答は「よみ：答え」のように括弧の中に書きます）</source>
        <translation>%1 stands outside brackets (an answer is written inside the brackets, as in 「よみ：答え」)</translation>
    </message>
    <message>
        <source>%1 が閉じていません</source>
        <translation>%1 is not closed</translation>
    </message>
    <message>
        <source>問題文の「%1」は学年別漢字配当表にありません</source>
        <translation>「%1」 in the question is in no grade of the list of kanji by grade</translation>
    </message>
    <message>
        <source>問題文の「%1」は%2年生で習う漢字です</source>
        <translation>「%1」 in the question is taught in grade %2</translation>
    </message>
    <message>
        <source>解答の「%1」は学年別漢字配当表にありません</source>
        <translation>「%1」 in the answer is in no grade of the list of kanji by grade</translation>
    </message>
    <message>
        <source>解答の「%1」は%2年生で習う漢字です</source>
        <translation>「%1」 in the answer is taught in grade %2</translation>
    </message>
    <message>
        <source>%1問目から先の %2 問はどのシートにも載りません</source>
        <translation>the questions from number %1 on are on no sheet (%2 in all)</translation>
    </message>
    <message>
        <source>問題が長すぎて、%1問のシートでは用紙の下にはみ出します</source>
        <translation>the question is too long: on a sheet with a question count of %1 it runs off the bottom of the paper</translation>
    </message>
    <message>
        <source>(読めません。読みを書いてください)</source>
        <translation>(no reading found: write it in)</translation>
    </message>
    <message>
        <source>読み: %1 個付けました（? の %2 個は確かめてください）。読めなかった答え: %3 個</source>
        <translation>readings: %1 filled, %2 of them to check (marked ?); left without a reading: %3</translation>
    </message>
    <message>
        <source>メモリが足りません</source>
        <translation>out of memory</translation>
    </message>
    <message>
        <source>\ の後には \ か &quot; だけが書けます</source>
        <translation>only \ or &quot; can follow a \</translation>
    </message>
    <message>
        <source>文字列を閉じる &quot; がありません</source>
        <translation>the &quot; that closes the string is missing</translation>
    </message>
    <message>
        <source>値の名前の後に = がありません</source>
        <translation>no = after the name of the value</translation>
    </message>
    <message>
        <source>文字列の後に余分な文字があります</source>
        <translation>characters left over after the string</translation>
    </message>
    <message>
        <source>値を削除する行は使えません</source>
        <translation>lines that delete a value are not allowed</translation>
    </message>
    <message>
        <source>dword: の後は 8 桁までの16進数です</source>
        <translation>dword: is followed by up to 8 hexadecimal digits</translation>
    </message>
    <message>
        <source>\ で終わる行の続きがありません</source>
        <translation>a line ends in \ but does not go on</translation>
    </message>
    <message>
        <source>hex の後に : がありません</source>
        <translation>no : after hex</translation>
    </message>
    <message>
        <source>値の型が hex(16進数) の形ではありません</source>
        <translation>the type of the value is not of the form hex(hexadecimal number)</translation>
    </message>
    <message>
        <source>データはコンマで区切った2桁の16進数です</source>
        <translation>the data are two-digit hexadecimal numbers separated by commas</translation>
    </message>
    <message>
        <source>値のデータの形が分かりません</source>
        <translation>the form of the value's data is unknown</translation>
    </message>
    <message>
        <source>先頭の行が REGEDIT4 ではありません</source>
        <translation>the first line is not REGEDIT4</translation>
    </message>
    <message>
        <source>キーの行が ] で終わっていません</source>
        <translation>the line of a key does not end in ]</translation>
    </message>
    <message>
        <source>キーを削除する行は使えません</source>
        <translation>lines that delete a key are not allowed</translation>
    </message>
    <message>
        <source>キーの行より前に値があります</source>
        <translation>a value comes before the line of a key</translation>
    </message>
    <message>
        <source>キーの行でも値の行でもありません</source>
        <translation>neither the line of a key nor the line of a value</translation>
    </message>
    <message>
        <source>設定ファイル &quot;%1&quot; の %2 行目を解釈できません（%3）</source>
        <translation>line %2 of the settings file &quot;%1&quot; cannot be understood (%3)</translation>
    </message>
    <message>
        <source>設定ファイル &quot;%1&quot; は通常のファイルではありません</source>
        <translation>the settings file &quot;%1&quot; is not a regular file</translation>
    </message>
    <message>
        <source>設定ファイル &quot;%1&quot; は開けません。%2</source>
        <translation>cannot open the settings file &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>設定ファイル &quot;%1&quot; は読めません。%2</source>
        <translation>cannot read the settings file &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>設定ファイル &quot;%1&quot; は大きすぎます。%2</source>
        <translation>the settings file &quot;%1&quot; is too large: %2</translation>
    </message>
    <message>
        <source>&apos;%1&apos; のデータ型が不正です</source>
        <translation>the setting '%1' has the wrong type of data</translation>
    </message>
    <message>
        <source>この問題が長いので、大きい文字の箱が小さくなります</source>
        <translation>this question is long: it keeps the boxes of the large-print sheet smaller than the other questions would allow</translation>
    </message>
    <message>
        <source>シートに載る問題に解答が一つもないので、読みのテストは書き取りのシートと同じになります（解答は「よみ：答え」のように括弧の中に書きます）</source>
        <translation>no question the sheets show has an answer, so the reading test is the same as the writing sheet (an answer goes inside the brackets, as in 「よみ：答え」)</translation>
    </message>
    <message>
        <source>シートに載る問題に解答が一つもないので、解答のシートは空の箱だけになります（解答は「よみ：答え」のように括弧の中に書きます）</source>
        <translation>no question the sheets show has an answer, so the key shows only empty boxes (an answer goes inside the brackets, as in 「よみ：答え」)</translation>
    </message>
    <message>
        <source>MeCab の設定ファイル &quot;%1&quot; は開けません。%2</source>
        <translation>cannot open MeCab&apos;s resource file &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>ありません</source>
        <translation>it is not there</translation>
    </message>
    <message>
        <source>MeCab の辞書のファイル &quot;%1&quot; は開けません。%2</source>
        <translation>cannot open MeCab&apos;s dictionary file &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>MeCab の辞書のフォルダ &quot;%1&quot; がありません（&quot;%2&quot; が指すフォルダです）</source>
        <translation>MeCab&apos;s dictionary folder &quot;%1&quot; is not there (named in &quot;%2&quot;)</translation>
    </message>
    <message>
        <source>MeCab は辞書のフォルダ &quot;%1&quot; を開けませんでした: %2</source>
        <translation>MeCab could not open the dictionary in &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>MeCab の辞書のフォルダ &quot;%1&quot; の辞書は %2 で書かれています。UTF-8 の辞書がいります（Debian のパッケージ mecab-ipadic-utf8）</source>
        <translation>the dictionary in &quot;%1&quot; is in %2: readings need a dictionary in UTF-8 (the Debian package mecab-ipadic-utf8)</translation>
    </message>
    <message>
        <source>名前付きパイプ（FIFO）</source>
        <translation>a pipe (FIFO)</translation>
    </message>
    <message>
        <source>デバイス</source>
        <translation>a device</translation>
    </message>
    <message>
        <source>フォルダ</source>
        <translation>a folder</translation>
    </message>
    <message>
        <source>ソケット</source>
        <translation>a socket</translation>
    </message>
    <message>
        <source>通常のファイルではないもの</source>
        <translation>not a regular file</translation>
    </message>
    <message>
        <source>&quot;%1&quot; に書き込めません。これは%2で、通常のファイルではありません。Pelimo は通常のファイルにだけ書き込みます</source>
        <translation>cannot write &quot;%1&quot;: it is %2, not a regular file; Pelimo writes only regular files</translation>
    </message>
    <message>
        <source>&quot;%1&quot; に書き込めません。名前が %2 バイトありますが、ここでは %3 バイトまでです（ファイルはまず、%4 バイト長い名前でその横に書き込まれます）</source>
        <translation>cannot write &quot;%1&quot;: its name is %2 bytes long, and at most %3 are possible here (the file is first written beside it under a name %4 bytes longer)</translation>
    </message>
    <message>
        <source>UTF-8 として読みました（Shift_JIS としても読めるファイルです）</source>
        <translation>read as UTF-8 (the file reads as Shift_JIS too)</translation>
    </message>
    <message>
        <source>Shift_JIS として読みました（UTF-8 としても読めるファイルです）</source>
        <translation>read as Shift_JIS (the file reads as UTF-8 too)</translation>
    </message>
    <message>
        <source>書き順のフォント（%1）が入っていません: Debian のパッケージ fonts-kanjistrokeorders を入れてください（sudo apt install fonts-kanjistrokeorders）</source>
        <translation>the stroke-order font (%1) is not installed: install the Debian package fonts-kanjistrokeorders (sudo apt install fonts-kanjistrokeorders)</translation>
    </message>
    <message>
        <source>書き順のフォント（KanjiStrokeOrders）にない漢字があります: %1。この漢字は練習プリントにできません</source>
        <translation>the stroke-order font (KanjiStrokeOrders) lacks these kanji: %1. They cannot be drawn with their stroke order</translation>
    </message>
    <message>
        <source>練習する漢字がありません: 練習プリントは問題ファイルの答え（「やま：山」の「山」）の漢字から作ります</source>
        <translation>no kanji to practise: a practice sheet is made of the kanji of the question file's answers (山 in 「やま：山」)</translation>
    </message>
</context>
</TS>
