// pelimo-sheet: renders question files to PDF, PNG or SVG sheets without a window.
#include "core/failure.h"
#include "core/files.h"
#include "core/paintercanvas.h"
#include "core/questionfile.h"
#include "core/settings.h"
#include "core/sheetdefaults.h"
#include "core/shuffle.h"
#include "core/sjis.h"
#include "dictionaries.h"
#include "language.h"
#include "oneline.h"
#include "output/pdfdate.h"
#include "output/sheetfiles.h"
#include "output/sheetsink.h"
#include "sheet/markup.h"
#include "sheet/markupcheck.h"
#include "sheet/practice.h"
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

// %1: the outputs, "OUT.pdf|OUT.png|OUT.svg". The formats follow it, one a line.
const char kUsageHead[] = QT_TRANSLATE_NOOP("English",
    "Usage: pelimo-sheet [options] QUESTIONS.txt -o %1\n"
    "       pelimo-sheet --check [options] QUESTIONS.txt [-o OUT...]\n"
    "       pelimo-sheet --fill-readings QUESTIONS.txt [-o OUT.txt]\n"
    "\n"
    "Renders a question file (Shift_JIS or UTF-8, one question per line) as Pelimo test sheets.\n"
    "The extension of OUT chooses the output:\n");
const char kUsageOptions[] = QT_TRANSLATE_NOOP("English",
    "\n"
    "Options:\n");
const char kUsageTail[] = QT_TRANSLATE_NOOP("English",
    "\n"
    "Use -- before a file name that begins with '-'.\n");

struct UsageError {
    QString message;
};

// What the command line asks for, as the options left it.
struct Options {
    enum class Show { Nothing, Help, Version };
    Show show = Show::Nothing;
    QString output;
    std::optional<QString> message, questionFont, messageFont;
    std::optional<quint64> seed;
    SheetBatch batch;
    QString pageName = u"A4"_qs;
    double scale = 1.0;
    FileEncoding encoding = FileEncoding::Auto;
    bool answers = false, withAnswers = false, keysAfter = false, check = false, fillReadings = false;
    bool practice = false, strokeOrder = false;
    int grade = 0, furigana = 0;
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

// One option's value as given, with the option as the user wrote it for the messages.
struct OptionValue {
    QString arg;
    QString text;

    int intValue(int min, int max = INT_MAX) const
    {
        int v = 0;
        if (!parseInt(text, v) || v < min || v > max)
            throw UsageError{QCoreApplication::translate("English", "option %1: '%2' is not %3").arg(arg, text,
                max < INT_MAX ? QCoreApplication::translate("English", "a whole number of at least %1 and at most %2").arg(min).arg(max)
                : min > INT_MIN ? QCoreApplication::translate("English", "a whole number of at least %1").arg(min)
                                : QCoreApplication::translate("English", "a whole number"))};
        return v;
    }
};

// One row per option, in the order of the help: its names, the name of its value (none for
// a switch), its help (continued lines split by "\n") and how its value is read and checked.
struct OptionRow {
    QStringList names;
    const char *valueName;
    const char *help;
    void (*read)(Options &, const OptionValue &);
};

// Made where it is read, once for the help and once for the command line: the program keeps
// no table of its own for the whole process.
QList<OptionRow> optionTable()
{
    return {
        {{u"o"_qs, u"output"_qs}, "OUT", QT_TRANSLATE_NOOP("English", "the file to write (required)"),
         [](Options &o, const OptionValue &v) { o.output = v.text; }},
        {{u"number"_qs}, "N", QT_TRANSLATE_NOOP("English", "the sheet number printed after \"No.\" (default 1)"),
         [](Options &o, const OptionValue &v) { o.batch.firstNumber = v.intValue(INT_MIN); }},
        {{u"sheets"_qs}, "K",
         QT_TRANSLATE_NOOP("English", "K sheets numbered N to N+K-1: K pages of one PDF, or K files\n"
         "named OUT-N.png / OUT-N.svg, OUT-No-N.png for a number below 0\n"
         "(default 1, at most 100000)"),
         [](Options &o, const OptionValue &v) { o.batch.sheets = v.intValue(1, kMaxSheets); }},
        {{u"shuffle"_qs}, nullptr, QT_TRANSLATE_NOOP("English", "every sheet a fresh random order of the first 20 questions"),
         [](Options &o, const OptionValue &) { o.batch.shuffle = true; }},
        {{u"pick"_qs}, "N",
         QT_TRANSLATE_NOOP("English", "every sheet draws N different questions (1 to 20) at random\n"
         "from all the questions of the file"),
         [](Options &o, const OptionValue &v) { o.batch.pick = v.intValue(1, kMaxQuestions); }},
        {{u"seed"_qs}, "S", QT_TRANSLATE_NOOP("English", "the same seed gives the same orders and draws; without it, a\n"
                            "shuffled or drawn run chooses one and tells it on standard error.\n"
                            "A PDF keeps it in its Keywords (seed=S)"),
         [](Options &o, const OptionValue &v) {
             bool ok = false;
             const quint64 s = v.text.toULongLong(&ok, 10);
             if (!ok || v.text.startsWith(u'+') || v.text.trimmed() != v.text)
                 throw UsageError{QCoreApplication::translate("English", "option --seed: '%1' is not a whole number of 0 or more").arg(v.text)};
             o.seed = s;
         }},
        {{u"answers"_qs}, nullptr,
         QT_TRANSLATE_NOOP("English", "the answer key of each sheet instead of the sheet: answers are\n"
         "written in a box after its reading, 「やま：山」 or (がっこう:学校)"),
         [](Options &o, const OptionValue &) { o.answers = true; }},
        {{u"with-answers"_qs}, nullptr, QT_TRANSLATE_NOOP("English", "each sheet followed by its key, in one PDF"),
         [](Options &o, const OptionValue &) { o.withAnswers = true; }},
        {{u"keys-after"_qs}, nullptr,
         QT_TRANSLATE_NOOP("English", "all the sheets, then all their keys in the same order, in one\n"
                                      "PDF: copied on both sides, no key lands on the back of its own\n"
                                      "sheet (with --answers or --with-answers too)"),
         [](Options &o, const OptionValue &) { o.keysAfter = true; }},
        {{u"stroke-order"_qs}, nullptr,
         QT_TRANSLATE_NOOP("English", "with --answers, --with-answers or --keys-after: each answer\n"
                                      "kanji drawn with its strokes numbered in order"),
         [](Options &o, const OptionValue &) { o.strokeOrder = true; }},
        {{u"practice"_qs}, nullptr,
         QT_TRANSLATE_NOOP("English", "a practice sheet instead of the test: each kanji of the answers\n"
                                      "once, in file order, in a column headed by its reading: drawn\n"
                                      "with its stroke order, copies to trace, boxes to write in; as\n"
                                      "many pages as the kanji take (OUT-p2.png for a second image)"),
         [](Options &o, const OptionValue &) { o.practice = true; }},
        {{u"reading"_qs}, nullptr,
         QT_TRANSLATE_NOOP("English", "a reading test: each answer printed with a side line and a box\n"
         "beside it for its reading (with --answers, the readings filled in)"),
         [](Options &o, const OptionValue &) { o.batch.reading = true; }},
        {{u"check"_qs}, nullptr,
         QT_TRANSLATE_NOOP("English", "list the markup problems of the question file, one line each\n"
         "with its line number; exit status 1 when there are any. With\n"
         "-o, the sheets are written all the same. Without --check, sheets\n"
         "are written with the same lines on standard error, exit status 0"),
         [](Options &o, const OptionValue &) { o.check = true; }},
        {{u"grade"_qs}, "N",
         QT_TRANSLATE_NOOP("English", "with --check: also name each kanji that the grade list\n"
         "(KANJIDIC's G1-G6) teaches after grade N (1 to 6), or in no grade"),
         [](Options &o, const OptionValue &v) { o.grade = v.intValue(1, 6); }},
        {{u"fill-readings"_qs}, nullptr,
         QT_TRANSLATE_NOOP("English", "fill in the reading of each box with an answer and no reading\n"
         "(「：学校」) from MeCab's dictionary, listing each on standard error,\n"
         "those to check first, marked ?; exit status 1 when a box is left\n"
         "without one. With -o OUT.txt (a name in none of the formats above) the\n"
         "question file is written there, in its encoding and line ends;\n"
         "with a sheet output the sheets are drawn with the readings"),
         [](Options &o, const OptionValue &) { o.fillReadings = true; }},
        {{u"furigana-above"_qs}, "N",
         QT_TRANSLATE_NOOP("English", "print the reading beside each word of the question text that\n"
         "holds a kanji taught after grade N (1 to 6) or in no grade"),
         [](Options &o, const OptionValue &v) { o.furigana = v.intValue(1, 6); }},
        {{u"no-cross-lines"_qs}, nullptr, QT_TRANSLATE_NOOP("English", "writing boxes without the dotted cross guide lines"),
         [](Options &o, const OptionValue &) { o.batch.crossLines = false; }},
        {{u"large"_qs}, nullptr,
         QT_TRANSLATE_NOOP("English", "large print: the boxes as large as the page allows, in one to\n"
                                      "three tiers, a long question running on into a second column"),
         [](Options &o, const OptionValue &) { o.batch.large = true; }},
        {{u"labels"_qs}, nullptr,
         QT_TRANSLATE_NOOP("English", "print the words for name (and year, class and number where they\n"
                                      "fit) in the name frame, and for the score in the score frame"),
         [](Options &o, const OptionValue &) { o.batch.labels = true; }},
        // The page is looked up once all options are read: a bad name is refused after the
        // others' values.
        {{u"page"_qs}, "A4|A3|B4|B5|Letter", QT_TRANSLATE_NOOP("English", "paper of the PDF (default A4)"),
         [](Options &o, const OptionValue &v) { o.pageName = v.text; }},
        {{u"scale"_qs}, "F", QT_TRANSLATE_NOOP("English", "scale of the PNG (default 1)"),
         [](Options &o, const OptionValue &v) {
             bool ok = false;
             o.scale = v.text.toDouble(&ok);
             if (!ok || !(o.scale > 0) || o.scale > 40)
                 throw UsageError{QCoreApplication::translate("English", "option --scale: '%1' is not a number above 0 and up to 40").arg(v.text)};
         }},
        {{u"message"_qs}, "TEXT",
         QT_TRANSLATE_NOOP("English", "the question message (default: the program's setting; on a\n"
                                      "reading test with answers, its reading test message)"),
         [](Options &o, const OptionValue &v) { o.message = v.text; }},
        {{u"question-font"_qs}, "FACE", QT_TRANSLATE_NOOP("English", "font face of the questions and the number"),
         [](Options &o, const OptionValue &v) { o.questionFont = v.text; }},
        {{u"message-font"_qs}, "FACE", QT_TRANSLATE_NOOP("English", "font face of the message"),
         [](Options &o, const OptionValue &v) { o.messageFont = v.text; }},
        {{u"encoding"_qs}, "auto|shift_jis|utf-8",
         QT_TRANSLATE_NOOP("English", "how the question file is read (default auto: UTF-8\n"
         "when it starts with a byte order mark or reads as UTF-8\n"
         "and not as Shift_JIS, else Shift_JIS)"),
         [](Options &o, const OptionValue &v) {
             const QHash<QString, FileEncoding> encodings = {
                 {u"auto"_qs, FileEncoding::Auto}, {u"shift_jis"_qs, FileEncoding::ShiftJis},
                 {u"utf-8"_qs, FileEncoding::Utf8}};
             const auto found = encodings.constFind(v.text);
             if (found == encodings.constEnd())
                 throw UsageError{QCoreApplication::translate("English", "option --encoding: '%1' is not one of auto, shift_jis, utf-8").arg(v.text)};
             o.encoding = *found;
         }},
        {{u"h"_qs, u"help"_qs}, nullptr, QT_TRANSLATE_NOOP("English", "show this help"),
         [](Options &o, const OptionValue &) { o.show = Options::Show::Help; }},
        {{u"version"_qs}, nullptr, QT_TRANSLATE_NOOP("English", "show the version of Pelimo"),
         [](Options &o, const OptionValue &) { o.show = Options::Show::Version; }},
    };
}

// The help: each option's names and value in a column of 24 characters (when longer than 22, two
// spaces), its help beside them, continued lines below it.
QString usageText()
{
    QStringList outputs;
    for (const SheetFormat &format : sheetFormats())
        outputs << u"OUT."_qs + format.suffix.toString();
    QString text = QCoreApplication::translate("English", kUsageHead).arg(outputs.join(u'|'));
    for (const SheetFormat &format : sheetFormats())
        text += u"  ."_qs + format.suffix.toString().leftJustified(6) + QCoreApplication::translate("English", format.description) + u'\n';
    text += QCoreApplication::translate("English", kUsageOptions);
    for (const OptionRow &row : optionTable()) {
        QStringList names;
        for (const QString &name : row.names)
            names << (name.size() == 1 ? u"-"_qs : u"--"_qs) + name;
        QString label = names.join(u", "_qs);
        if (row.valueName)
            label += u' ' + QString::fromUtf8(row.valueName);
        label = label.size() <= 22 ? label.leftJustified(24) : label + u"  "_qs;
        const QStringList lines = QCoreApplication::translate("English", row.help).split(u'\n');
        text += u"  "_qs + label + lines.first() + u'\n';
        for (qsizetype i = 1; i < lines.size(); ++i)
            text += QString(26, u' ') + lines[i] + u'\n';
    }
    return text + QCoreApplication::translate("English", kUsageTail);
}

// The suffixes of the sheet formats after `prefix`, for the messages: "OUT.pdf, OUT.png or OUT.svg".
QString sheetOutputs(const QString &prefix)
{
    QString list;
    const std::span<const SheetFormat> formats = sheetFormats();
    for (size_t i = 0; i < formats.size(); ++i) {
        const QString output = prefix + u'.' + formats[i].suffix.toString();
        list = i == 0 ? output
            : i + 1 < formats.size() ? QCoreApplication::translate("English", "%1, %2").arg(list, output)
                                     : QCoreApplication::translate("English", "%1 or %2").arg(list, output);
    }
    return list;
}

QByteArray toSjisArgument(const QString &text, const char *what)
{
    const sjis::Encoded encoded = sjis::fromUnicode(text);
    if (encoded.firstUnencodable >= 0)
        throw UsageError{QCoreApplication::translate("English", "%1 holds a character that Shift_JIS cannot hold: %2")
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

// Reads the command line into options and the one question file. The parser only reads it:
// the help and the messages are the program's own. The options take effect in the order
// given, each checked as it comes; of an option given twice, the last counts. Stops at the
// first --help or --version.
Options parseOptions(const QStringList &args, QString &input)
{
    const QList<OptionRow> table = optionTable();
    QList<QCommandLineOption> options;
    for (const OptionRow &row : table)
        options << QCommandLineOption(row.names, QString(), row.valueName ? QString::fromUtf8(row.valueName) : QString());
    // Single-dash words are options of their own ("-colour" is unknown, not -c -o ...).
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOptions(options);
    const bool parsed = parser.parse(args);

    Options result;
    QList<qsizetype> taken(table.size(), 0);
    for (const QString &name : parser.optionNames()) {
        const qsizetype row = std::find_if(table.begin(), table.end(),
                                           [&](const OptionRow &r) { return r.names.contains(name); }) - table.begin();
        OptionValue value{(name.size() == 1 ? u"-"_qs : u"--"_qs) + name, QString()};
        if (table[row].valueName) {
            const QStringList values = parser.values(options[row]);
            const qsizetype index = taken[row]++;
            // Only the last argument can lack its value.
            if (index >= values.size())
                throw UsageError{QCoreApplication::translate("English", "option %1 needs a value").arg(args.last())};
            value.text = values[index];
        }
        table[row].read(result, value);
        if (result.show != Options::Show::Nothing)
            return result;
    }
    result.batch.pages = result.keysAfter   ? SheetPages::SheetsThenKeys
                       : result.withAnswers ? SheetPages::SheetsAndKeys
                       : result.answers     ? SheetPages::Keys
                                            : SheetPages::Sheets;
    if (!parsed)
        throw UsageError{QCoreApplication::translate("English", "unknown option '%1' (see --help)").arg(refusedArgument(parser, args))};
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1)
        throw UsageError{QCoreApplication::translate("English", "only one question file, please: '%1' and '%2'").arg(files[0], files[1])};
    input = files.value(0);
    if (input.isEmpty())
        throw UsageError{QCoreApplication::translate("English", "no question file given (see --help)")};
    return result;
}

// The options that go together and the outputs, checked before anything is read or written.
// Moves a --fill-readings output that is no sheet into `textOutput`.
QPageSize::PageSizeId checkOutputs(Options &o, const QString &input, QString &textOutput)
{
    if (o.grade > 0 && !o.check)
        throw UsageError{QCoreApplication::translate("English", "--grade goes with --check")};
    if (o.strokeOrder && !(o.answers || o.withAnswers || o.keysAfter))
        throw UsageError{QCoreApplication::translate("English", "--stroke-order goes with --answers, --with-answers or --keys-after")};
    if (o.practice && (o.answers || o.withAnswers || o.keysAfter || o.batch.reading || o.batch.pick > 0 || o.batch.shuffle))
        throw UsageError{QCoreApplication::translate("English", "--practice goes with none of --answers, --with-answers, "
                                                                "--keys-after, --reading, --pick and --shuffle")};
    if (o.output.isEmpty() && !o.check && !o.fillReadings)
        throw UsageError{QCoreApplication::translate("English", "no output file given: use -o %1").arg(sheetOutputs(u"OUT"_qs))};

    const QHash<QString, QPageSize::PageSizeId> pages = {
        {u"A4"_qs, QPageSize::A4}, {u"A3"_qs, QPageSize::A3}, {u"B4"_qs, QPageSize::JisB4},
        {u"B5"_qs, QPageSize::JisB5}, {u"Letter"_qs, QPageSize::Letter}};
    const auto page = pages.constFind(o.pageName);
    if (page == pages.constEnd())
        throw UsageError{QCoreApplication::translate("English", "option --page: '%1' is not one of A4, A3, B4, B5, Letter").arg(o.pageName)};

    // The sheet formats are the render path's table of suffixes.
    const SheetFormat *format = sheetFormat(o.output);
    const bool sheetSuffix = format != nullptr;
    // With --fill-readings, any output but a sheet is the question file with its readings.
    if (o.fillReadings && !o.output.isEmpty() && !sheetSuffix) {
        textOutput = o.output;
        o.output.clear();
        // "-" is standard output, as tools have it; a file of that name is "./-".
        if (textOutput != u"-")
            files::checkWriteTarget(textOutput);
    }
    if (!o.output.isEmpty() && !sheetSuffix)
        throw UsageError{QCoreApplication::translate("English", "the output '%1' must end in %2").arg(o.output, sheetOutputs(QString()))};
    if (o.furigana > 0 && o.output.isEmpty())
        throw UsageError{QCoreApplication::translate("English", "--furigana-above prints on the sheets: give -o %1").arg(sheetOutputs(u"OUT"_qs))};
    if (o.keysAfter && !o.output.isEmpty() && !format->pagesInOneFile)
        throw UsageError{QCoreApplication::translate("English", "--keys-after writes sheets and keys into one PDF: '%1' must end in .pdf").arg(o.output)};
    if (o.withAnswers && !o.output.isEmpty() && !format->pagesInOneFile)
        throw UsageError{QCoreApplication::translate("English", "--with-answers writes sheets and keys into one PDF: '%1' must end in .pdf").arg(o.output)};

    // The question file is never written over, whatever the output or a link among the
    // numbered outputs is called: every target is compared with it by device and inode, and
    // every target is looked at before the first file is written.
    struct stat sourceStat {};
    const bool haveSource = ::stat(QFile::encodeName(input).constData(), &sourceStat) == 0;
    for (const QString &path : o.output.isEmpty() ? QStringList() : sheetPaths(o.output, o.batch)) {
        struct stat st {};
        if (haveSource && ::stat(QFile::encodeName(path).constData(), &st) == 0 && st.st_dev == sourceStat.st_dev
            && st.st_ino == sourceStat.st_ino)
            throw UsageError{QCoreApplication::translate("English", "the output '%1' would write over the question file").arg(path)};
        files::checkWriteTarget(path);
    }
    return *page;
}

// Lists the problems of `text` as the check finds them: on standard output for --check, else,
// beside the sheets, on standard error. True when there are none.
bool checkQuestions(const Options &o, const QString &input, const QByteArray &text, qsizetype questionCount,
                    const std::optional<KanjiGrades> &grades)
{
    // Measured as a printed page and as the PNG or SVG draw the columns: a PNG at the
    // scale of its whole pixels.
    const double drawnScale = QFileInfo(o.output).suffix().toLower() != u"png" ? 1.0
        : sheetScale(std::max(1, qRound(kSheetWidth * o.scale)), std::max(1, qRound(kSheetHeight * o.scale)));
    MarkupCheckOptions checkOptions{o.batch.questionFontName, o.batch.pick, o.batch.reading, questionCount, drawnScale};
    checkOptions.large = o.batch.large;
    checkOptions.grades = grades ? &*grades : nullptr;
    checkOptions.grade = o.grade;
    checkOptions.key = o.answers || o.withAnswers;
    // Measuring every line of a pool takes its time (seconds for millions of lines): that is
    // asked for with --check.
    checkOptions.measurePool = o.check;
    MeasuringCanvas measuring;
    const QList<MarkupProblem> problems = checkMarkup(measuring.canvas(), text, checkOptions);
    // Named as compilers name lines, so that editors can jump to them; a problem of the whole
    // file without a line.
    std::FILE *to = o.check ? stdout : stderr;
    const QString shownInput = shownName(input);
    for (const MarkupProblem &problem : problems) {
        if (problem.lineNumber > 0)
            std::fprintf(to, "%s:%lld: %s\n", qPrintable(shownInput), static_cast<long long>(problem.lineNumber),
                         qPrintable(problem.message));
        else
            std::fprintf(to, "%s: %s\n", qPrintable(shownInput), qPrintable(problem.message));
    }
    std::fflush(to);
    return problems.isEmpty();
}

// A shuffled or drawn run always has its seed: one is chosen where none was given and told on
// standard error, so that the sheets and their keys can be made again. Returns the keywords
// that keep it in a PDF, empty for sheets in file order.
QByteArray keepSeed(Options &o)
{
    if (!o.batch.shuffle && o.batch.pick <= 0)
        return QByteArray();
    if (!o.seed) {
        o.seed = chooseSeed();
        const auto seed = static_cast<unsigned long long>(*o.seed);
        const QString told = QCoreApplication::translate("English", "seed: %1 (--seed %1 makes these sheets and their keys again)")
                                 .arg(seed);
        std::fprintf(stderr, "%s\n", qPrintable(told));
        std::fflush(stderr);
    }
    return "seed=" + QByteArray::number(*o.seed);
}

// What main reads of the environment, once, for the run.
struct Environment {
    QString settingsPath;        // the settings file XDG_CONFIG_HOME names
    QByteArray sourceDateEpoch;  // the date the PDFs say they were made
};

int run(const QStringList &args, const Environment &environment)
{
    QString input;
    Options o = parseOptions(args, input);
    if (o.show == Options::Show::Help) {
        std::fputs(qPrintable(usageText()), stdout);
        return 0;
    }
    if (o.show == Options::Show::Version) {
        std::puts("pelimo-sheet (Pelimo) " PELIMO_VERSION);
        return 0;
    }
    QString textOutput;
    const QPageSize::PageSizeId page = checkOutputs(o, input, textOutput);
    SheetBatch &batch = o.batch;
    const QString output = o.output;

    SettingsStore settings(environment.settingsPath);
    const SheetDefaults defaults = loadSheetDefaults(settings);
    batch.questionMessage = o.message ? toSjisArgument(*o.message, "--message")
                          : o.practice ? practiceMessage() : defaults.questionMessage;
    batch.questionFontName = o.questionFont ? toSjisArgument(*o.questionFont, "--question-font") : defaults.questionFontName;
    batch.messageFontName = o.messageFont ? toSjisArgument(*o.messageFont, "--message-font") : defaults.messageFontName;
    const QString fullInput = QFileInfo(input).absoluteFilePath();
    const QByteArray file = files::readUserFile(fullInput);
    // The questions the sheets need are kept in the walk that checks the file's lines.
    QuestionText read = readQuestions(file, o.encoding, fullInput, questionsNeeded(batch));
    QByteArray text = read.text;
    if (const QString note = closeEncodingNote(file, o.encoding); !note.isEmpty()) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(shownName(input)), qPrintable(note));
        std::fflush(stderr);
    }
    // A dictionary that is missing has said so, as has a box left without its reading; the rest
    // is done all the same, and the exit status tells that not everything was.
    bool done = true;
    if (o.fillReadings) {
        const std::optional<FilledQuestions> filled = fillReadingsOfFile(fullInput, file, o.encoding, textOutput);
        done = filled && filled->complete;
        if (filled) {
            text = filled->text;
            read.count = countQuestions(text);
            read.questions = splitQuestionLines(text, questionsNeeded(batch));
        }
    }
    std::optional<KanjiGrades> grades;
    if (o.grade > 0) {
        grades = loadKanjiGrades();
        done = done && grades.has_value();
    }
    // A pool smaller than the draw is refused before anything else, the check included.
    if (batch.pick > 0) {
        const qsizetype total = read.count;
        if (batch.pick > total)
            throw Failure(QCoreApplication::translate("English", "--pick %1: the question file holds only %2 questions").arg(batch.pick).arg(total));
        batch.poolText = text;
        batch.poolSize = total;
    }

    // Sheets drawn without --check still say what the check says of them: nothing wrong with a
    // file goes silently onto paper.
    bool clean = true;
    if (o.practice) {
        batch.practice = true;
        batch.practiceKanji = practiceKanjiOfText(text);
        // Said before anything is written: nothing half-drawn is left.
        if (batch.practiceKanji.isEmpty())
            throw Failure(noPracticeKanjiMessage());
        checkStrokeOrderFace(batch.practiceKanji);
    }
    // The check measures the test's columns, which a practice sheet has none of.
    if (o.check || (!output.isEmpty() && !o.practice))
        clean = checkQuestions(o, input, text, read.count, grades) || !o.check;
    if (output.isEmpty())
        return clean && done ? 0 : 1;

    if (batch.pick <= 0)
        batch.fileOrderList = read.questions;
    const QByteArray keywords = keepSeed(o);
    RandomGenerator random = o.seed ? RandomGenerator(*o.seed) : RandomGenerator();
    if (!o.message)
        useReadingMessage(batch, defaults.readingMessage);
    if (o.strokeOrder) {
        batch.strokeOrder = true;
        checkStrokeOrderFace(practiceKanji(drawnQuestions(batch, random)));
    }
    if (o.furigana > 0) {
        // Only the questions drawn get their readings: a pool may hold millions of lines.
        const std::optional<Furigana> readings = furiganaAbove(drawnQuestions(batch, random), o.furigana);
        done = done && readings.has_value();
        batch.furigana = readings.value_or(Furigana());
    }
    batch.page = page;
    // Names the files written on standard output.
    QStringList written = writeSheets(output, batch, o.scale, random, keywords, environment.sourceDateEpoch);
    std::transform(written.begin(), written.end(), written.begin(), shownName);
    std::printf("%s\n", qPrintable(writtenFiles(written)));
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
    // A date from SOURCE_DATE_EPOCH goes into the PDF in UTC, whatever the machine's time zone.
    const QByteArray sourceDateEpoch = takeSourceDateEpoch();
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
    const LanguageOfLocale language;
    // Made before it is needed: with no memory left, a translation could not be looked up.
    const QByteArray outOfMemory =
        (u"pelimo-sheet: "_qs + QCoreApplication::translate("Japanese", "メモリが足りません") + u'\n').toLocal8Bit();
    try {
        return run(QCoreApplication::arguments(),
                   Environment{settingsFilePath(qEnvironmentVariable("XDG_CONFIG_HOME")), sourceDateEpoch});
    } catch (const UsageError &e) {
        std::fprintf(stderr, "pelimo-sheet: %s\n", qPrintable(oneLine(e.message)));
        return 2;
    } catch (const Failure &e) {
        std::fprintf(stderr, "pelimo-sheet: %s\n", qPrintable(oneLine(e.message())));
        return 1;
    } catch (const std::bad_alloc &) {
        // As the window says it; an abort would leave a core and no word of why.
        std::fputs(outOfMemory.constData(), stderr);
        return 1;
    }
}
