// One run of the program: the working state the windows share and the settings store it is
// kept in between runs. The program's main makes one and hands it to the windows; a test makes
// its own.
#pragma once

#include "core/settings.h"
#include "core/shuffle.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace pelimo {

struct Session {
    // The settings kept in the file at settingsPath (settingsFilePath of core/settings.h);
    // sourceDateEpoch is the value of SOURCE_DATE_EPOCH that main read.
    explicit Session(const QString &settingsPath, const QByteArray &sourceDateEpoch = {})
        : SourceDateEpoch(sourceDateEpoch), settings(settingsPath) {}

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

    // The window's choices, as its radio buttons last set them.
    bool Shuffle = false;     // ﾗﾝﾀﾞﾑ指定: each preview a new order
    bool CrossLines = true;   // 十字点線: the dotted guide lines in writing boxes
    bool LargePrint = false;  // 大きい文字, kept in the settings store
    bool FrameLabels = false; // 枠の文字, kept in the settings store
    // The seed QuestionList was shuffled with, which `pelimo-sheet --shuffle --seed` takes to
    // make the same order; none while it is in file order.
    std::optional<std::uint32_t> Seed;
    // The number a key printed now carries: that of the sheet last printed, or shown.
    qint32 KeyNumber = 0;

    // The file loaded: all its questions, of which FileOrderList keeps the first 20, and what
    // its markup check found, each problem told in a line.
    qsizetype FileQuestionCount = 0;
    QStringList Problems;
    // The first of them on a sheet (the rest only say that a question is on none), or -1: what
    // a print asks about before the first sheet of the file.
    qsizetype FirstProblemOnSheet = -1;
    bool PrintAnyway = false;  // told to print the file all the same
    // Which encoding it was read in, where it reads both ways (told in the strip); else empty.
    QString EncodingNote;

    // The date a print to a file says it was made, as pelimo-sheet's PDF of the same sheet
    // says it (output/pdfdate.h): empty for the clock's.
    QByteArray SourceDateEpoch;

    // The run's one generator, seeded anew by the main window's FormCreate.
    RandomGenerator Random;

    // Where the faces and the message are kept between runs.
    SettingsStore settings;
};

} // namespace pelimo
