#include "sheet/boxsplit.h"

#include "core/kanjigrades.h"
#include "core/morphology.h"

#include <vector>

namespace pelimo {

namespace {

// A kanji's readings as they sound in a word: as listed, with the first sound voiced
// (か → が, は → ば, ぱ), or the last one doubled (がく → がっ).
QStringList soundsOf(const KanjiGrades &kanji, char32_t c)
{
    const KanjiGrades::Readings readings = kanji.readingsOf(c);
    QStringList sounds;
    sounds.reserve(4 * (readings.on.size() + readings.kun.size()));
    auto add = [&](const QString &s) {
        if (!s.isEmpty() && !sounds.contains(s))
            sounds.append(s);
    };
    auto addWithDoubled = [&](const QString &s) {
        add(s);
        if (s.size() > 1 && QStringView(u"つちくき").contains(s.back()))
            add(s.chopped(1) + u'っ');
    };
    for (const QStringList *list : {&readings.on, &readings.kun}) {
        for (const QString &r : *list) {
            if (r.isEmpty())
                continue;
            addWithDoubled(r);
            const char16_t first = r[0].unicode();
            const bool voicable = (first >= u'か' && first <= u'ぢ') || (first >= u'つ' && first <= u'ど');
            QString v = r;
            if (voicable && (first - (first < u'っ' ? u'か' : u'つ')) % 2 == 0) {
                v[0] = QChar(first + 1);
                addWithDoubled(v);
            } else if (first >= u'は' && first <= u'ほ' && (first - u'は') % 3 == 0) {
                v[0] = QChar(first + 1);
                addWithDoubled(v);
                v[0] = QChar(first + 2);
                addWithDoubled(v);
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
            const char16_t unit = char16_t(c);
            if (c < 0x10000 && isKana(QStringView(&unit, 1)))
                sounds.append({toHiragana(QStringView(&unit, 1))});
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
    // A word is a few characters; a box of hundreds is not split.
    const qsizetype count = sounds.size(), length = reading.size();
    if (count == 0 || count > 64 || count > length)
        return std::nullopt;
    QStringList chosen(count);
    std::vector<bool> failed(size_t((count + 1) * (length + 1)), false);
    auto fit = [&](auto &self, qsizetype i, qsizetype at) -> bool {
        if (i == count)
            return at == length;
        if (failed[size_t(i * (length + 1) + at)])
            return false;
        for (const QString &s : sounds[i]) {
            if (QStringView(reading).sliced(at).startsWith(s)) {
                chosen[i] = s;
                if (self(self, i + 1, at + s.size()))
                    return true;
            }
        }
        failed[size_t(i * (length + 1) + at)] = true;
        return false;
    };
    if (!fit(fit, 0, 0))
        return std::nullopt;
    QStringList split(parts.size());
    for (qsizetype i = 0; i < chosen.size(); ++i)
        split[partOf[i]] += chosen[i];
    return split;
}

} // namespace pelimo
