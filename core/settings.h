// The three settings the program keeps between runs, in the per-user settings store
// (core/registry.h): values of the key HKEY_CURRENT_USER\Software\Mivo.
#pragma once

#include <QByteArray>
#include <QString>

#include "core/registry.h"

namespace pelimo {

// The names of the three settings: the face of the questions and the number, the face of the
// message, and the message.
inline constexpr char kQuestionFontSetting[] = "MivoUseFont";
inline constexpr char kMessageFontSetting[] = "MivoUseFont2";
inline constexpr char kQuestionMessageSetting[] = "QuestionMes";
// The message of a reading test; a store without it gives the program's reading default.
inline constexpr char kReadingMessageSetting[] = "ReadingMes";
// Large print in the window, "1" when chosen; a store without it reads as "0", today's layout.
inline constexpr char kLargePrintSetting[] = "LargePrint";
// 名前 and 点 printed in the frames, "1" when chosen; absent reads as "0", the frames empty.
inline constexpr char kFrameLabelsSetting[] = "FrameLabels";

// What ReadSetting gives for a setting that is absent. A stored "Erorr" reads as absent too.
inline const QByteArray kAbsentSetting("Erorr");

// The store's file: configHome/pelimo/registry.reg, where configHome is the value of
// XDG_CONFIG_HOME as the program's main read it (~/.config when that is empty or relative).
QString settingsFilePath(const QString &configHome);

// The stored Shift_JIS text of a value in a store already read, or kAbsentSetting: for reading
// several settings with one parse. Throws Failure with "'%s' のデータ型が不正です".
QByteArray settingIn(const registry::Document &doc, const QByteArray &name);

// The settings store of a run, on the file at `path` (settingsFilePath), keeping the document
// read or written last so that a write after a read of an unchanged file does not parse it
// again.
class SettingsStore {
public:
    explicit SettingsStore(const QString &path) : m_path(path) {}
    const QString &path() const { return m_path; }

    // The stored Shift_JIS text of the value `name`, or kAbsentSetting. Throws Failure with
    // "'%s' の取得に失敗しました" or "'%s' のデータ型が不正です", or when the store's file cannot
    // be read or parsed.
    QByteArray ReadSetting(const QByteArray &name);
    // Stores `value` as a string value `name`. Throws Failure "'%s' の設定に失敗しました" with the
    // cause in the same line, which names the folder, lock or file at fault (and the line of a
    // file that cannot be parsed); a failed write leaves the store as it was.
    void WriteSetting(const QByteArray &name, const QByteArray &value);
    // The underlying store, for reading several settings with one parse.
    registry::Store &registry() { return m_store; }

private:
    QString m_path;
    registry::Store m_store;
};

} // namespace pelimo
