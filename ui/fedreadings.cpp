// The editor's commands that ask the dictionary: 読みを付ける, 問題にする and 読みの問題にする.
#include "ui/fedmain.h"

#include "core/kanjigrades.h"
#include "core/morphology.h"
#include "sheet/counters.h"
#include "sheet/readings.h"
#include "ui/errorhandler.h"

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace pelimo {

void TTavMain::addDictionaryCommands()
{
    N2 = KE1->addSeparator();
    N2->setObjectName(u"N2"_qs);
    mnuFillReadings = KE1->addAction(u"読みを付ける(&R)"_qs);
    mnuFillReadings->setObjectName(u"mnuFillReadings"_qs);
    mnuFillReadings->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    mnuMakeQuestion = KE1->addAction(u"問題にする(&M)"_qs);
    mnuMakeQuestion->setObjectName(u"mnuMakeQuestion"_qs);
    mnuMakeQuestion->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    mnuMakeReadingQuestion = KE1->addAction(u"読みの問題にする(&Y)"_qs);
    mnuMakeReadingQuestion->setObjectName(u"mnuMakeReadingQuestion"_qs);
    mnuMakeReadingQuestion->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M));
    // The status line where both say what they did, shown only while it says something.
    statusBar()->setObjectName(u"StatusBar1"_qs);
    connect(mnuFillReadings, &QAction::triggered, this, guard(this, &TTavMain::mnuFillReadingsClick));
    connect(mnuMakeQuestion, &QAction::triggered, this, guard(this, &TTavMain::mnuMakeQuestionClick));
    connect(mnuMakeReadingQuestion, &QAction::triggered, this, guard(this, &TTavMain::mnuMakeReadingQuestionClick));
}

Morphology *TTavMain::morphology()
{
    // Looked for again at each use while it is missing: it may be installed meanwhile.
    if (!m_morphology || !m_morphology->isAvailable())
        m_morphology = std::make_unique<Morphology>();
    if (m_morphology->isAvailable())
        return m_morphology.get();
    statusBar()->showMessage(m_morphology->problem());
    return nullptr;
}

ReadingAids TTavMain::readingAids()
{
    // Read once; KANJIDIC is looked for again while it is missing, as the dictionary is.
    if (!m_kanji || !m_kanji->isAvailable())
        m_kanji = std::make_unique<KanjiGrades>();
    if (!m_counters)
        m_counters = std::make_unique<CounterTable>();
    return {m_kanji->isAvailable() ? m_kanji.get() : nullptr, m_counters.get()};
}

void TTavMain::mnuFillReadingsClick(QObject *)
{
    Morphology *analyser = morphology();
    if (!analyser)
        return;
    const QList<FilledReading> readings = readingsOfText(*analyser, Memo1->toPlainText(), readingAids());
    QStringList unread, toCheck;
    qsizetype filled = 0;
    QTextCursor cursor(Memo1->document());
    cursor.beginEditBlock();
    // From the end, so that the positions before each insertion stay as they were.
    for (auto it = readings.crbegin(); it != readings.crend(); ++it) {
        const QString where = QStringLiteral("%1（%2行目）").arg(it->answer).arg(it->lineNumber);
        if (it->reading.isEmpty()) {
            unread.prepend(where);
            continue;
        }
        if (it->toCheck)
            toCheck.prepend(QStringLiteral("%1 %2（%3行目）").arg(it->answer, it->reading).arg(it->lineNumber));
        cursor.setPosition(int(it->position));
        cursor.insertText(it->reading);
        ++filled;
    }
    cursor.endEditBlock();
    QString said = filled > 0 ? QStringLiteral("読みを %1 つ付けました").arg(filled)
                              : unread.isEmpty() ? u"読みのない答えはありません"_qs : QString();
    if (!toCheck.isEmpty())
        said += QStringLiteral("。確かめてほしい読み %1 つ: ").arg(toCheck.size()) + toCheck.join(u"、"_qs);
    if (!unread.isEmpty())
        said += (said.isEmpty() ? QString() : u"。"_qs) + u"辞書で読めない答え: "_qs + unread.join(u"、"_qs);
    statusBar()->showMessage(said);
}

void TTavMain::mnuMakeQuestionClick(QObject *)
{
    makeQuestion(false);
}

void TTavMain::mnuMakeReadingQuestionClick(QObject *)
{
    makeQuestion(true);
}

void TTavMain::makeQuestion(bool toRead)
{
    QTextCursor cursor = Memo1->textCursor();
    const QTextBlock block = Memo1->document()->findBlock(cursor.selectionStart());
    const qsizetype start = cursor.selectionStart() - block.position();
    const qsizetype end = cursor.selectionEnd() - block.position();
    if (!cursor.hasSelection() || end > block.length() - 1) {
        statusBar()->showMessage(u"問題にする言葉を一行の中で選んでください"_qs);
        return;
    }
    Morphology *analyser = morphology();
    if (!analyser)
        return;
    const QString line = block.text();
    std::optional<QuestionBox> made = makeQuestionBox(*analyser, line, start, end);
    // The box's one ： (its word holds no markup) becomes ＝, which asks for the reading.
    if (made && toRead) {
        if (const qsizetype separator = made->box.lastIndexOf(u'：'); separator >= 0) {
            made->line[made->boxStart + separator] = u'＝';
            made->box[separator] = u'＝';
        }
    }
    if (!made) {
        statusBar()->showMessage(QStringLiteral("「%1」は問題にできません（漢字の言葉を、括弧の外で選んでください）")
                                     .arg(line.sliced(start, end - start)));
        return;
    }
    // The word the box takes the place of: the selection less its okurigana.
    const qsizetype wordLength = line.size() + made->box.size() - made->line.size();
    cursor.setPosition(block.position() + int(start));
    cursor.setPosition(block.position() + int(start + wordLength), QTextCursor::KeepAnchor);
    cursor.insertText(made->box);
    Memo1->setTextCursor(cursor);
    statusBar()->showMessage(QStringLiteral("%1 にしました").arg(made->box));
}

} // namespace pelimo
