#include "sheet/sheetbatch.h"

#include "core/paintercanvas.h"
#include "core/printnumber.h"
#include "core/questionfile.h"
#include "sheet/largeprint.h"
#include "sheet/markup.h"
#include "sheet/practice.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <vector>

namespace pelimo {

namespace {

// The drawn questions of every sheet of a pool batch, `count` a sheet, all drawn before the
// first sheet is made: one walk of the text then keeps the lines drawn and no other, which a
// pool of millions of lines cannot afford.
class PoolDraws {
public:
    PoolDraws(const SheetBatch &batch, RandomGenerator &random)
    {
        const qsizetype poolSize = batch.poolSize >= 0 ? batch.poolSize : countQuestions(batch.poolText);
        m_count = static_cast<int>(std::clamp<qsizetype>(batch.pick, 0, std::min<qsizetype>(poolSize, kMaxQuestions)));
        m_drawn.resize(std::size_t(batch.sheets) * std::size_t(m_count));
        for (int i = 0; i < batch.sheets; ++i)
            drawQuestionNumbers(poolSize, m_count, random, m_drawn.data() + std::size_t(i) * m_count);
        m_numbers = m_drawn;
        std::sort(m_numbers.begin(), m_numbers.end());
        m_numbers.erase(std::unique(m_numbers.begin(), m_numbers.end()), m_numbers.end());
        m_lines.resize(m_numbers.size());
        std::size_t next = 0;
        qsizetype number = 0;
        forEachQuestion(batch.poolText, [&](qsizetype, QByteArrayView text) {
            if (next < m_numbers.size() && m_numbers[next] == number)
                m_lines[next++] = text.toByteArray();
            ++number;
        });
    }

    // Questions a sheet: the pick, or the whole pool where it holds fewer.
    int count() const { return m_count; }

    // Every question drawn, once, in file order.
    QList<QByteArray> lines() const { return QList<QByteArray>(m_lines.begin(), m_lines.end()); }

    void sheet(int index, QList<QByteArray> &questionList) const
    {
        questionList.resize(m_count);
        for (int k = 0; k < m_count; ++k) {
            const int number = m_drawn[std::size_t(index) * m_count + k];
            questionList[k] = m_lines[std::lower_bound(m_numbers.begin(), m_numbers.end(), number) - m_numbers.begin()];
        }
    }

private:
    int m_count = 0;
    std::vector<int> m_drawn;    // sheet after sheet, in the order of the sheet
    std::vector<int> m_numbers;  // every number drawn, once, in file order
    std::vector<QByteArray> m_lines;
};

} // namespace

qsizetype questionsNeeded(const SheetBatch &batch)
{
    return batch.pick > 0 ? 0 : kMaxQuestions;
}

void forEachSheetJob(const SheetBatch &batch, RandomGenerator &random,
                     const std::function<void(const SheetJob &)> &take)
{
    if (batch.practice)
        return forEachPracticeJob(batch, take);
    QList<QByteArray> questionList = batch.fileOrderList;
    std::optional<PoolDraws> pool;
    if (batch.pick > 0)
        pool.emplace(batch, random);
    const int count = pool ? pool->count()
                           : static_cast<int>(std::min<qsizetype>(questionList.size(), kMaxQuestions));
    const SheetKind sheetKind = batch.reading ? SheetKind::Reading : SheetKind::Test;
    const SheetKind keyKind = batch.reading ? SheetKind::ReadingKey : SheetKind::Key;
    // Large print sizes the cells by the longest question: one size for every order of the
    // same questions, measured once; a sheet drawn from a pool is measured on its own.
    std::optional<MeasuringCanvas> measuring;
    if (batch.large)
        measuring.emplace();
    auto largeLayout = [&](const QList<QByteArray> &lines) {
        return largePrintLayout(measuring->canvas(), count, lines.mid(0, count), batch.questionFontName, sheetKind);
    };
    std::optional<SheetLayout> large;
    if (batch.large && !pool)
        large = largeLayout(questionList);
    // One walk over the sheets, giving each one's page, its key, or both.
    auto walk = [&](RandomGenerator &generator, bool sheets, bool keys) {
        for (int i = 0; i < batch.sheets; ++i) {
            if (pool)
                pool->sheet(i, questionList);
            else if (batch.shuffle)
                shuffleQuestions(questionList, batch.fileOrderList, count, generator);
            SheetJob job = sheetJob(SheetContent{questionList, count, printNumberAfter(batch.firstNumber, i),
                                                 batch.questionMessage, batch.messageFontName, batch.questionFontName},
                                    batch.crossLines, batch.page);
            job.labels = batch.labels;
            if (batch.large)
                job.layout = pool ? largeLayout(questionList) : large;
            job.furigana = batch.furigana.isEmpty() ? nullptr : &batch.furigana;
            job.strokeOrder = batch.strokeOrder;
            if (!pool)
                job.asksReading = batch.asksReading;
            if (sheets) {
                job.kind = sheetKind;
                take(job);
            }
            if (keys) {
                job.kind = keyKind;
                take(job);
            }
        }
    };
    if (batch.pages != SheetPages::SheetsThenKeys) {
        walk(random, batch.pages != SheetPages::Keys, batch.pages != SheetPages::Sheets);
        return;
    }
    // The keys walk the sheets again from the generator as the sheets found it, and so get
    // their orders without keeping them: a batch may be a hundred thousand sheets.
    RandomGenerator again = random;
    walk(random, true, false);
    // Copied on both sides, an odd number of sheets would put the first key on the back of the
    // last sheet: the keys start on a leaf of their own, after a blank page.
    if (batch.sheets % 2) {
        SheetJob blank = sheetJob(SheetContent{{}, 0, 0, {}, {}, {}}, false, batch.page);
        blank.kind = keyKind;
        take(blank);
    }
    questionList = batch.fileOrderList;
    walk(again, false, true);
}

QList<QByteArray> drawnQuestions(const SheetBatch &batch, RandomGenerator random)
{
    if (batch.pick <= 0)
        return batch.fileOrderList.mid(0, kMaxQuestions);
    return PoolDraws(batch, random).lines();
}

void useReadingMessage(SheetBatch &batch, const QByteArray &readingMessage)
{
    if (!batch.reading)
        return;
    bool answers = false;
    if (batch.pick > 0)
        forEachQuestion(batch.poolText, [&](qsizetype, QByteArrayView line) { answers = answers || holdsAnswer(line); });
    else
        answers = anyHoldsAnswer(batch.fileOrderList, kMaxQuestions);
    if (answers)
        batch.questionMessage = readingMessage;
}

SheetJob firstSheetJob(const SheetBatch &batch, RandomGenerator &random)
{
    if (batch.sheets != 1 || batch.pages == SheetPages::SheetsAndKeys || batch.pages == SheetPages::SheetsThenKeys)
        throw std::logic_error("firstSheetJob of a batch of more than one page");
    SheetJob first;
    forEachSheetJob(batch, random, [&](const SheetJob &job) { first = job; });
    return first;
}

} // namespace pelimo
