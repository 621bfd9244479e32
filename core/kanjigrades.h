// The school grade and the readings of each kanji, from KANJIDIC (Debian's kanjidic, EUC-JP):
// its field G1–G6 names the grade of the grade list (学年別漢字配当表) that teaches the kanji.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace pelimo {

class KanjiGrades {
public:
    // Where the kanjidic package puts the file.
    static QString defaultPath();

    // Reads the file; a missing or unreadable one leaves the table unavailable.
    explicit KanjiGrades(const QString &path = defaultPath());

    bool isAvailable() const { return !m_grades.isEmpty(); }

    // 1 to 6 for a kanji of the grade list; 0 for any other character.
    int gradeOf(char32_t kanji) const { return m_grades.value(kanji, 0); }
    // Whether `c` is a kanji that the grade list teaches after `grade`, or does not teach.
    bool taughtAfter(char32_t c, int grade) const;

    // The kanji's on readings, in hiragana (がく), and its kun readings without their okurigana
    // (まな for まな.ぶ), as KANJIDIC lists them; name readings left out.
    struct Readings {
        QStringList on, kun;
    };
    Readings readingsOf(char32_t kanji) const { return m_readings.value(kanji); }

private:
    QHash<char32_t, int> m_grades;
    QHash<char32_t, Readings> m_readings;
};

// What the commands that need the grades say when KANJIDIC is not installed, in one line.
QString missingKanjiGradesMessage();

// True for a character of the CJK ideograph blocks (not 々 or 〆, which no grade teaches).
bool isKanji(char32_t c);

} // namespace pelimo
