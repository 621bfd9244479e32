// Question files: text, one question per line. Lines end at CR LF, a lone LF or a lone CR;
// the text ends at the first NUL byte; empty lines are dropped; every other line is a
// question, kept byte for byte in Shift_JIS. A file in UTF-8 (what most editors write now)
// is converted to Shift_JIS when it is read.
#pragma once

#include "core/files.h"
#include "core/sjis.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringConverter>

namespace pelimo {

// Only the first twenty questions of a file go on a sheet.
constexpr int kMaxQuestions = 20;

// Calls take(lineNumber, text) for each question of the Shift_JIS text `bytes`, in order:
// lineNumber counts from 1 and includes the empty lines, as an editor numbers them. The text
// ends at its first NUL byte, as in splitQuestionLines.
template <typename Take>
void forEachQuestion(QByteArrayView bytes, Take &&take)
{
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes = bytes.first(nul);
    qsizetype lineNumber = 0;
    files::forEachLine(bytes, files::LineEnds::Any, [&](const files::Line &line) {
        ++lineNumber;
        if (!line.text.isEmpty())
            take(lineNumber, line.text);
    });
}

// The number of questions in the Shift_JIS text `bytes`.
qsizetype countQuestions(QByteArrayView bytes);

// The questions of `bytes`, at most `maxLines` of them (all when negative): a caller that
// draws only the first twenty need not hold millions of lines.
QList<QByteArray> splitQuestionLines(QByteArrayView bytes, qsizetype maxLines = -1);

// How a file's bytes are taken: told apart by sjis::detectEncoding, or as the user says.
enum class FileEncoding { Auto, ShiftJis, Utf8 };

// The encoding `bytes` are read in: `encoding` unless it is Auto.
sjis::Encoding encodingOf(QByteArrayView bytes, FileEncoding encoding);

// The encoding a whole file is read in, as every reader of question files takes it: told by
// its text up to the first NUL (UTF-16, full of NUL bytes, by its byte order mark).
sjis::Encoding fileEncodingOf(QByteArrayView file, FileEncoding encoding);

// Where a file read with Auto reads plausibly in both encodings (sjis::detect says the choice
// was close): which one it was read in, in a line for the user to check; empty otherwise.
QString closeEncodingNote(QByteArrayView file, FileEncoding encoding);

// A UTF-8 or UTF-16 file's bytes (`encoding`) taken apart: its byte order mark, when it has
// one, and its text, in `codec`; in UTF-16, whose bytes are full of NUL, the text ends at its
// first NUL character, which starts `rest`.
struct UnicodeBytes {
    QByteArrayView bom, text, rest;
    QStringConverter::Encoding codec = QStringConverter::Utf8;
};
UnicodeBytes unicodeBytesOf(QByteArrayView file, sjis::Encoding encoding);

// The text of a file in UTF-8 or UTF-16 (`encoding`), in Unicode, without its byte order mark
// and up to its first NUL. Throws Failure naming the file and the line when its bytes are
// not valid in that encoding.
QString unicodeFileText(QByteArrayView bytes, sjis::Encoding encoding, const QString &path);

// For a file taken for Shift_JIS by detection: throws Failure naming the file and the line
// when it is UTF-8 with a line of another encoding (see sjis::firstLineNotUtf8), which read
// as Shift_JIS would be drawn as nonsense throughout.
void refuseMixedLines(QByteArrayView bytes, const QString &path);

// The file's text up to its first NUL, in Shift_JIS: Shift_JIS bytes as they are, UTF-8 and
// UTF-16 without their byte order marks and converted; a UTF-8 file with a line of another
// encoding is refused (refuseMixedLines). Throws Failure naming the file (`path`), the
// line and the character when UTF-8 holds one that Shift_JIS cannot, or bytes that are not
// UTF-8: a question that cannot be shown as written is not drawn at all.
QByteArray questionTextInShiftJis(QByteArray file, FileEncoding encoding, const QString &path);

// A file's text as questionTextInShiftJis gives it, with its questions counted and the first
// of them kept, all in the one walk over its lines that also looks for a line of another
// encoding: a file of millions of lines is walked once.
struct QuestionText {
    QByteArray text;
    qsizetype count = 0;           // countQuestions(text)
    QList<QByteArray> questions;   // splitQuestionLines(text, keep)
};
// questionTextInShiftJis, throwing as it does, and keeping `keep` questions (all when negative).
QuestionText readQuestions(QByteArray file, FileEncoding encoding, const QString &path, qsizetype keep);

// The whole file's text in Shift_JIS (see questionTextInShiftJis), for callers that walk every
// question themselves; throws as readQuestionFile does.
QByteArray readQuestionText(const QString &path, FileEncoding encoding = FileEncoding::Auto);

// Reads the whole file; throws Failure("ファイル "<full path>" は開けません。<cause>") when it
// cannot be read, and the failures of questionTextInShiftJis. The whole file is checked;
// only `maxLines` questions are kept, as in splitQuestionLines.
QList<QByteArray> readQuestionFile(const QString &path, FileEncoding encoding = FileEncoding::Auto,
                                   qsizetype maxLines = -1);

} // namespace pelimo
