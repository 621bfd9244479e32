// pelimo-sheet: renders question files to PDF, PNG or SVG sheets without a window.
#include "core/failure.h"
#include "core/files.h"
#include "core/questionfile.h"
#include "core/sheetdefaults.h"
#include "core/sjis.h"
#include "dictionaries.h"
#include "output/sheetfiles.h"
#include "sheet/markup.h"
#include "sheet/markupcheck.h"
#include "sheet/sheetlayout.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>

#include <algorithm>
#include <cstdio>
#include <new>
#include <optional>

#include <sys/stat.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

using namespace pelimo;

namespace {

const char kUsage[] =
    "Usage: pelimo-sheet [options] QUESTIONS.txt -o OUT.pdf|OUT.png|OUT.svg\n"
    "       pelimo-sheet --check [options] QUESTIONS.txt [-o OUT...]\n"
    "       pelimo-sheet --fill-readings QUESTIONS.txt [-o OUT.txt]\n"
    "\n"
    "Renders a question file (Shift_JIS or UTF-8, one question per line) as Pelimo test sheets.\n"
    "The extension of OUT chooses the output:\n"
    "  .pdf   one landscape page per sheet, scaled to the printable area\n"
    "  .png   the sheet as an image, 441 x 321 pixels at scale 1\n"
    "  .svg   the sheet as a vector drawing\n"
    "\n"
    "Options:\n"
    "  -o, --output OUT        the file to write (required)\n"
    "  --number N              the sheet number printed after \"No.\" (default 1)\n"
    "  --sheets K              K sheets numbered N to N+K-1: K pages of one PDF, or K files\n"
    "                          named OUT-N.png / OUT-N.svg, OUT-No-N.png for a number below 0\n"
    "                          (default 1, at most 100000)\n"
    "  --shuffle               every sheet a fresh random order of the first 20 questions\n"
    "  --pick N                every sheet draws N different questions (1 to 20) at random\n"
    "                          from all the questions of the file\n"
    "  --seed S                the same seed gives the same orders and draws\n"
    "  --answers               the answer key of each sheet instead of the sheet: answers are\n"
    "                          written in a box after its reading, 「やま：山」 or (がっこう:学校)\n"
    "  --with-answers          each sheet followed by its key, in one PDF\n"
    "  --keys-after            all the sheets, then all their keys in the same order, in one\n"
    "                          PDF: copied on both sides, no key lands on the back of its own\n"
    "                          sheet (with --answers or --with-answers too)\n"
    "  --reading               a reading test: each answer printed with a side line and a box\n"
    "                          beside it for its reading (with --answers, the readings filled in)\n"
    "  --check                 list the markup problems of the question file, one line each\n"
    "                          with its line number; exit status 1 when there are any. With\n"
    "                          -o, the sheets are written all the same\n"
    "  --grade N               with --check: also name each kanji that the grade list\n"
    "                          (KANJIDIC's G1-G6) teaches after grade N (1 to 6), or in no grade\n"
    "  --fill-readings         fill in the reading of each box with an answer and no reading\n"
    "                          (「：学校」) from MeCab's dictionary, listing each on standard error.\n"
    "                          With -o OUT.txt (any name but .pdf, .png, .svg) the question file\n"
    "                          is written there, in its encoding and line ends; with a sheet\n"
    "                          output the sheets are drawn with the readings\n"
    "  --furigana-above N      print the reading beside each word of the question text that\n"
    "                          holds a kanji taught after grade N (1 to 6) or in no grade\n"
    "  --no-cross-lines        writing boxes without the dotted cross guide lines\n"
    "  --page A4|A3|B4|B5|Letter  paper of the PDF (default A4)\n"
    "  --scale F               scale of the PNG (default 1)\n"
    "  --message TEXT          the question message (default: the program's setting, on a\n"
    "                          reading test its reading test message)\n"
    "  --question-font FACE    font face of the questions and the number\n"
    "  --message-font FACE     font face of the message\n"
    "  --encoding auto|shift_jis|utf-8  how the question file is read (default auto: UTF-8\n"
    "                          when it starts with a byte order mark or reads as UTF-8\n"
    "                          and not as Shift_JIS, else Shift_JIS)\n"
    "  -h, --help              show this help\n"
    "  --version               show the version of Pelimo\n"
    "\n"
    "Use -- before a file name that begins with '-'.\n";

struct UsageError {
    QString message;
};

bool parseInt(const QString &text, int &value)
{
    bool ok = false;
    const qlonglong v = text.toLongLong(&ok, 10);
    if (!ok || v < INT_MIN || v > INT_MAX || text.trimmed() != text || text.startsWith(u'+'))
        return false;
    value = static_cast<int>(v);
    return true;
}

QByteArray toSjisArgument(const QString &text, const char *what)
{
    const sjis::Encoded encoded = sjis::fromUnicode(text);
    if (encoded.firstUnencodable >= 0)
        throw UsageError{QStringLiteral("%1 holds a character that Shift_JIS cannot hold: %2")
                             .arg(QLatin1String(what), sjis::describeCharacter(text, encoded.firstUnencodable))};
    return encoded.bytes;
}

// The argument that QCommandLineParser refused, as the user wrote it: an option it does not
// know, or else a switch given a value ("--shuffle=yes").
QString refusedArgument(const QCommandLineParser &parser, const QStringList &args)
{
    const QStringList unknown = parser.unknownOptionNames();
    for (qsizetype i = 1; i < args.size() && args[i] != u"--"; ++i) {
        const QString &arg = args[i];
        if (!arg.startsWith(u'-') || arg == u"-")
            continue;
        const QString name = arg.mid(arg.startsWith(u"--") ? 2 : 1).section(u'=', 0, 0);
        if (unknown.contains(name) || (unknown.isEmpty() && arg.contains(u'=')))
            return arg;
    }
    return args.last();
}

int run(const QStringList &args)
{
    // The parser only reads the command line: the help and the messages are the program's own.
    // Single-dash words are options of their own ("-colour" is unknown, not -c -o ...).
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption helpOpt(QStringList{u"h"_qs, u"help"_qs}), versionOpt(u"version"_qs);
    const QCommandLineOption outputOpt(QStringList{u"o"_qs, u"output"_qs}, QString(), u"OUT"_qs);
    const QCommandLineOption numberOpt(u"number"_qs, QString(), u"N"_qs), sheetsOpt(u"sheets"_qs, QString(), u"K"_qs);
    const QCommandLineOption shuffleOpt(u"shuffle"_qs), seedOpt(u"seed"_qs, QString(), u"S"_qs);
    const QCommandLineOption noCrossLinesOpt(u"no-cross-lines"_qs);
    const QCommandLineOption pageOpt(u"page"_qs, QString(), u"SIZE"_qs), scaleOpt(u"scale"_qs, QString(), u"F"_qs);
    const QCommandLineOption messageOpt(u"message"_qs, QString(), u"TEXT"_qs);
    const QCommandLineOption questionFontOpt(u"question-font"_qs, QString(), u"FACE"_qs);
    const QCommandLineOption messageFontOpt(u"message-font"_qs, QString(), u"FACE"_qs);
    const QCommandLineOption encodingOpt(u"encoding"_qs, QString(), u"ENCODING"_qs);
    const QCommandLineOption pickOpt(u"pick"_qs, QString(), u"N"_qs), answersOpt(u"answers"_qs);
    const QCommandLineOption withAnswersOpt(u"with-answers"_qs), readingOpt(u"reading"_qs), checkOpt(u"check"_qs);
    const QCommandLineOption keysAfterOpt(u"keys-after"_qs);
    const QCommandLineOption gradeOpt(u"grade"_qs, QString(), u"N"_qs), fillReadingsOpt(u"fill-readings"_qs);
    const QCommandLineOption furiganaOpt(u"furigana-above"_qs, QString(), u"N"_qs);
    const QList<const QCommandLineOption *> options = {
        &helpOpt, &versionOpt, &outputOpt, &numberOpt, &sheetsOpt, &shuffleOpt, &seedOpt, &noCrossLinesOpt,
        &pageOpt, &scaleOpt, &messageOpt, &questionFontOpt, &messageFontOpt, &encodingOpt,
        &pickOpt, &answersOpt, &withAnswersOpt, &readingOpt, &checkOpt, &gradeOpt, &fillReadingsOpt, &furiganaOpt,
        &keysAfterOpt};
    for (const QCommandLineOption *option : options)
        parser.addOption(*option);
    const bool parsed = parser.parse(args);

    QString output;
    std::optional<QString> message, questionFont, messageFont;
    std::optional<quint64> seed;
    SheetBatch batch;
    QString pageName = u"A4"_qs;
    double scale = 1.0;
    FileEncoding encoding = FileEncoding::Auto;
    bool answers = false, withAnswers = false, keysAfter = false, check = false, fillReadings = false;
    int grade = 0, furigana = 0;

    // The options take effect in the order given, each checked as it comes; of an option
    // given twice, the last counts.
    QHash<const QCommandLineOption *, qsizetype> taken;
    for (const QString &name : parser.optionNames()) {
        const QCommandLineOption *option =
            *std::find_if(options.begin(), options.end(), [&](auto *o) { return o->names().contains(name); });
        const QString arg = (name.size() == 1 ? u"-"_qs : u"--"_qs) + name;
        QString text;
        if (!option->valueName().isEmpty()) {
            const QStringList values = parser.values(*option);
            const qsizetype index = taken[option]++;
            // Only the last argument can lack its value.
            if (index >= values.size())
                throw UsageError{QStringLiteral("option %1 needs a value").arg(args.last())};
            text = values[index];
        }
        auto intValue = [&](int min, int max = INT_MAX) {
            int v = 0;
            if (!parseInt(text, v) || v < min || v > max)
                throw UsageError{QStringLiteral("option %1: '%2' is not %3").arg(arg, text,
                    max < INT_MAX ? QStringLiteral("a whole number of at least %1 and at most %2").arg(min).arg(max)
                    : min > INT_MIN ? QStringLiteral("a whole number of at least %1").arg(min) : u"a whole number"_qs)};
            return v;
        };
        if (option == &helpOpt) {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (option == &versionOpt) {
            std::puts("pelimo-sheet (Pelimo) " PELIMO_VERSION);
            return 0;
        } else if (option == &outputOpt) {
            output = text;
        } else if (option == &numberOpt) {
            batch.firstNumber = intValue(INT_MIN);
        } else if (option == &sheetsOpt) {
            batch.sheets = intValue(1, kMaxSheets);
        } else if (option == &shuffleOpt) {
            batch.shuffle = true;
        } else if (option == &seedOpt) {
            bool ok = false;
            const quint64 s = text.toULongLong(&ok, 10);
            if (!ok || text.startsWith(u'+') || text.trimmed() != text)
                throw UsageError{QStringLiteral("option --seed: '%1' is not a whole number of 0 or more").arg(text)};
            seed = s;
        } else if (option == &noCrossLinesOpt) {
            batch.crossLines = false;
        } else if (option == &pageOpt) {
            pageName = text;
        } else if (option == &scaleOpt) {
            bool ok = false;
            scale = text.toDouble(&ok);
            if (!ok || !(scale > 0) || scale > 40)
                throw UsageError{QStringLiteral("option --scale: '%1' is not a number above 0 and up to 40").arg(text)};
        } else if (option == &messageOpt) {
            message = text;
        } else if (option == &questionFontOpt) {
            questionFont = text;
        } else if (option == &messageFontOpt) {
            messageFont = text;
        } else if (option == &encodingOpt) {
            static const QHash<QString, FileEncoding> encodings = {
                {u"auto"_qs, FileEncoding::Auto}, {u"shift_jis"_qs, FileEncoding::ShiftJis},
                {u"utf-8"_qs, FileEncoding::Utf8}};
            const auto found = encodings.constFind(text);
            if (found == encodings.constEnd())
                throw UsageError{QStringLiteral("option --encoding: '%1' is not one of auto, shift_jis, utf-8").arg(text)};
            encoding = *found;
        } else if (option == &pickOpt) {
            batch.pick = intValue(1, kMaxQuestions);
        } else if (option == &answersOpt) {
            answers = true;
        } else if (option == &withAnswersOpt) {
            withAnswers = true;
        } else if (option == &keysAfterOpt) {
            keysAfter = true;
        } else if (option == &readingOpt) {
            batch.reading = true;
        } else if (option == &checkOpt) {
            check = true;
        } else if (option == &gradeOpt) {
            grade = intValue(1, 6);
        } else if (option == &fillReadingsOpt) {
            fillReadings = true;
        } else if (option == &furiganaOpt) {
            furigana = intValue(1, 6);
        }
    }
    batch.pages = keysAfter ? SheetPages::SheetsThenKeys
        : withAnswers       ? SheetPages::SheetsAndKeys
        : answers           ? SheetPages::Keys
                            : SheetPages::Sheets;
    if (!parsed)
        throw UsageError{QStringLiteral("unknown option '%1' (see --help)").arg(refusedArgument(parser, args))};
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1)
        throw UsageError{QStringLiteral("only one question file, please: '%1' and '%2'").arg(files[0], files[1])};
    const QString input = files.value(0);
    if (input.isEmpty())
        throw UsageError{u"no question file given (see --help)"_qs};
    if (grade > 0 && !check)
        throw UsageError{u"--grade goes with --check"_qs};
    if (output.isEmpty() && !check && !fillReadings)
        throw UsageError{u"no output file given: use -o OUT.pdf, OUT.png or OUT.svg"_qs};

    static const QHash<QString, QPageSize::PageSizeId> pages = {
        {u"A4"_qs, QPageSize::A4}, {u"A3"_qs, QPageSize::A3}, {u"B4"_qs, QPageSize::JisB4},
        {u"B5"_qs, QPageSize::JisB5}, {u"Letter"_qs, QPageSize::Letter}};
    const auto page = pages.constFind(pageName);
    if (page == pages.constEnd())
        throw UsageError{QStringLiteral("option --page: '%1' is not one of A4, A3, B4, B5, Letter").arg(pageName)};

    QString suffix = QFileInfo(output).suffix().toLower();
    // With --fill-readings, any output but a sheet is the question file with its readings.
    QString textOutput;
    if (fillReadings && !output.isEmpty() && suffix != u"pdf" && suffix != u"png" && suffix != u"svg") {
        textOutput = output;
        output.clear();
        suffix.clear();
        files::checkWriteTarget(textOutput);
    }
    if (!output.isEmpty() && suffix != u"pdf" && suffix != u"png" && suffix != u"svg")
        throw UsageError{QStringLiteral("the output '%1' must end in .pdf, .png or .svg").arg(output)};
    if (furigana > 0 && output.isEmpty())
        throw UsageError{u"--furigana-above prints on the sheets: give -o OUT.pdf, OUT.png or OUT.svg"_qs};
    if (keysAfter && !output.isEmpty() && suffix != u"pdf")
        throw UsageError{QStringLiteral("--keys-after writes sheets and keys into one PDF: '%1' must end in .pdf").arg(output)};
    if (withAnswers && !output.isEmpty() && suffix != u"pdf")
        throw UsageError{QStringLiteral("--with-answers writes sheets and keys into one PDF: '%1' must end in .pdf").arg(output)};

    // The question file is never written over, whatever the output or a link among the
    // numbered outputs is called: every target is compared with it by device and inode, and
    // every target is looked at before the first file is written.
    struct stat sourceStat {};
    const bool haveSource = ::stat(QFile::encodeName(input).constData(), &sourceStat) == 0;
    for (const QString &path : output.isEmpty() ? QStringList() : sheetPaths(output, batch)) {
        struct stat st {};
        if (haveSource && ::stat(QFile::encodeName(path).constData(), &st) == 0 && st.st_dev == sourceStat.st_dev
            && st.st_ino == sourceStat.st_ino)
            throw UsageError{QStringLiteral("the output '%1' would write over the question file").arg(path)};
        files::checkWriteTarget(path);
    }

    const SheetDefaults defaults = loadSheetDefaults();
    batch.questionMessage = message ? toSjisArgument(*message, "--message") : defaults.questionMessage;
    batch.questionFontName = questionFont ? toSjisArgument(*questionFont, "--question-font") : defaults.questionFontName;
    batch.messageFontName = messageFont ? toSjisArgument(*messageFont, "--message-font") : defaults.messageFontName;
    const QString fullInput = QFileInfo(input).absoluteFilePath();
    const QByteArray file = files::readUserFile(fullInput);
    QByteArray text = questionTextInShiftJis(file, encoding, fullInput);
    // A dictionary that is missing has said so; the rest is done all the same, and the exit
    // status tells that not everything was.
    bool done = true;
    if (fillReadings) {
        const std::optional<QByteArray> filled = fillReadingsOfFile(fullInput, file, encoding, textOutput);
        done = filled.has_value();
        text = filled.value_or(text);
    }
    std::optional<KanjiGrades> grades;
    if (grade > 0) {
        grades = loadKanjiGrades();
        done = done && grades.has_value();
    }
    // A pool smaller than the draw is refused before anything else, the check included.
    if (batch.pick > 0) {
        const qsizetype total = countQuestions(text);
        if (batch.pick > total)
            throw Failure(QStringLiteral("--pick %1: the question file holds only %2 questions").arg(batch.pick).arg(total));
        batch.poolText = text;
        batch.poolSize = total;
    }

    bool clean = true;
    if (check) {
        // Measured as a printed page and as the PNG or SVG draw the columns: a PNG at the
        // scale of its whole pixels.
        const double drawnScale = suffix != u"png" ? 1.0
            : sheetScale(std::max(1, qRound(kSheetWidth * scale)), std::max(1, qRound(kSheetHeight * scale)));
        MarkupCheckOptions checkOptions{batch.questionFontName, batch.pick, batch.reading, -1, drawnScale};
        checkOptions.grades = grades ? &*grades : nullptr;
        checkOptions.grade = grade;
        const QList<MarkupProblem> problems = checkMarkup(text, checkOptions);
        // Named as compilers name lines, so that editors can jump to them.
        for (const MarkupProblem &problem : problems)
            std::printf("%s:%lld: %s\n", qPrintable(input), static_cast<long long>(problem.lineNumber),
                        qPrintable(problem.message));
        std::fflush(stdout);
        clean = problems.isEmpty();
    }
    if (output.isEmpty())
        return clean && done ? 0 : 1;

    if (batch.pick <= 0)
        batch.fileOrderList = splitQuestionLines(text, questionsNeeded(batch));
    // A reading test asks for readings, not kanji: it has a message of its own. Of a file
    // without answers it is the writing test, and keeps that message.
    if (batch.reading && !message) {
        bool answers = false;
        if (batch.pick > 0)
            forEachQuestion(text, [&](qsizetype, QByteArrayView line) { answers = answers || holdsAnswer(line); });
        else
            answers = std::any_of(batch.fileOrderList.cbegin(), batch.fileOrderList.cend(), holdsAnswer);
        if (answers)
            batch.questionMessage = defaults.readingMessage;
    }
    if (furigana > 0) {
        // A pool's lines are split for their readings only when these are asked for.
        const QList<QByteArray> lines = batch.pick > 0 ? splitQuestionLines(text, -1) : batch.fileOrderList;
        const std::optional<Furigana> readings = furiganaAbove(lines, furigana);
        done = done && readings.has_value();
        batch.furigana = readings.value_or(Furigana());
    }

    RandomGenerator random = seed ? RandomGenerator(*seed) : RandomGenerator();
    batch.page = *page;
    const QStringList written = writeSheets(output, batch, scale, random);
    if (written.size() == 1)
        std::printf("%s\n", qPrintable(written.first()));
    else
        std::printf("%s … %s (%lld files)\n", qPrintable(written.first()), qPrintable(written.last()),
                    static_cast<long long>(written.size()));
    if (!clean || !done)
        return 1;
    return 0;
}

} // namespace

// Qt's notes about the session (no runtime folder and the like) are not for users of a
// command; real warnings still show.
void messageFilter(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtDebugMsg || type == QtInfoMsg || message.startsWith(u"QStandardPaths:"))
        return;
    std::fprintf(stderr, "pelimo-sheet: %s\n", qPrintable(message));
}

int main(int argc, char **argv)
{
    // The same input gives the same bytes: Qt's PDF engine lists the embedded fonts in the
    // order of a hash, which would otherwise follow a random seed.
    QHashSeed::setDeterministicGlobalSeed();
    // A date from SOURCE_DATE_EPOCH goes into the PDF in UTC; with the clock's in UTC too, the
    // bytes do not depend on the time zone of the machine.
    if (!qEnvironmentVariableIsEmpty("SOURCE_DATE_EPOCH"))
        qputenv("TZ", "UTC");
    // Every PDF page sets up a compressor of a few hundred kB and frees it again; by default
    // glibc maps those afresh and hands the top of the heap back each time, which took half
    // of a 1,000-sheet batch in page faults. Blocks up to 32 MB come from the heap, which is
    // kept for this short-lived program; what is live at the peak does not change.
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
#endif
    qInstallMessageHandler(messageFilter);
    // Fonts need a GUI application; no window is ever shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    try {
        return run(QCoreApplication::arguments());
    } catch (const UsageError &e) {
        std::fprintf(stderr, "pelimo-sheet: %s\n", qPrintable(e.message));
        return 2;
    } catch (const Failure &e) {
        std::fprintf(stderr, "pelimo-sheet: %s\n", qPrintable(e.message()));
        return 1;
    } catch (const std::bad_alloc &) {
        // As the window says it; an abort would leave a core and no word of why.
        std::fputs("pelimo-sheet: メモリが足りません\n", stderr);
        return 1;
    }
}
