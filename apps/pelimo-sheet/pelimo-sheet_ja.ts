<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>English</name>
    <message>
        <source>a pipe (FIFO)</source>
        <translation>名前付きパイプ（FIFO）</translation>
    </message>
    <message>
        <source>a device</source>
        <translation>デバイス</translation>
    </message>
    <message>
        <source>a folder</source>
        <translation>フォルダ</translation>
    </message>
    <message>
        <source>a socket</source>
        <translation>ソケット</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>通常のファイルではないもの</translation>
    </message>
    <message>
        <source>cannot write &quot;%1&quot;: it is %2, not a regular file; Pelimo writes only regular files</source>
        <translation>&quot;%1&quot; に書き込めません。これは%2で、通常のファイルではありません。Pelimo は通常のファイルにだけ書き込みます</translation>
    </message>
    <message>
        <source>cannot write &quot;%1&quot;: its name is %2 bytes long, and at most %3 are possible here (the file is first written beside it under a name %4 bytes longer)</source>
        <translation>&quot;%1&quot; に書き込めません。名前が %2 バイトありますが、ここでは %3 バイトまでです（ファイルはまず、%4 バイト長い名前でその横に書き込まれます）</translation>
    </message>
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
</context>
</TS>
