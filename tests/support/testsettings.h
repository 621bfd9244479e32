// The settings as a test's environment names them: each test sets XDG_CONFIG_HOME to a folder of
// its own, and reads it here as the programs' mains read it, at every call, since a test changes
// it between its cases.
#pragma once

#include "core/settings.h"

#include <QByteArray>
#include <QString>

namespace pelimo::test {

inline QString settingsFilePath()
{
    return pelimo::settingsFilePath(qEnvironmentVariable("XDG_CONFIG_HOME"));
}

// A store of its own for each call: nothing is kept from an earlier one.
inline QByteArray ReadSetting(const QByteArray &name)
{
    return SettingsStore(settingsFilePath()).ReadSetting(name);
}

inline void WriteSetting(const QByteArray &name, const QByteArray &value)
{
    SettingsStore(settingsFilePath()).WriteSetting(name, value);
}

} // namespace pelimo::test
