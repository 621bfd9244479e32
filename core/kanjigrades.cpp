/*
 * Reads the kanji dictionary once, in the constructor, into two hashes keyed by code point: grades
 * 1 to 6, and on and kun readings. A file that cannot be read or decoded throws nothing but leaves
 * both empty, which shows as isAvailable() being false. Grade fields outside G1 to G6 are not
 * stored, so such kanji have grade 0, and taughtAfter relies on that.
 */
#include "core/kanjigrades.h"

#include "core/files.h"
#include "core/morphology.h"

#include <QCoreApplication>
#include <QStringDecoder>

namespace pelimo {

QString KanjiGrades::defaultPath()
{
    return QStringLiteral("/usr/share/edict/kanjidic");
}

KanjiGrades::KanjiGrades(const QString &path)
{
    QByteArray bytes;
    try {
        bytes = files::readWholeFile(path);
    } catch (const files::ReadError &) {
        return;
    }
    // Qt decodes EUC-JP only where it is built with ICU; elsewhere the decoder is invalid and the
    // table stays empty.
    QStringDecoder decoder("EUC-JP");
    if (!decoder.isValid())
        return;
    const QString text = decoder.decode(bytes);
    // One kanji a line: the kanji, its JIS code, then fields such as "G2" among others.
    for (QStringView line : QStringView(text).split(u'\n')) {
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const char32_t kanji = line.first(line.front().isHighSurrogate() && line.size() > 1 ? 2 : 1).toUcs4().value(0);
        Readings readings;
        for (QStringView field : line.split(u' ')) {
            if (field.size() == 2 && field[0] == u'G' && field[1] >= u'1' && field[1] <= u'6')
                m_grades.insert(kanji, field[1].unicode() - u'0');
            // Name readings follow T1 or T2, the meanings a brace.
            if (field.startsWith(u'{') || field == u"T1" || field == u"T2")
                break;
            // Two spaces in a row make an empty field, which has no front(); 0 falls in neither
            // kana range.
            const char16_t first = field.isEmpty() ? 0 : field.front().unicode();
            if (first >= 0x30A1 && first <= 0x30FA) {
                readings.on.append(toHiragana(field.toString().remove(u'-')));
            } else if ((first >= 0x3041 && first <= 0x3096) || first == u'-') {
                // まな.ぶ and まな.び both give まな, kept once.
                const QString kun = field.toString().remove(u'-').section(u'.', 0, 0);
                if (!kun.isEmpty() && !readings.kun.contains(kun))
                    readings.kun.append(kun);
            }
        }
        if (!readings.on.isEmpty() || !readings.kun.isEmpty())
            m_readings.insert(kanji, readings);
    }
}

QString missingKanjiGradesMessage()
{
    return QCoreApplication::translate("Japanese", "漢字の学年を調べるには KANJIDIC がいります: Debian のパッケージ kanjidic "
                          "を入れてください（sudo apt install kanjidic）");
}

bool isKanji(char32_t c)
{
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0xF900 && c <= 0xFAFF)
           || (c >= 0x20000 && c <= 0x3FFFF);
}

bool KanjiGrades::taughtAfter(char32_t c, int grade) const
{
    // A grade 4 kanji is after 3 but not after 4. With an empty table every kanji counts as
    // untaught, so isAvailable() matters first.
    const int g = gradeOf(c);
    return isKanji(c) && (g == 0 || g > grade);
}

} // namespace pelimo
