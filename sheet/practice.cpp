#include "sheet/practice.h"

#include "core/failure.h"
#include "core/kanjigrades.h"
#include "core/printnumber.h"
#include "core/questionfile.h"
#include "core/sjis.h"
#include "sheet/markup.h"

#include <QCoreApplication>
#include <QFont>
#include <QRawFont>
#include <QSet>

#include <algorithm>

namespace pelimo {

namespace {

// A practice column in sheet units, from the top: the reading, the kanji in its stroke order
// in a square, then the boxes, the first `traces` of them with the kanji to trace.
struct PracticeGeometry {
    int perPage;
    int pitch;      // from one column's middle to the next
    int square;     // side of the stroke-order kanji's square
    int box;        // side of a writing box
    int traces;
    int boxes;
};

// Both end above the bottom of the sheet (321) with a margin, and right of the message.
constexpr PracticeGeometry kToday{9, 40, 36, 30, 3, 7};
constexpr PracticeGeometry kLarge{6, 60, 54, 40, 2, 5};

constexpr int kFirstMiddle = 354;  // the right-most column's middle, clear of the message
constexpr int kReadingTop = 10;
constexpr int kReadingRoom = 32;   // the reading's length at most
constexpr int kReadingHeight = 7;  // its characters' cell, smaller where it is long

const PracticeGeometry &geometry(bool large)
{
    return large ? kLarge : kToday;
}

// The face the copies to trace are written in: the question face, as the sheet's own kanji.
QByteArray traceFace(const SheetJob &job)
{
    return job.questionFontName;
}

QString lackingMessage(const QString &lacking)
{
    return QCoreApplication::translate("Japanese", "書き順のフォント（KanjiStrokeOrders）にない漢字があります: %1。"
                                                   "この漢字は練習プリントにできません")
        .arg(lacking);
}

} // namespace

QByteArray practiceMessage()
{
    return sjis::fromUnicode(u"◆かん字の　れんしゅうを　しましょう。").bytes;
}

QString noPracticeKanjiMessage()
{
    return QCoreApplication::translate("Japanese", "練習する漢字がありません: 練習プリントは問題ファイルの答え"
                                                   "（「やま：山」の「山」）の漢字から作ります");
}

namespace {

// The kanji of the answers of one line after another, each once.
class PracticeList {
public:
    void add(QByteArrayView line)
    {
        forEachMarkupPiece(line, [&](const MarkupPiece &piece) {
            if (piece.kind != MarkupPiece::Kind::Box || piece.answer.isEmpty())
                return;
            for (qsizetype pos = 0; pos < piece.answer.size();) {
                const qsizetype len = sjis::charLength(piece.answer, pos);
                const QByteArray ch = piece.answer.sliced(pos, len).toByteArray();
                pos += len;
                const QList<uint> code = sjis::toUnicode(ch).toUcs4();
                if (code.size() != 1 || !isKanji(code[0]) || m_seen.contains(ch))
                    continue;
                m_seen.insert(ch);
                m_kanji.append({ch, piece.reading.toByteArray()});
            }
        });
    }
    QList<PracticeKanji> kanji() const { return m_kanji; }

private:
    QList<PracticeKanji> m_kanji;
    QSet<QByteArray> m_seen;
};

} // namespace

QList<PracticeKanji> practiceKanji(const QList<QByteArray> &lines)
{
    PracticeList list;
    for (const QByteArray &line : lines)
        list.add(line);
    return list.kanji();
}

QList<PracticeKanji> practiceKanjiOfText(QByteArrayView text)
{
    PracticeList list;
    forEachQuestion(text, [&](qsizetype, QByteArrayView line) { list.add(line); });
    return list.kanji();
}

int practicePerPage(bool large)
{
    return geometry(large).perPage;
}

int practicePages(qsizetype count, bool large)
{
    const int per = practicePerPage(large);
    return static_cast<int>(std::max<qsizetype>(1, (count + per - 1) / per));
}

void checkStrokeOrderFace(const QList<PracticeKanji> &kanji, const QString &face)
{
    QFont font(face);
    const QRawFont raw = QRawFont::fromFont(font);
    // Fontconfig gives another face for one it does not have: only the face itself will do.
    if (!raw.isValid() || raw.familyName().compare(face, Qt::CaseInsensitive) != 0)
        throw Failure(QCoreApplication::translate("Japanese", "書き順のフォント（%1）が入っていません: Debian のパッケージ "
                                                              "fonts-kanjistrokeorders を入れてください"
                                                              "（sudo apt install fonts-kanjistrokeorders）")
                          .arg(face));
    QStringList lacking;
    for (const PracticeKanji &k : kanji) {
        const QList<uint> code = sjis::toUnicode(k.kanji).toUcs4();
        if (code.size() == 1 && !raw.supportsCharacter(code[0]))
            lacking << sjis::toUnicode(k.kanji);
    }
    if (!lacking.isEmpty())
        throw Failure(lackingMessage(lacking.join(u'、')));
}

void forEachPracticeJob(const SheetBatch &batch, const std::function<void(const SheetJob &)> &take)
{
    if (batch.practiceKanji.isEmpty())
        throw Failure(noPracticeKanjiMessage());
    const int per = practicePerPage(batch.large);
    const int pages = practicePages(batch.practiceKanji.size(), batch.large);
    for (int i = 0; i < batch.sheets; ++i) {
        SheetJob job = sheetJob(SheetContent{{}, 0, printNumberAfter(batch.firstNumber, i), batch.questionMessage,
                                             batch.messageFontName, batch.questionFontName},
                                batch.crossLines, batch.page);
        job.kind = SheetKind::Practice;
        job.layout = sheetLayout(per);
        job.large = batch.large;
        job.pagesOfSheet = pages;
        for (int p = 0; p < pages; ++p) {
            job.practice = batch.practiceKanji.mid(qsizetype(p) * per, per);
            job.pageOfSheet = p;
            take(job);
        }
    }
}

void paintPractice(Canvas &canvas, float scale, const SheetJob &job)
{
    if (!job.layout)
        return;
    const auto Scaled = [scale](double v) { return pelimo::Scaled(scale, v); };
    paintSheetHead(canvas, scale, job, *job.layout, job.crossLines);
    const PracticeGeometry &g = geometry(job.large);
    const int squareTop = kReadingTop + kReadingRoom + 2;
    const int boxesTop = squareTop + g.square + 4;
    auto middle = [&](qsizetype i) { return kFirstMiddle - g.pitch * int(i); };

    // The outlines first, then each kind of text in one run of its face and colour: a PDF
    // writes the font and the colour again at every change.
    const int half = Scaled(g.box) / 2;
    for (qsizetype i = 0; i < job.practice.size(); ++i) {
        const int cx = Scaled(middle(i));
        canvas.setPenWidth(1);
        canvas.rectangle(Scaled(middle(i) - g.square / 2.0), Scaled(squareTop), Scaled(middle(i) + g.square / 2.0),
                         Scaled(squareTop + g.square));
        for (int b = 0; b < g.boxes; ++b) {
            const int top = Scaled(boxesTop + g.box * b);
            canvas.setPenWidth(2);
            canvas.rectangle(cx - half, top, cx + half, top + 2 * half);
            if (!job.crossLines)
                continue;
            canvas.setPenWidth(1);
            canvas.setPenStyle(PenStyle::Dot);
            canvas.moveTo(cx, top);
            canvas.lineTo(cx, top + 2 * half);
            canvas.moveTo(cx - half, top + half);
            canvas.lineTo(cx + half, top + half);
            canvas.setPenStyle(PenStyle::Solid);
        }
    }
    canvas.setPenWidth(1);

    // The readings, each shrunk to its room where it is long.
    canvas.setFontName(job.questionFontName);
    for (qsizetype i = 0; i < job.practice.size(); ++i) {
        const QByteArray &reading = job.practice[i].reading;
        const qsizetype length = std::max<qsizetype>(1, sjis::toUnicode(reading).size());
        canvas.setFontHeight(Scaled(std::min<double>(kReadingHeight, double(kReadingRoom) / length)));
        const int w = canvas.textWidth("\x82\xA0");  // あ, the width of the column of kana
        Tate(canvas, Scaled(middle(i)) - w / 2, Scaled(kReadingTop), Scaled(kReadingHeight), reading, false);
    }

    auto centred = [&](const QByteArray &kanji, double cx, double top) {
        canvas.textOut(Scaled(cx) - canvas.textWidth(kanji) / 2, Scaled(top), kanji);
    };
    canvas.setFontName(traceFace(job));
    canvas.setFontHeight(Scaled(g.box * 0.8));
    canvas.setTextColor(kTraceColor);
    for (qsizetype i = 0; i < job.practice.size(); ++i) {
        for (int b = 0; b < g.traces; ++b)
            centred(job.practice[i].kanji, middle(i), boxesTop + g.box * b + g.box * 0.1);
    }
    canvas.setTextColor(qRgb(0, 0, 0));

    canvas.setFontName(kStrokeOrderFace);
    canvas.setFontHeight(Scaled(g.square * 0.94));
    for (qsizetype i = 0; i < job.practice.size(); ++i)
        centred(job.practice[i].kanji, middle(i), squareTop + g.square * 0.03);
}

} // namespace pelimo
