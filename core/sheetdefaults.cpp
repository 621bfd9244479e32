#include "core/sheetdefaults.h"

#include "core/failure.h"
#include "core/settings.h"

#include <QtGlobal>

namespace pelimo {

SheetDefaults programDefaults()
{
    return {QByteArray("\x82\x6C\x82\x72\x20\x96\xBE\x92\xA9"),
            QByteArray("\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E"),
            QByteArray("\x81\x9F\x82\xA9\x82\xF1\x8E\x9A\x82\xF0\x81\x40\x8F\x91\x82\xAB\x82\xDC\x82\xB5\x82\xE5\x82\xA4\x81\x42")};
}

namespace {

// The stored setting, or `fallback` when it is absent or cannot be read; a failed read is
// told on the console so that a broken store does not go unnoticed.
QByteArray settingOr(const char *name, const QByteArray &fallback)
{
    try {
        const QByteArray stored = ReadSetting(name);
        return stored == kAbsentSetting ? fallback : stored;
    } catch (const Failure &f) {
        qWarning("%s", qPrintable(f.message()));
        return fallback;
    }
}

} // namespace

SheetDefaults loadSheetDefaults()
{
    const SheetDefaults defaults = programDefaults();
    SheetDefaults result;
    result.questionFontName = settingOr("MivoUseFont", defaults.questionFontName);
    result.messageFontName = settingOr("MivoUseFont2", defaults.messageFontName);
    result.questionMessage = settingOr("QuestionMes", defaults.questionMessage);
    return result;
}

} // namespace pelimo
