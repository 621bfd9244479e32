/*
 * Both functions scan for control characters first and escape only when one is found, shownName by
 * quoting what oneLine returns.
 */
#include "oneline.h"

#include <algorithm>

namespace pelimo {

namespace {

bool isControl(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7F;
}

} // namespace

QString oneLine(const QString &text)
{
    if (std::none_of(text.begin(), text.end(), isControl))
        return text;
    QString out;
    for (const QChar c : text) {
        // Named escapes come before isControl, which matches these three too and would give \x0a
        // for a line feed.
        if (c == u'\n')
            out += u"\\n"_qs;
        else if (c == u'\r')
            out += u"\\r"_qs;
        else if (c == u'\t')
            out += u"\\t"_qs;
        else if (isControl(c))
            out += u"\\x"_qs + QString::number(c.unicode(), 16).rightJustified(2, u'0');
        else if (c == u'\\')
            out += u"\\\\"_qs;
        else
            out += c;
    }
    return out;
}

QString shownName(const QString &name)
{
    if (std::none_of(name.begin(), name.end(), isControl))
        return name;
    // Quotes are escaped after oneLine, which would otherwise double the backslashes added here.
    return u'"' + oneLine(name).replace(u'"', u"\\\""_qs) + u'"';
}

} // namespace pelimo
