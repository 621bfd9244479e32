// Finds installed font families for a face name stored by the program. Faces of another
// system ("ＭＳ 明朝", "ＭＳ ゴシック", "System") are replaced by an installed Japanese face of
// the same kind, and every face is backed by a Japanese face, so that a kanji never falls
// to a Latin face's fallback (which would pick a Chinese glyph or an empty box).
#pragma once

#include <QString>
#include <QStringList>

namespace pelimo {

enum class FaceKind { Mincho, Gothic };

FaceKind faceKind(const QString &face);

// The families to set on a QFont for this face, best first; never empty when any Japanese
// font is installed.
QStringList familiesForFace(const QString &face);

} // namespace pelimo
