/*
 * Turns the raw bytes of a question file into Shift_JIS text and splits that text into questions.
 * The path-taking readers load the bytes and hand them on to textInShiftJis, which cuts them at
 * the first NUL, settles the encoding and converts UTF-8 or UTF-16 by way of unicodeFileText.
 * Shift_JIS bytes pass through unchanged, but where detection chose that encoding, a search for
 * lines of another encoding may follow: as a walk of its own in questionTextInShiftJis, inside the
 * counting walk in readQuestions. Content that cannot be taken ends in a Failure naming file and
 * line.
 */
#include "core/questionfile.h"

#include "core/failure.h"
#include "core/files.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringDecoder>

namespace pelimo {

namespace {

// Lines past the limit are walked, not kept: one QByteArray a line costs some 50 bytes.
void keepQuestion(QList<QByteArray> &lines, QByteArrayView text, qsizetype maxLines)
{
    // A negative limit keeps every question, 0 keeps none.
    if (maxLines < 0 || lines.size() < maxLines)
        lines.append(text.toByteArray());
}

} // namespace

QList<QByteArray> splitQuestionLines(QByteArrayView bytes, qsizetype maxLines)
{
    QList<QByteArray> lines;
    forEachQuestion(bytes, [&](qsizetype, QByteArrayView text) { keepQuestion(lines, text, maxLines); });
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

bool isUtf16File(QByteArrayView file, FileEncoding encoding)
{
    // An encoding named by the user overrides the byte order mark: such a file is then cut at its
    // first NUL like any other.
    return encoding == FileEncoding::Auto && (file.startsWith(sjis::kUtf16LeBom) || file.startsWith(sjis::kUtf16BeBom));
}

} // namespace

sjis::Encoding fileEncodingOf(QByteArrayView file, FileEncoding encoding)
{
    // The cut comes before detection, so that bytes after the NUL have no say in it. UTF-16 must
    // be spared: "A" is 41 00 in little-endian order, and the text would end after one byte.
    if (!isUtf16File(file, encoding)) {
        const qsizetype nul = file.indexOf('\0');
        if (nul >= 0)
            file = file.first(nul);
    }
    return encodingOf(file, encoding);
}

QString closeEncodingNote(QByteArrayView file, FileEncoding encoding)
{
    // Nothing was guessed when the user named the encoding or a UTF-16 mark settled it.
    if (encoding != FileEncoding::Auto || isUtf16File(file, encoding))
        return QString();
    const qsizetype nul = file.indexOf('\0');
    const sjis::Detection found = sjis::detect(nul >= 0 ? file.first(nul) : file);
    if (!found.close)
        return QString();
    return found.encoding == sjis::Encoding::Utf8
        ? QCoreApplication::translate("Japanese", "UTF-8 として読みました（Shift_JIS としても読めるファイルです）")
        : QCoreApplication::translate("Japanese", "Shift_JIS として読みました（UTF-8 としても読めるファイルです）");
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

UnicodeBytes unicodeBytesOf(QByteArrayView file, sjis::Encoding encoding)
{
    const bool utf16 = encoding == sjis::Encoding::Utf16Le || encoding == sjis::Encoding::Utf16Be;
    const QByteArrayView bom = !utf16 ? sjis::kUtf8Bom
                               : encoding == sjis::Encoding::Utf16Le ? sjis::kUtf16LeBom
                                                                     : sjis::kUtf16BeBom;
    UnicodeBytes parts;
    if (utf16)
        parts.codec = encoding == sjis::Encoding::Utf16Le ? QStringConverter::Utf16LE : QStringConverter::Utf16BE;
    if (file.startsWith(bom))
        parts.bom = file.first(bom.size());
    // The parts are views into `file`, so its bytes must outlive them. With no mark, bom is empty
    // and the text starts at 0.
    parts.text = file.sliced(parts.bom.size());
    // Goes by whole two-byte units: big-endian 30 00 00 41 has two zero bytes side by side, but
    // they belong to two characters and end nothing.
    for (qsizetype i = 0; utf16 && i + 1 < parts.text.size(); i += 2) {
        if (parts.text[i] == 0 && parts.text[i + 1] == 0) {
            parts.rest = parts.text.sliced(i);
            parts.text = parts.text.first(i);
            break;
        }
    }
    return parts;
}

QString unicodeFileText(QByteArrayView bytes, sjis::Encoding encoding, const QString &path)
{
    const UnicodeBytes parts = unicodeBytesOf(bytes, encoding);
    const QStringDecoder::Encoding codec = parts.codec;
    bytes = parts.text;
    // Stateless makes a sequence cut short at the end an error, instead of being held back for a
    // next call that never comes.
    QStringDecoder decoder(codec, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    qsizetype bad = -1;  // where the bytes stop being valid, in the text
    if (codec == QStringDecoder::Utf8) {
        // Valid UTF-8 may itself contain U+FFFD, so the character is looked for only once the
        // decoder has reported an error.
        if (decoder.hasError())
            bad = text.indexOf(QChar::ReplacementCharacter);
    } else {
        // Qt's UTF-16 decoder passes a lone surrogate through and says nothing of an odd
        // byte at the end: both are looked for here.
        for (qsizetype i = 0; i < text.size() && bad < 0; ++i) {
            // A high surrogate with its low one is stepped over as a pair; any surrogate met
            // otherwise stands alone.
            if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
                ++i;
            else if (text[i].isSurrogate())
                bad = i;
        }
        if (bad < 0 && bytes.size() % 2)
            bad = text.size() - 1;
    }
    if (bad >= 0 || decoder.hasError()) {
        throw Failure(QCoreApplication::translate("Japanese", "ファイル \"%1\" の %2 行目に %3 として正しくないバイトがあるため、"
                                     "読み込みませんでした")
                          .arg(path)
                          .arg(lineNumberAt(text, bad >= 0 ? bad : text.size()))
                          .arg(sjis::encodingName(encoding)));
    }
    return text;
}

namespace {

void refuseMixedLine(qsizetype line, const QString &path)
{
    // Zero or less means that no such line was found.
    if (line > 0) {
        throw Failure(QCoreApplication::translate("Japanese", "ファイル \"%1\" は UTF-8 で書かれていますが、%2 行目は UTF-8 ではありません"
                                     "（Shift_JIS で書かれた行でしょうか）。読み込みませんでした。"
                                     "この行を書き直すか、ファイル全体を一つの文字コードで保存して下さい")
                          .arg(path)
                          .arg(line));
    }
}

// questionTextInShiftJis but for the look for a line of another encoding, which is left to the
// caller's walk over the lines: `checkLines` says whether one is needed. Text that detection
// found valid UTF-8 throughout has no such line.
QByteArray textInShiftJis(QByteArray file, FileEncoding encoding, const QString &path, bool &checkLines)
{
    // UTF-16 is full of NUL bytes: it is told by its byte order mark before the text is cut.
    if (!isUtf16File(file, encoding)) {
        // Truncated in place: a Shift_JIS file of 100 MB is not copied.
        const qsizetype nul = file.indexOf('\0');
        if (nul >= 0)
            file.truncate(nul);
    }
    // Runs after the cut, so detection sees only the text that will be used.
    const sjis::Detection detection = encoding == FileEncoding::Auto ? sjis::detect(file)
                                                                     : sjis::Detection{encodingOf(file, encoding)};
    const sjis::Encoding found = detection.encoding;
    if (found == sjis::Encoding::ShiftJis) {
        // The lines are checked only when Shift_JIS was a guess; a user who named it is taken at
        // their word.
        checkLines = encoding == FileEncoding::Auto && !detection.validUtf8;
        return file;
    }
    checkLines = false;
    const QString text = unicodeFileText(file, found, path);
    sjis::Encoded encoded = sjis::fromUnicode(text);
    // One character without a Shift_JIS form refuses the whole file. Its index is into the decoded
    // text, so the line is counted there and not in the file's bytes.
    if (encoded.firstUnencodable >= 0) {
        throw Failure(QCoreApplication::translate("Japanese", "ファイル \"%1\" は %4 で書かれています。%2 行目の文字%3 は Shift_JIS に"
                                     "ないため、読み込みませんでした。この文字を消すか書き換えて下さい")
                          .arg(path)
                          .arg(lineNumberAt(text, encoded.firstUnencodable))
                          .arg(sjis::describeCharacter(text, encoded.firstUnencodable), sjis::encodingName(found)));
    }
    // A member of a local is not moved on return by itself; without std::move the converted text
    // would be copied.
    return std::move(encoded.bytes);
}

} // namespace

void refuseMixedLines(QByteArrayView bytes, const QString &path)
{
    refuseMixedLine(sjis::firstLineNotUtf8(bytes), path);
}

QByteArray questionTextInShiftJis(QByteArray file, FileEncoding encoding, const QString &path)
{
    bool checkLines = false;
    QByteArray text = textInShiftJis(std::move(file), encoding, path, checkLines);
    if (checkLines)
        refuseMixedLines(text, path);
    return text;
}

QuestionText readQuestions(QByteArray file, FileEncoding encoding, const QString &path, qsizetype keep)
{
    QuestionText result;
    bool checkLines = false;
    // Must come before the walk: it fills the text that is walked and sets checkLines, which the
    // lambda reads.
    result.text = textInShiftJis(std::move(file), encoding, path, checkLines);
    sjis::MixedLines mixed;
    forEachQuestion(result.text, [&](qsizetype lineNumber, QByteArrayView text) {
        if (checkLines)
            mixed.add(lineNumber, text);
        // Counted whether kept or not: with `keep` 20, a file of 1000 questions gives a count of
        // 1000 and a list of 20.
        ++result.count;
        keepQuestion(result.questions, text, keep);
    });
    // The verdict needs the whole walk, so it comes last; if it throws, the questions gathered so
    // far are discarded with the result.
    refuseMixedLine(mixed.firstLineNotUtf8(), path);
    return result;
}

QByteArray readQuestionText(const QString &path, FileEncoding encoding)
{
    // Made absolute first, so that failure messages name the full path even when a relative one
    // was given.
    const QString fullPath = QFileInfo(path).absoluteFilePath();
    return questionTextInShiftJis(files::readUserFile(fullPath), encoding, fullPath);
}

QList<QByteArray> readQuestionFile(const QString &path, FileEncoding encoding, qsizetype maxLines)
{
    const QString fullPath = QFileInfo(path).absoluteFilePath();
    // The limit shortens only the list: a fault in a line far beyond maxLines still refuses the
    // file.
    return readQuestions(files::readUserFile(fullPath), encoding, fullPath, maxLines).questions;
}

} // namespace pelimo
