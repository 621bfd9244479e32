#include "core/fontmap.h"

#include <QFontDatabase>
#include <QHash>

namespace pelimo {

namespace {

// Each face by its names: fontconfig gives Qt a family under the name of the user's language
// where the font has one, so in a Japanese locale IPAMincho is known only as IPA明朝.
using FaceNames = QList<QStringList>;

const FaceNames &japaneseFamilies(FaceKind kind)
{
    static const FaceNames mincho = {{u"IPAMincho"_qs, u"IPA明朝"_qs}, {u"IPAexMincho"_qs, u"IPAex明朝"_qs},
                                     {u"Noto Serif CJK JP"_qs}};
    static const FaceNames gothic = {{u"IPAGothic"_qs, u"IPAゴシック"_qs}, {u"IPAexGothic"_qs, u"IPAexゴシック"_qs},
                                     {u"Noto Sans CJK JP"_qs}};
    return kind == FaceKind::Mincho ? mincho : gothic;
}

// The installed faces of a kind, each under the first of its names the font database knows.
void addInstalled(QStringList &result, FaceKind kind)
{
    for (const QStringList &names : japaneseFamilies(kind)) {
        for (const QString &name : names) {
            if (QFontDatabase::hasFamily(name)) {
                result << name;
                break;
            }
        }
    }
}

// Klee One under its English and its Japanese name.
const QStringList kTextbookNames = {u"Klee One"_qs, u"クレー One"_qs};

bool namesTextbookFace(const QString &face)
{
    return face.contains(u"教科書"_qs) || face.contains(u"kyokasho"_qs, Qt::CaseInsensitive);
}

QStringList installedJapaneseFamilies(FaceKind kind)
{
    QStringList result;
    addInstalled(result, kind);
    // The other kind still beats a Latin face for a kanji.
    addInstalled(result, kind == FaceKind::Mincho ? FaceKind::Gothic : FaceKind::Mincho);
    return result;
}

} // namespace

QString installedTextbookFamily()
{
    for (const QString &name : kTextbookNames) {
        if (QFontDatabase::hasFamily(name))
            return name;
    }
    return QString();
}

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
    if (namesTextbookFace(face)) {
        if (const QString textbook = installedTextbookFamily(); !textbook.isEmpty())
            families.prepend(textbook);
    }
    if (!face.isEmpty() && QFontDatabase::hasFamily(face)) {
        families.removeAll(face);
        families.prepend(face);
    }
    // Faces are few; a stream of names that are none (typed, or from a fuzzer) is not kept.
    if (cache.size() >= 256)
        cache.clear();
    cache.insert(face, families);
    return families;
}

} // namespace pelimo
