// A whole sheet from arbitrary bytes, on the recording canvas or, built with
// PELIMO_FUZZ_PAINTER, on the QPainter canvas over a small image. The full drawing must show
// as text the message, the sheet number and each question after its circled number, in that
// order, less their markup; a drawing that leaves out what lies outside the visible area
// must still draw all that reaches into it and end with the canvas as the full one does.
//
// Input: width (2 bytes, signed), height (2), question count (1), print number (4), cross
// lines and kind of sheet (1; lines drawn when a multiple of 3, the kind the quotient by 3
// modulo 4), visible area x, y, width, height (2 each; the
// painter canvas uses its image instead), then lines split at LF: message font, question
// font, message, questions.
#include "fuzzcheck.h"
#include "sheetinput.h"

#include "sheet/sheetlayout.h"

#include <QImage>
#include <QPainter>

using namespace pelimo;
using namespace pelimo::fuzz;

namespace {

template <class Canvas>
void check(const Canvas &full, const Canvas &partial, int width, int height, const SheetContent &content)
{
    QList<QByteArray> expected;
    if (content.questionCount > 0) {
        expected = shownCharacters(content.questionMessage);
        expected.append("No." + QByteArray::number(content.printNumber));
        if (content.kind == SheetKind::Key || content.kind == SheetKind::ReadingKey)
            expected.append("\x89\xF0\x93\x9A");  // 解答
        for (int i = 0; i < content.questionCount; ++i) {
            expected.append(circledNumber(i + 1));
            expected += shownCharacters(content.questionList.at(i), content.kind);
        }
    }
    FUZZ_CHECK(full.texts == expected, "sheet" << width << "x" << height << "with" << content.questionCount
                                               << "questions drew" << full.texts.size()
                                               << "texts, expected" << expected.size());
    const QString wrong = checkLeftOut(full.drawn, partial.drawn, partial.visibleArea());
    FUZZ_CHECK(wrong.isEmpty(), wrong << "on sheet" << width << "x" << height << "within" << partial.visibleArea());
    FUZZ_CHECK(partial.fontHeight() == full.fontHeight(), "font height" << partial.fontHeight() << "not"
                                                                       << full.fontHeight());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    InputReader in(data, size);
    // Page sizes up to those of a large sheet at 2400 dpi; a width of 0 or less is allowed.
    int width = in.i16();
    int height = in.u16();
    const int count = in.byte() % (kMaxQuestions + 1);
    const int printNumber = in.i32();
    const int flags = in.byte();
    const bool crossLines = flags % 3 == 0;
    const int ax = in.i16(), ay = in.i16(), aw = in.u16() % 8192, ah = in.u16() % 8192;
    QList<QByteArray> fields = in.rest().split('\n');
    while (fields.size() < 3 + count)
        fields.append(QByteArray());
    const QByteArray messageFont = fields.takeFirst();
    const QByteArray questionFont = fields.takeFirst();
    const QByteArray message = fields.takeFirst();
    const SheetContent content{fields, count, printNumber, message, messageFont, questionFont, SheetKind(flags / 3 % 4)};

#ifdef PELIMO_FUZZ_PAINTER
    Q_UNUSED(ax) Q_UNUSED(ay) Q_UNUSED(aw) Q_UNUSED(ah)
    // Glyphs far larger than the image cost time and show nothing new.
    width %= 2048;
    height %= 2048;
    QImage fullImage(112, 82, QImage::Format_RGB32), image(112, 82, QImage::Format_RGB32);
    fullImage.fill(Qt::gray);
    image.fill(Qt::gray);
    QPainter fullPainter(&fullImage), painter(&image);
    TextKeepingCanvas<PainterCanvas> full(fullPainter), partial(painter);
    full.area = Canvas::unlimitedArea();
    PaintStuff(full, width, height, sheetJob(content, crossLines));
    PaintStuff(partial, width, height, sheetJob(content, crossLines));
    check(full, partial, width, height, content);
#else
    TextKeepingCanvas<RecordingCanvas> full, partial;
    partial.area = QRect(ax, ay, aw, ah);
    PaintStuff(full, width, height, sheetJob(content, crossLines));
    PaintStuff(partial, width, height, sheetJob(content, crossLines));
    check(full, partial, width, height, content);
    FUZZ_CHECK(partial.state() == full.state(), "ends as" << partial.state() << "not" << full.state());
#endif
    return 0;
}
