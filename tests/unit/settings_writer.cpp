// Writes settings as another running copy of the program would.
//   settings_writer PREFIX COUNT   writes the values PREFIX0 .. PREFIX<COUNT-1>
//   settings_writer --die-locked   takes the store's lock and ends without giving it back
//   settings_writer --hold-lock MS takes the store's lock, says "locked" and keeps the lock MS
//                                  milliseconds while writing nothing
//   settings_writer --rewrite NAME LENGTH
//                                  writes NAME over and over, each time a value of LENGTH bytes
//                                  made from the round's number n (see rewriteValue), and
//                                  prints n on a line once that write has returned; runs
//                                  until it is killed
//   settings_writer --file-size-limit BYTES NAME LENGTH
//                                  writes one value of LENGTH bytes while no file of the
//                                  process may grow past BYTES, as on a full disk
#include "core/failure.h"
#include "core/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

using namespace pelimo;

// The value the writer stores under `name`: Japanese text with a trail byte 0x5C in it.
QByteArray writerValue(const QByteArray &name)
{
    return name + "\x83\x5C\x95\x5C";
}

// "<n>:" and ":<n>" around filler, LENGTH bytes in all: a value cut short shows.
QByteArray rewriteValue(int n, int length)
{
    const QByteArray head = QByteArray::number(n) + ':';
    const QByteArray tail = ':' + QByteArray::number(n);
    return head + QByteArray(std::max<qsizetype>(0, length - head.size() - tail.size()), 'v') + tail;
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Read once, as the programs' mains read it.
    const QString settingsPath = settingsFilePath(qEnvironmentVariable("XDG_CONFIG_HOME"));
    if (args.size() == 2 && args[1] == u"--die-locked") {
        QDir().mkpath(QFileInfo(settingsPath).absolutePath());
        QLockFile lock(settingsPath + QStringLiteral(".lock"));
        if (!lock.lock())
            return 2;
        std::_Exit(0);
    }
    if (args.size() == 3 && args[1] == u"--hold-lock") {
        QDir().mkpath(QFileInfo(settingsPath).absolutePath());
        QLockFile lock(settingsPath + QStringLiteral(".lock"));
        if (!lock.lock())
            return 2;
        std::printf("locked\n");
        std::fflush(stdout);
        QThread::msleep(args[2].toULong());
        // Still ours: nobody took it over meanwhile.
        return lock.isLocked() && QFile::exists(settingsPath + QStringLiteral(".lock")) ? 0 : 3;
    }
    // One store for the run, as a running copy's session has.
    SettingsStore store(settingsPath);
    try {
        if (args.size() == 4 && args[1] == u"--rewrite") {
            const QByteArray name = args[2].toLatin1();
            const int length = args[3].toInt();
            for (int n = 0;; ++n) {
                store.WriteSetting(name, rewriteValue(n, length));
                std::printf("%d\n", n);
                std::fflush(stdout);
            }
        }
        if (args.size() == 5 && args[1] == u"--file-size-limit") {
            // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlim_t limit = args[2].toULongLong();
            const rlimit rl{limit, limit};
            if (setrlimit(RLIMIT_FSIZE, &rl) != 0)
                return 2;
            store.WriteSetting(args[3].toLatin1(), QByteArray(args[4].toInt(), 'v'));
            return 0;
        }
        if (args.size() != 3)
            return 2;
        const QByteArray prefix = args[1].toLatin1();
        const int count = args[2].toInt();
        for (int i = 0; i < count; ++i) {
            const QByteArray name = prefix + QByteArray::number(i);
            store.WriteSetting(name, writerValue(name));
        }
    } catch (const Failure &f) {
        // Named, so that the tests tell it from what a library may print beside it.
        std::fprintf(stderr, "settings_writer: %s\n", qPrintable(f.message()));
        return 1;
    }
    return 0;
}
