// The message and the two faces a sheet is drawn with when nothing else is said.
#pragma once

#include <QByteArray>

namespace pelimo {

struct SheetDefaults {
    QByteArray questionFontName;
    QByteArray messageFontName;
    QByteArray questionMessage;
};

// The program's own defaults: "ＭＳ 明朝", "ＭＳ ゴシック", "◆かん字を　書きましょう。".
SheetDefaults programDefaults();

// What the sheet command starts from.
SheetDefaults loadSheetDefaults();

} // namespace pelimo
