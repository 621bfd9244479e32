// Finds installed font families for a face name stored by the program. Faces of another
// system ("ＭＳ 明朝", "ＭＳ ゴシック", "System") are replaced by an installed Japanese face of
// the same kind, and every face is backed by a Japanese face, so that a kanji never falls
// to a Latin face's fallback (which would pick a Chinese glyph or an empty box). The textbook
// faces that schools name ("UD デジタル 教科書体 N-R", "HG教科書体") are drawn in Klee One, a free
// face of the shapes taught in class, where it is installed (Debian's fonts-klee).
#pragma once

#include <QString>
#include <QStringList>

namespace pelimo {

enum class FaceKind { Mincho, Gothic };

FaceKind faceKind(const QString &face);

// The families to set on a QFont for this face, best first; never empty when any Japanese
// font is installed.
QStringList familiesForFace(const QString &face);

// The installed textbook face under the name the font database knows it by, or nothing.
QString installedTextbookFamily();

} // namespace pelimo
