/*
 * Returns paths fixed at compile time by macros, which must expand to string literals.
 */
#include "tests/support/testpaths.h"

namespace testpaths {

QString sourceDir()
{
    return QStringLiteral(PELIMO_SOURCE_DIR);
}

QString binaryDir()
{
    return QStringLiteral(PELIMO_BINARY_DIR);
}

QString settingsWriter()
{
    return QStringLiteral(PELIMO_SETTINGS_WRITER);
}

} // namespace testpaths
