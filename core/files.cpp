#include "core/files.h"

#include "core/failure.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <system_error>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pelimo::files {

QByteArray readWholeFile(const QString &path, qint64 maxBytes)
{
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        throw ReadError{ReadError::NotRegular, QCoreApplication::translate("Japanese", "通常のファイルではありません")};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ReadError{ReadError::CannotOpen, file.errorString()};
    const auto tooLarge = [&] {
        const QString limit = maxBytes % (1 << 20) ? QCoreApplication::translate("Japanese", "%1 バイト").arg(maxBytes)
                                                   : QStringLiteral("%1 MB").arg(maxBytes >> 20);
        return ReadError{ReadError::TooLarge, QCoreApplication::translate("Japanese", "%1 を超えるファイルは読み込みません").arg(limit)};
    };
    if (file.size() > maxBytes)
        throw tooLarge();
    // The size a file claims is not trusted: read until the end, or one byte past the limit.
    QByteArray bytes(std::min(file.size(), maxBytes) + 1, Qt::Uninitialized);
    qint64 got = 0;
    for (;;) {
        const qint64 n = file.read(bytes.data() + got, bytes.size() - got);
        if (n < 0)
            throw ReadError{ReadError::CannotRead, file.errorString()};
        if (n == 0)
            break;
        got += n;
        if (got > maxBytes)
            throw tooLarge();
        if (got == bytes.size())
            bytes.resize(std::min(std::max<qint64>(got * 2, 1 << 16), maxBytes + 1));
    }
    bytes.truncate(got);
    return bytes;
}

QByteArray readUserFile(const QString &path)
{
    try {
        return readWholeFile(path);
    } catch (const ReadError &e) {
        throw Failure(QCoreApplication::translate("Japanese", "ファイル \"%1\" は開けません。%2").arg(path, e.cause));
    }
}

QString writeFailureCause(QIODevice &device)
{
    // Qt sets no error when a write stops part way, as on a full disk or under a file size
    // limit: one byte more at the end of the file gets the system's reason.
    if (auto *file = qobject_cast<QFileDevice *>(&device); file && file->handle() >= 0) {
        errno = 0;
        if (::pwrite(file->handle(), "", 1, file->size()) < 0 && errno != 0)
            return QString::fromLocal8Bit(std::generic_category().message(errno));
    }
    if (device.errorString().isEmpty() || device.errorString() == u"Unknown error")
        return QCoreApplication::translate("Japanese", "書き込みが途中で止まりました");
    return device.errorString();
}

void writeAll(QIODevice &device, QByteArrayView bytes)
{
    if (device.write(bytes.data(), bytes.size()) != bytes.size())
        throw WriteError{WriteError::Write, writeFailureCause(device)};
}

namespace {

// The temporary file is the name with ".XXXXXX" after it, in the same folder.
constexpr int kTemporarySuffix = 7;

const char *kindOf(mode_t mode)
{
    if (S_ISFIFO(mode))
        return QT_TRANSLATE_NOOP("Japanese", "名前付きパイプ（FIFO）");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QT_TRANSLATE_NOOP("Japanese", "デバイス");
    if (S_ISDIR(mode))
        return QT_TRANSLATE_NOOP("Japanese", "フォルダ");
    if (S_ISSOCK(mode))
        return QT_TRANSLATE_NOOP("Japanese", "ソケット");
    return QT_TRANSLATE_NOOP("Japanese", "通常のファイルではないもの");
}

} // namespace

void checkWriteTarget(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    // stat follows links: a link to a FIFO is refused like the FIFO.
    if (::stat(native.constData(), &st) == 0 && !S_ISREG(st.st_mode))
        throw Failure(QCoreApplication::translate("Japanese", "\"%1\" に書き込めません。これは%2で、通常のファイルではありません。"
                                                               "Pelimo は通常のファイルにだけ書き込みます")
                          .arg(path, QCoreApplication::translate("Japanese", kindOf(st.st_mode))));
    const QFileInfo info(path);
    const qsizetype nameBytes = QFile::encodeName(info.fileName()).size();
    long nameMax = ::pathconf(QFile::encodeName(info.absolutePath()).constData(), _PC_NAME_MAX);
    if (nameMax <= 0)
        nameMax = NAME_MAX;
    if (nameBytes + kTemporarySuffix > nameMax)
        throw Failure(QCoreApplication::translate("Japanese", "\"%1\" に書き込めません。名前が %2 バイトありますが、ここでは %3 バイトまでです"
                                                               "（ファイルはまず、%4 バイト長い名前でその横に書き込まれます）")
                          .arg(path).arg(nameBytes).arg(nameMax - kTemporarySuffix).arg(kTemporarySuffix));
}

namespace {

// Gives the file `from` the name `to` only while nothing has that name, not even a dangling
// link; false with errno EEXIST when something has. A check before a rename would replace a
// file made between the two.
bool renameNoReplace(const QString &from, const QString &to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without that kind of rename: a hard link is just as exclusive.
    if (::link(source.constData(), target.constData()) == 0) {
        ::unlink(source.constData());
        return true;
    }
    if (errno == EEXIST)
        return false;
    // Neither (FAT memory sticks): as close as the file system allows.
    struct stat info;
    if (::lstat(target.constData(), &info) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(source.constData(), target.constData()) == 0;
}

} // namespace

AtomicFile::AtomicFile(const QString &path, Existing existing) : m_path(path)
{
    QFileDevice *file = nullptr;
    if (existing == Existing::Replace) {
        file = &m_replacing.emplace(path);
        file->open(QIODevice::WriteOnly);
    } else {
        file = &m_beside.emplace(QFileInfo(path).absoluteFilePath() + u".XXXXXX"_qs);
        if (m_beside->open()) {
            // A temporary file is its owner's only; the new file gets what any new file gets.
            const mode_t mask = ::umask(0);
            ::umask(mask);
            ::fchmod(m_beside->handle(), 0666 & ~mask);
        }
    }
    if (!file->isOpen())
        throw WriteError{WriteError::Open, file->errorString()};
}

QIODevice &AtomicFile::device()
{
    if (m_replacing)
        return *m_replacing;
    return *m_beside;
}

void AtomicFile::commit()
{
    QFileDevice &file = m_replacing ? static_cast<QFileDevice &>(*m_replacing) : *m_beside;
    // A full disk or a size limit can cut a write short without an error being set: what
    // reached the disk must be all that was written.
    if (!file.flush() || file.size() != file.pos())
        throw WriteError{WriteError::Write, writeFailureCause(file)};
    if (m_replacing) {
        if (!m_replacing->commit())
            throw WriteError{WriteError::Commit, m_replacing->errorString()};
        return;
    }
    if (::fsync(m_beside->handle()) != 0)
        throw WriteError{WriteError::Write, QString::fromLocal8Bit(std::generic_category().message(errno))};
    if (!renameNoReplace(m_beside->fileName(), m_path)) {
        const int error = errno;
        throw WriteError{error == EEXIST ? WriteError::Taken : WriteError::Commit,
                         QString::fromLocal8Bit(std::generic_category().message(error))};
    }
    m_beside->setAutoRemove(false);
}

void writeAtomically(const QString &path, const std::function<void(QIODevice &)> &fill)
{
    AtomicFile file(path);
    // Should `fill` throw, the uncommitted file removes what it wrote beside the name.
    fill(file.device());
    file.commit();
}

void writeAtomically(const QString &path, QByteArrayView bytes)
{
    writeAtomically(path, [&](QIODevice &file) { writeAll(file, bytes); });
}

namespace {

[[noreturn]] void failUserWrite(const QString &path, const WriteError &e)
{
    if (e.stage == WriteError::Taken)
        throw NameTaken(path);
    if (e.stage == WriteError::Write)
        throw Failure(QCoreApplication::translate("English", "cannot write \"%1\": the disk is full or the file is too large").arg(path));
    throw Failure(QCoreApplication::translate("English", "cannot write \"%1\": %2").arg(path, e.cause));
}

} // namespace

NameTaken::NameTaken(const QString &path)
    : Failure(QCoreApplication::translate("English", "cannot write \"%1\": a file of that name is there, and it is kept").arg(path))
{
}

UserFile::UserFile(const QString &path, Existing existing) : m_path(path)
{
    checkWriteTarget(path);
    // Refused before anything is drawn; the commit refuses a name taken meanwhile.
    if (const QFileInfo there(path); existing == Existing::Keep && (there.exists() || there.isSymLink()))
        throw NameTaken(path);
    try {
        m_file.emplace(path, existing);
    } catch (const WriteError &e) {
        failUserWrite(path, e);
    }
}

void UserFile::commit()
{
    try {
        m_file->commit();
    } catch (const WriteError &e) {
        failUserWrite(m_path, e);
    }
}

void writeUserFile(const QString &path, QByteArrayView bytes)
{
    UserFile file(path);
    try {
        writeAll(file.device(), bytes);
    } catch (const WriteError &e) {
        failUserWrite(path, e);
    }
    file.commit();
}

namespace {

// The name behind a chain of links, as QSaveFile writes through them; the name itself where
// the chain is endless.
QString throughLinks(const QString &path)
{
    QFileInfo info(path);
    for (int depth = 0; depth < 128 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    return info.isSymLink() ? path : info.filePath();
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::generic_category().message(error));
}

} // namespace

StagedUserFile::StagedUserFile(const QString &path, QByteArrayView bytes) : m_path(path), m_final(throughLinks(path))
{
    checkWriteTarget(path);
    struct stat existing {};
    const QByteArray finalName = QFile::encodeName(m_final);
    const bool there = ::stat(finalName.constData(), &existing) == 0;
    // A new file gets what any new file gets (the umask applies); one that replaces another
    // stays private until it has that one's permissions.
    int fd = -1;
    while (fd < 0) {
        m_temporary = finalName + '.';
        for (int i = 0; i < kTemporarySuffix - 1; ++i)
            m_temporary += "abcdefghijklmnopqrstuvwxyz0123456789"[QRandomGenerator::global()->bounded(36)];
        fd = ::open(m_temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, there ? 0600 : 0666);
        if (fd < 0 && errno != EEXIST) {
            const int error = errno;
            m_temporary.clear();
            failUserWrite(path, WriteError{WriteError::Open, systemError(error)});
        }
    }
    int error = 0;
    WriteError::Stage stage = WriteError::Write;
    if (there && ::fchmod(fd, existing.st_mode & 07777) != 0) {
        error = errno;
        stage = WriteError::Open;
    }
    for (qsizetype done = 0; !error && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            error = n < 0 ? errno : ENOSPC;
        else
            done += n;
    }
    if (!error && ::fdatasync(fd) != 0)
        error = errno;
    ::close(fd);
    if (error) {
        ::unlink(m_temporary.constData());
        m_temporary.clear();
        failUserWrite(path, WriteError{stage, systemError(error)});
    }
}

StagedUserFile::~StagedUserFile()
{
    if (!m_temporary.isEmpty())
        ::unlink(m_temporary.constData());
}

void StagedUserFile::commit()
{
    if (::rename(m_temporary.constData(), QFile::encodeName(m_final).constData()) != 0)
        failUserWrite(m_path, WriteError{WriteError::Commit, systemError(errno)});
    m_temporary.clear();
}

QString StagedUserFile::folder() const
{
    return QFileInfo(m_final).absolutePath();
}

void syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A file system that cannot sync a folder (EINVAL) has nothing more to make durable.
    const bool synced = fd >= 0 && (::fsync(fd) == 0 || errno == EINVAL);
    const int error = errno;
    if (fd >= 0)
        ::close(fd);
    if (!synced)
        throw Failure(QCoreApplication::translate("English", "cannot write \"%1\": %2").arg(folder, systemError(error)));
}

} // namespace pelimo::files
