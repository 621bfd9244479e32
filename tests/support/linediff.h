// Comparing recorded drawing calls: a mismatch is reported as a diff of lines.
#pragma once

#include "core/sjis.h"

#include <QStringList>
#include <QTest>

namespace pelimo::test {

// Shift_JIS bytes of a UTF-8 literal, to write test lines readably.
inline QByteArray sj(const char *utf8)
{
    return sjis::encode(QString::fromUtf8(utf8));
}

inline QStringList splitLines(const QString &text)
{
    QStringList lines;
    for (const QString &line : text.split(u'\n')) {
        // Only ASCII indentation goes: an ideographic space is a character being drawn.
        qsizetype b = 0, e = line.size();
        while (b < e && line[b] == u' ')
            ++b;
        while (e > b && line[e - 1] == u' ')
            --e;
        if (e > b)
            lines << line.mid(b, e - b);
    }
    return lines;
}

// A small line diff (longest common subsequence): "-" expected only, "+" actual only.
inline QString lineDiff(const QStringList &expected, const QStringList &actual)
{
    const qsizetype n = expected.size(), m = actual.size();
    std::vector<std::vector<int>> lcs(n + 1, std::vector<int>(m + 1, 0));
    for (qsizetype i = n - 1; i >= 0; --i)
        for (qsizetype j = m - 1; j >= 0; --j)
            lcs[i][j] = expected[i] == actual[j] ? lcs[i + 1][j + 1] + 1 : std::max(lcs[i + 1][j], lcs[i][j + 1]);
    QString out;
    qsizetype i = 0, j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && expected[i] == actual[j]) {
            out += u"  "_qs + expected[i++] + u'\n';
            ++j;
        } else if (j < m && (i == n || lcs[i][j + 1] >= lcs[i + 1][j])) {
            out += u"+ "_qs + actual[j++] + u'\n';
        } else {
            out += u"- "_qs + expected[i++] + u'\n';
        }
    }
    return out;
}

inline bool sameLines(const QStringList &actual, const QStringList &expected)
{
    if (actual == expected)
        return true;
    qWarning().noquote() << "\nrecorded calls differ (- expected, + actual):\n" + lineDiff(expected, actual);
    return false;
}

} // namespace pelimo::test

#define COMPARE_LINES(actual, expectedText) \
    QVERIFY(pelimo::test::sameLines((actual), pelimo::test::splitLines(expectedText)))
