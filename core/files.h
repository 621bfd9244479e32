// Files as the program reads and writes them: a whole regular file read at once, its lines,
// and a file replaced atomically, so that a failed write leaves the old file as it was.
#pragma once

#include "core/failure.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QSaveFile>
#include <QString>
#include <QTemporaryFile>

#include <bit>
#include <cstring>
#include <functional>
#include <optional>

class QIODevice;

namespace pelimo::files {

// Why a read failed; `cause` is the text that follows the caller's own message.
struct ReadError {
    enum Kind { NotRegular, CannotOpen, CannotRead, TooLarge } kind;
    QString cause;  // "通常のファイルではありません", QFile's error, or the size limit
};

// Far above any question or settings file, yet bounded: some files (/proc/self/pagemap) say
// size 0 and never end.
constexpr qint64 kMaxReadBytes = qint64(256) << 20;

// The whole file. A folder, a pipe or a device is refused, since reading /dev/zero would
// never end; so is a file past `maxBytes`, whatever size it claims. Throws ReadError.
QByteArray readWholeFile(const QString &path, qint64 maxBytes = kMaxReadBytes);

// readWholeFile for the files the user names: throws Failure
// ("ファイル "<path>" は開けません。<cause>").
QByteArray readUserFile(const QString &path);

enum class LineEnds {
    Any,     // CR LF, a lone LF and a lone CR each end a line
    LfOnly,  // only LF does; a CR before it, or at the very end, belongs to the line end
};

struct Line {
    QByteArrayView text;  // without its line end
    QByteArrayView raw;   // with it
};

// The index of the first '\n' at or after `from`, or of the first '\r' too with LineEnds::Any;
// bytes.size() where there is none. Eight bytes at a time: files of millions of lines are
// walked more than once (the encoding, the questions).
inline qsizetype nextLineEnd(QByteArrayView bytes, qsizetype from, LineEnds ends)
{
    const qsizetype size = bytes.size();
    const char *p = bytes.data();
    qsizetype i = from;
    if constexpr (std::endian::native == std::endian::little) {
        constexpr quint64 ones = 0x0101010101010101u, highs = 0x8080808080808080u;
        const quint64 cr = ends == LineEnds::Any ? '\r' * ones : '\n' * ones;
        for (; i + 8 <= size; i += 8) {
            quint64 w;
            std::memcpy(&w, p + i, 8);
            const quint64 a = w ^ ('\n' * ones), b = w ^ cr;
            // A zero byte sets its high bit here, and the lowest one set is the first zero.
            const quint64 found = (((a - ones) & ~a) | ((b - ones) & ~b)) & highs;
            if (found)
                return i + std::countr_zero(found) / 8;
        }
    }
    for (; i < size; ++i) {
        if (p[i] == '\n' || (p[i] == '\r' && ends == LineEnds::Any))
            return i;
    }
    return size;
}

// Calls take(const Line &) for each line of `bytes`, in order, with views into it. The text
// after the last line end is a line of its own, empty when the bytes end in a line end (or
// are empty). A template, so that a file of millions of lines builds no list of them.
template <typename Take>
void forEachLine(QByteArrayView bytes, LineEnds ends, Take &&take)
{
    const qsizetype size = bytes.size();
    qsizetype start = 0;
    for (qsizetype i = nextLineEnd(bytes, 0, ends); i < size; i = nextLineEnd(bytes, start, ends)) {
        const char c = bytes[i];
        qsizetype textEnd = i;
        if (c == '\n' && ends == LineEnds::LfOnly && textEnd > start && bytes[textEnd - 1] == '\r')
            --textEnd;
        if (c == '\r' && i + 1 < size && bytes[i + 1] == '\n')
            ++i;
        take(Line{bytes.sliced(start, textEnd - start), bytes.sliced(start, i + 1 - start)});
        start = i + 1;
    }
    const QByteArrayView rest = bytes.sliced(start);
    const bool crAtEnd = ends == LineEnds::LfOnly && rest.endsWith('\r');
    take(Line{crAtEnd ? rest.chopped(1) : rest, rest});
}

// Why an atomic write failed, in the system's words.
struct WriteError {
    enum Stage {
        Open,    // the temporary file could not be made
        Write,   // a write fell short or the data did not all reach the disk
        Commit,  // the finished file could not take the old one's place
        Taken,   // a file that is kept (Existing::Keep) took the name first
    } stage;
    QString cause;
};

// Refuses, before anything is written, a target that is there and not a regular file (a FIFO,
// a device, a folder, or a link to one: they are never replaced nor written into) and a name
// too long to have its temporary file beside it. Every program writing the user's files asks
// this first, so that they refuse alike. Throws Failure.
void checkWriteTarget(const QString &path);

// Writes `path` through a QSaveFile that `fill` writes into. Only when everything written
// has reached the disk does the new file replace the old one; on any failure nothing is
// committed and the old file stays. Throws WriteError, or whatever `fill` throws.
void writeAtomically(const QString &path, const std::function<void(QIODevice &)> &fill);
void writeAtomically(const QString &path, QByteArrayView bytes);

// What a write does with a file that has its name.
enum class Existing {
    Replace,  // the new file takes its place
    Keep,     // it stays, even one made while the new file was written, and the new one is
              // given up: a sheet printed to a file on an earlier day keeps its file
};

// The same for a writer that goes on past one call (a document written page by page): the file
// takes its name at commit() only; dropped before it, it leaves what had the name as it was.
// Throws WriteError.
class AtomicFile {
public:
    explicit AtomicFile(const QString &path, Existing existing = Existing::Replace);
    QIODevice &device();
    void commit();

private:
    QString m_path;
    std::optional<QSaveFile> m_replacing;
    // Kept files: written beside the name, which it takes only while nothing has it.
    std::optional<QTemporaryFile> m_beside;
};

// The failure of a UserFile that keeps what has its name (Existing::Keep): there was a file or
// a link of that name before, or one was made while the file was written.
class NameTaken : public Failure {
public:
    explicit NameTaken(const QString &path);
};

// A file of the user's (a sheet, a question file with its readings filled in), checked by
// checkWriteTarget and written whole or not at all, a full disk said to be one. Throws Failure
// ("cannot write "<path>": ..."), or NameTaken.
class UserFile {
public:
    explicit UserFile(const QString &path, Existing existing = Existing::Replace);
    QIODevice &device() { return m_file->device(); }
    void commit();

private:
    QString m_path;
    std::optional<AtomicFile> m_file;
};
void writeUserFile(const QString &path, QByteArrayView bytes);

// A user's file written as writeUserFile writes it, in two steps: made whole beside its name
// and synced to the disk on any thread, it takes the name only at commit(), in the caller's
// order, so that a batch syncs its files side by side. Dropped before commit, it leaves
// nothing. A file that has the name keeps its permissions; a link is written through. Throws
// Failure as UserFile does.
class StagedUserFile {
public:
    StagedUserFile(const QString &path, QByteArrayView bytes);
    ~StagedUserFile();
    StagedUserFile(const StagedUserFile &) = delete;
    StagedUserFile &operator=(const StagedUserFile &) = delete;
    void commit();
    // The folder where the name is (behind links): what syncFolder makes last.
    QString folder() const;

private:
    QString m_path;
    QString m_final;
    QByteArray m_temporary;
};

// Syncs a folder, so that the names that files took in it are on the disk too. Throws Failure.
void syncFolder(const QString &folder);

// For use inside `fill`: writes all of `bytes` or throws WriteError with the system's reason
// (a full disk, a file size limit), which Qt does not give for a write cut short. The file is
// to be given up then: finding the reason may add a byte to it.
void writeAll(QIODevice &device, QByteArrayView bytes);
// The reason a write or flush of `device` failed, found as writeAll finds it.
QString writeFailureCause(QIODevice &device);

} // namespace pelimo::files
