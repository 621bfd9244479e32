/*
 * Reads and writes single named settings as strings under one fixed registry key in a per-user
 * file. A read parses the file, picks the value out through settingIn and hands the document back
 * to the store, so a following write can skip parsing an unchanged file. Failures from the store
 * are rethrown with the setting's name in front.
 */
#include "core/settings.h"

#include "core/failure.h"
#include "core/registry.h"
#include "core/sjis.h"

#include <QCoreApplication>
#include <QDir>

namespace pelimo {

namespace {

const QByteArray kMivoKey("HKEY_CURRENT_USER\\Software\\Mivo");

QString nameText(const QByteArray &name) { return sjis::toUnicode(name); }

} // namespace

QString settingsFilePath(const QString &configHome)
{
    // A relative or empty XDG_CONFIG_HOME is to be ignored.
    QString base = configHome;
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    // cleanPath drops a doubled slash: "/x/" gives "/x/pelimo/registry.reg".
    return QDir::cleanPath(base + QStringLiteral("/pelimo/registry.reg"));
}

QByteArray SettingsStore::ReadSetting(const QByteArray &name)
{
    registry::Document doc;
    try {
        doc = m_store.read(m_path);
    } catch (const Failure &f) {
        throw Failure(QStringLiteral("'%1' の取得に失敗しました。%2").arg(nameText(name), f.message()));
    }
    const QByteArray value = settingIn(doc, name);
    // Reached only when settingIn did not throw; value holds its own bytes, so doc can be moved
    // away.
    m_store.keepForUpdate(std::move(doc));
    return value;
}

QByteArray settingIn(const registry::Document &doc, const QByteArray &name)
{
    const std::optional<registry::Value> value = doc.value(kMivoKey, name);
    if (!value)
        return kAbsentSetting;
    // Tested before the type, so a value without data reads as empty whatever its type.
    if (value->data.isEmpty())
        return QByteArray();
    if (value->type != registry::kSz && value->type != registry::kExpandSz)
        throw Failure(QCoreApplication::translate("Japanese", "'%1' のデータ型が不正です").arg(nameText(name)));
    // An expandable string is taken as stored; nothing in it is expanded.
    const qsizetype nul = value->data.indexOf('\0');
    // Cuts at the first NUL: "abc" plus its NUL gives index 3, hence "abc".
    return nul < 0 ? value->data : value->data.left(nul);
}

void SettingsStore::WriteSetting(const QByteArray &name, const QByteArray &value)
{
    const QString setFailed = QStringLiteral("'%1' の設定に失敗しました。").arg(nameText(name));
    try {
        m_store.update(m_path, [&](registry::Document &doc) {
            doc.setValue(kMivoKey, name, registry::stringValue(value));
        });
    } catch (const registry::UpdateError &e) {
        // The cause names the folder, lock or file at fault and why.
        throw Failure(setFailed + e.cause);
    } catch (const Failure &f) {
        throw Failure(setFailed + f.message());
    }
}

} // namespace pelimo
