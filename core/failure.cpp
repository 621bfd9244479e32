/*
 * Ends an error message according to its last character's Shift_JIS bytes.
 */
#include "core/failure.h"

#include "core/sjis.h"

namespace pelimo {

QString withFullStop(const QString &message)
{
    if (message.isEmpty())
        return message;
    // Steps back over a low surrogate so the pair is encoded whole.
    qsizetype last = message.size() - 1;
    if (message[last].isLowSurrogate() && last > 0)
        --last;
    const QByteArray lastChar = sjis::encode(QStringView(message).mid(last));
    // A final "." compares equal, so it is not doubled.
    return lastChar > QByteArray(".") ? message + u'.' : message;
}

} // namespace pelimo
