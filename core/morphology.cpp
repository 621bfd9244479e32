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

// The first `count` comma-separated features of a node, without copying them. IPA dictionary
// features: part of speech (4), conjugation (2), base form, reading, pronunciation; unknown
// words stop after the seventh.
QByteArrayView leadingFeatures(const char *feature, int count)
{
    const QByteArrayView all(feature);
    qsizetype end = 0;
    for (int i = 0; i < count && end >= 0; ++i)
        end = all.indexOf(',', end + (i > 0 ? 1 : 0));
    return end < 0 ? all : all.first(end);
}

QByteArrayView readingFeature(const char *feature)
{
    const QByteArrayView eight = leadingFeatures(feature, 8);
    const qsizetype comma = eight.lastIndexOf(',');
    const QByteArrayView reading = comma < 0 ? QByteArrayView() : eight.sliced(comma + 1);
    // Seven features or fewer: no reading.
    return eight.count(',') < 7 || reading == "*" ? QByteArrayView() : reading;
}

// The part of speech and its first subdivision: 山 the noun and 山 the suffix (富士山) are
// different words, 今日 きょう and こんにち one word read two ways.
QByteArrayView wordKind(const char *feature)
{
    return leadingFeatures(feature, 2);
}

} // namespace

QList<Morpheme> Morphology::analyze(QByteArrayView utf8Sentence, const QList<qsizetype> &boundaries)
{
    QList<Morpheme> words;
    if (!isAvailable() || utf8Sentence.isEmpty())
        return words;
    d->lattice->set_sentence(utf8Sentence.data(), static_cast<size_t>(utf8Sentence.size()));
    for (const qsizetype boundary : boundaries) {
        if (boundary > 0 && boundary < utf8Sentence.size())
            d->lattice->set_boundary_constraint(static_cast<size_t>(boundary), MECAB_TOKEN_BOUNDARY);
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
        if (!reading.isEmpty())
            word.reading = toHiragana(QString::fromUtf8(reading));
        // The lattice keeps every word of the dictionary that starts where this one does.
        const size_t begin = size_t(node->surface - utf8Sentence.data()) - (node->rlength - node->length);
        for (const MeCab::Node *other = d->lattice->begin_nodes(begin); other && !word.otherReadings;
             other = other->bnext) {
            if (other->length == node->length && other->stat == MECAB_NOR_NODE
                && wordKind(other->feature) == kind) {
                const QByteArrayView otherReading = readingFeature(other->feature);
                word.otherReadings = !otherReading.isEmpty() && otherReading != reading;
            }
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
