// The settings store: reading and writing the three settings through a real store file in a
// configuration folder of each case's own.
#include "core/failure.h"
#include "core/files.h"
#include "core/registry.h"
#include "core/settings.h"
#include "core/sheetdefaults.h"
#include "core/sjis.h"
#include "core/storelock.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "tests/support/peakmemory.h"
#include "tests/support/testfiles.h"
#include "tests/support/testpaths.h"
#include "tests/support/testsettings.h"

using pelimo::test::readBytes;
using pelimo::test::failureOf;
using pelimo::test::writeBytes;
using pelimo::test::ReadSetting;
using pelimo::test::WriteSetting;
using pelimo::test::settingsFilePath;

#include <memory>

using namespace pelimo;

namespace {

// Settings are read back as raw Shift_JIS bytes, so expected values go through this as well as the
// text of store files.
QByteArray sj(QStringView text) { return sjis::encode(text); }

// A store file as the registry editor exports it: Shift_JIS, CR LF line ends.
QByteArray reg(const QString &text)
{
    // Encoding comes first. The replacement then works on bytes, which is sound because 0A cannot
    // be the second byte of a Shift_JIS character. The text given must use LF alone, as a CR LF in
    // it would end up as CR CR LF.
    QByteArray bytes = sj(text);
    bytes.replace("\n", "\r\n");
    return bytes;
}

QByteArray mivo(const QString &values)
{
    return reg(u"REGEDIT4\n\n[HKEY_CURRENT_USER\\Software]\n\n[HKEY_CURRENT_USER\\Software\\Mivo]\n"_qs
               + values + u"\n\n"_qs);
}

// Stands for "no file" in the store columns. Test bodies skip writing the file when they meet it,
// and readBytes() has to give the same marker for a file that is not there. An empty QByteArray is
// something else: a file of no bytes.
const QByteArray kMissing = pelimo::test::kMissingFile;

} // namespace

// Qt Test calls init() and cleanup() around each row of each test, so a row starts with an empty
// configuration folder and cannot see what another one stored. Rows give the exact bytes of a
// store file; the bodies put them in place, go through ReadSetting() and WriteSetting(), and then
// compare the file's bytes as well as the values. The later tests keep one SettingsStore over
// several calls, or start a second process on the same file.
class TestSettings : public QObject {
    Q_OBJECT

private:
    // Owns the case's folder: destroying the QTemporaryDir deletes it with all that was stored in
    // it.
    std::unique_ptr<QTemporaryDir> m_home;
    // Asked for again at each call and not kept, since the folder changes with every init().
    QString file() const { return settingsFilePath(); }

private slots:
    void init()
    {
        m_home = std::make_unique<QTemporaryDir>();
        QVERIFY(m_home->isValid());
        // The store is found through this variable. Processes started by a test inherit it, which
        // is how the settings writer comes to work on the same file as the test.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home->path()));
    }
    // Runs after a failed row too, so a failure leaves no folder behind.
    void cleanup() { m_home.reset(); }

    void filePath()
    {
        // The folder is passed in here, so these checks do not depend on the variable that init()
        // sets.
        QCOMPARE(pelimo::settingsFilePath(m_home->path()), m_home->path() + u"/pelimo/registry.reg"_qs);
        // Empty or relative, it is not to be followed.
        QCOMPARE(pelimo::settingsFilePath(QString()), QDir::homePath() + u"/.config/pelimo/registry.reg"_qs);
        QCOMPARE(pelimo::settingsFilePath(u"config"_qs), QDir::homePath() + u"/.config/pelimo/registry.reg"_qs);
    }

    void read_data()
    {
        QTest::addColumn<QByteArray>("store");
        QTest::addColumn<QByteArray>("expected");
        // The whole message expected from the read; empty means that the read must succeed.
        QTest::addColumn<QString>("failure");

        const QString none;
        QTest::newRow("no file") << kMissing << kAbsentSetting << none;
        QTest::newRow("no key Mivo")
            << reg(u"REGEDIT4\n\n[HKEY_CURRENT_USER\\Software]\n\n"_qs) << kAbsentSetting << none;
        QTest::newRow("other value only") << mivo(u"\"MivoUseFont\"=\"x\""_qs) << kAbsentSetting << none;
        QTest::newRow("in another key")
            << reg(u"REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Other]\n\"QuestionMes\"=\"x\"\n"_qs)
            << kAbsentSetting << none;
        QTest::newRow("string") << mivo(u"\"QuestionMes\"=\"かん字の　よみ\""_qs)
                                << sj(u"かん字の　よみ") << none;
        // This stored text cannot be told from a setting that is absent: both read as
        // kAbsentSetting. sheetDefaults() relies on it, expecting the program's default in either
        // case.
        QTest::newRow("stored Erorr") << mivo(u"\"QuestionMes\"=\"Erorr\""_qs) << kAbsentSetting << none;
        // A setting stored as empty is present, so it must come back as empty bytes and not as
        // kAbsentSetting.
        QTest::newRow("empty string") << mivo(u"\"QuestionMes\"=\"\""_qs) << QByteArray("") << none;
        QTest::newRow("data size 0") << mivo(u"\"QuestionMes\"=hex(1):"_qs) << QByteArray("") << none;
        // With no data at all the type does not matter: this reads as empty, while the row
        // "number", a dword with its four bytes, is refused.
        QTest::newRow("dword of size 0") << mivo(u"\"QuestionMes\"=hex(4):"_qs) << QByteArray("") << none;
        // The text ends at the first NUL. The data 41,00,42,00 therefore gives "A", and the 42
        // behind it is dropped.
        QTest::newRow("NUL inside") << mivo(u"\"QuestionMes\"=hex(1):41,00,42,00"_qs) << QByteArray("A") << none;
        QTest::newRow("expandable, not expanded")
            << mivo(u"\"QuestionMes\"=hex(2):25,48,4f,4d,45,25,00"_qs) << QByteArray("%HOME%") << none;
        // Data without a closing NUL is taken whole, so 41,42 gives "AB" and the last byte is not
        // cut off as if it were the end mark.
        QTest::newRow("string without NUL") << mivo(u"\"QuestionMes\"=hex(1):41,42"_qs) << QByteArray("AB") << none;
        QTest::newRow("escapes") << mivo(u"\"QuestionMes\"=\"a\\\\b\\\"c\""_qs) << QByteArray("a\\b\"c") << none;
        // Both characters end in the byte 5C, which is also the backslash. A parser going byte by
        // byte would take it for the start of an escape, and in the second one would then miss the
        // closing quote.
        QTest::newRow("trail byte 5C") << mivo(u"\"QuestionMes\"=\"ソ表\""_qs) << sj(u"ソ表") << none;
        // Key and value names are matched without regard to case.
        QTest::newRow("names in other case")
            << reg(u"REGEDIT4\n\n[hkey_current_user\\SOFTWARE\\mivo]\n\"questionmes\"=\"x\"\n"_qs)
            << QByteArray("x") << none;
        QTest::newRow("last of two wins")
            << mivo(u"\"QuestionMes\"=\"a\"\n\"QuestionMes\"=\"b\""_qs) << QByteArray("b") << none;
        // A backslash at the end of a line continues the data on the next one, whose indent is
        // skipped: 41,42 then 43 then 44,00 gives "ABCD".
        QTest::newRow("continued hex lines")
            << mivo(u"\"QuestionMes\"=hex(2):41,42,\\\n  43,\\\n  44,00"_qs) << QByteArray("ABCD") << none;
        // Built without reg() to keep the bare LF. It also lacks a line end after the last value.
        QTest::newRow("LF line ends")
            << QByteArray("REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Mivo]\n\"QuestionMes\"=\"x\"")
            << QByteArray("x") << none;
        // A value that holds data of a type other than text is a failure, not an absent setting.
        // The expected bytes are empty because a failed read assigns nothing to the result.
        QTest::newRow("number") << mivo(u"\"QuestionMes\"=dword:0000002a"_qs) << QByteArray()
                                << u"'QuestionMes' のデータ型が不正です"_qs;
        QTest::newRow("binary") << mivo(u"\"QuestionMes\"=hex:41,00"_qs) << QByteArray()
                                << u"'QuestionMes' のデータ型が不正です"_qs;
        QTest::newRow("multi string") << mivo(u"\"QuestionMes\"=hex(7):41,00,00"_qs) << QByteArray()
                                      << u"'QuestionMes' のデータ型が不正です"_qs;
    }
    void read()
    {
        QFETCH(QByteArray, store);
        QFETCH(QByteArray, expected);
        QFETCH(QString, failure);
        if (store != kMissing)
            QVERIFY(writeBytes(file(), store));

        QByteArray got;
        // failureOf() gives the message of a failure, or an empty string if there was none, so one
        // comparison covers the rows that succeed and those that must fail.
        QCOMPARE(failureOf([&] { got = ReadSetting("QuestionMes"); }), failure);
        QCOMPARE(got, expected);
        // In the row without a file this also shows that reading does not create one.
        QCOMPARE(readBytes(file()), store); // a read writes nothing
    }

    void sheetDefaults_data()
    {
        QTest::addColumn<QByteArray>("store");
        QTest::addColumn<QByteArrayList>("expected"); // question face, message face, message, reading test message

        // Rows are written against the program's own defaults, so each names just the entries that
        // the store is meant to change.
        const SheetDefaults d = programDefaults();
        QTest::newRow("nothing stored") << kMissing
                                        << QByteArrayList{d.questionFontName, d.messageFontName, d.questionMessage, d.readingMessage};
        QTest::newRow("question face only")
            << mivo(u"\"MivoUseFont\"=\"IPA明朝\""_qs)
            << QByteArrayList{sj(u"IPA明朝"), d.messageFontName, d.questionMessage, d.readingMessage};
        QTest::newRow("message face only")
            << mivo(u"\"MivoUseFont2\"=\"IPAゴシック\""_qs)
            << QByteArrayList{d.questionFontName, sj(u"IPAゴシック"), d.questionMessage, d.readingMessage};
        // Empty text is a choice that was stored, so it must not be replaced by the default.
        QTest::newRow("empty message stays empty")
            << mivo(u"\"QuestionMes\"=\"\""_qs) << QByteArrayList{d.questionFontName, d.messageFontName, "", d.readingMessage};
        QTest::newRow("reading message beside the message")
            << mivo(u"\"QuestionMes\"=\"かん字\"\n\"ReadingMes\"=\"よみ\""_qs)
            << QByteArrayList{d.questionFontName, d.messageFontName, sj(u"かん字"), sj(u"よみ")};
        QTest::newRow("Erorr gives the default")
            << mivo(u"\"MivoUseFont\"=\"Erorr\"\n\"QuestionMes\"=\"Erorr\""_qs)
            << QByteArrayList{d.questionFontName, d.messageFontName, d.questionMessage, d.readingMessage};
        // A value of the wrong type costs that one setting its stored value; the two faces beside
        // it are still taken from the store.
        QTest::newRow("failed read gives the default")
            << mivo(u"\"MivoUseFont\"=\"A\"\n\"MivoUseFont2\"=\"B\"\n\"QuestionMes\"=dword:00000001"_qs)
            << QByteArrayList{"A", "B", d.questionMessage, d.readingMessage};
        QTest::newRow("broken file gives all defaults")
            << reg(u"REGEDIT4\n[HKEY_CURRENT_USER\\Software\\Mivo]\n\"MivoUseFont\"=\"A\"\nbroken\n"_qs)
            << QByteArrayList{d.questionFontName, d.messageFontName, d.questionMessage, d.readingMessage};
    }
    void sheetDefaults()
    {
        QFETCH(QByteArray, store);
        QFETCH(QByteArrayList, expected);
        if (store != kMissing)
            QVERIFY(writeBytes(file(), store));
        // This has to be set up before the load. It also works as a check, since Qt Test fails the
        // row if the announced warning does not come.
        if (QTest::currentDataTag() == QByteArray("failed read gives the default"))
            QTest::ignoreMessage(QtWarningMsg, "'QuestionMes' のデータ型が不正です");
        if (QTest::currentDataTag() == QByteArray("broken file gives all defaults"))
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^設定を読めないため.*設定ファイル \".*registry.reg\" の 4 行目"_qs));

        SettingsStore settings(file());
        const SheetDefaults got = loadSheetDefaults(settings);
        // The extra parentheses keep the commas inside the braces from being read as separate
        // arguments of the macro.
        QCOMPARE((QByteArrayList{got.questionFontName, got.messageFontName, got.questionMessage, got.readingMessage}), expected);
        // A broken file is told of once, however many settings it holds.
        QStringList told;
        // A second store repeats the load from the start, this time with a function that collects
        // the messages instead of leaving them to the warning output.
        SettingsStore again(file());
        loadSheetDefaults(again, [&](const QString &message) { told.append(message); });
        // The condition counts as 1 or 0: one message for each of the two failing rows, none for
        // the others. In the broken file all settings fail together, yet the count must still be
        // 1.
        QCOMPARE(told.size(), QTest::currentDataTag() == QByteArray("failed read gives the default")
                                      || QTest::currentDataTag() == QByteArray("broken file gives all defaults"));
        // The size is in bytes of Shift_JIS, not in characters.
        QCOMPARE(programDefaults().questionMessage.size(), 26);
        QCOMPARE(sjis::toUnicode(programDefaults().readingMessage), u"◆よみがなを　書きましょう。"_qs);
    }

    void roundTrip_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QByteArray>("readBack");
        QTest::addColumn<QByteArray>("line"); // the value's line in the file, up to its data

        QTest::newRow("plain") << QByteArray("Plain") << QByteArray("Plain")
                               << QByteArray("\"QuestionMes\"=\"Plain\"\r\n");
        QTest::newRow("quotes and backslashes") << QByteArray("a\\b\"c\\") << QByteArray("a\\b\"c\\")
                                                << QByteArray("\"QuestionMes\"=\"a\\\\b\\\"c\\\\\"\r\n");
        QTest::newRow("Japanese with trail byte 5C")
            << sj(u"◆ソ表を　書こう。") << sj(u"◆ソ表を　書こう。") << "\"QuestionMes\"=\"" + sj(u"◆ソ表を　書こう。") + "\"\r\n";
        QTest::newRow("empty") << QByteArray("") << QByteArray("") << QByteArray("\"QuestionMes\"=\"\"\r\n");
        // Quoted text cannot hold a line break. Written as it is, this value would end its own
        // line and open a key Evil with a value X, so it must be stored as hex(1) data:
        // 61,0d,0a,5b,48 is "a", CR, LF, "[" and "H".
        QTest::newRow("line break cannot make a key")
            << QByteArray("a\r\n[HKEY_CURRENT_USER\\Evil]\r\n\"X\"=\"y")
            << QByteArray("a\r\n[HKEY_CURRENT_USER\\Evil]\r\n\"X\"=\"y")
            << QByteArray("\"QuestionMes\"=hex(1):61,0d,0a,5b,48,");
        // The length 3 has to be given, or the constructor would stop at the NUL. The file keeps
        // all three bytes and adds a closing 00, while reading stops at the first NUL and gives
        // "A".
        QTest::newRow("NUL inside") << QByteArray("A\0B", 3) << QByteArray("A")
                                    << QByteArray("\"QuestionMes\"=hex(1):41,00,42,00\r\n");
        // 83 begins a two-byte character that has no second byte here. Inside quotes, a parser
        // reading in pairs could take the closing quote for it, so hex is expected, with the
        // closing 00 added.
        QTest::newRow("lone lead byte at the end") << QByteArray("a\x83") << QByteArray("a\x83")
                                                   << QByteArray("\"QuestionMes\"=hex(1):61,83,00\r\n");
        // Long enough in hex to need continuation lines, which the length check in roundTrip()
        // then measures.
        QTest::newRow("long text with a line break")
            << QByteArray(300, 'x') + "\n" << QByteArray(300, 'x') + "\n"
            << QByteArray("\"QuestionMes\"=hex(1):78,78,");
    }
    void roundTrip()
    {
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, readBack);
        QFETCH(QByteArray, line);

        WriteSetting("QuestionMes", value);
        QCOMPARE(ReadSetting("QuestionMes"), readBack);
        const QByteArray bytes = readBytes(file());
        // The line break in front makes sure that the match starts a line and is not found within
        // another one.
        QVERIFY2(bytes.contains("\r\n" + line), bytes.constData());
        // Splitting at LF leaves the CR on each piece, so 81 bytes allow for 80 characters of
        // text. Quoted values are exempt, since they stay on one line however long they are.
        for (const QByteArray &physical : bytes.split('\n'))
            QVERIFY2(physical.size() <= 81 || physical.startsWith("\"QuestionMes\"=\""), physical.constData());
        // Parses the file afresh to see that the text with line breaks made neither a key nor a
        // value of its own.
        const registry::Document doc = registry::readFile(file());
        QVERIFY(!doc.hasKey("HKEY_CURRENT_USER\\Evil"));
        QVERIFY(!doc.value("HKEY_CURRENT_USER\\Software\\Mivo", "X"));
        QCOMPARE(ReadSetting("MivoUseFont"), kAbsentSetting);
    }

    void write_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QByteArray>("after");

        // The same complete store is expected from no file, an empty file and a bare header, so a
        // write has to supply the header and both keys where they are lacking.
        const QByteArray fresh = mivo(u"\"QuestionMes\"=\"x\""_qs);
        QTest::newRow("no file") << kMissing << QByteArray("QuestionMes") << QByteArray("x") << fresh;
        QTest::newRow("empty file") << QByteArray() << QByteArray("QuestionMes") << QByteArray("x") << fresh;
        QTest::newRow("header without line end") << QByteArray("REGEDIT4") << QByteArray("QuestionMes")
                                                 << QByteArray("x") << fresh;

        // Holds what a write must carry over byte for byte: a comment, types other than text, a
        // continued line, a default value, another root key and spaces around an equals sign.
        const QString known = u"REGEDIT4\n"
                              "\n"
                              "; kept by hand\n"
                              "[HKEY_CURRENT_USER\\Software]\n"
                              "\n"
                              "[HKEY_CURRENT_USER\\Software\\Mivo]\n"
                              "\"MivoUseFont\"=dword:00000001\n"
                              "\"Other\"=hex(7):41,00,42,00,\\\n"
                              "  00,00\n"
                              "@=\"既定\"\n"
                              "\n"
                              "[HKEY_LOCAL_MACHINE\\Software\\Elsewhere]\n"
                              "\"X\" = \"spaced\"\n"_qs;
        // Added after reg() has run, which would otherwise turn the LF into CR LF. It shows that a
        // write does not make foreign line ends uniform.
        const QByteArray tail("\"Y\"=hex:01,02\n"); // a line with LF alone
        QTest::newRow("replaces in place, whatever the type")
            << reg(known) + tail << QByteArray("MivoUseFont") << sj(u"ＭＳ 明朝")
            << reg(QString(known).replace(u"\"MivoUseFont\"=dword:00000001"_qs, u"\"MivoUseFont\"=\"ＭＳ 明朝\""_qs)) + tail;
        QTest::newRow("adds after the key's last value")
            << reg(known) + tail << QByteArray("QuestionMes") << QByteArray("q")
            << reg(QString(known).replace(u"@=\"既定\"\n"_qs, u"@=\"既定\"\n\"QuestionMes\"=\"q\"\n"_qs)) + tail;

        // The new key goes behind Other, the last key under Software, and ahead of the next root,
        // so that the tree stays together in the file.
        QTest::newRow("new key after its parent's tree")
            << reg(u"REGEDIT4\n\n[HKEY_CURRENT_USER\\Software]\n\n[HKEY_CURRENT_USER\\Software\\Other]\n"
                   "\"a\"=\"b\"\n\n[HKEY_LOCAL_MACHINE\\Software]\n\n"_qs)
            << QByteArray("QuestionMes") << QByteArray("x")
            << reg(u"REGEDIT4\n\n[HKEY_CURRENT_USER\\Software]\n\n[HKEY_CURRENT_USER\\Software\\Other]\n"
                   "\"a\"=\"b\"\n\n[HKEY_CURRENT_USER\\Software\\Mivo]\n\"QuestionMes\"=\"x\"\n\n"
                   "[HKEY_LOCAL_MACHINE\\Software]\n\n"_qs);
        // The unfinished last line must first get its line end, or the new key would be joined to
        // it. Software is then written before Mivo, parent before child.
        QTest::newRow("no key Software, no final line end")
            << QByteArray("REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\X]\r\n\"a\"=\"b\"")
            << QByteArray("QuestionMes") << QByteArray("x")
            << reg(u"REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\X]\n\"a\"=\"b\"\n\n[HKEY_CURRENT_USER\\Software]\n\n"
                   "[HKEY_CURRENT_USER\\Software\\Mivo]\n\"QuestionMes\"=\"x\"\n\n"_qs);
        // The names differ in case alone and so mean one value. The later line is the one kept, in
        // its place after Z, as it is the one that reading would use; the name takes the spelling
        // given to the write.
        QTest::newRow("one line left of a name written twice")
            << mivo(u"\"QuestionMes\"=\"a\"\n\"Z\"=\"z\"\n\"questionmes\"=\"b\""_qs)
            << QByteArray("QuestionMes") << QByteArray("c") << mivo(u"\"Z\"=\"z\"\n\"QuestionMes\"=\"c\""_qs);
        QTest::newRow("same value again") << fresh << QByteArray("QuestionMes") << QByteArray("x") << fresh;
    }
    void write()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, after);
        if (before != kMissing)
            QVERIFY(writeBytes(file(), before));

        WriteSetting(name, value);
        QCOMPARE(readBytes(file()), after);
        QCOMPARE(ReadSetting(name), value);
        // Hidden files are listed too, so a leftover under a dotted name would also be found.
        QCOMPARE(QDir(QFileInfo(file()).absolutePath()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{u"registry.reg"_qs}); // no lock or temporary file left behind
    }

    void brokenFile_data()
    {
        QTest::addColumn<QByteArray>("store");
        QTest::addColumn<int>("line");

        QTest::newRow("no header") << reg(u"[HKEY_CURRENT_USER\\Software\\Mivo]\n"_qs) << 1;
        QTest::newRow("other format") << reg(u"Windows Registry Editor Version 5.00\n"_qs) << 1;
        QTest::newRow("unclosed key") << reg(u"REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\n"_qs) << 3;
        QTest::newRow("value before any key") << reg(u"REGEDIT4\n\"QuestionMes\"=\"x\"\n"_qs) << 2;
        QTest::newRow("unclosed string") << mivo(u"\"MivoUseFont\"=\"a\"\n\"QuestionMes\"=\"x"_qs) << 7;
        QTest::newRow("unknown escape") << mivo(u"\"QuestionMes\"=\"a\\nb\""_qs) << 6;
        QTest::newRow("text after string") << mivo(u"\"QuestionMes\"=\"a\" b"_qs) << 6;
        QTest::newRow("no equals sign") << mivo(u"\"QuestionMes\" \"a\""_qs) << 6;
        QTest::newRow("unknown data") << mivo(u"\"QuestionMes\"=word:1"_qs) << 6;
        // Nine hex digits are more than the 32 bits of a dword can hold.
        QTest::newRow("bad dword") << mivo(u"\"QuestionMes\"=dword:123456789"_qs) << 6;
        QTest::newRow("bad hex byte") << mivo(u"\"QuestionMes\"=hex:41,4g"_qs) << 6;
        QTest::newRow("bad hex type") << mivo(u"\"QuestionMes\"=hex(z):41"_qs) << 6;
        // The backslash promises another line where the file ends. The line reported is 4, where
        // the value itself stands.
        QTest::newRow("continued past the end")
            << reg(u"REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Mivo]\n\"QuestionMes\"=hex:41,\\\n"_qs) << 4;
        // The format also uses a minus sign to delete keys and values on import. A store has no
        // use for that, so both forms are refused and not skipped.
        QTest::newRow("key deletion") << reg(u"REGEDIT4\n\n[-HKEY_CURRENT_USER\\Software\\Mivo]\n"_qs) << 3;
        QTest::newRow("value deletion") << mivo(u"\"QuestionMes\"=-"_qs) << 6;
        QTest::newRow("stray text") << mivo(u"QuestionMes=x"_qs) << 6;
    }
    void brokenFile()
    {
        QFETCH(QByteArray, store);
        QFETCH(int, line);
        QVERIFY(writeBytes(file(), store));

        // Ends at the opening bracket, so the tests fix the file and line named but leave the
        // reason that follows open.
        const QString where = QStringLiteral("設定ファイル \"%1\" の %2 行目を解釈できません（").arg(file()).arg(line);
        const QString readFailure = failureOf([] { ReadSetting("QuestionMes"); });
        QVERIFY2(readFailure.startsWith(u"'QuestionMes' の取得に失敗しました。"_qs + where), qPrintable(readFailure));

        // A write has to fail as well: it must understand the old content to carry it over, and
        // would otherwise lose what the user may still be able to mend.
        const QString writeFailure = failureOf([] { WriteSetting("QuestionMes", "x"); });
        QVERIFY2(writeFailure.startsWith(u"'QuestionMes' の設定に失敗しました。"_qs + where), qPrintable(writeFailure));
        QCOMPARE(readBytes(file()), store);
        QCOMPARE(QDir(QFileInfo(file()).absolutePath()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{u"registry.reg"_qs});
    }

    // The stages build on one another in one folder: each clears away the obstacle of the stage
    // before, so their order cannot be changed freely.
    void ioFailures()
    {
        // The store's folder cannot be made: reads find nothing, writes fail before any change.
        QVERIFY(writeBytes(m_home->path() + u"/pelimo"_qs, "not a folder"));
        // A plain file stands where the folder belongs, so there can be no store in it. For a read
        // that is the same as nothing stored, not a failure.
        QCOMPARE(ReadSetting("QuestionMes"), kAbsentSetting);
        QString failure = failureOf([] { WriteSetting("QuestionMes", "x"); });
        QCOMPARE(failure, u"'QuestionMes' の設定に失敗しました。フォルダ \"%1\" を作れません。\"%1\" はフォルダではありません"_qs
                              .arg(m_home->path() + u"/pelimo"_qs));
        QCOMPARE(readBytes(m_home->path() + u"/pelimo"_qs), QByteArray("not a folder"));

        // The store's file is a folder.
        QFile::remove(m_home->path() + u"/pelimo"_qs);
        // Creates the whole path as folders, the last of them under the store file's own name.
        QVERIFY(QDir().mkpath(file()));
        failure = failureOf([] { ReadSetting("QuestionMes"); });
        QCOMPARE(failure, QStringLiteral("'QuestionMes' の取得に失敗しました。設定ファイル \"%1\" は通常のファイルではありません").arg(file()));
        failure = failureOf([] { WriteSetting("QuestionMes", "x"); });
        QCOMPARE(failure, QStringLiteral("'QuestionMes' の設定に失敗しました。設定ファイル \"%1\" は通常のファイルではありません").arg(file()));
        QVERIFY(QFileInfo(file()).isDir());

        // A store past the read limit (sparse, so nothing is written): refused, and never
        // rewritten as an almost empty store.
        QVERIFY(QDir(file()).removeRecursively());
        {
            QFile big(file());
            // One byte more than may be read, the smallest size that must be refused.
            QVERIFY(big.open(QIODevice::WriteOnly) && big.resize(files::kMaxReadBytes + 1));
        }
        failure = failureOf([] { ReadSetting("QuestionMes"); });
        QVERIFY2(failure.startsWith(QStringLiteral("'QuestionMes' の取得に失敗しました。設定ファイル \"%1\" は大きすぎます。").arg(file())),
                 qPrintable(failure));
        failure = failureOf([] { WriteSetting("QuestionMes", "x"); });
        QVERIFY2(failure.contains(u"は大きすぎます。"_qs), qPrintable(failure));
        // The unchanged size shows that the refused write left the file alone.
        QCOMPARE(QFileInfo(file()).size(), files::kMaxReadBytes + 1);
        QVERIFY(QFile::remove(file()));

        // A name that cannot be written in the file.
        QVERIFY(writeBytes(file(), mivo(u"\"QuestionMes\"=\"x\""_qs)));
        // A line break in the name would split the value's line in the file. The write must be
        // refused with the stored value still in place.
        failure = failureOf([] { WriteSetting("Bad\nName", "x"); });
        QVERIFY2(failure.startsWith(u"'Bad\nName' の設定に失敗しました。"_qs), qPrintable(failure));
        QCOMPARE(readBytes(file()), mivo(u"\"QuestionMes\"=\"x\""_qs));
    }

    // Large stores stay linear: a value continued over 100,000 lines and a key holding 100,000
    // values are each read and written in well under the 15 s and more they once took.
    void largeStoresStayLinear_data()
    {
        QTest::addColumn<QByteArray>("store");
        QTest::addColumn<QByteArray>("name"); // the value written

        constexpr int kLines = 100000;
        QByteArray continued = mivo(u"\"Long\"=hex:41"_qs);
        // Takes off the CR LF CR LF that mivo() adds, so that the hex data can go on right after
        // 41.
        continued.chop(4);
        // Each turn of the loop adds 8 bytes: a comma, a backslash, CR, LF, two spaces and two
        // digits.
        continued.reserve(continued.size() + 8 * kLines);
        for (int i = 0; i < kLines; ++i)
            continued += ",\\\r\n  42";
        continued += "\r\n\r\n";
        QTest::newRow("continued value") << continued << QByteArray("QuestionMes");

        QByteArray many = mivo(u""_qs);
        // With no values given, these four bytes are two empty lines; without them the values
        // follow straight after the key's line.
        many.chop(4);
        for (int i = 0; i < kLines; ++i)
            many += "\"V" + QByteArray::number(i) + "\"=\"x\"\r\n";
        QTest::newRow("key of many values") << many << QByteArray("New");

    }
    void largeStoresStayLinear()
    {
        QFETCH(QByteArray, store);
        QFETCH(QByteArray, name);
        QVERIFY(writeBytes(file(), store));
        QElapsedTimer timer;
        // Started once the file is in place, so the time covers two reads and a write but not the
        // making of the store.
        timer.start();
        QVERIFY(ReadSetting(name) != QByteArray("y"));
        WriteSetting(name, "y");
        QCOMPARE(ReadSetting(name), QByteArray("y"));
        QVERIFY2(timer.elapsed() < 3000, qPrintable(QString::number(timer.elapsed())));
        if (QTest::currentDataTag() == QByteArray("continued value")) {
            // Checks that speed was not gained by losing data: the first byte 41 is "A", and each
            // of the 100,000 continuation lines adds one 42, a "B".
            const auto value = registry::readFile(file()).value("HKEY_CURRENT_USER\\Software\\Mivo", "Long");
            QVERIFY(value);
            QCOMPARE(value->data, "A" + QByteArray(100000, 'B'));
        }
    }

    // Each read keeps what it parsed for the next write; reading again lets go of that before
    // the file is read, so that a large store is never held twice.
    void largeStoreReadAgainIsHeldOnce()
    {
        if (pelimo::test::kSanitized)
            QSKIP("the sanitizers' shadow memory hides what the store takes");
        QByteArray values;
        // Runs until the text reaches 40 << 20 bytes, or 40 MB; the counter just makes the names
        // differ.
        for (int i = 0; values.size() < (40 << 20); ++i)
            values += "\"Value" + QByteArray::number(i) + "\"=\"" + QByteArray(20, 'x') + "\"\r\n";
        QVERIFY(writeBytes(file(), mivo(QString()) + "[HKEY_CURRENT_USER\\Software\\Mivo\\Many]\r\n" + values));
        // Frees the test's own copy of the text before anything is measured, so that it does not
        // hide or add to what the store takes.
        values.clear();
        values.squeeze();
        SettingsStore store(file());
        // The first read leaves the store holding the parsed file, which is the state the second
        // read has to let go of.
        QCOMPARE(store.ReadSetting("QuestionMes"), kAbsentSetting);
        if (pelimo::test::kSanitized)
            QSKIP("the sanitizers' shadow memory and quarantine make the peak meaningless");
        if (!pelimo::test::resetPeak())
            QSKIP("this system cannot reset the peak of resident memory");
        // Taken right after the reset, so it already includes what the store holds from the first
        // read. The difference below is just what the second read needs on top.
        const long base = pelimo::test::peakKbSinceReset();
        QCOMPARE(store.ReadSetting("QuestionMes"), kAbsentSetting);
        const long moreMb = (pelimo::test::peakKbSinceReset() - base) / 1024;
        qInfo("%ld MB more at the peak of the second read", moreMb);
        // Half the size of the file: keeping the old content while the new is read would go well
        // past it.
        QVERIFY2(moreMb < 20, qPrintable(u"%1 MB more for a store of 40 MB"_qs.arg(moreMb)));
    }

    // A write takes the store as this copy last wrote it only while the file still holds
    // exactly that: a change made since, of whatever size, is read and kept.
    // The copy last saw the file by writing it, or by reading it (as the window does at
    // start); either way a write takes in whatever the file holds by then.
    void fileChangedSinceTheLastWrite_data()
    {
        QTest::addColumn<bool>("seenByReading");
        QTest::addColumn<bool>("replace");
        QTest::addColumn<QByteArray>("between"); // the file put in place after the first write
        QTest::addColumn<QByteArray>("expected"); // after the second; empty: it must fail

        const QByteArray first = mivo(u"\"MivoUseFont\"=\"a\"\n\"QuestionMes\"=\"x\""_qs);
        for (const bool reading : {false, true}) {
            const char *way = reading ? "read: " : "written: ";
            // Starts a row with its first column filled in, so the calls below give the other
            // three. The tag gets the way in front, as in "read: untouched", to keep tags distinct
            // over both passes.
            auto row = [&](const char *name) -> QTestData & { return QTest::newRow((QByteArray(way) + name).constData()) << reading; };
            row("untouched") << false << first << mivo(u"\"MivoUseFont\"=\"a\"\n\"QuestionMes\"=\"y\""_qs);
            row("same bytes written again") << true << first
                                            << mivo(u"\"MivoUseFont\"=\"a\"\n\"QuestionMes\"=\"y\""_qs);
            // The size stays the same and one letter differs, so comparing sizes is not enough to
            // notice the change.
            row("another value changed, same size")
                << true << mivo(u"\"MivoUseFont\"=\"b\"\n\"QuestionMes\"=\"x\""_qs)
                << mivo(u"\"MivoUseFont\"=\"b\"\n\"QuestionMes\"=\"y\""_qs);
            row("a value added") << true << mivo(u"\"MivoUseFont\"=\"a\"\n\"QuestionMes\"=\"x\"\n\"Extra\"=\"e\""_qs)
                                 << mivo(u"\"MivoUseFont\"=\"a\"\n\"QuestionMes\"=\"y\"\n\"Extra\"=\"e\""_qs);
            // The line that is written gets CR LF while the others keep the LF they were given.
            // The expected bytes are made by turning all line ends into LF and then putting CR LF
            // back after "y" alone.
            row("line ends changed") << true << QByteArray(first).replace("\r\n", "\n")
                                     << QByteArray(mivo(u"\"MivoUseFont\"=\"a\"\n\"QuestionMes\"=\"y\""_qs)).replace("\r\n", "\n").replace("\"y\"\n", "\"y\"\r\n");
            row("broken by hand") << true << mivo(u"\"MivoUseFont\"=\"a\"\n\"QuestionMes\"=\"x"_qs) << QByteArray();
        }
    }
    void fileChangedSinceTheLastWrite()
    {
        QFETCH(bool, seenByReading);
        QFETCH(bool, replace);
        QFETCH(QByteArray, between);
        QFETCH(QByteArray, expected);
        const QByteArray first = mivo(u"\"MivoUseFont\"=\"a\"\n\"QuestionMes\"=\"x\""_qs);
        // One store, as the window's session keeps it: it saw the file last.
        SettingsStore store(file());
        // Both ways lead to a file holding exactly the bytes of first; they differ in whether the
        // store last read them or wrote them.
        if (seenByReading) {
            QVERIFY(writeBytes(file(), first));
            QCOMPARE(store.ReadSetting("QuestionMes"), QByteArray("x"));
        } else {
            // Starts with the face alone, so that the store's own write adds the message and
            // completes the file.
            QVERIFY(writeBytes(file(), mivo(u"\"MivoUseFont\"=\"a\""_qs)));
            store.WriteSetting("QuestionMes", "x");
            QCOMPARE(readBytes(file()), first);
        }
        if (replace)
            QVERIFY(writeBytes(file(), between));
        const QString failure = failureOf([&] { store.WriteSetting("QuestionMes", "y"); });
        if (expected.isEmpty()) {
            QVERIFY2(failure.contains(u"7 行目"_qs), qPrintable(failure));
            // The failed write must leave the text that was broken by hand as it was.
            QCOMPARE(readBytes(file()), between);
        } else {
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
            QCOMPARE(readBytes(file()), expected);
        }
    }

    void lockOfACrashedCopyIsTakenOver()
    {
        QProcess crashed;
        // With this argument the helper ends while it holds the lock. The checks below make sure
        // that it ended as intended and that the lock file was really left behind.
        crashed.start(testpaths::settingsWriter(), {u"--die-locked"_qs});
        QVERIFY(crashed.waitForFinished(10000));
        QCOMPARE(crashed.exitCode(), 0);
        QVERIFY(QFile::exists(file() + u".lock"_qs));

        QElapsedTimer timer;
        timer.start();
        WriteSetting("QuestionMes", "x");
        // The lock's owner is gone, so the write has to take the lock over within 5 seconds
        // instead of failing.
        QVERIFY(timer.elapsed() < 5000);
        QCOMPARE(ReadSetting("QuestionMes"), QByteArray("x"));
    }

    // Another copy lets go of its lock while the store looks at it, after seeing a file there
    // and before checking that it may be read and written: that is a lock to wait for, not one
    // without permission (access() says ENOENT).
    void lockRemovedWhileLookedAtIsNoProblem()
    {
        const QString lock = file() + u".lock"_qs;
        // No write has run in this case, so the folder for the lock must be made by hand.
        QVERIFY(QDir().mkpath(QFileInfo(lock).path()));
        QVERIFY(writeBytes(lock, "12345\nsettings_writer\n"));
        bool removed = false;
        // The function passed in stands for the other copy: it deletes the lock between the two
        // looks at it. An empty result means that no problem was found.
        QCOMPARE(registry::lockProblem(lock, [&] { removed = QFile::remove(lock); }), QString());
        // Shows that the function was called and had a file to delete, without which the check
        // above would prove nothing.
        QVERIFY(removed);
    }

    void twoCopiesWritingLoseNothing()
    {
        constexpr int kWrites = 200;
        QProcess a, b;
        // Lets messages from the two writers appear in the test's own error output.
        a.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        b.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        a.start(testpaths::settingsWriter(), {u"A"_qs, QString::number(kWrites)});
        b.start(testpaths::settingsWriter(), {u"B"_qs, QString::number(kWrites)});
        QVERIFY(a.waitForStarted() && b.waitForStarted());

        // Meanwhile the file is read again and again: it must parse every time, and a value
        // once seen never goes missing again (as it would in a half-written file).
        int reads = 0;
        // One entry for each writer, set once its value numbered 0 has been read.
        bool seen[2] = {false, false};
        while (a.state() != QProcess::NotRunning || b.state() != QProcess::NotRunning) {
            for (int w = 0; w < 2; ++w) {
                QByteArray got;
                // An unreadable or half-written file shows up here as a failure, and a value lost
                // to the other writer as an absent setting in the check after it.
                const QString failure = failureOf([&] { got = ReadSetting(w ? "B0" : "A0"); });
                QVERIFY2(failure.isEmpty(), qPrintable(failure));
                QVERIFY(!seen[w] || got != kAbsentSetting);
                seen[w] = got != kAbsentSetting;
            }
            ++reads;
            // No event loop runs here, so these short waits are also what lets each QProcess
            // notice that its process has ended; the loop could not finish without them.
            a.waitForFinished(1);
            b.waitForFinished(1);
        }
        QCOMPARE(a.exitCode(), 0);
        QCOMPARE(b.exitCode(), 0);
        QVERIFY(reads > 0);

        // Checks all 400 values. A writer that worked from an old copy of the file would have
        // wiped out some of the other's.
        for (const char *prefix : {"A", "B"}) {
            for (int i = 0; i < kWrites; ++i) {
                const QByteArray name = prefix + QByteArray::number(i);
                // Each value is its own name followed by two characters whose second byte is 5C,
                // so a mix-up between values or a wrong escape would show.
                QCOMPARE(ReadSetting(name), name + "\x83\x5C\x95\x5C");
            }
        }
    }
};

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
