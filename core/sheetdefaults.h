// The message and the two faces a sheet is drawn with when nothing else is said. The names
// of the settings they are kept in are in core/settings.h.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace pelimo {

class SettingsStore;

struct SheetDefaults {
    QByteArray questionFontName;
    QByteArray messageFontName;
    QByteArray questionMessage;
    QByteArray readingMessage;  // the message of a reading test
    bool largePrint = false;  // the window's 大きい文字
    bool frameLabels = false;  // the window's 枠の文字
};

// The program's own defaults: "ＭＳ 明朝", "ＭＳ ゴシック", "◆かん字を　書きましょう。" and,
// for a reading test, "◆よみがなを　書きましょう。".
SheetDefaults programDefaults();

// What the program starts from: each stored setting, or its default when it is absent or
// cannot be read. A store file that cannot be read or parsed is told of once, naming the file and
// line; a setting that cannot be read is told of by itself. Messages go to `report`, by default
// a warning on the console, so that a broken store does not go unnoticed.
// The store keeps what it parsed for its next write.
SheetDefaults loadSheetDefaults(SettingsStore &store, const std::function<void(const QString &message)> &report = {});

} // namespace pelimo
