// Question files: Shift_JIS text, one question per line. Lines end at CR LF, a lone LF or a
// lone CR; the text ends at the first NUL byte; empty lines are dropped; every other line
// is a question, kept byte for byte.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace pelimo {

// Only the first twenty questions of a file go on a sheet.
constexpr int kMaxQuestions = 20;

QList<QByteArray> splitQuestionLines(QByteArrayView bytes);

// Reads the whole file; throws Failure("ファイル "<full path>" は開けません。<cause>") when it
// cannot be read.
QList<QByteArray> readQuestionFile(const QString &path);

} // namespace pelimo
