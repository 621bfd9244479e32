// One run of the program: the working state the windows share and the settings store it is
// kept in between runs. The program's main makes one and hands it to the windows; a test makes
// its own.
#pragma once

#include "core/settings.h"
#include "core/shuffle.h"

#include <QByteArray>
#include <QList>

namespace pelimo {

struct Session {
    // The settings kept in the file at settingsPath (settingsFilePath of core/settings.h).
    explicit Session(const QString &settingsPath) : settings(settingsPath) {}

    // All text is Shift_JIS bytes.
    QList<QByteArray> QuestionList;   // the questions in the order they are drawn
    QList<QByteArray> FileOrderList;  // the same lines in file order: the file's first 20
    qint32 QuestionCount = 0;         // 0 to 20: questions on a sheet
    qint32 PrintNumber = 0;           // drawn after "No."
    qint32 PreviewShown = 0;          // 1 once a preview has been drawn
    QByteArray QuestionFontName;
    QByteArray MessageFontName;
    QByteArray QuestionMessage;
    QByteArray ReadingMessage;        // the message of a reading test

    // The run's one generator, seeded anew by the main window's FormCreate.
    RandomGenerator Random;

    // Where the faces and the message are kept between runs.
    SettingsStore settings;
};

} // namespace pelimo
