#include "core/mecabdictionary.h"

#include "core/files.h"
#include "core/morphology.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace pelimo {

namespace {

// Far above the few hundred bytes of a real mecabrc or dicrc.
constexpr qint64 kMaxResourceBytes = 1 << 20;

// Where MeCab looks when MECABRC is not set and ~/.mecabrc is not there.
const char kSystemRc[] = "/etc/mecabrc";

// The text of a resource file, or the reason it cannot be read.
QString readResource(const QString &path, QByteArray &bytes)
{
    try {
        bytes = files::readWholeFile(path, kMaxResourceBytes);
        return QString();
    } catch (const files::ReadError &e) {
        return QCoreApplication::translate("Japanese", "MeCab の設定ファイル \"%1\" は開けません。%2").arg(path, e.cause);
    }
}

// The value of `key` in a resource file ("dicdir = /var/lib/mecab/dic/debian"), with
// $(rcpath) as MeCab puts it: the rc's folder.
QString resourceValue(const QByteArray &rc, const char *key, const QString &rcFile)
{
    for (const QByteArray &raw : rc.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#'))
            continue;
        const qsizetype eq = line.indexOf('=');
        if (eq < 0 || line.first(eq).trimmed() != key)
            continue;
        QString value = QFile::decodeName(line.sliced(eq + 1).trimmed());
        return value.replace(u"$(rcpath)"_qs, QFileInfo(rcFile).absolutePath());
    }
    return QString();
}

// Why a dictionary file cannot be handed to MeCab, or nothing.
QString dictionaryFileProblem(const QString &path)
{
    const QFileInfo info(path);
    if (info.exists() && info.isFile())
        return QString();
    const QString cause = info.exists() ? QCoreApplication::translate("Japanese", "通常のファイルではありません")
                                        : QCoreApplication::translate("Japanese", "ありません");
    return QCoreApplication::translate("Japanese", "MeCab の辞書のファイル \"%1\" は開けません。%2").arg(path, cause);
}

} // namespace

MecabDictionary findMecabDictionary(const QString &dictionaryDir)
{
    MecabDictionary found;
    bool system = false;
    if (qEnvironmentVariableIsSet("MECABRC")) {
        found.rcFile = qEnvironmentVariable("MECABRC");
    } else if (const QString home = QDir::homePath() + u"/.mecabrc"_qs; QFileInfo::exists(home)) {
        found.rcFile = home;
    } else {
        found.rcFile = QString::fromLatin1(kSystemRc);
        system = true;
    }
    QByteArray rc;
    if (system && !QFileInfo::exists(found.rcFile)) {
        found.problem = missingMorphologyMessage();
        return found;
    }
    if (const QString problem = readResource(found.rcFile, rc); !problem.isEmpty()) {
        found.problem = problem;
        return found;
    }
    found.dictionaryDir = dictionaryDir.isEmpty() ? resourceValue(rc, "dicdir", found.rcFile) : dictionaryDir;
    if (!QFileInfo(found.dictionaryDir).isDir()) {
        // The system's rc names the folder the Debian package puts there.
        if (system && dictionaryDir.isEmpty())
            found.problem = missingMorphologyMessage();
        else
            found.problem = QCoreApplication::translate("Japanese", "MeCab の辞書のフォルダ \"%1\" がありません（\"%2\" が指すフォルダです）")
                                .arg(found.dictionaryDir, dictionaryDir.isEmpty() ? found.rcFile : u"-d"_qs);
        return found;
    }
    const QDir dir(found.dictionaryDir);
    QByteArray dicrc;
    if (const QString problem = readResource(dir.filePath(u"dicrc"_qs), dicrc); !problem.isEmpty()) {
        found.problem = problem;
        return found;
    }
    QStringList dictionaryFiles;
    for (const char *name : {"sys.dic", "matrix.bin", "char.bin", "unk.dic"})
        dictionaryFiles << dir.filePath(QString::fromLatin1(name));
    for (const QString &user : resourceValue(rc, "userdic", found.rcFile).split(u',', Qt::SkipEmptyParts))
        dictionaryFiles << user.trimmed();
    for (const QString &file : dictionaryFiles) {
        found.problem = dictionaryFileProblem(file);
        if (!found.problem.isEmpty())
            return found;
    }
    return found;
}

} // namespace pelimo
