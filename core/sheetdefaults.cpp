/*
 * Builds the values a sheet starts from by laying the stored settings over the built-in defaults.
 * The store's file is parsed once, each setting is looked up in that one document, and the
 * document then goes back to the store for its next write.
 */
#include "core/sheetdefaults.h"

#include "core/failure.h"
#include "core/registry.h"
#include "core/settings.h"

#include <QCoreApplication>
#include <QtGlobal>

namespace pelimo {

SheetDefaults programDefaults()
{
    // Four texts in the order of the struct's fields; the two flags after them keep their
    // initialisers, false.
    return {QByteArray("\x82\x6C\x82\x72\x20\x96\xBE\x92\xA9"),
            QByteArray("\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E"),
            QByteArray("\x81\x9F\x82\xA9\x82\xF1\x8E\x9A\x82\xF0\x81\x40\x8F\x91\x82\xAB\x82\xDC\x82\xB5\x82\xE5\x82\xA4\x81\x42"),
            // ◆よみがなを　書きましょう。
            QByteArray("\x81\x9F\x82\xE6\x82\xDD\x82\xAA\x82\xC8\x82\xF0\x81\x40\x8F\x91\x82\xAB\x82\xDC\x82\xB5\x82\xE5\x82\xA4\x81\x42")};
}

SheetDefaults loadSheetDefaults(SettingsStore &store, const std::function<void(const QString &message)> &report)
{
    // An empty std::function throws when called, so it is tested first.
    auto tell = [&](const QString &message) {
        if (report)
            report(message);
        else
            qWarning("%s", qPrintable(message));
    };
    const SheetDefaults defaults = programDefaults();
    // The file is read and parsed once; a file that cannot be is told of once, not once for
    // each setting.
    registry::Document doc;
    try {
        doc = store.registry().read(store.path());
    } catch (const Failure &f) {
        tell(QCoreApplication::translate("Japanese", "設定を読めないため、既定の設定で始めます。") + f.message());
        return defaults;
    }
    // Catches inside the lookup, so one setting of the wrong type costs only its own default and
    // the later ones are still read.
    auto settingOr = [&](const char *name, const QByteArray &fallback) {
        try {
            const QByteArray stored = settingIn(doc, name);
            return stored == kAbsentSetting ? fallback : stored;
        } catch (const Failure &f) {
            tell(f.message());
            return fallback;
        }
    };
    SheetDefaults result;
    result.questionFontName = settingOr(kQuestionFontSetting, defaults.questionFontName);
    result.messageFontName = settingOr(kMessageFontSetting, defaults.messageFontName);
    result.questionMessage = settingOr(kQuestionMessageSetting, defaults.questionMessage);
    result.readingMessage = settingOr(kReadingMessageSetting, defaults.readingMessage);
    // Just the exact text "1" turns a flag on: "0", "01" or "true" all give false.
    result.largePrint = settingOr(kLargePrintSetting, QByteArray("0")) == "1";
    result.frameLabels = settingOr(kFrameLabelsSetting, QByteArray("0")) == "1";
    // Comes after the last settingOr, which reads doc by reference: the move leaves doc
    // unspecified.
    store.registry().keepForUpdate(std::move(doc));
    return result;
}

} // namespace pelimo
