#include "sheet/boxsplit.h"

#include "core/kanjigrades.h"
#include "core/morphology.h"

#include <QSet>

#include <functional>

namespace pelimo {

namespace {

// A kanji's readings as they sound in a word: as listed, with the first sound voiced
// (か → が, は → ば, ぱ), or the last one doubled (がく → がっ).
QStringList soundsOf(const KanjiGrades &kanji, char32_t c)
{
    const KanjiGrades::Readings readings = kanji.readingsOf(c);
    QStringList sounds;
    auto add = [&](const QString &s) {
        if (!s.isEmpty() && !sounds.contains(s))
            sounds.append(s);
    };
    for (const QStringList *list : {&readings.on, &readings.kun}) {
        for (const QString &r : *list) {
            add(r);
            QStringList voiced{r};
            const char16_t first = r[0].unicode();
            const bool voicable = (first >= u'か' && first <= u'ぢ') || (first >= u'つ' && first <= u'ど');
            if (voicable && (first - (first < u'っ' ? u'か' : u'つ')) % 2 == 0)
                voiced << QChar(first + 1) + r.mid(1);
            else if (first >= u'は' && first <= u'ほ' && (first - u'は') % 3 == 0)
                voiced << QChar(first + 1) + r.mid(1) << QChar(first + 2) + r.mid(1);
            for (const QString &v : voiced) {
                add(v);
                if (v.size() > 1 && QStringView(u"つちくき").contains(v.back()))
                    add(v.chopped(1) + u'っ');
            }
        }
    }
    return sounds;
}

} // namespace

std::optional<QStringList> splitReading(const KanjiGrades &kanji, const QString &reading, const QStringList &parts)
{
    // Every character with the ways it can sound, in order, and the part it belongs to.
    QList<QStringList> sounds;
    QList<qsizetype> partOf;
    for (qsizetype p = 0; p < parts.size(); ++p) {
        for (const char32_t c : parts[p].toUcs4()) {
            const QString ch = QString::fromUcs4(&c, 1);
            if (isKana(ch))
                sounds.append({toHiragana(ch)});
            else if (c == U'々' && !sounds.isEmpty())
                sounds.append(sounds.back());
            else if (isKanji(c))
                sounds.append(soundsOf(kanji, c));
            else
                return std::nullopt;
            partOf.append(p);
        }
    }
    // Depth first over the characters; the first fit is taken, plain sounds before changed ones.
    // What failed once fails again: each character and place in the reading is tried once.
    QStringList chosen(sounds.size());
    QSet<std::pair<qsizetype, qsizetype>> failed;
    std::function<bool(qsizetype, qsizetype)> fit = [&](qsizetype i, qsizetype at) {
        if (i == sounds.size())
            return at == reading.size();
        if (failed.contains({i, at}))
            return false;
        for (const QString &s : sounds[i]) {
            if (QStringView(reading).sliced(at).startsWith(s)) {
                chosen[i] = s;
                if (fit(i + 1, at + s.size()))
                    return true;
            }
        }
        failed.insert({i, at});
        return false;
    };
    // A word is a few characters; a box of hundreds is not split.
    if (sounds.isEmpty() || sounds.size() > 64 || !fit(0, 0))
        return std::nullopt;
    QStringList split(parts.size());
    for (qsizetype i = 0; i < chosen.size(); ++i)
        split[partOf[i]] += chosen[i];
    return split;
}

} // namespace pelimo
