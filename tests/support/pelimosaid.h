// What pelimo-sheet itself wrote on standard error, for tests that compare it whole.
#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <algorithm>

namespace pelimo::test {

// The lines of `err` that pelimo-sheet wrote, without what a library it loads prints there
// beside them (fontconfig's "write cache: No such file or directory" while fonts are being
// installed, say). Its own lines begin with "pelimo-sheet: ", or name one of the files given
// in `args` (the check's lines, the encoding a file that reads both ways was read in), or
// tell the seed it chose, a reading it filled in (marked "? " when it is to check) or how many.
inline QString pelimoSaid(const QString &err, const QStringList &args)
{
    static const QRegularExpression told(u"^(pelimo-sheet: |(seed|シード): \\d+|(\\? )?\\d+: .* → |readings: \\d+|読み: \\d+)"_qs);
    QString kept;
    for (const QString &line : err.split(u'\n', Qt::SkipEmptyParts)) {
        const bool namesAFile = std::any_of(args.begin(), args.end(), [&](const QString &a) {
            return !a.isEmpty() && !a.startsWith(u'-') && line.startsWith(a + u':');
        });
        if (namesAFile || told.match(line).hasMatch())
            kept += line + u'\n';
    }
    return kept;
}

} // namespace pelimo::test
