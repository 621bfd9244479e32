#include "sheet/readings.h"

#include "core/files.h"
#include "core/kanjigrades.h"
#include "core/morphology.h"
#include "core/questionfile.h"
#include "sheet/boxsplit.h"
#include "sheet/counters.h"
#include "sheet/markup.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace pelimo {

namespace {

// The hiragana of the part of a word outside a box, when it is kana; empty otherwise.
std::optional<QString> kanaOf(QByteArrayView utf8)
{
    const QString text = QString::fromUtf8(utf8);
    if (!isKana(text))
        return std::nullopt;
    return toHiragana(text);
}

// The reading of the bytes [start, end) of the analysed sentence: the readings of the words
// it covers, less the kana of a word that lie outside it (登る's る, お茶's お).
std::optional<QString> readingOfSpan(const QList<Morpheme> &words, QByteArrayView sentence, qsizetype start, qsizetype end)
{
    QString reading;
    for (const Morpheme &word : words) {
        const qsizetype wordEnd = word.start + word.length;
        if (wordEnd <= start || word.start >= end)
            continue;
        QString part = word.reading;
        if (part.isEmpty()) {
            if (!isKana(word.surface))
                return std::nullopt;
            part = toHiragana(word.surface);
        }
        if (word.start < start) {
            const std::optional<QString> head = kanaOf(sentence.sliced(word.start, start - word.start));
            if (!head || !part.startsWith(*head))
                return std::nullopt;
            part.remove(0, head->size());
        }
        if (wordEnd > end) {
            const std::optional<QString> tail = kanaOf(sentence.sliced(end, wordEnd - end));
            if (!tail || !part.endsWith(*tail))
                return std::nullopt;
            part.chop(tail->size());
        }
        // A symbol's "reading" is the symbol itself: no reading to print.
        if (!isKana(part))
            return std::nullopt;
        reading += part;
    }
    if (reading.isEmpty())
        return std::nullopt;
    return reading;
}

using Answers = QList<std::pair<qsizetype, qsizetype>>;

// The answers of a line (in order) that end after `from`, the first of them.
Answers::const_iterator firstAnswerAfter(const Answers &answers, qsizetype from)
{
    return std::partition_point(answers.cbegin(), answers.cend(), [&](const auto &a) { return a.second <= from; });
}

// True when a word over the answer [start, end) reaches into another answer of the line.
bool reachesAnotherAnswer(const QList<Morpheme> &words, const Answers &answers, qsizetype start, qsizetype end)
{
    for (const Morpheme &word : words) {
        const qsizetype wordEnd = word.start + word.length;
        if (wordEnd <= start || word.start >= end)
            continue;
        for (auto a = firstAnswerAfter(answers, word.start); a != answers.cend() && a->first < wordEnd; ++a) {
            if (a->first != start)
                return true;
        }
    }
    return false;
}

// MeCab's lattice grows with its sentence, by hundreds of bytes a byte: a longer line is
// analysed in pieces that end at sentence ends, or at a character within this bound where a
// line has none. Question lines are far shorter and are read whole.
constexpr qsizetype kMaxPieceBytes = 4096;

// The ends of the pieces of a UTF-8 sentence, in order; the last is its size.
QList<qsizetype> pieceEnds(QByteArrayView utf8)
{
    QList<qsizetype> ends;
    const qsizetype size = utf8.size();
    qsizetype start = 0;
    while (size - start > kMaxPieceBytes) {
        qsizetype cut = -1;
        for (qsizetype i = start; i < start + kMaxPieceBytes; ++i) {
            const QByteArrayView at = utf8.sliced(i);
            if (at.startsWith("\xE3\x80\x82") || at.startsWith("\xEF\xBC\x81") || at.startsWith("\xEF\xBC\x9F"))
                cut = i + 3;
            else if (utf8[i] == '!' || utf8[i] == '?')
                cut = i + 1;
        }
        if (cut <= start || cut > start + kMaxPieceBytes) {
            cut = start + kMaxPieceBytes;
            while (cut > start + 1 && (static_cast<unsigned char>(utf8[cut]) & 0xC0) == 0x80)
                --cut;
        }
        ends.append(cut);
        start = cut;
    }
    ends.append(size);
    return ends;
}

// The words of the pieces of `sentence` from the one holding `from` to the one holding the
// byte before `to`, placed in the whole sentence; each of `boundaries` (in order) made a word's edge.
QList<Morpheme> analyzePieces(Morphology &morphology, QByteArrayView sentence, const QList<qsizetype> &ends,
                              qsizetype from, qsizetype to, const QList<qsizetype> &boundaries = {})
{
    const auto last = std::lower_bound(ends.cbegin(), ends.cend(), std::max(to, from + 1));
    const auto first = std::upper_bound(ends.cbegin(), ends.cend(), from);
    const qsizetype start = first == ends.cbegin() ? 0 : *(first - 1);
    const qsizetype end = last == ends.cend() ? sentence.size() : *last;
    QList<qsizetype> inside;
    for (auto b = std::upper_bound(boundaries.cbegin(), boundaries.cend(), start); b != boundaries.cend() && *b < end; ++b)
        inside.append(*b - start);
    QList<Morpheme> words = morphology.analyze(sentence.sliced(start, end - start), inside);
    for (Morpheme &word : words)
        word.start += start;
    return words;
}

// Calls take(lineNumber, lineStart, line) for each line of a Unicode text, as the question
// file reader splits them (CR LF, a lone LF, a lone CR).
template <typename Take>
void forEachUnicodeLine(QStringView text, Take &&take)
{
    qsizetype lineNumber = 0, start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != u'\n' && text[i] != u'\r')
            continue;
        take(++lineNumber, start, text.sliced(start, i - start));
        if (i + 1 < text.size() && text[i] == u'\r' && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
}

} // namespace

namespace {

// A line as the dictionary reads it: the sentence of the pupil's finished answer sheet, every
// box holding its answer, or its reading where it has none.
struct LineSentence {
    struct Target {
        qsizetype position;    // after the opening bracket, in bytes of the line
        qsizetype start, end;  // the answer in the sentence
        QString answer;
    };
    struct TextChar {
        qsizetype start;    // in the sentence
        qsizetype linePos;  // in the line
        qsizetype length;   // in the line
    };
    QByteArray sentence;
    QList<Target> targets;                           // the boxes with an answer and no reading
    QList<std::pair<qsizetype, qsizetype>> answers;  // every answer's bytes in the sentence
    QList<TextChar> text;                            // the characters of the question text
};

LineSentence sentenceOf(QByteArrayView sjisLine, bool withText)
{
    LineSentence line;
    QByteArray &sentence = line.sentence;
    auto &targets = line.targets;
    auto &answers = line.answers;
    auto append = [&](QByteArrayView sjisText) { sentence += sjis::toUnicode(sjisText).toUtf8(); };
    forEachMarkupPiece(sjisLine, [&](const MarkupPiece &piece) {
        switch (piece.kind) {
        case MarkupPiece::Kind::Text:
            if (withText)
                line.text.append({sentence.size(), piece.pos, piece.text.size()});
            append(piece.text);
            break;
        case MarkupPiece::Kind::Mark:
            break;
        case MarkupPiece::Kind::Box:
        case MarkupPiece::Kind::OpenBox:
            if (!piece.hasSeparator || piece.answer.isEmpty()) {
                append(piece.reading);
                break;
            }
            const qsizetype start = sentence.size();
            append(piece.answer);
            answers.append({start, sentence.size()});
            if (piece.kind == MarkupPiece::Kind::Box && piece.reading.isEmpty())
                targets.append({piece.readingEnd, start, sentence.size(), sjis::toUnicode(piece.answer)});
            break;
        }
    });
    return line;
}

} // namespace

namespace {

// The words of a sentence (in order) that end after `from`, the first of them; the word that
// starts at `at`, or the end.
QList<Morpheme>::const_iterator firstWordAfter(const QList<Morpheme> &words, qsizetype from)
{
    return std::partition_point(words.cbegin(), words.cend(), [&](const Morpheme &w) { return w.start + w.length <= from; });
}

QList<Morpheme>::const_iterator wordAt(const QList<Morpheme> &words, qsizetype at)
{
    const auto w = std::partition_point(words.cbegin(), words.cend(), [&](const Morpheme &x) { return x.start < at; });
    return w != words.cend() && w->start == at ? w : words.cend();
}

// The words over the answer [start, end), each number with its counter read from the table in
// place of the dictionary's pieces (一本 is いち + ほん to it); `doubtful` when a counter there
// has two readings in use or is not in the table.
struct SpanWords {
    QList<Morpheme> words;
    bool doubtful = false;
    bool counted = false;  // a number with its counter read from the table
};

// A word the dictionary does not know (灌漑, 其 of 其れ) read by its kanji in KANJIDIC: a kanji
// before kana by the one kun reading whose end they are (其 それ, 乍 ながら), otherwise each kanji
// by its first on reading, as most compounds of rare kanji are read (灌漑 かんがい).
std::optional<QString> readingByKanji(const KanjiGrades &kanji, const QString &surface, QStringView after)
{
    const QList<uint> chars = surface.toUcs4();
    if (chars.isEmpty() || !std::all_of(chars.cbegin(), chars.cend(), [](uint c) { return isKanji(c); }))
        return std::nullopt;
    if (chars.size() == 1 && !after.isEmpty() && after[0].unicode() >= 0x3041 && after[0].unicode() <= 0x3096) {
        const KanjiGrades::Readings readings = kanji.readingsOf(chars[0]);
        QStringList stems;
        auto fit = [&](const QString &stem) {
            if (!stem.isEmpty() && !stems.contains(stem))
                stems.append(stem);
        };
        for (const auto &[stem, okurigana] : readings.okurigana) {
            if (after.startsWith(okurigana))
                fit(stem);
        }
        for (const QString &kun : readings.kun) {
            for (qsizetype k = 1; k < kun.size(); ++k) {
                if (after.startsWith(QStringView(kun).sliced(k)))
                    fit(kun.first(k));
            }
        }
        if (stems.size() == 1)
            return stems[0];
    }
    QString reading;
    for (uint c : chars) {
        const KanjiGrades::Readings readings = kanji.readingsOf(c);
        if (readings.on.isEmpty())
            return std::nullopt;
        reading += readings.on[0];
    }
    return reading;
}

SpanWords wordsOfSpan(const QList<Morpheme> &words, const QList<CountedReading> &counters, QByteArrayView sentence,
                      qsizetype start, qsizetype end, const KanjiGrades *kanji)
{
    SpanWords span;
    QList<Morpheme> counted;
    auto add = [&](qsizetype from, qsizetype to, const QString &reading) {
        Morpheme word;
        word.start = from;
        word.length = to - from;
        word.surface = QString::fromUtf8(sentence.sliced(from, to - from));
        word.reading = reading;
        counted.append(word);
        span.counted = true;
    };
    auto c = std::partition_point(counters.cbegin(), counters.cend(), [&](const auto &x) { return x.end <= start; });
    for (; c != counters.cend() && c->start < end; ++c) {
        span.doubtful = span.doubtful || c->doubtful || c->reading.isEmpty();
        if (c->reading.isEmpty())
            continue;
        // A word of the dictionary that is the number with its counter (十二分 じゅうにぶん, 一日
        // ついたち) has a reading of its own, which the table's may not be.
        auto whole = wordAt(words, c->start);
        if (whole != words.cend() && (whole->length != c->end - c->start || whole->reading.isEmpty()))
            whole = words.cend();
        span.doubtful = span.doubtful || (whole != words.cend() && whole->reading != c->reading);
        if (start <= c->start && c->end <= end) {
            if (whole == words.cend())
                add(c->start, c->end, c->reading);
        } else if (c->numberLength >= 0 && (start == c->numberEnd || end == c->numberEnd)) {
            // A box over the number or over the counter alone: 三「：本」 reads ぼん.
            add(c->start, c->numberEnd, c->reading.first(c->numberLength));
            add(c->numberEnd, c->end, c->reading.sliced(c->numberLength));
        } else {
            span.doubtful = true;
        }
    }
    for (auto w = firstWordAfter(words, start); w != words.cend() && w->start < end; ++w) {
        const Morpheme &word = *w;
        // The counters' edges are the edges of words: a word is inside a counted number or outside it.
        if (!std::any_of(counted.cbegin(), counted.cend(), [&](const Morpheme &n) {
                return word.start >= n.start && word.start < n.start + n.length;
            }))
            span.words.append(word);
    }
    span.words += counted;
    std::sort(span.words.begin(), span.words.end(), [](const Morpheme &x, const Morpheme &y) { return x.start < y.start; });
    // 人 after a verbal noun is the one who does it, read にん (料理人, 弁護人); the dictionary
    // gives the suffix じん, as after a place or a kind (外国人, 知識人).
    for (qsizetype i = 1; i < span.words.size(); ++i) {
        Morpheme &word = span.words[i];
        if (word.surface == u"人" && word.subdivision == u"接尾" && span.words[i - 1].subdivision == u"サ変接続"
            && span.words[i - 1].start + span.words[i - 1].length == word.start)
            word.reading = u"にん"_qs;
    }
    for (Morpheme &word : span.words) {
        if (!kanji || !word.reading.isEmpty() || isKana(word.surface))
            continue;
        const qsizetype wordEnd = word.start + word.length;
        const QString after = QString::fromUtf8(sentence.sliced(wordEnd, std::min<qsizetype>(24, sentence.size() - wordEnd)));
        if (const std::optional<QString> reading = readingByKanji(*kanji, word.surface, after)) {
            word.reading = *reading;
            span.doubtful = true;
        }
    }
    return span;
}

bool hasKanji(QStringView text)
{
    const QList<uint> chars = text.toUcs4();
    return std::any_of(chars.cbegin(), chars.cend(), [](uint c) { return isKanji(c); });
}

// A reading that may well be wrong, for the teacher to look at: the words are read otherwise
// too, pieces are joined (their sound changes guessed), the kanji's readings do not make it, or
// a kanji alone has its on reading (茶 ちゃ, which could be a word's part).
bool isDoubtful(const SpanWords &span, const KanjiGrades *kanji, const QString &answer, const QString &reading,
                qsizetype start, qsizetype end, const QList<Morpheme> &words)
{
    if (span.doubtful)
        return true;
    // Kana right after the box that the box's word does not take as its okurigana, and that are
    // no particle or ending of their own (許りか read 許 + りか): the dictionary split the word wrongly.
    const auto next = wordAt(words, end);
    if (!span.words.isEmpty() && span.words.back().start + span.words.back().length == end && next != words.cend()
        && !next->surface.isEmpty() && next->surface[0].unicode() >= 0x3041 && next->surface[0].unicode() <= 0x3096
        && hasKanji(answer.right(1)) && next->partOfSpeech != u"助詞" && next->partOfSpeech != u"助動詞")
        return true;
    qsizetype pieces = 0;
    for (const Morpheme &word : span.words) {
        if (word.otherReadings)
            return true;
        pieces += hasKanji(word.surface) ? 1 : 0;
    }
    if (pieces > 1)
        return true;
    // A reading that the kanji's own readings do not make: a word read as a whole (大人 おとな),
    // or a misreading.
    if (kanji && !span.counted && !splitReading(*kanji, reading, {answer}))
        return true;
    const QList<uint> chars = answer.toUcs4();
    if (kanji && chars.size() == 1 && span.words.size() == 1 && span.words[0].start == start
        && span.words[0].length == end - start) {
        const KanjiGrades::Readings readings = kanji->readingsOf(chars[0]);
        return readings.on.contains(reading) && !readings.kun.contains(reading);
    }
    return false;
}

enum class Sound { Unknown, On, Kun };

// Whether a reading that starts at the kanji `c` starts with one of its on readings or one of its
// kun readings in KANJIDIC, a sound change allowed (がっ of がく, ぐすり of くすり).
Sound soundOf(const KanjiGrades &kanji, uint c, const QString &reading)
{
    auto plain = [](const QString &kana) {
        return kana.normalized(QString::NormalizationForm_D).remove(QChar(0x3099)).remove(QChar(0x309A));
    };
    const QString text = plain(reading);
    const KanjiGrades::Readings readings = kanji.readingsOf(c);
    bool on = false, kun = false;
    for (const QString &r : readings.on) {
        const QString q = plain(r);
        on = on || (!q.isEmpty() && (text.startsWith(q) || (q.size() > 1 && text.startsWith(q.chopped(1) + u'っ'))));
    }
    for (const QString &k : readings.kun)
        kun = kun || (!k.isEmpty() && text.startsWith(plain(k)));
    return on == kun ? Sound::Unknown : on ? Sound::On : Sound::Kun;
}

// A kun reading that is a verb's stem with its okurigana made a noun (焼 や.く: やき).
bool isVerbNoun(const KanjiGrades &kanji, uint c, const QString &reading)
{
    static constexpr char16_t u[] = u"うくぐすつぬぶむる", i[] = u"いきぎしちにびみり";
    for (const auto &[stem, okurigana] : kanji.readingsOf(c).okurigana) {
        if (okurigana.isEmpty() || !reading.startsWith(stem))
            continue;
        const qsizetype at = QStringView(u).indexOf(okurigana.back());
        if (at >= 0 && reading == stem + okurigana.chopped(1) + QChar(i[at]))
            return true;
        if (okurigana.size() > 1 && okurigana.back() == u'る' && reading == stem + okurigana.chopped(1))
            return true;
    }
    return false;
}

// A prefix of one kanji read by the other kind of reading than the word after it (小羊 read
// しょう + ひつじ, 大商い だい + あきない, 焼芋 しょう + いも) takes the dictionary's likeliest
// reading of the same character of that word's kind as a prefix (こ, おお), or as the noun of a
// verb written without its okurigana (焼き: やき). True when a prefix was read anew.
bool prefixesMatched(const KanjiGrades &kanji, QList<Morpheme> &words, qsizetype start, qsizetype end)
{
    bool changed = false;
    for (qsizetype i = 0; i + 1 < words.size(); ++i) {
        Morpheme &prefix = words[i];
        const Morpheme &next = words[i + 1];
        if (prefix.partOfSpeech != u"接頭詞" || prefix.start < start || next.start >= end
            || prefix.start + prefix.length != next.start)
            continue;
        const QList<uint> mine = prefix.surface.toUcs4(), theirs = next.surface.toUcs4();
        if (mine.size() != 1 || !isKanji(mine[0]) || theirs.isEmpty() || !isKanji(theirs[0]))
            continue;
        const Sound prefixSound = soundOf(kanji, mine[0], prefix.reading), nextSound = soundOf(kanji, theirs[0], next.reading);
        if (prefixSound == Sound::Unknown || nextSound == Sound::Unknown || prefixSound == nextSound)
            continue;
        for (const auto &[partOfSpeech, other] : prefix.readings) {
            const bool asPrefix = partOfSpeech == u"接頭詞", asNoun = partOfSpeech == u"名詞" && isVerbNoun(kanji, mine[0], other);
            if ((asPrefix || asNoun) && soundOf(kanji, mine[0], other) == nextSound) {
                prefix.reading = other;
                changed = true;
                break;
            }
        }
    }
    return changed;
}

// A word of two kanji or more that starts a box, after no kanji, read with the voiced first
// sound it takes as a compound's second part (細工 ざいく, as in 竹細工) where the dictionary reads
// it unvoiced too: that reading (さいく). A word of one kanji keeps its own (誰 だれ, not たれ).
// True when the word was read anew.
bool unvoicedAtStart(QList<Morpheme> &words, QByteArrayView sentence, qsizetype start)
{
    if (words.isEmpty() || words[0].start != start || words[0].reading.isEmpty())
        return false;
    const QList<uint> chars = words[0].surface.toUcs4();
    if (std::count_if(chars.cbegin(), chars.cend(), [](uint c) { return isKanji(c); }) < 2)
        return false;
    const QString before = QString::fromUtf8(sentence.first(start)).right(2);
    if (!before.isEmpty() && hasKanji(before.right(before.back().isLowSurrogate() ? 2 : 1)))
        return false;
    Morpheme &word = words[0];
    const QString first = word.reading.first(1).normalized(QString::NormalizationForm_D);
    if (first.size() != 2 || (first[1] != QChar(0x3099) && first[1] != QChar(0x309A)))
        return false;
    const QString unvoiced = first.first(1).normalized(QString::NormalizationForm_C) + word.reading.sliced(1);
    for (const auto &[partOfSpeech, other] : word.readings) {
        if (partOfSpeech == word.partOfSpeech && other == unvoiced) {
            word.reading = other;
            return true;
        }
    }
    return false;
}

// The stem of a kanji alone in its box by its okurigana in KANJIDIC (跨 また.がる, 労 いたわ.る),
// where the dictionary reads the box otherwise though it is followed by them (the dictionary
// does not know the word written so): the one stem whose okurigana follow the box whole.
std::optional<QString> stemOfOkurigana(const KanjiGrades &kanji, const QString &answer, QByteArrayView sentence,
                                       qsizetype end, const QString &reading)
{
    const QList<uint> chars = answer.toUcs4();
    if (chars.size() != 1 || !isKanji(chars[0]))
        return std::nullopt;
    const QString after = QString::fromUtf8(sentence.sliced(end, std::min<qsizetype>(24, sentence.size() - end)));
    QStringList stems;
    for (const auto &[stem, okurigana] : kanji.readingsOf(chars[0]).okurigana) {
        if (isKana(okurigana) && after.startsWith(okurigana) && !stems.contains(stem))
            stems.append(stem);
    }
    if (stems.size() != 1 || stems[0] == reading)
        return std::nullopt;
    return stems[0];
}

// The reading of the answer [start, end) where one word runs over it and the boxes side by
// side with it: the words' reading split among the boxes by the readings of their kanji.
// `sideBySide` is false when question text stands between them or around them in the word.
struct SplitAmongBoxes {
    bool sideBySide = false;
    std::optional<QString> reading;
};

SplitAmongBoxes splitAmongBoxes(const KanjiGrades &kanji, const QList<Morpheme> &words, const Answers &answers,
                                       QByteArrayView sentence, qsizetype start, qsizetype end)
{
    qsizetype from = start, to = end;
    for (bool grown = true; grown;) {
        grown = false;
        auto grow = [&](qsizetype a, qsizetype b) {
            if (b > from && a < to && (a < from || b > to)) {
                from = std::min(from, a);
                to = std::max(to, b);
                grown = true;
            }
        };
        for (auto w = firstWordAfter(words, from); w != words.cend() && w->start < to; ++w)
            grow(w->start, w->start + w->length);
        for (auto a = firstAnswerAfter(answers, from); a != answers.cend() && a->first < to; ++a)
            grow(a->first, a->second);
    }
    SplitAmongBoxes result;
    QStringList parts;
    qsizetype target = -1, at = from;
    for (auto a = firstAnswerAfter(answers, from); a != answers.cend() && a->first < to; ++a) {
        if (a->first != at)
            return result;
        if (a->first == start)
            target = parts.size();
        parts.append(QString::fromUtf8(sentence.sliced(a->first, a->second - a->first)));
        at = a->second;
    }
    if (at != to || target < 0)
        return result;
    result.sideBySide = true;
    QString reading;
    for (auto w = firstWordAfter(words, from); w != words.cend() && w->start < to; ++w) {
        const Morpheme &word = *w;
        if (word.start >= from && word.start + word.length <= to) {
            const QString part = word.reading.isEmpty() && isKana(word.surface) ? toHiragana(word.surface) : word.reading;
            if (part.isEmpty() || !isKana(part))
                return result;
            reading += part;
        }
    }
    if (const std::optional<QStringList> split = splitReading(kanji, reading, parts))
        result.reading = split->at(target);
    return result;
}

} // namespace

QList<FilledReading> readingsOfLine(Morphology &morphology, QByteArrayView sjisLine, const ReadingAids &aids)
{
    // Most lines of a file have no answer: without a separator (： : ＝ =) there is nothing to fill.
    if (!sjisLine.contains(':') && !sjisLine.contains("\x81\x46") && !sjisLine.contains('=')
        && !sjisLine.contains("\x81\x81"))
        return {};
    const LineSentence line = sentenceOf(sjisLine, false);
    const QByteArray &sentence = line.sentence;
    const auto &targets = line.targets;
    const auto &answers = line.answers;
    using Target = LineSentence::Target;
    QList<FilledReading> readings;
    if (targets.isEmpty())
        return readings;
    const QList<qsizetype> ends = pieceEnds(sentence);
    QList<CountedReading> counters = aids.counters ? aids.counters->find(sentence) : QList<CountedReading>();
    // The edges of each number with its counter and of each answer, for a box read once more
    // with them as the edges of words (below).
    QList<qsizetype> edges;
    for (const CountedReading &c : counters) {
        if (!c.reading.isEmpty())
            edges << c.start << c.end;
    }
    for (const auto &[start, end] : answers)
        edges << start << end;
    std::sort(edges.begin(), edges.end());
    // The words around each box: its piece of the line, analysed once for all of its boxes.
    qsizetype wordsFrom = -1, wordsTo = -1;
    QList<Morpheme> words;
    for (const Target &target : targets) {
        const auto pieceEnd = std::upper_bound(ends.cbegin(), ends.cend(), target.start);
        const qsizetype pieceStart = pieceEnd == ends.cbegin() ? 0 : *(pieceEnd - 1);
        // A box over pieces of its own (an answer of thousands of characters) is not read.
        if (target.end - pieceStart > 2 * kMaxPieceBytes) {
            readings.append({0, target.position, target.answer, QString()});
            continue;
        }
        if (target.start < wordsFrom || target.end > wordsTo) {
            words = analyzePieces(morphology, sentence, ends, target.start, target.end);
            wordsFrom = words.isEmpty() ? target.start : words.first().start;
            wordsTo = words.isEmpty() ? target.end : words.last().start + words.last().length;
            // A number with its counter inside a longer word of the dictionary is that word's
            // (二枚舌 にまいじた); the dictionary is told where the others begin and end, so that
            // its words fit them.
            QList<qsizetype> counterEdges;
            auto c = std::partition_point(counters.begin(), counters.end(), [&](const auto &x) { return x.end <= wordsFrom; });
            while (c != counters.end() && c->start < wordsTo) {
                const auto w = firstWordAfter(words, c->start);
                const bool inWord = !c->reading.isEmpty() && w != words.cend() && w->start <= c->start
                                    && w->start + w->length > c->end && !w->reading.isEmpty();
                if (!inWord && !c->reading.isEmpty())
                    counterEdges << c->start << c->end;
                c = inWord ? counters.erase(c) : c + 1;
            }
            if (!counterEdges.isEmpty())
                words = analyzePieces(morphology, sentence, ends, target.start, target.end, counterEdges);
        }
        SpanWords span = wordsOfSpan(words, counters, sentence, target.start, target.end, aids.kanji);
        std::optional<QString> reading = readingOfSpan(span.words, sentence, target.start, target.end);
        bool split = false;
        if (!reading && reachesAnotherAnswer(span.words, answers, target.start, target.end)) {
            // A word written a box a kanji (「：天」「：気」): its reading shared out, or none.
            if (aids.kanji) {
                const SplitAmongBoxes shared =
                    splitAmongBoxes(*aids.kanji, words, answers, sentence, target.start, target.end);
                split = shared.sideBySide;
                reading = shared.reading;
            }
            // Boxes apart are words apart: the box is read once more with the boxes' edges as the
            // edges of words (木の下 as one word in 「：木」の「：下」).
            if (!split) {
                const QList<Morpheme> apart = analyzePieces(morphology, sentence, ends, target.start, target.end, edges);
                span = wordsOfSpan(apart, counters, sentence, target.start, target.end, aids.kanji);
                reading = readingOfSpan(span.words, sentence, target.start, target.end);
            }
        }
        // A box is a word: where the dictionary reads it in pieces, or as a name, and has the
        // whole box as one common word too, that word is taken (一重 ひとえ, not いち + じゅう;
        // 木綿 もめん, not the name こわた; 一日中 いちにちじゅう, not the date ついたち + ちゅう),
        // and marked to check.
        bool asOneWord = false, asNumber = false, numberDoubtful = false;
        // A number's piece outside the box (三「：本」) is no part of the box's word.
        const bool inBox = std::all_of(span.words.cbegin(), span.words.cend(), [&](const Morpheme &w) {
            return w.start >= target.start && w.start + w.length <= target.end;
        });
        if (reading && !split && (!span.counted || inBox)) {
            const qsizetype pieces = std::count_if(span.words.cbegin(), span.words.cend(),
                                                   [](const Morpheme &w) { return hasKanji(w.surface); });
            const bool number = std::all_of(span.words.cbegin(), span.words.cend(), [](const Morpheme &w) {
                return w.subdivision == u"数";
            });
            // A number alone is read as a number, with its sound changes (三百 さんびゃく, not
            // さん + ひゃく; 何千 なんぜん), where the counters are read.
            // A numeral of a longer number (「：一」「：千」) is no number alone.
            auto numeralAt = [&](qsizetype at) {
                const QString c = at >= 0 && at + 3 <= sentence.size() ? QString::fromUtf8(sentence.sliced(at, 3)) : QString();
                return c.size() == 1 && QStringView(u"一二三四五六七八九十百千万何").contains(c[0]);
            };
            const QString numberReading =
                number && aids.counters && !numeralAt(target.start - 3) && !numeralAt(target.end)
                    ? numberWordReading(target.answer, &numberDoubtful)
                    : QString();
            std::optional<QString> whole;
            if (!numberReading.isEmpty()) {
                reading = numberReading;
                asNumber = true;
            } else if (pieces > 1 && !number) {
                // The box alone, so that a line of many such boxes is still read in linear time.
                const qsizetype length = target.end - target.start;
                const QList<Morpheme> one = morphology.analyze(QByteArrayView(sentence).sliced(target.start, length), {},
                                                               std::pair<qsizetype, qsizetype>(0, length));
                const auto w = one.size() == 1 ? one.cbegin() : one.cend();
                if (w != one.cend() && w->length == length && !w->reading.isEmpty()) {
                    if (!w->commonReading.isEmpty())
                        whole = w->commonReading;
                    else if (w->subdivision != u"固有名詞")
                        whole = w->reading;
                }
                // Okurigana after the box (手摺り): a word of the dictionary written without them
                // reads them all the same (手摺 てすり), and they come off; a word that does not
                // end with them is not the box's.
                const QString next = QString::fromUtf8(sentence.sliced(target.end).first(
                    std::min<qsizetype>(3, sentence.size() - target.end)));
                const auto after = wordAt(words, target.end);
                const bool okurigana = next.size() == 1 && next[0].unicode() >= 0x3041 && next[0].unicode() <= 0x3096
                                       && (after == words.cend()
                                           || (after->partOfSpeech != u"助詞" && after->partOfSpeech != u"助動詞"));
                if (whole && okurigana)
                    whole = whole->endsWith(next) && whole->size() > 1 ? std::optional(whole->chopped(1)) : std::nullopt;
            } else if (span.words.size() == 1 && span.words[0].start == target.start
                       && span.words[0].length == target.end - target.start && !span.words[0].commonReading.isEmpty()) {
                whole = span.words[0].commonReading;
            }
            if (whole && isKana(*whole) && *whole != *reading) {
                reading = whole;
                asOneWord = true;
            }
        }
        bool byPrefix = false;
        if (reading && aids.kanji && !split && !asOneWord && !asNumber && !span.counted
            && (prefixesMatched(*aids.kanji, span.words, target.start, target.end)
                | unvoicedAtStart(span.words, sentence, target.start))) {
            if (const std::optional<QString> matched = readingOfSpan(span.words, sentence, target.start, target.end)) {
                reading = matched;
                byPrefix = true;
            }
        }
        bool byOkurigana = false;
        if (reading && aids.kanji && !split && !asOneWord && !asNumber && !byPrefix) {
            if (const auto stem = stemOfOkurigana(*aids.kanji, target.answer, sentence, target.end, *reading)) {
                reading = stem;
                byOkurigana = true;
            }
        }
        FilledReading filled{0, target.position, target.answer, reading.value_or(QString())};
        filled.toCheck = reading
                         && (asNumber ? numberDoubtful
                                      : split || asOneWord || byOkurigana || byPrefix
                                            || isDoubtful(span, aids.kanji, target.answer, *reading, target.start,
                                                          target.end, words));
        readings.append(filled);
    }
    return readings;
}

QList<FilledReading> readingsOfText(Morphology &morphology, QStringView text, const ReadingAids &aids)
{
    QList<FilledReading> readings;
    forEachUnicodeLine(text, [&](qsizetype lineNumber, qsizetype lineStart, QStringView line) {
        if (line.isEmpty())
            return;
        const sjis::Encoded sjisLine = sjis::fromUnicode(line);
        if (sjisLine.firstUnencodable >= 0)
            return;
        // The readings come in order: each position is counted on from the one before, so that
        // a line of many boxes is walked once.
        qsizetype bytesDone = 0, unitsDone = 0;
        for (FilledReading reading : readingsOfLine(morphology, sjisLine.bytes, aids)) {
            reading.lineNumber = lineNumber;
            unitsDone += sjis::unicodeIndex(line.sliced(unitsDone), QByteArrayView(sjisLine.bytes).sliced(bytesDone),
                                            reading.position - bytesDone);
            bytesDone = reading.position;
            reading.position = lineStart + unitsDone;
            readings.append(reading);
        }
    });
    return readings;
}

QString withReadings(QStringView text, const QList<FilledReading> &readings)
{
    QString out;
    out.reserve(text.size() + 8 * readings.size());
    qsizetype done = 0;
    for (const FilledReading &reading : readings) {
        if (reading.reading.isEmpty())
            continue;
        out += text.sliced(done, reading.position - done);
        out += reading.reading;
        done = reading.position;
    }
    out += text.sliced(done);
    return out;
}

FilledFile fillReadings(Morphology &morphology, QByteArrayView bytes, sjis::Encoding encoding, const ReadingAids &aids)
{
    FilledFile filled;
    // UTF-16's NUL bytes are its characters' halves: unicodeBytesOf finds its NUL character.
    const bool utf16 = encoding == sjis::Encoding::Utf16Le || encoding == sjis::Encoding::Utf16Be;
    const qsizetype nul = utf16 ? -1 : bytes.indexOf('\0');
    const QByteArrayView rest = nul >= 0 ? bytes.sliced(nul) : QByteArrayView();
    const QByteArrayView questions = nul >= 0 ? bytes.first(nul) : bytes;

    if (encoding != sjis::Encoding::ShiftJis) {
        const UnicodeBytes parts = unicodeBytesOf(questions, encoding);
        // A second mark after the byte order mark is written back, yet is no part of line 1.
        QStringDecoder decoder(parts.codec, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        const QString decoded = decoder.decode(parts.text);
        const qsizetype marks = decoded.startsWith(QChar(0xFEFF)) ? 1 : 0;
        const QStringView text = QStringView(decoded).sliced(marks);
        filled.bytes = bytes.toByteArray();
        if (decoder.hasError())
            return filled;
        filled.readings = readingsOfText(morphology, text, aids);
        if (std::any_of(filled.readings.cbegin(), filled.readings.cend(), [](auto &r) { return !r.reading.isEmpty(); })) {
            // Valid UTF-8 and UTF-16 come back from QString byte for byte.
            QStringEncoder encoder(parts.codec, QStringEncoder::Flag::Stateless);
            const QByteArray body = encoder.encode(decoded.first(marks) + withReadings(text, filled.readings));
            filled.bytes = parts.bom.toByteArray() + body + parts.rest.toByteArray() + rest.toByteArray();
        }
        return filled;
    }

    filled.bytes.reserve(bytes.size() + bytes.size() / 8);
    qsizetype lineNumber = 0;
    files::forEachLine(questions, files::LineEnds::Any, [&](const files::Line &line) {
        ++lineNumber;
        qsizetype done = 0;
        if (!line.text.isEmpty()) {
            for (FilledReading reading : readingsOfLine(morphology, line.text, aids)) {
                reading.lineNumber = lineNumber;
                if (!reading.reading.isEmpty()) {
                    filled.bytes += line.raw.sliced(done, reading.position - done);
                    filled.bytes += sjis::encode(reading.reading);
                    done = reading.position;
                }
                filled.readings.append(reading);
            }
        }
        filled.bytes += line.raw.sliced(done);
    });
    filled.bytes += rest;
    return filled;
}

QList<Ruby> furiganaOfLine(Morphology &morphology, const KanjiGrades &grades, int grade, QByteArrayView sjisLine)
{
    QList<Ruby> ruby;
    const LineSentence line = sentenceOf(sjisLine, true);
    if (line.text.isEmpty())
        return ruby;
    auto taughtLater = [&](const QString &ch) { return grades.taughtAfter(ch.toUcs4().value(0), grade); };
    qsizetype next = 0;  // the first character of the question text not yet looked at
    const QList<qsizetype> ends = pieceEnds(line.sentence);
    for (qsizetype piece = 0; piece < ends.size(); ++piece) {
        const qsizetype pieceStart = piece == 0 ? 0 : ends[piece - 1];
        for (const Morpheme &word : analyzePieces(morphology, line.sentence, ends, pieceStart, ends[piece])) {
            const qsizetype wordEnd = word.start + word.length;
            while (next < line.text.size() && line.text[next].start < word.start)
                ++next;
            // The word's characters: all of the question text, one after the other in the line.
            qsizetype last = next;
            while (last < line.text.size() && line.text[last].start < wordEnd)
                ++last;
            if (last == next || line.text[next].start != word.start)
                continue;
            bool whole = true;
            for (qsizetype i = next + 1; i < last && whole; ++i)
                whole = line.text[i].linePos == line.text[i - 1].linePos + line.text[i - 1].length;
            QStringList chars;  // one code point each
            const QString &surface = word.surface;
            for (qsizetype i = 0; i < surface.size();) {
                const qsizetype len = surface[i].isHighSurrogate() && i + 1 < surface.size() ? 2 : 1;
                chars << surface.sliced(i, len);
                i += len;
            }
            if (!whole || chars.size() != last - next || !std::any_of(chars.cbegin(), chars.cend(), taughtLater))
                continue;
            // The kana before and after the kanji keep no reading: 晴れ gets は over 晴.
            qsizetype head = 0, tail = chars.size();
            while (head < tail && isKana(chars[head]))
                ++head;
            while (tail > head && isKana(chars[tail - 1]))
                --tail;
            QString reading = word.reading;
            const QString before = toHiragana(chars.mid(0, head).join(QString()));
            const QString after = toHiragana(chars.mid(tail).join(QString()));
            if (reading.isEmpty() || !isKana(reading) || !reading.startsWith(before) || !reading.endsWith(after)
                || reading.size() <= before.size() + after.size())
                continue;
            reading = reading.mid(before.size(), reading.size() - before.size() - after.size());
            const LineSentence::TextChar &from = line.text[next + head], &to = line.text[next + tail - 1];
            ruby.append({from.linePos, to.linePos + to.length, sjis::encode(reading)});
        }
    }
    return ruby;
}

Furigana furiganaOf(Morphology &morphology, const KanjiGrades &grades, int grade, const QList<QByteArray> &lines)
{
    Furigana furigana;
    for (const QByteArray &line : lines) {
        if (furigana.contains(line))
            continue;
        QList<Ruby> ruby = furiganaOfLine(morphology, grades, grade, line);
        if (!ruby.isEmpty())
            furigana.insert(line, std::move(ruby));
    }
    return furigana;
}

std::optional<QuestionBox> makeQuestionBox(Morphology &morphology, QStringView line, qsizetype start, qsizetype end)
{
    if (start < 0 || end > line.size() || start >= end)
        return std::nullopt;
    // Okurigana stay outside the box: hiragana at the end of the selection are left out.
    while (end > start && line[end - 1].unicode() >= 0x3041 && line[end - 1].unicode() <= 0x3096)
        --end;
    const QString word = line.sliced(start, end - start).toString();
    qsizetype kanji = 0;
    for (char32_t c : word.toUcs4())
        kanji += isKanji(c) ? 1 : 0;
    if (kanji == 0)
        return std::nullopt;
    // No markup in the word, and the word in no box: boxes do not nest.
    const sjis::Encoded sjisLine = sjis::fromUnicode(line);
    if (sjisLine.firstUnencodable >= 0)
        return std::nullopt;
    bool clash = false;
    forEachMarkupPiece(sjisLine.bytes, [&](const MarkupPiece &piece) {
        const qsizetype pieceStart = sjis::unicodeIndex(line, sjisLine.bytes, piece.pos);
        if (piece.kind == MarkupPiece::Kind::Text) {
            return;
        } else if (piece.kind == MarkupPiece::Kind::Mark) {
            clash = clash || (pieceStart >= start && pieceStart < end);
        } else {
            const qsizetype pieceEnd = sjis::unicodeIndex(line, sjisLine.bytes, piece.pos + piece.text.size());
            clash = clash || (pieceStart < end && pieceEnd > start);
        }
    });
    if (clash)
        return std::nullopt;

    // A word of two kanji or more goes in a long box, one kanji in a square one.
    const bool longBox = kanji >= 2;
    const QString open = longBox ? u"（"_qs : u"「"_qs, separator = u"："_qs, close = longBox ? u"）"_qs : u"」"_qs;
    const QString withBox = line.first(start).toString() + open + separator + word + close + line.sliced(end).toString();
    for (const FilledReading &reading : readingsOfText(morphology, withBox)) {
        if (reading.position != start + open.size())
            continue;
        if (reading.reading.isEmpty())
            return std::nullopt;
        const QString box = open + reading.reading + separator + word + close;
        return QuestionBox{line.first(start).toString() + box + line.sliced(end).toString(), box, start};
    }
    return std::nullopt;
}

} // namespace pelimo
