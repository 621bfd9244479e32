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
</context>
</TS>
