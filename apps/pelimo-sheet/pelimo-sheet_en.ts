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
        <source>メモリが足りません</source>
        <translation>out of memory</translation>
    </message>
</context>
</TS>
