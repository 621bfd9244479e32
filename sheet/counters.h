// Numbers with counters read with their sound changes (一本 いっぽん, 二日 ふつか, 四時 よじ), from
// the table of counters in counters.tsv: the dictionary reads each piece on its own.
#pragma once

#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace pelimo {

struct CountedReading {
    qsizetype start = 0, numberEnd = 0, end = 0;  // UTF-8 bytes: the number, then the counter
    QString reading;                              // the whole, いっぽん
    qsizetype numberLength = -1;  // kana of `reading` that are the number's (いっ); -1 when the
                                  // reading does not split (ふつか)
    bool doubtful = false;        // another reading is in use too (いちにち beside ついたち)
};

class CounterTable {
public:
    // The table built into the program.
    CounterTable();
    // A table in the format of counters.tsv, for tests.
    explicit CounterTable(const QString &text);

    // Every number followed by a counter of the table in a UTF-8 sentence, in order; a number
    // followed by a kanji that is no counter of the table is given with an empty reading.
    QList<CountedReading> find(QByteArrayView utf8) const;

    // The reading of `number` (1 to 99,999,999; 0 stands for 何) with `counter`, if the table reads it.
    std::optional<CountedReading> read(qint64 number, const QString &counter) const;

private:
    struct Row {
        QString base;                // *
        QHash<qint64, QString> tail;  // by the number's last part: 1-9, 10, 100, 1000, 10000
        QHash<qint64, QString> whole;  // by the number; 0 for 何
    };
    QHash<QString, Row> m_rows;
    qsizetype m_longest = 0;  // in characters
};

// The reading of a number on its own (三百 さんびゃく); empty outside 1 to 99,999,999.
QString numberReading(qint64 number);

} // namespace pelimo
