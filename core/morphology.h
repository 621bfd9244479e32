// Words and their readings in context, from MeCab and its IPA dictionary (Debian's
// mecab-ipadic-utf8): a sentence is split into words, each with the reading the dictionary
// gives it in that sentence. The dictionary is mapped, not read, so a first analysis is quick.
#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

#include <memory>
#include <optional>
#include <utility>

namespace pelimo {

struct Morpheme {
    qsizetype start = 0;   // in UTF-8 bytes of the analysed sentence
    qsizetype length = 0;  // in UTF-8 bytes
    QString surface;       // the word as it stands in the sentence
    QString reading;       // in hiragana; empty where the dictionary has none (unknown words)
    QString partOfSpeech;  // the dictionary's first feature: 名詞, 動詞, 助詞, …
    QString subdivision;   // its second: サ変接続 (料理, 弁護), 接尾, 固有名詞, …
    bool otherReadings = false;  // the dictionary reads the same characters otherwise too
                                 // (今日 きょう and こんにち)
    QString commonReading;  // where the word was taken as a person's name and the dictionary has
                            // the same characters as a common word too, that word's reading
                            // (木綿 もめん beside the name こわた)
    // The dictionary's other readings of the same characters, each with its part of speech, no
    // names, the likelier first (焼 the prefix しょう: 名詞 やき).
    QList<std::pair<QString, QString>> readings;
};

// One analyser: a caller that fills many lines keeps it and asks it line after line.
class Morphology {
public:
    // The dictionary is found the way the mecab command finds it (MECABRC, ~/.mecabrc,
    // /etc/mecabrc), or in `dictionaryDir` when one is given.
    explicit Morphology(const QString &dictionaryDir = QString());
    ~Morphology();
    Morphology(const Morphology &) = delete;
    Morphology &operator=(const Morphology &) = delete;

    // False when no UTF-8 dictionary could be loaded: then analyze finds nothing.
    bool isAvailable() const;
    // Why not, in one line naming the file or folder and what is wrong with it (or which
    // Debian package is missing); empty when available.
    QString problem() const;

    // The words of a UTF-8 sentence, in order; spaces belong to no word. Each of
    // `boundaries` (byte offsets) is made the edge of a word, where a word of the dictionary
    // would run across it. With `oneWord` (a span of bytes) the span is made one word: a word
    // of the dictionary where it has one, else an unknown word (without a reading).
    QList<Morpheme> analyze(QByteArrayView utf8Sentence, const QList<qsizetype> &boundaries = {},
                            std::optional<std::pair<qsizetype, qsizetype>> oneWord = std::nullopt);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// What the commands that need the dictionary say when it is not installed, in one line.
QString missingMorphologyMessage();

// Katakana turned into hiragana (ア → あ, ッ → っ); ー, ヴ, ヵ, ヶ, which Shift_JIS has as
// katakana only, and every other character stay as they are.
QString toHiragana(QStringView text);

// True when every character is hiragana, katakana or ー.
bool isKana(QStringView text);

} // namespace pelimo
