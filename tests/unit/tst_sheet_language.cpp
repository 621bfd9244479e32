// pelimo-sheet speaks the locale's language: Japanese where it is Japanese, English elsewhere,
// whole in either, its help, its errors, the messages of the libraries and the system's error
// texts alike.
#include "core/sjis.h"
#include "tests/support/testfiles.h"
#include "tests/support/pelimosaid.h"
#include "tests/support/testpaths.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kProgram = testpaths::binaryDir() + u"/bin/pelimo-sheet"_qs;

// A locale as the environment gives it: LANG, and LC_ALL or LC_MESSAGES over it.
struct Locale {
    const char *name;
    QList<std::pair<QString, QString>> variables;
    bool japanese;
};

const Locale kLocales[] = {
    {"LANG=C", {{u"LANG"_qs, u"C"_qs}}, false},
    {"LANG=C.UTF-8", {{u"LANG"_qs, u"C.UTF-8"_qs}}, false},
    {"LANG=en_US.UTF-8", {{u"LANG"_qs, u"en_US.UTF-8"_qs}}, false},
    {"LANG=ja_JP.UTF-8", {{u"LANG"_qs, u"ja_JP.UTF-8"_qs}}, true},
    {"LC_ALL=ja_JP.UTF-8 over LANG=C", {{u"LANG"_qs, u"C"_qs}, {u"LC_ALL"_qs, u"ja_JP.UTF-8"_qs}}, true},
    {"LC_MESSAGES=ja_JP.UTF-8", {{u"LANG"_qs, u"C.UTF-8"_qs}, {u"LC_MESSAGES"_qs, u"ja_JP.UTF-8"_qs}}, true},
    {"LC_ALL=C over LANG=ja_JP.UTF-8", {{u"LANG"_qs, u"ja_JP.UTF-8"_qs}, {u"LC_ALL"_qs, u"C"_qs}}, false},
};

bool isJapaneseLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x3040 && u <= 0x30FF) || (u >= 0x3400 && u <= 0x4DBF) || (u >= 0x4E00 && u <= 0x9FFF)
        || (u >= 0xFF66 && u <= 0xFF9F);
}

// Words a Japanese text may hold in Latin letters: names of programs, packages, encodings and
// paper sizes; option names, metavariables and file names are taken out before.
const QStringList kNamesInJapanese = {u"pelimo-sheet"_qs, u"Pelimo"_qs, u"MeCab"_qs, u"KANJIDIC"_qs, u"Debian"_qs,
                                      u"sudo"_qs, u"apt"_qs, u"install"_qs, u"kanjidic"_qs, u"mecab-ipadic-utf8"_qs,
                                      u"UTF-8"_qs, u"Shift_JIS"_qs, u"auto"_qs, u"shift_jis"_qs, u"utf-8"_qs,
                                      u"Letter"_qs, u"No."_qs, u"x"_qs};

// What of `text` is not in the language asked for; empty when all is.
QString foreignPart(QString text, bool japanese, const QStringList &folders)
{
    // A file name runs to its closing quote, or to the line number after it.
    for (const QString &folder : folders)
        text.remove(QRegularExpression(QRegularExpression::escape(folder) + u"[^\"\n:]*"_qs));
    if (!japanese) {
        // Examples of markup and what the file holds are quoted as they are written.
        text.remove(QRegularExpression(u"「[^」\\n]*」"_qs));
        text.remove(QRegularExpression(u"[(（][^()（）a-zA-Z\\n]*[)）]"_qs));
        QString foreign;
        for (QChar c : text) {
            if (isJapaneseLetter(c))
                foreign += c;
        }
        return foreign;
    }
    // Options, metavariables in capitals, file names and the like are the same in both.
    text.remove(QRegularExpression(u"(?<![\\w-])--?[a-z][a-z-]*"_qs));
    text.remove(QRegularExpression(u"\\b[A-Z][A-Z0-9_-]*\\b"_qs));
    text.remove(QRegularExpression(u"\\S*\\.(pdf|png|svg|txt)\\b"_qs));
    QStringList foreign;
    static const QRegularExpression word(u"[A-Za-z][A-Za-z0-9_.-]*"_qs);
    for (auto it = word.globalMatch(text); it.hasNext();) {
        QString w = it.next().captured();
        while (w.endsWith(u'.') && w != u"No.")
            w.chop(1);
        if (!kNamesInJapanese.contains(w) && w.contains(QRegularExpression(u"[a-z]"_qs)))
            foreign << w;
    }
    return foreign.join(u' ');
}

bool japaneseLocaleGenerated()
{
    QProcess p;
    p.start(u"locale"_qs, {u"-a"_qs});
    if (!p.waitForFinished(60000))
        return false;
    const QStringList names = QString::fromLocal8Bit(p.readAllStandardOutput()).split(u'\n');
    return names.contains(u"ja_JP.utf8"_qs) || names.contains(u"ja_JP.UTF-8"_qs);
}

} // namespace

class TstSheetLanguage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void wholeInOneLanguage_data();
    void wholeInOneLanguage();
    void translationsWhereInstalled();

private:
    QTemporaryDir m_dir;
    QString m_folder;  // a name with a space and Japanese in it, which no message translates
};

void TstSheetLanguage::initTestCase()
{
    QVERIFY(QFile::exists(kProgram));
    m_folder = m_dir.filePath(u"問題 files"_qs);
    QVERIFY(pelimo::test::writeBytes(m_folder + u"/good.txt"_qs, pelimo::sjis::encode(u"「やま：山」に「のぼ：登」る。\r\n晴れた日\r\n"_qs)));
    QVERIFY(pelimo::test::writeBytes(m_folder + u"/unclosed.txt"_qs, pelimo::sjis::encode(u"山\r\nふじ「さん\r\n10:30\r\n"_qs)));
    QVERIFY(pelimo::test::writeBytes(m_folder + u"/no-reading.txt"_qs, pelimo::sjis::encode(u"「：学校」へ行く。\r\n"_qs)));
    QVERIFY(QDir(m_folder).mkdir(u"a folder.pdf"_qs));
    QVERIFY(pelimo::test::writeBytes(m_folder + u"/bad settings/pelimo/registry.reg"_qs, "no settings here\r\n"));
    // MeCab looks for its dictionary where MECABRC says: here, nowhere.
    QVERIFY(pelimo::test::writeBytes(m_folder + u"/mecabrc"_qs, "dicdir = " + QFile::encodeName(m_folder + u"/none"_qs) + "\n"));
}

void TstSheetLanguage::wholeInOneLanguage_data()
{
    QTest::addColumn<QStringList>("args");  // "@" is the folder of the files
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("systemError");  // the message holds the system's error text
    QTest::addColumn<QString>("english");   // found in the English output
    QTest::addColumn<QString>("japanese");  // found in the Japanese one
    QTest::addColumn<bool>("japaneseLocale");
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<bool>("badSettings");  // the settings file is not one

    const struct {
        const char *name;
        QStringList args;
        int exitCode;
        bool systemError;
        QString english, japanese;
        bool badSettings = false;
    } cases[] = {
        {"help", {u"--help"_qs}, 0, false, u"Usage: pelimo-sheet [options]"_qs, u"使い方: pelimo-sheet [オプション]"_qs},
        {"bad option value", {u"@/good.txt"_qs, u"-o"_qs, u"@/x.pdf"_qs, u"--pick"_qs, u"21"_qs}, 2, false,
         u"option --pick: '21' is not a whole number of at least 1 and at most 20"_qs,
         u"オプション --pick: '21' は 1 以上 20 以下の整数ではありません"_qs},
        {"unknown option", {u"@/good.txt"_qs, u"--colour"_qs}, 2, false, u"unknown option '--colour'"_qs,
         u"'--colour' というオプションはありません"_qs},
        {"grade without check", {u"@/good.txt"_qs, u"--grade"_qs, u"2"_qs}, 2, false, u"--grade goes with --check"_qs,
         u"--grade は --check といっしょに使います"_qs},
        {"furigana without a sheet", {u"--check"_qs, u"@/good.txt"_qs, u"--furigana-above"_qs, u"1"_qs}, 2, false,
         u"--furigana-above prints on the sheets"_qs, u"--furigana-above は用紙に読みがなをつけます"_qs},
        {"write error", {u"@/good.txt"_qs, u"-o"_qs, u"@/no such folder/x.pdf"_qs}, 1, true,
         u"cannot write \"@/no such folder/x.pdf\": No such file or directory"_qs,
         u"\"@/no such folder/x.pdf\" に書き込めません。そのようなファイルやディレクトリはありません"_qs},
        {"missing file", {u"@/missing.txt"_qs, u"-o"_qs, u"@/x.pdf"_qs}, 1, true,
         u"cannot open \"@/missing.txt\": No such file or directory"_qs, u"ファイル \"@/missing.txt\" は開けません。"_qs},
        {"question file a folder", {u"@"_qs, u"-o"_qs, u"@/x.pdf"_qs}, 1, false, u"it is not a regular file"_qs,
         u"通常のファイルではありません"_qs},
        {"output a folder", {u"@/good.txt"_qs, u"-o"_qs, u"@/a folder.pdf"_qs}, 1, false,
         u"cannot write \"@/a folder.pdf\": it is a folder"_qs, u"これはフォルダで"_qs},
        {"not UTF-8", {u"@/good.txt"_qs, u"--encoding"_qs, u"utf-8"_qs, u"-o"_qs, u"@/x.pdf"_qs}, 1, false,
         u"line 1 holds bytes that are not valid UTF-8"_qs, u"1 行目に UTF-8 として正しくないバイトがある"_qs},
        {"markup problems", {u"--check"_qs, u"@/unclosed.txt"_qs}, 1, false, u"@/unclosed.txt:2: 「 is not closed"_qs,
         u"@/unclosed.txt:2: 「 が閉じていません"_qs},
        {"no reading", {u"--check"_qs, u"@/no-reading.txt"_qs}, 1, false, u"「：学校」 has no reading"_qs,
         u"「：学校」 に読みがありません"_qs},
        {"settings file unreadable", {u"@/good.txt"_qs, u"-o"_qs, u"@/x.png"_qs}, 0, false,
         u"the settings cannot be read, so the default settings are used: line 1 of the settings file"_qs,
         u"設定を読めないため、既定の設定で始めます。設定ファイル"_qs, true},
        {"no dictionary", {u"--fill-readings"_qs, u"@/no-reading.txt"_qs}, 1, false,
         u"none\" is not there (named in"_qs, u"none\" がありません（"_qs},
    };
    for (const Locale &locale : kLocales) {
        QStringList environment;
        for (const auto &[name, value] : locale.variables)
            environment << name + u'=' + value;
        for (const auto &c : cases) {
            QTest::addRow("%s, %s", c.name, locale.name)
                << c.args << c.exitCode << c.systemError << c.english << c.japanese << locale.japanese << environment
                << c.badSettings;
        }
    }
}

void TstSheetLanguage::wholeInOneLanguage()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(bool, systemError);
    QFETCH(QString, english);
    QFETCH(QString, japanese);
    QFETCH(bool, japaneseLocale);
    QFETCH(QStringList, environment);
    QFETCH(bool, badSettings);
    // glibc has its Japanese error texts only where the locale is generated.
    if (systemError && japaneseLocale && !japaneseLocaleGenerated())
        QSKIP("the locale ja_JP.UTF-8 is not generated here (locale -a), so the system's error texts are English");

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"LANG", "LANGUAGE", "LC_ALL", "LC_MESSAGES", "LC_CTYPE"})
        env.remove(QString::fromLatin1(name));
    for (const QString &variable : environment)
        env.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
    env.insert(u"MECABRC"_qs, m_folder + u"/mecabrc"_qs);
    env.insert(u"XDG_CONFIG_HOME"_qs, m_folder + (badSettings ? u"/bad settings"_qs : u"/no settings"_qs));
    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(m_folder);
    p.start(kProgram, args.replaceInStrings(u"@"_qs, m_folder));
    QVERIFY(p.waitForFinished(60000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    const QString err = pelimo::test::pelimoSaid(QString::fromUtf8(p.readAllStandardError()), args);
    const QString all = out + err;
    QCOMPARE(p.exitCode(), exitCode);
    QVERIFY2(!all.isEmpty(), "nothing said");
    const QString expected = (japaneseLocale ? japanese : english).replace(u"@"_qs, m_folder);
    QVERIFY2(all.contains(expected), qPrintable(u"\"%1\" not in: %2"_qs.arg(expected, all)));
    const QString foreign = foreignPart(all, japaneseLocale, {m_folder});
    QVERIFY2(foreign.isEmpty(), qPrintable(u"not %1: \"%2\" in: %3"_qs.arg(japaneseLocale ? u"Japanese"_qs : u"English"_qs,
                                                                          foreign, all)));
}

// Installed, the program finds its translations in the data folder beside bin/, as the help
// files; a tree moved whole finds them all the same.
void TstSheetLanguage::translationsWhereInstalled()
{
    QTemporaryDir root;
    const QString bin = root.filePath(u"インストール先/bin"_qs), data = root.filePath(u"インストール先/share/pelimo"_qs);
    QVERIFY(QDir().mkpath(bin) && QDir().mkpath(data));
    QVERIFY(QFile::copy(kProgram, bin + u"/pelimo-sheet"_qs));
    QVERIFY(QFile::setPermissions(bin + u"/pelimo-sheet"_qs, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    auto pickZero = [&] {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"})
            env.remove(QString::fromLatin1(name));
        env.insert(u"LANG"_qs, u"ja_JP.UTF-8"_qs);
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(bin + u"/pelimo-sheet"_qs, {u"--pick"_qs, u"0"_qs, u"x.txt"_qs});
        return p.waitForFinished(60000) ? pelimo::test::pelimoSaid(QString::fromUtf8(p.readAllStandardError()), {}) : QString();
    };
    // Without its translations the program speaks the texts as written, the English ones here.
    QCOMPARE(pickZero(), u"pelimo-sheet: option --pick: '0' is not a whole number of at least 1 and at most 20\n"_qs);
    for (const char *name : {"pelimo-sheet_ja.qm", "pelimo-sheet_en.qm"})
        QVERIFY(QFile::copy(testpaths::binaryDir() + u"/bin/"_qs + QLatin1String(name), data + u'/' + QLatin1String(name)));
    QCOMPARE(pickZero(), u"pelimo-sheet: オプション --pick: '0' は 1 以上 20 以下の整数ではありません\n"_qs);
}

QTEST_GUILESS_MAIN(TstSheetLanguage)
#include "tst_sheet_language.moc"
