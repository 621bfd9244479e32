// A word's reading split among the boxes it spans, by the readings of its kanji: 天気 てんき
// written 「：天」「：気」 gives てん and き, sound changes included (学校 がっ + こう).
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace pelimo {

class KanjiGrades;

// The reading of each of `parts` (the word's characters, box by box, with any kana between
// the boxes a part of its own) that together make `reading`, each kanji read by one of its
// readings in KANJIDIC, kana as they are; nothing when no split fits.
std::optional<QStringList> splitReading(const KanjiGrades &kanji, const QString &reading, const QStringList &parts);

} // namespace pelimo
