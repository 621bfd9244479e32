#include "core/storelock.h"

#include <QFile>

#include <cerrno>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

namespace pelimo::registry {

// Looked at before the lock is opened: a FIFO would block the open for ever, and a folder, a
// link or an unreadable file would only fail after the wait.
QString lockProblem(const QString &lockPath, const std::function<void()> &betweenLooks)
{
    const QByteArray name = QFile::encodeName(lockPath);
    struct stat st;
    if (::lstat(name.constData(), &st) != 0)
        return {}; // none yet: QLockFile makes it
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("はシンボリックリンクです");
    if (S_ISFIFO(st.st_mode))
        return QStringLiteral("は名前付きパイプ（FIFO）です");
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("はフォルダです");
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return QStringLiteral("はデバイスです");
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("は通常のファイルではありません");
    if (betweenLooks)
        betweenLooks();
    if (::access(name.constData(), R_OK | W_OK) == 0)
        return {};
    const int cause = errno;
    // Gone since the look above: its copy has just let go of it, which is no matter of
    // permission.
    if (cause == ENOENT)
        return {};
    if (cause == EACCES)
        return QStringLiteral("を読み書きする権限がありません");
    return QStringLiteral("を読み書きできません。%1").arg(QString::fromLocal8Bit(std::generic_category().message(cause)));
}

} // namespace pelimo::registry
