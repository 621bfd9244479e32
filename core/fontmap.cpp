#include "core/fontmap.h"

#include <QFontDatabase>
#include <QHash>

namespace pelimo {

namespace {

const QStringList &japaneseFamilies(FaceKind kind)
{
    static const QStringList mincho = {u"IPAMincho"_qs, u"IPAexMincho"_qs, u"Noto Serif CJK JP"_qs};
    static const QStringList gothic = {u"IPAGothic"_qs, u"IPAexGothic"_qs, u"Noto Sans CJK JP"_qs};
    return kind == FaceKind::Mincho ? mincho : gothic;
}

QStringList installedJapaneseFamilies(FaceKind kind)
{
    QStringList result;
    for (const QString &family : japaneseFamilies(kind)) {
        if (QFontDatabase::hasFamily(family))
            result << family;
    }
    // The other kind still beats a Latin face for a kanji.
    for (const QString &family : japaneseFamilies(kind == FaceKind::Mincho ? FaceKind::Gothic : FaceKind::Mincho)) {
        if (QFontDatabase::hasFamily(family))
            result << family;
    }
    return result;
}

} // namespace

FaceKind faceKind(const QString &face)
{
    static const QStringList minchoMarks = {u"明朝"_qs, u"mincho"_qs, u"serif"_qs, u"ming"_qs, u"song"_qs};
    for (const QString &mark : minchoMarks) {
        if (face.contains(mark, Qt::CaseInsensitive) && !face.contains(u"sans"_qs, Qt::CaseInsensitive))
            return FaceKind::Mincho;
    }
    return FaceKind::Gothic;
}

QStringList familiesForFace(const QString &face)
{
    static QHash<QString, QStringList> cache;
    auto it = cache.constFind(face);
    if (it != cache.constEnd())
        return *it;

    QStringList families = installedJapaneseFamilies(faceKind(face));
    if (!face.isEmpty() && QFontDatabase::hasFamily(face)) {
        families.removeAll(face);
        families.prepend(face);
    }
    cache.insert(face, families);
    return families;
}

} // namespace pelimo
