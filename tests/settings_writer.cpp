// Writes settings as another running copy of the program would.
//   settings_writer PREFIX COUNT   writes the values PREFIX0 .. PREFIX<COUNT-1>
//   settings_writer --die-locked   takes the store's lock and ends without giving it back
#include "app/settings.h"
#include "platform/failure.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>

#include <cstdio>
#include <cstdlib>

using namespace pelimo;

// The value the writer stores under `name`: Japanese text with a trail byte 0x5C in it.
QByteArray writerValue(const QByteArray &name)
{
    return name + "\x83\x5C\x95\x5C";
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 2 && args[1] == u"--die-locked") {
        QDir().mkpath(QFileInfo(settingsFilePath()).absolutePath());
        QLockFile lock(settingsFilePath() + QStringLiteral(".lock"));
        if (!lock.lock())
            return 2;
        std::_Exit(0);
    }
    if (args.size() != 3)
        return 2;
    const QByteArray prefix = args[1].toLatin1();
    const int count = args[2].toInt();
    try {
        for (int i = 0; i < count; ++i) {
            const QByteArray name = prefix + QByteArray::number(i);
            WriteSetting(name, writerValue(name));
        }
    } catch (const Failure &f) {
        std::fprintf(stderr, "%s\n", qPrintable(f.message()));
        return 1;
    }
    return 0;
}
