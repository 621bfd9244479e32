#include "sheet/counters.h"

#include "core/kanjigrades.h"

#include <QFile>
#include <QStringList>

namespace pelimo {

namespace {

const char16_t kDigits[] = u"一二三四五六七八九";
const QString kDigitReadings[] = {u"いち"_qs, u"に"_qs, u"さん"_qs, u"よん"_qs, u"ご"_qs,
                                  u"ろく"_qs, u"なな"_qs, u"はち"_qs, u"きゅう"_qs};

// The code point at byte `i` of UTF-8 text, and its length in bytes.
std::pair<char32_t, qsizetype> codePointAt(QByteArrayView utf8, qsizetype i)
{
    const auto b = [&](qsizetype k) { return static_cast<unsigned char>(utf8[k]); };
    const unsigned char lead = b(i);
    const qsizetype n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (i + n > utf8.size())
        return {0, 1};
    char32_t c = n == 1 ? lead : n == 2 ? lead & 0x1F : n == 3 ? lead & 0x0F : lead & 0x07;
    for (qsizetype k = 1; k < n; ++k)
        c = (c << 6) | (b(i + k) & 0x3F);
    return {c, n};
}

int kanjiDigit(char32_t c)
{
    for (int d = 0; d < 9; ++d) {
        if (c == kDigits[d])
            return d + 1;
    }
    return 0;
}

int arabicDigit(char32_t c)
{
    if (c >= U'0' && c <= U'9')
        return int(c - U'0');
    if (c >= U'０' && c <= U'９')
        return int(c - U'０');
    return -1;
}

qint64 kanjiUnit(char32_t c)
{
    return c == U'十' ? 10 : c == U'百' ? 100 : c == U'千' ? 1000 : c == U'万' ? 10000 : 0;
}

// The value of kanji numerals written with units (二十三, 三千五百); nothing for 一二三.
std::optional<qint64> kanjiNumber(const std::u32string &chars)
{
    qint64 total = 0, section = 0, pending = 0;
    for (const char32_t c : chars) {
        if (const int d = kanjiDigit(c)) {
            if (pending)
                return std::nullopt;
            pending = d;
        } else if (const qint64 unit = kanjiUnit(c); unit == 10000) {
            total += (section + pending == 0 ? 1 : section + pending) * 10000;
            section = pending = 0;
        } else {
            section += (pending ? pending : 1) * unit;
            pending = 0;
        }
    }
    return total + section + pending;
}

// The number's last part, by which a counter changes its sound: 3 for 二十三, 10 for 二十.
qint64 lastPart(qint64 n)
{
    for (const qint64 unit : {1, 10, 100, 1000}) {
        if (n % (unit * 10) != 0)
            return unit == 1 ? n % 10 : unit;
        n -= n % (unit * 10);
    }
    return 10000;
}

QString unitReading(qint64 part)
{
    if (part < 10)
        return kDigitReadings[part - 1];
    return part == 10 ? u"じゅう"_qs : part == 100 ? u"ひゃく"_qs : part == 1000 ? u"せん"_qs : u"まん"_qs;
}

qsizetype commonPrefix(const QString &a, const QString &b)
{
    qsizetype n = 0;
    while (n < a.size() && n < b.size() && a[n] == b[n])
        ++n;
    return n;
}

// True when `kana` is `base` with its first sound voiced or half-voiced (ぼん for ほん).
bool soundOf(const QString &kana, const QString &base)
{
    if (kana.size() != base.size() || kana.isEmpty() || kana.mid(1) != base.mid(1))
        return false;
    const char16_t k = kana[0].unicode(), b = base[0].unicode();
    // In hiragana, a voiced sound follows its plain one; は行 has ば and ぱ after it.
    const bool haRow = b >= u'は' && b <= u'ほ' && (b - u'は') % 3 == 0;
    return k == b || k == b + 1 || (haRow && k == b + 2);
}

} // namespace

QString numberReading(qint64 number)
{
    if (number < 1 || number > 99'999'999)
        return QString();
    QString out;
    if (number >= 10000) {
        out = numberReading(number / 10000) + u"まん"_qs;
        number %= 10000;
    }
    const int thousands = int(number / 1000), hundreds = int(number / 100 % 10), tens = int(number / 10 % 10),
              ones = int(number % 10);
    if (thousands)
        out += thousands == 1 ? u"せん"_qs : thousands == 3 ? u"さんぜん"_qs : thousands == 8 ? u"はっせん"_qs
                                                                  : kDigitReadings[thousands - 1] + u"せん"_qs;
    if (hundreds)
        out += hundreds == 1 ? u"ひゃく"_qs : hundreds == 3 ? u"さんびゃく"_qs : hundreds == 6 ? u"ろっぴゃく"_qs
               : hundreds == 8 ? u"はっぴゃく"_qs : kDigitReadings[hundreds - 1] + u"ひゃく"_qs;
    if (tens)
        out += (tens == 1 ? QString() : kDigitReadings[tens - 1]) + u"じゅう"_qs;
    if (ones)
        out += kDigitReadings[ones - 1];
    return out;
}

CounterTable::CounterTable()
{
    QFile file(u":/pelimo/counters.tsv"_qs);
    if (file.open(QIODevice::ReadOnly))
        *this = CounterTable(QString::fromUtf8(file.readAll()));
}

CounterTable::CounterTable(const QString &text)
{
    for (const QString &line : text.split(u'\n')) {
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList fields = line.split(u'\t');
        if (fields.size() != 2)
            continue;
        Row &row = m_rows[fields[0]];
        m_longest = std::max(m_longest, fields[0].size());
        for (const QString &entry : fields[1].split(u' ', Qt::SkipEmptyParts)) {
            const qsizetype eq = entry.lastIndexOf(u'=');
            const QString key = entry.first(eq), reading = entry.mid(eq + 1);
            if (key == u"*")
                row.base = reading;
            else if (key == u"何")
                row.whole.insert(0, reading);
            else if (key.startsWith(u'='))
                row.whole.insert(key.mid(1).toLongLong(), reading);
            else
                row.tail.insert(key.toLongLong(), reading);
        }
    }
}

std::optional<CountedReading> CounterTable::read(qint64 number, const QString &counter) const
{
    const auto found = m_rows.constFind(counter);
    if (found == m_rows.cend())
        return std::nullopt;
    const Row &row = *found;
    QString reading;
    bool doubtful = false;
    if (row.whole.contains(number)) {
        reading = row.whole.value(number);
    } else if (number == 0) {
        if (row.base.isEmpty())
            return std::nullopt;
        reading = u"なん"_qs + row.base;
    } else {
        const QString full = numberReading(number);
        const qint64 part = lastPart(number);
        // 四十 and 七十 are しじゅう and しちじゅう too.
        doubtful = number % 100 / 10 == 4 || number % 100 / 10 == 7;
        if (full.isEmpty())
            return std::nullopt;
        if (row.tail.contains(part)) {
            // The cell reads the number's last part with the counter: that part's own
            // reading in `full` gives way to it (さんびゃく + ひゃっぽん → さんびゃっぽん).
            const QString cell = row.tail.value(part), plain = unitReading(part);
            const qsizetype common = commonPrefix(plain, cell.section(u'|', 0, 0));
            reading = full.chopped(plain.size() - common) + cell.mid(common);
        } else if (!row.base.isEmpty()) {
            reading = full + row.base;
            // 四, 七 and 九 have two readings each (よん し, なな しち, きゅう く): where the row does
            // not say which the counter takes, the one filled in may not be it.
            doubtful = doubtful || part == 4 || part == 7 || part == 9;
        } else {
            return std::nullopt;
        }
    }
    CountedReading counted;
    counted.doubtful = doubtful || reading.contains(u'|');
    counted.reading = reading.section(u'|', 0, 0);
    const QString &r = counted.reading;
    if (!row.base.isEmpty() && r.size() > row.base.size() && soundOf(r.right(row.base.size()), row.base))
        counted.numberLength = r.size() - row.base.size();
    return counted;
}

QList<CountedReading> CounterTable::find(QByteArrayView utf8) const
{
    QList<CountedReading> found;
    char32_t previous = 0;
    for (qsizetype i = 0; i < utf8.size();) {
        auto [c, n] = codePointAt(utf8, i);
        const bool kanjiNumeral = kanjiDigit(c) || kanjiUnit(c);
        const bool arabic = arabicDigit(c) >= 0;
        // A numeral inside a word (統一, 千葉 after a kanji) is no number of a counter; 第 is a prefix.
        const bool inWord = isKanji(previous) && previous != U'第' && !kanjiDigit(previous) && !kanjiUnit(previous);
        if (!(kanjiNumeral || arabic || c == U'何') || inWord) {
            previous = c;
            i += n;
            continue;
        }
        // The run of numerals: kanji ones, or digits, or 何 alone.
        const qsizetype start = i;
        std::u32string run;
        qint64 value = 0;
        bool ok = true;
        while (i < utf8.size()) {
            auto [d, len] = codePointAt(utf8, i);
            const bool same = c == U'何' ? run.empty() && d == U'何'
                              : kanjiNumeral ? kanjiDigit(d) || kanjiUnit(d) : arabicDigit(d) >= 0;
            if (!same)
                break;
            if (arabic)
                ok = ok && (value = value * 10 + arabicDigit(d)) <= 99'999'999;
            run.push_back(d);
            i += len;
        }
        previous = run.back();
        if (kanjiNumeral) {
            const std::optional<qint64> v = kanjiNumber(run);
            ok = v.has_value();
            value = v.value_or(0);
        }
        // The longest counter of the table that follows.
        QString next;
        QList<qsizetype> ends;
        for (qsizetype k = i; k < utf8.size() && next.size() < m_longest;) {
            auto [d, len] = codePointAt(utf8, k);
            next += QString::fromUcs4(&d, 1);
            k += len;
            ends.append(k);
        }
        qsizetype matched = -1;
        for (qsizetype len = std::min(next.size(), m_longest); len > 0 && matched < 0; --len) {
            if (m_rows.contains(next.first(len)))
                matched = len;
        }
        if (matched > 0 && ok) {
            CountedReading counted = read(c == U'何' ? 0 : value, next.first(matched)).value_or(CountedReading());
            counted.start = start;
            counted.numberEnd = i;
            // ends are by code unit count only for BMP counters, which every row of the table is.
            counted.end = ends.value(matched - 1, i);
            found.append(counted);
            i = counted.end;
            previous = 0;
        } else if (c != U'何' && !next.isEmpty() && isKanji(next.toUcs4().value(0))) {
            CountedReading unknown;
            unknown.start = start;
            unknown.numberEnd = unknown.end = i;
            found.append(unknown);
        }
    }
    return found;
}

} // namespace pelimo
