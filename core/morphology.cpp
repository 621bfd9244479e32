#include "core/morphology.h"

#include "core/mecabdictionary.h"

#include <QCoreApplication>
#include <QFile>

#include <mecab.h>

#include <vector>

namespace pelimo {

struct Morphology::Impl {
    std::unique_ptr<MeCab::Model> model;
    std::unique_ptr<MeCab::Tagger> tagger;
    std::unique_ptr<MeCab::Lattice> lattice;
    QString problem;
};

Morphology::Morphology(const QString &dictionaryDir)
    : d(std::make_unique<Impl>())
{
    // Every file MeCab would open is looked at first: a FIFO or a device there would hang it.
    const MecabDictionary dictionary = findMecabDictionary(dictionaryDir);
    d->problem = dictionary.problem;
    if (!d->problem.isEmpty())
        return;
    // As separate arguments, so that a folder with spaces in its name stays one; the files
    // looked at are the files MeCab opens.
    QByteArray program = "pelimo", rcOption = "-r", rc = QFile::encodeName(dictionary.rcFile), dirOption = "-d",
               folder = QFile::encodeName(dictionary.dictionaryDir);
    std::vector<char *> argv{program.data(), rcOption.data(), rc.data(), dirOption.data(), folder.data()};
    d->model.reset(MeCab::createModel(static_cast<int>(argv.size()), argv.data()));
    if (!d->model) {
        d->problem = QCoreApplication::translate("Japanese", "MeCab は辞書のフォルダ \"%1\" を開けませんでした: %2")
                         .arg(dictionary.dictionaryDir, QString::fromLocal8Bit(MeCab::getLastError()).trimmed());
        return;
    }
    // Only a UTF-8 dictionary reads the sentences handed over here; an EUC-JP one would
    // split them into nonsense.
    const MeCab::DictionaryInfo *info = d->model->dictionary_info();
    const QByteArray charset = info && info->charset ? QByteArray(info->charset).toLower() : QByteArray();
    if (charset != "utf-8" && charset != "utf8") {
        d->problem = QCoreApplication::translate("Japanese", "MeCab の辞書のフォルダ \"%1\" の辞書は %2 で書かれています。"
                                                             "UTF-8 の辞書がいります（Debian のパッケージ mecab-ipadic-utf8）")
                         .arg(dictionary.dictionaryDir, QString::fromLatin1(charset.toUpper()));
        d->model.reset();
        return;
    }
    d->tagger.reset(d->model->createTagger());
    d->lattice.reset(d->model->createLattice());
    if (!d->tagger || !d->lattice) {
        d->lattice.reset();
        d->tagger.reset();
        d->model.reset();
        d->problem = QCoreApplication::translate("Japanese", "MeCab は辞書のフォルダ \"%1\" を開けませんでした: %2")
                         .arg(dictionary.dictionaryDir, QString::fromLocal8Bit(MeCab::getLastError()).trimmed());
    }
}

Morphology::~Morphology() = default;

bool Morphology::isAvailable() const
{
    return d->lattice != nullptr;
}

QString Morphology::problem() const
{
    return d->problem;
}

namespace {

// The first `count` comma-separated features of a node, without copying them, and without
// measuring the rest of the string (a feature string is long, and every word of the lattice
// has one). IPA dictionary features: part of speech (4), conjugation (2), base form,
// reading, pronunciation; unknown words stop after the seventh.
QByteArrayView leadingFeatures(const char *feature, int count)
{
    const char *end = feature;
    for (int commas = 0; *end && !(*end == ',' && ++commas == count); ++end) {
    }
    return QByteArrayView(feature, end - feature);
}

// The eighth feature, the reading; empty where there is none (or it is "*").
QByteArrayView readingFeature(const char *feature)
{
    const QByteArrayView seven = leadingFeatures(feature, 7);
    if (feature[seven.size()] != ',')
        return QByteArrayView();
    const char *start = feature + seven.size() + 1;
    const QByteArrayView reading = leadingFeatures(start, 1);
    return reading == "*" ? QByteArrayView() : reading;
}

// The part of speech and its first subdivision: 山 the noun and 山 the suffix (富士山) are
// different words, 今日 きょう and こんにち one word read two ways.
QByteArrayView wordKind(const char *feature)
{
    return leadingFeatures(feature, 2);
}

} // namespace

QList<Morpheme> Morphology::analyze(QByteArrayView utf8Sentence, const QList<qsizetype> &boundaries,
                                   std::optional<std::pair<qsizetype, qsizetype>> oneWord)
{
    QList<Morpheme> words;
    if (!isAvailable() || utf8Sentence.isEmpty())
        return words;
    d->lattice->set_sentence(utf8Sentence.data(), static_cast<size_t>(utf8Sentence.size()));
    auto constrain = [&](qsizetype at, int type) {
        if (at > 0 && at < utf8Sentence.size())
            d->lattice->set_boundary_constraint(static_cast<size_t>(at), type);
    };
    for (const qsizetype boundary : boundaries)
        constrain(boundary, MECAB_TOKEN_BOUNDARY);
    if (oneWord && oneWord->first >= 0 && oneWord->first < oneWord->second && oneWord->second <= utf8Sentence.size()) {
        constrain(oneWord->first, MECAB_TOKEN_BOUNDARY);
        constrain(oneWord->second, MECAB_TOKEN_BOUNDARY);
        // Every character's start inside the span (UTF-8 continuation bytes are none).
        for (qsizetype i = oneWord->first + 1; i < oneWord->second; ++i) {
            if ((static_cast<unsigned char>(utf8Sentence[i]) & 0xC0) != 0x80)
                constrain(i, MECAB_INSIDE_TOKEN);
        }
    }
    if (!d->tagger->parse(d->lattice.get()))
        return words;
    for (const MeCab::Node *node = d->lattice->bos_node(); node; node = node->next) {
        if (node->stat != MECAB_NOR_NODE && node->stat != MECAB_UNK_NODE)
            continue;
        Morpheme word;
        word.start = node->surface - utf8Sentence.data();
        word.length = node->length;
        word.surface = QString::fromUtf8(node->surface, node->length);
        const QByteArrayView reading = readingFeature(node->feature), kind = wordKind(node->feature);
        word.partOfSpeech = QString::fromUtf8(leadingFeatures(node->feature, 1));
        if (const qsizetype comma = kind.indexOf(','); comma >= 0)
            word.subdivision = QString::fromUtf8(kind.sliced(comma + 1));
        if (!reading.isEmpty())
            word.reading = toHiragana(QString::fromUtf8(reading));
        // A person's name (姓, 名): a box in a question is seldom one.
        const bool name = leadingFeatures(node->feature, 3) == "名詞,固有名詞,人名";
        // The lattice keeps every word of the dictionary that starts where this one does.
        const size_t begin = size_t(node->surface - utf8Sentence.data()) - (node->rlength - node->length);
        int commonCost = 0;
        QList<std::pair<int, std::pair<QString, QString>>> others;
        for (const MeCab::Node *other = d->lattice->begin_nodes(begin); other; other = other->bnext) {
            if (other->length != node->length || other->stat != MECAB_NOR_NODE)
                continue;
            const QByteArrayView otherKind = wordKind(other->feature);
            if (const QByteArrayView otherReading = readingFeature(other->feature);
                !otherReading.isEmpty() && otherReading != reading && !otherKind.endsWith(",固有名詞"))
                others.append({other->wcost, {QString::fromUtf8(leadingFeatures(other->feature, 1)),
                                              toHiragana(QString::fromUtf8(otherReading))}});
            if (otherKind == kind && !word.otherReadings) {
                const QByteArrayView otherReading = readingFeature(other->feature);
                word.otherReadings = !otherReading.isEmpty() && otherReading != reading;
            }
            if (name && otherKind.startsWith("名詞,") && !otherKind.endsWith(",固有名詞")
                && (word.commonReading.isEmpty() || other->wcost < commonCost)) {
                if (const QByteArrayView otherReading = readingFeature(other->feature); !otherReading.isEmpty()) {
                    word.commonReading = toHiragana(QString::fromUtf8(otherReading));
                    commonCost = other->wcost;
                }
            }
        }
        std::stable_sort(others.begin(), others.end(), [](const auto &x, const auto &y) { return x.first < y.first; });
        for (const auto &[cost, other] : others) {
            if (!word.readings.contains(other))
                word.readings.append(other);
        }
        words.append(word);
    }
    return words;
}

QString missingMorphologyMessage()
{
    return QCoreApplication::translate("Japanese", "読みを付けるには MeCab の辞書がいります: Debian のパッケージ mecab-ipadic-utf8 "
                          "を入れてください（sudo apt install mecab-ipadic-utf8）");
}

QString toHiragana(QStringView text)
{
    QString out = text.toString();
    for (QChar &c : out) {
        // ァ (U+30A1) to ン (U+30F3) have their hiragana 0x60 below.
        if (c.unicode() >= 0x30A1 && c.unicode() <= 0x30F3)
            c = QChar(c.unicode() - 0x60);
    }
    return out;
}

bool isKana(QStringView text)
{
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (!((u >= 0x3041 && u <= 0x3096) || (u >= 0x30A1 && u <= 0x30FA) || u == 0x30FC || u == 0x309D
              || u == 0x309E || u == 0x30FD || u == 0x30FE))
            return false;
    }
    return true;
}

} // namespace pelimo
