#include "core/questionfile.h"

#include "core/failure.h"
#include "core/files.h"

#include <QFileInfo>
#include <QStringDecoder>

namespace pelimo {

QList<QByteArray> splitQuestionLines(QByteArrayView bytes, qsizetype maxLines)
{
    QList<QByteArray> lines;
    forEachQuestion(bytes, [&](qsizetype, QByteArrayView text) {
        // Lines past the limit are walked, not kept: one QByteArray a line costs some 50 bytes.
        if (maxLines < 0 || lines.size() < maxLines)
            lines.append(text.toByteArray());
    });
    return lines;
}

qsizetype countQuestions(QByteArrayView bytes)
{
    qsizetype count = 0;
    forEachQuestion(bytes, [&](qsizetype, QByteArrayView) { ++count; });
    return count;
}

sjis::Encoding encodingOf(QByteArrayView bytes, FileEncoding encoding)
{
    switch (encoding) {
    case FileEncoding::ShiftJis:
        return sjis::Encoding::ShiftJis;
    case FileEncoding::Utf8:
        return sjis::Encoding::Utf8;
    case FileEncoding::Auto:
        break;
    }
    return sjis::detectEncoding(bytes);
}

namespace {

// The number of the line, counted from 1 with the empty ones, that text[index] is on.
qsizetype lineNumberAt(QStringView text, qsizetype index)
{
    qsizetype line = 1;
    for (qsizetype i = 0; i < index; ++i) {
        if (text[i] == u'\n' || (text[i] == u'\r' && !(i + 1 < text.size() && text[i + 1] == u'\n')))
            ++line;
    }
    return line;
}

} // namespace

QByteArray questionTextInShiftJis(QByteArray file, FileEncoding encoding, const QString &path)
{
    // Truncated in place: a Shift_JIS file of 100 MB is not copied.
    const qsizetype nul = file.indexOf('\0');
    if (nul >= 0)
        file.truncate(nul);
    if (encodingOf(file, encoding) == sjis::Encoding::ShiftJis)
        return file;
    QByteArrayView bytes = file;
    if (bytes.startsWith(sjis::kUtf8Bom))
        bytes = bytes.sliced(sjis::kUtf8Bom.size());
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        throw Failure(QStringLiteral("ファイル \"%1\" の %2 行目に UTF-8 として正しくないバイトがあるため、"
                                     "読み込みませんでした")
                          .arg(path)
                          .arg(lineNumberAt(text, text.indexOf(QChar::ReplacementCharacter))));
    }
    sjis::Encoded encoded = sjis::fromUnicode(text);
    if (encoded.firstUnencodable >= 0) {
        throw Failure(QStringLiteral("ファイル \"%1\" は UTF-8 で書かれています。%2 行目の文字%3 は Shift_JIS に"
                                     "ないため、読み込みませんでした。この文字を消すか書き換えて下さい")
                          .arg(path)
                          .arg(lineNumberAt(text, encoded.firstUnencodable))
                          .arg(sjis::describeCharacter(text, encoded.firstUnencodable)));
    }
    return std::move(encoded.bytes);
}

QByteArray readQuestionText(const QString &path, FileEncoding encoding)
{
    const QString fullPath = QFileInfo(path).absoluteFilePath();
    return questionTextInShiftJis(files::readUserFile(fullPath), encoding, fullPath);
}

QList<QByteArray> readQuestionFile(const QString &path, FileEncoding encoding, qsizetype maxLines)
{
    return splitQuestionLines(readQuestionText(path, encoding), maxLines);
}

} // namespace pelimo
