#include "core/registry.h"

#include "core/failure.h"
#include "core/files.h"
#include "core/sjis.h"
#include "core/storelock.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QElapsedTimer>
#include <QLockFile>
#include <QMutex>
#include <QRandomGenerator>
#include <QThread>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace pelimo::registry {

namespace {

const QByteArray kCrLf("\r\n");
const QByteArray kHeader("REGEDIT4");
// Lines of hex data are broken before they grow past this many characters, as the
// registry editor does.
constexpr qsizetype kHexLineWidth = 76;

struct ParseError {
    qsizetype line;
    QString reason;
};

bool isBlank(char c) { return c == ' ' || c == '\t'; }

QByteArrayView trimmedView(QByteArrayView text)
{
    qsizetype begin = 0, end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

// 1 to 8 hex digits and nothing else: toUInt alone would also take blanks, a sign and "0x".
std::optional<quint32> parseHexNumber(QByteArrayView text)
{
    const bool digitsOnly = text.size() <= 8 && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isxdigit(static_cast<unsigned char>(c)) != 0;
    });
    bool ok = false;
    const uint n = digitsOnly ? text.toUInt(&ok, 16) : 0;
    if (!ok)
        return std::nullopt;
    return n;
}

bool isAscii(QByteArrayView text)
{
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c; }

// Names of keys and values compare as the registry compares them, without regard to case.
bool sameName(QByteArrayView a, QByteArrayView b)
{
    if (a == b)
        return true;
    const bool asciiA = isAscii(a), asciiB = isAscii(b);
    if (asciiA && asciiB)
        return a.size() == b.size() && qstrnicmp(a.data(), b.data(), a.size()) == 0;
    // No Shift_JIS character folds to an ASCII one, so such a pair differs without decoding.
    if (asciiA != asciiB)
        return false;
    return sjis::toUnicode(a).compare(sjis::toUnicode(b), Qt::CaseInsensitive) == 0;
}

// The components of a key path; a trail byte 0x5C of a two-byte character is no separator.
QList<QByteArray> splitKeyPath(const QByteArray &path)
{
    QList<QByteArray> parts;
    qsizetype start = 0;
    for (qsizetype i = 0; i < path.size(); i += sjis::charLength(path, i)) {
        if (path[i] == '\\') {
            parts.append(path.mid(start, i - start));
            start = i + 1;
        }
    }
    parts.append(path.mid(start));
    return parts;
}

bool isInKeyTree(const QByteArray &path, const QByteArray &root)
{
    if (sameName(path, root))
        return true;
    return path.size() > root.size() && path[root.size()] == '\\'
        && sameName(QByteArrayView(path).first(root.size()), root);
}

// Where the bytes from `pos` stop being plain ASCII, with no quote or backslash: eight at a
// time, as most of a file is such bytes inside quotes.
qsizetype plainRunEnd(const char *data, qsizetype pos, qsizetype size)
{
    constexpr quint64 ones = 0x0101010101010101u, highs = 0x8080808080808080u;
    auto marks = [](quint64 word, unsigned char b) {
        // The lowest mark is exact: only bytes above a marked one can be marked wrongly.
        const quint64 x = word ^ (ones * b);
        return (x - ones) & ~x & highs;
    };
    if constexpr (std::endian::native == std::endian::little) {
        while (pos + 8 <= size) {
            quint64 word;
            std::memcpy(&word, data + pos, 8);
            const quint64 special = (word & highs) | marks(word, '"') | marks(word, '\\');
            if (special)
                return pos + std::countr_zero(special) / 8;
            pos += 8;
        }
    }
    while (pos < size) {
        const auto c = static_cast<unsigned char>(data[pos]);
        if (c >= 0x80 || c == '"' || c == '\\')
            break;
        ++pos;
    }
    return pos;
}

// Scans the quoted string that starts at text[pos] and leaves pos after its closing quote;
// with `out`, gives its bytes with the escapes \\ and \" undone, and with `escaped`, whether
// it held any. The scan steps over two-byte characters whole, so that a trail byte 0x5C is no
// escape. Reading a file only checks its strings: nothing is copied then.
bool scanQuoted(QByteArrayView text, qsizetype &pos, QString &reason, QByteArray *out, bool *escaped = nullptr)
{
    ++pos;
    if (out)
        out->reserve(text.size() - pos);
    const char *const data = text.data();
    const qsizetype size = text.size();
    // Plain bytes are copied a run at a time, not one by one.
    qsizetype run = pos;
    while (pos < size) {
        pos = plainRunEnd(data, pos, size);
        if (pos >= size)
            break;
        const auto c = static_cast<unsigned char>(data[pos]);
        if (c >= 0x80) {
            pos += sjis::isLeadByte(c) && pos + 1 < size ? 2 : 1;
        } else if (c == '"') {
            if (out)
                out->append(text.sliced(run, pos - run));
            ++pos;
            return true;
        } else if (c == '\\') {
            if (pos + 1 < size && (data[pos + 1] == '\\' || data[pos + 1] == '"')) {
                if (out) {
                    out->append(text.sliced(run, pos - run));
                    out->append(data[pos + 1]);
                }
                if (escaped)
                    *escaped = true;
                pos += 2;
                run = pos;
            } else {
                reason = QCoreApplication::translate("Japanese", "\\ の後には \\ か \" だけが書けます");
                return false;
            }
        } else {
            ++pos;
        }
    }
    reason = QCoreApplication::translate("Japanese", "文字列を閉じる \" がありません");
    return false;
}

QByteArray quote(const QByteArray &bytes)
{
    QByteArray out("\"");
    for (qsizetype i = 0; i < bytes.size();) {
        const qsizetype len = sjis::charLength(bytes, i);
        const char c = bytes[i];
        if (len == 1 && (c == '\\' || c == '"'))
            out.append('\\');
        out.append(bytes.mid(i, len));
        i += len;
    }
    out.append('"');
    return out;
}

// Text that reads back as the same bytes inside quotes on one line.
bool canQuote(QByteArrayView text)
{
    if (text.contains('\0') || text.contains('\r') || text.contains('\n'))
        return false;
    // A lone lead byte at the end would swallow the closing quote.
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype len = sjis::charLength(text, i);
        if (len == 1 && sjis::isLeadByte(static_cast<unsigned char>(text[i])))
            return false;
        i += len;
    }
    return sjis::isValid(text);
}

int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The comma-separated hex bytes after "hex:" or "hex(N):", continuation lines already joined:
// each item one or two hex digits, blanks around it allowed. Gives the bytes in `out` when
// set. One pass over the text, as a long value has hundreds of thousands of items.
bool parseHexBytes(QByteArrayView text, QByteArray *out)
{
    const QByteArrayView trimmed = trimmedView(text);
    if (trimmed.isEmpty())
        return true;
    const char *p = trimmed.data();
    const char *const end = p + trimmed.size();
    // Every item but the last takes a comma, so there are at most this many.
    char *put = nullptr;
    if (out) {
        out->resize((trimmed.size() + 1) / 2);
        put = out->data();
    }
    while (true) {
        while (p < end && isBlank(*p))
            ++p;
        int n = 0, digits = 0;
        for (int d; digits <= 2 && p < end && (d = hexDigitValue(*p)) >= 0; ++p, ++digits)
            n = n * 16 + d;
        if (digits == 0 || digits > 2)
            return false;
        while (p < end && isBlank(*p))
            ++p;
        if (put)
            *put++ = char(n);
        if (p == end)
            break;
        if (*p != ',')
            return false;
        ++p;
    }
    if (out)
        out->truncate(put - out->constData());
    return true;
}

struct PhysicalLine {
    QByteArrayView text; // without its line end
    QByteArrayView raw;  // with it
};

// The line that starts at bytes[pos], pos left after it. Lines end at LF alone: a lone CR
// inside a line is the line's own, and one before the LF or at the very end belongs to the
// line end.
PhysicalLine nextLine(QByteArrayView bytes, qsizetype &pos)
{
    const qsizetype start = pos;
    const auto *found = pos < bytes.size()
        ? static_cast<const char *>(std::memchr(bytes.data() + pos, '\n', bytes.size() - pos)) : nullptr;
    const qsizetype lf = found ? found - bytes.data() : -1;
    pos = lf < 0 ? bytes.size() : lf + 1;
    qsizetype textEnd = lf < 0 ? bytes.size() : lf;
    if (textEnd > start && bytes[textEnd - 1] == '\r')
        --textEnd;
    return {bytes.sliced(start, textEnd - start), bytes.sliced(start, pos - start)};
}

// The name of a value line as the file spells it: between its quotes, escapes not undone.
struct SpelledName {
    QByteArrayView quoted;
    bool escaped = false;
};

// Reads the value entry whose first line, blanks trimmed, is `text`: continuation lines come
// from `bytes` at `pos`, which is left after the entry, and are counted in `continued`. Gives
// the value too when `value` is set; checking a file asks for none, which copies nothing but
// hex data. Throws ParseError naming line `lineNo`.
SpelledName readValueEntry(QByteArrayView bytes, qsizetype &pos, QByteArrayView text, qsizetype lineNo,
                           qsizetype &continued, Value *value)
{
    SpelledName name;
    qsizetype at = 0;
    QString reason;
    if (text[0] == '@') {
        at = 1;
        name.quoted = text.sliced(1, 0);
    } else {
        if (!scanQuoted(text, at, reason, nullptr, &name.escaped))
            throw ParseError{lineNo, reason};
        name.quoted = text.sliced(1, at - 2);
    }
    while (at < text.size() && isBlank(text[at]))
        ++at;
    if (at >= text.size() || text[at] != '=')
        throw ParseError{lineNo, QCoreApplication::translate("Japanese", "値の名前の後に = がありません")};
    ++at;
    while (at < text.size() && isBlank(text[at]))
        ++at;
    const QByteArrayView rest = text.sliced(at);
    auto startsWithWord = [&](QByteArrayView word) {
        return rest.size() >= word.size() && rest.first(word.size()).compare(word, Qt::CaseInsensitive) == 0;
    };
    if (rest.startsWith('"')) {
        qsizetype qpos = 0;
        QByteArray str;
        if (!scanQuoted(rest, qpos, reason, value ? &str : nullptr))
            throw ParseError{lineNo, reason};
        if (!trimmedView(rest.sliced(qpos)).isEmpty())
            throw ParseError{lineNo, QCoreApplication::translate("Japanese", "文字列の後に余分な文字があります")};
        if (value) {
            str.append('\0'); // as stringValue, without another copy
            *value = {kSz, std::move(str)};
        }
    } else if (rest.startsWith('-')) {
        throw ParseError{lineNo, QCoreApplication::translate("Japanese", "値を削除する行は使えません")};
    } else if (startsWithWord("dword:")) {
        const auto n = parseHexNumber(trimmedView(rest.sliced(6)));
        if (!n)
            throw ParseError{lineNo, QCoreApplication::translate("Japanese", "dword: の後は 8 桁までの16進数です")};
        if (value) {
            QByteArray le(4, '\0');
            for (int b = 0; b < 4; ++b)
                le[b] = char((*n >> (8 * b)) & 0xFF);
            *value = {kDword, le};
        }
    } else if (startsWithWord("hex")) {
        QByteArray data = rest.toByteArray();
        // Long hex data goes on over lines that end in a backslash.
        while (data.endsWith('\\')) {
            data.chop(1);
            if (pos >= bytes.size())
                throw ParseError{lineNo, QCoreApplication::translate("Japanese", "\\ で終わる行の続きがありません")};
            const PhysicalLine line = nextLine(bytes, pos);
            ++continued;
            // Appended and trimmed in place: the data gathered so far is never copied again,
            // however many lines it runs over. It starts with "hex", so only its end can need
            // trimming.
            data.append(trimmedView(line.text));
            while (!data.isEmpty() && isBlank(data.back()))
                data.chop(1);
        }
        quint32 type = kBinary;
        const qsizetype colon = data.indexOf(':');
        const QByteArray kind = data.left(colon).toLower();
        if (colon < 0)
            throw ParseError{lineNo, QCoreApplication::translate("Japanese", "hex の後に : がありません")};
        if (kind != "hex") {
            std::optional<quint32> n;
            if (kind.startsWith("hex(") && kind.endsWith(')'))
                n = parseHexNumber(QByteArrayView(kind).sliced(4, kind.size() - 5));
            if (!n)
                throw ParseError{lineNo, QCoreApplication::translate("Japanese", "値の型が hex(16進数) の形ではありません")};
            type = *n;
        }
        QByteArray hexBytes;
        if (!parseHexBytes(QByteArrayView(data).sliced(colon + 1), value ? &hexBytes : nullptr))
            throw ParseError{lineNo, QCoreApplication::translate("Japanese", "データはコンマで区切った2桁の16進数です")};
        if (value)
            *value = {type, std::move(hexBytes)};
    } else {
        throw ParseError{lineNo, QCoreApplication::translate("Japanese", "値のデータの形が分かりません")};
    }
    return name;
}

// Names of keys and values compared with one name many times: whether it is ASCII is found once.
class NameMatcher {
public:
    explicit NameMatcher(QByteArrayView name) : m_name(name), m_ascii(isAscii(name)) {}
    bool operator()(QByteArrayView other) const
    {
        if (!m_ascii)
            return sameName(m_name, other);
        // An ASCII name only matches one of the same length with the same letters, whatever
        // their case: a byte past ASCII matches none of its bytes.
        if (other.size() != m_name.size())
            return false;
        for (qsizetype i = 0; i < other.size(); ++i) {
            const char a = m_name[i], b = other[i];
            if (a != b && asciiLower(a) != asciiLower(b))
                return false;
        }
        return true;
    }

private:
    QByteArrayView m_name;
    bool m_ascii;
};

} // namespace

Value stringValue(const QByteArray &text)
{
    return {kSz, text + '\0'};
}

Document Document::parse(const QByteArray &bytes, const QString &fileName)
{
    Document doc;
    doc.m_source = bytes;
    const QByteArrayView all(doc.m_source);
    // One entry a line at most: counted first, so that the list of them is made once.
    qsizetype lines = 1;
    for (const char *p = all.data(), *end = p + all.size();
         p < end && (p = static_cast<const char *>(std::memchr(p, '\n', end - p))); ++p)
        ++lines;
    doc.m_entries.reserve(lines);
    qint32 currentKey = -1;
    qsizetype lineNo = 0;
    try {
        for (qsizetype pos = 0; pos < all.size();) {
            Entry entry;
            entry.begin = pos;
            ++lineNo;
            const PhysicalLine line = nextLine(all, pos);
            const QByteArrayView text = trimmedView(line.text);
            if (lineNo == 1) {
                if (text != kHeader)
                    throw ParseError{lineNo, QCoreApplication::translate("Japanese", "先頭の行が REGEDIT4 ではありません")};
                entry.kind = Entry::Header;
            } else if (text.isEmpty() || text.startsWith(';')) {
                entry.kind = Entry::Other;
            } else if (text.startsWith('[')) {
                if (!text.endsWith(']') || text.size() < 3)
                    throw ParseError{lineNo, QCoreApplication::translate("Japanese", "キーの行が ] で終わっていません")};
                if (text[1] == '-')
                    throw ParseError{lineNo, QCoreApplication::translate("Japanese", "キーを削除する行は使えません")};
                entry.kind = Entry::Key;
                doc.m_keys.append(text.sliced(1, text.size() - 2).toByteArray());
                entry.key = currentKey = qint32(doc.m_keys.size() - 1);
            } else if (text.startsWith('"') || text.startsWith('@')) {
                if (currentKey < 0)
                    throw ParseError{lineNo, QCoreApplication::translate("Japanese", "キーの行より前に値があります")};
                entry.kind = Entry::ValueLine;
                entry.key = currentKey;
                qsizetype continued = 0;
                const SpelledName name = readValueEntry(all, pos, text, lineNo, continued, nullptr);
                lineNo += continued;
                entry.nameBegin = name.quoted.data() - line.raw.data();
                entry.nameSize = name.quoted.size();
                entry.nameEscaped = name.escaped;
            } else {
                throw ParseError{lineNo, QCoreApplication::translate("Japanese", "キーの行でも値の行でもありません")};
            }
            entry.size = pos - entry.begin;
            doc.m_entries.append(entry);
        }
    } catch (const ParseError &e) {
        throw Failure(QCoreApplication::translate("Japanese", "設定ファイル \"%1\" の %2 行目を解釈できません（%3）")
                          .arg(fileName).arg(e.line).arg(e.reason));
    }
    return doc;
}

QByteArrayView Document::bytesOf(const Entry &entry) const
{
    if (entry.begin < 0)
        return m_edited[-entry.begin - 1];
    return QByteArrayView(m_source).sliced(entry.begin, entry.size);
}

QByteArrayView Document::nameOf(const Entry &entry, QByteArray &storage) const
{
    const QByteArrayView bytes = bytesOf(entry);
    if (!entry.nameEscaped)
        return bytes.sliced(entry.nameBegin, entry.nameSize);
    // Only a name spelled with escapes is copied, to undo them.
    qsizetype pos = 0;
    QString reason;
    storage.clear();
    scanQuoted(bytes.sliced(entry.nameBegin - 1, entry.nameSize + 2), pos, reason, &storage);
    return storage;
}

Value Document::valueOf(const Entry &entry) const
{
    // The entry was read or written as a whole value line, so it reads again without fault.
    const QByteArrayView bytes = bytesOf(entry);
    qsizetype pos = 0, continued = 0;
    const PhysicalLine first = nextLine(bytes, pos);
    Value value;
    readValueEntry(bytes, pos, trimmedView(first.text), 1, continued, &value);
    return value;
}

QList<bool> Document::keysNamed(QByteArrayView keyPath) const
{
    const NameMatcher matches(keyPath);
    QList<bool> named(m_keys.size());
    for (qsizetype k = 0; k < m_keys.size(); ++k)
        named[k] = matches(m_keys[k]);
    return named;
}

Document::Entry Document::editedEntry(Entry::Kind kind, const QByteArray &bytes, qint32 key)
{
    Entry entry;
    entry.kind = kind;
    entry.key = key;
    m_edited.append(bytes);
    entry.begin = -m_edited.size();
    if (kind == Entry::ValueLine) {
        qsizetype pos = 0, continued = 0;
        const PhysicalLine first = nextLine(bytes, pos);
        const SpelledName name = readValueEntry(bytes, pos, trimmedView(first.text), 1, continued, nullptr);
        entry.nameBegin = name.quoted.data() - bytes.data();
        entry.nameSize = name.quoted.size();
        entry.nameEscaped = name.escaped;
    }
    return entry;
}

void Document::setBytes(Entry &entry, const QByteArray &bytes)
{
    // An entry edited before keeps its slot, so that setting one value again and again keeps
    // no old lines.
    const qsizetype slot = entry.begin < 0 ? -entry.begin - 1 : -1;
    entry = editedEntry(entry.kind, bytes, entry.key);
    if (slot >= 0) {
        m_edited[slot] = m_edited.takeLast();
        entry.begin = -slot - 1;
    }
}

QList<QByteArrayView> Document::pieces() const
{
    // Entries still in the order they were read make one piece of the bytes read.
    QList<QByteArrayView> out;
    const QByteArrayView source(m_source);
    qsizetype runBegin = -1, runEnd = -1;
    auto flush = [&] {
        if (runEnd > runBegin)
            out.append(source.sliced(runBegin, runEnd - runBegin));
    };
    for (const Entry &entry : m_entries) {
        if (entry.begin >= 0 && entry.begin == runEnd) {
            runEnd += entry.size;
            continue;
        }
        flush();
        if (entry.begin >= 0) {
            runBegin = entry.begin;
            runEnd = entry.begin + entry.size;
        } else {
            out.append(m_edited[-entry.begin - 1]);
            runBegin = runEnd = -1;
        }
    }
    flush();
    return out;
}

QByteArray Document::serialise() const
{
    const QList<QByteArrayView> all = pieces();
    // A file nothing was changed in is the bytes it was read from.
    if (all.size() == 1 && all[0].data() == m_source.constData() && all[0].size() == m_source.size())
        return m_source;
    qsizetype size = 0;
    for (QByteArrayView piece : all)
        size += piece.size();
    QByteArray out;
    out.reserve(size);
    for (QByteArrayView piece : all)
        out.append(piece);
    return out;
}

bool Document::serialisesTo(QByteArrayView bytes) const
{
    qsizetype at = 0;
    for (QByteArrayView piece : pieces()) {
        if (piece.size() > bytes.size() - at)
            return false;
        if (piece.data() != bytes.data() + at && piece != bytes.sliced(at, piece.size()))
            return false;
        at += piece.size();
    }
    return at == bytes.size();
}

bool Document::hasKey(const QByteArray &keyPath) const
{
    const NameMatcher matches(keyPath);
    for (const Entry &entry : m_entries)
        if (entry.kind == Entry::Key && matches(m_keys[entry.key]))
            return true;
    return false;
}

std::optional<Value> Document::value(const QByteArray &keyPath, const QByteArray &name) const
{
    // As on import, the last line of a name wins.
    const QList<bool> inKey = keysNamed(keyPath);
    const NameMatcher matches(name);
    QByteArray storage;
    for (qsizetype i = m_entries.size() - 1; i >= 0; --i) {
        const Entry &entry = m_entries[i];
        if (entry.kind == Entry::ValueLine && inKey[entry.key] && matches(nameOf(entry, storage)))
            return valueOf(entry);
    }
    return std::nullopt;
}

qsizetype Document::sectionEnd(qsizetype keyIndex) const
{
    qsizetype i = keyIndex + 1;
    while (i < m_entries.size() && m_entries[i].kind != Entry::Key)
        ++i;
    return i;
}

void Document::insertEntries(qsizetype at, const QList<Entry> &entries)
{
    // The line before may end the file without a line end, or with a lone CR that only an
    // LF after it makes a line end.
    if (at > 0) {
        Entry &before = m_entries[at - 1];
        const QByteArrayView bytes = bytesOf(before);
        if (bytes.endsWith('\r'))
            setBytes(before, bytes.toByteArray() + '\n');
        else if (!bytes.endsWith('\n'))
            setBytes(before, bytes.toByteArray() + kCrLf);
    }
    for (qsizetype k = 0; k < entries.size(); ++k)
        m_entries.insert(at + k, entries[k]);
}

void Document::createKey(const QByteArray &keyPath)
{
    if (hasKey(keyPath))
        return;
    const QList<QByteArray> parts = splitKeyPath(keyPath);
    // A key line "[-...]" would read back as the deletion of a key.
    bool writable = !parts[0].startsWith('-');
    for (const QByteArray &part : parts)
        if (part.isEmpty() || part.contains('\r') || part.contains('\n') || part.contains(']')
            || !sjis::isValid(part))
            writable = false;
    if (!writable)
        throw Failure(QStringLiteral("キー %1 はファイルに書けません").arg(sjis::toUnicode(keyPath)));
    if (m_entries.isEmpty()) {
        m_entries.append(editedEntry(Entry::Header, kHeader + kCrLf));
        m_entries.append(editedEntry(Entry::Other, kCrLf));
    }
    // The hive itself gets no key line of its own; every key below it does, as in an export.
    QByteArray path = parts[0];
    for (qsizetype n = 1; n <= parts.size(); ++n) {
        if (n > 1)
            path += '\\' + parts[n - 1];
        if ((n == 1 && parts.size() > 1) || hasKey(path))
            continue;
        // A new key goes after the last key of its parent's tree, else at the end.
        const QByteArray parent = path.left(path.lastIndexOf('\\'));
        qsizetype at = m_entries.size();
        for (qsizetype i = m_entries.size() - 1; i >= 0; --i) {
            if (m_entries[i].kind == Entry::Key && isInKeyTree(m_keys[m_entries[i].key], parent)) {
                at = sectionEnd(i);
                break;
            }
        }
        QList<Entry> added;
        if (at > 0 && !bytesOf(m_entries[at - 1]).trimmed().isEmpty())
            added.append(editedEntry(Entry::Other, kCrLf));
        m_keys.append(path);
        added.append(editedEntry(Entry::Key, '[' + path + ']' + kCrLf, qint32(m_keys.size() - 1)));
        added.append(editedEntry(Entry::Other, kCrLf));
        insertEntries(at, added);
    }
}

void Document::setValue(const QByteArray &keyPath, const QByteArray &name, const Value &value)
{
    const QByteArray line = formatValueLine(name, value);
    createKey(keyPath);
    const QList<bool> inKey = keysNamed(keyPath);
    const NameMatcher matches(name);
    QByteArray storage;
    auto isOfName = [&](const Entry &entry) {
        return entry.kind == Entry::ValueLine && inKey[entry.key] && matches(nameOf(entry, storage));
    };
    qsizetype last = -1;
    bool shadowed = false;
    for (qsizetype i = m_entries.size() - 1; i >= 0 && !shadowed; --i) {
        if (isOfName(m_entries[i])) {
            shadowed = last >= 0;
            if (last < 0)
                last = i;
        }
    }
    if (shadowed) {
        // Earlier lines of the same name are shadowed by the last one anyway: dropped, in one
        // pass however many there are.
        qsizetype kept = 0;
        for (qsizetype i = 0; i < m_entries.size(); ++i) {
            if (i != last && isOfName(m_entries[i]))
                continue;
            if (i == last)
                last = kept;
            m_entries[kept++] = m_entries[i];
        }
        m_entries.resize(kept);
    }
    if (last >= 0) {
        setBytes(m_entries[last], line);
        return;
    }
    qsizetype keyIndex = -1;
    for (qsizetype i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].kind == Entry::Key && inKey[m_entries[i].key])
            keyIndex = i;
    qsizetype at = keyIndex + 1;
    const qsizetype end = sectionEnd(keyIndex);
    for (qsizetype i = keyIndex + 1; i < end; ++i)
        if (m_entries[i].kind == Entry::ValueLine)
            at = i + 1;
    insertEntries(at, {editedEntry(Entry::ValueLine, line, m_entries[keyIndex].key)});
}

QByteArray formatValueLine(const QByteArray &name, const Value &value)
{
    if (!canQuote(name))
        throw Failure(QStringLiteral("値の名前に改行、NUL または Shift_JIS でないバイトがあります"));
    QByteArray line = name.isEmpty() ? QByteArray("@") : quote(name);
    line += '=';
    if (value.type == kSz && value.data.endsWith('\0') && canQuote(value.data.chopped(1))) {
        line += quote(value.data.chopped(1));
    } else if (value.type == kDword && value.data.size() == 4) {
        quint32 n = 0;
        for (int b = 3; b >= 0; --b)
            n = (n << 8) | static_cast<unsigned char>(value.data[b]);
        line += "dword:" + QByteArray::number(n, 16).rightJustified(8, '0');
    } else {
        // Anything else, a string with a NUL or a line break in it included, as hex bytes.
        line += value.type == kBinary ? QByteArray("hex:") : "hex(" + QByteArray::number(value.type, 16) + "):";
        qsizetype column = line.size();
        for (qsizetype i = 0; i < value.data.size(); ++i) {
            line += QByteArray::number(static_cast<unsigned char>(value.data[i]), 16).rightJustified(2, '0');
            column += 2;
            if (i + 1 == value.data.size())
                break;
            line += ',';
            ++column;
            if (column >= kHexLineWidth) {
                line += '\\' + kCrLf + "  ";
                column = 2;
            }
        }
    }
    return line + kCrLf;
}

namespace {

// The file's bytes; none when it is missing. Throws Failure with the cause.
std::optional<QByteArray> readStoreBytes(const QString &path)
{
    if (!QFileInfo::exists(path))
        return std::nullopt;
    QByteArray bytes;
    try {
        bytes = files::readWholeFile(path);
    } catch (const files::ReadError &e) {
        switch (e.kind) {
        case files::ReadError::NotRegular:
            throw Failure(QCoreApplication::translate("Japanese", "設定ファイル \"%1\" は通常のファイルではありません").arg(path));
        case files::ReadError::CannotOpen:
            throw Failure(QCoreApplication::translate("Japanese", "設定ファイル \"%1\" は開けません。%2").arg(path, e.cause));
        case files::ReadError::CannotRead:
            throw Failure(QCoreApplication::translate("Japanese", "設定ファイル \"%1\" は読めません。%2").arg(path, e.cause));
        case files::ReadError::TooLarge:
            throw Failure(QCoreApplication::translate("Japanese", "設定ファイル \"%1\" は大きすぎます。%2").arg(path, e.cause));
        }
    }
    return bytes;
}

std::filesystem::path fsPath(const QString &path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

QString qtPath(const std::filesystem::path &path)
{
    return QFile::decodeName(QByteArray::fromStdString(path.string()));
}

QString errorText(std::error_code ec)
{
    return QString::fromLocal8Bit(ec.message());
}

[[noreturn]] void failToPrepare(const QString &cause)
{
    throw UpdateError{UpdateStage::Prepare, cause};
}

// Makes the store's folder where it is missing. What stands in the way is named: a file of
// that name, or a link whose target is not there (a drive not mounted), which is not made.
void makeStoreFolder(const QString &dir)
{
    std::error_code ec;
    std::filesystem::create_directories(fsPath(dir), ec);
    if (!ec)
        return;
    // The deepest part of the path there is, to say what it is.
    for (QString part = dir; !part.isEmpty() && part != u'/'; part = QFileInfo(part).path()) {
        const QFileInfo info(part);
        if (info.isSymLink() && !info.exists())
            failToPrepare(QStringLiteral("フォルダ \"%1\" を作れません。\"%2\" はリンクで、その先 \"%3\" がありません")
                              .arg(dir, part, info.symLinkTarget()));
        if (info.exists()) {
            if (!info.isDir())
                failToPrepare(QStringLiteral("フォルダ \"%1\" を作れません。\"%2\" はフォルダではありません").arg(dir, part));
            break;
        }
    }
    failToPrepare(QStringLiteral("フォルダ \"%1\" を作れません。%2").arg(dir, errorText(ec)));
}

// The file the store's path leads to, links followed also where their target is not there
// yet: the write renames its new file into the link's target, so the lock must be taken
// beside that, where a copy that reaches the store directly takes it too. Folders are made
// only on the store's own path, never at the far end of a link.
QString storeTarget(const QString &path)
{
    const QFileInfo given(path);
    makeStoreFolder(given.absolutePath());
    std::error_code ec;
    std::filesystem::path dir = std::filesystem::canonical(fsPath(given.absolutePath()), ec);
    if (ec)
        failToPrepare(QStringLiteral("フォルダ \"%1\" を開けません。%2").arg(given.absolutePath(), errorText(ec)));
    QString file = qtPath(dir / fsPath(given.fileName()));
    // As many links as the system follows in one path.
    for (int hops = 0;; ++hops) {
        const QFileInfo info(file);
        if (!info.isSymLink())
            return file;
        if (hops == 40)
            failToPrepare(QStringLiteral("設定ファイル \"%1\" のリンクは 40 回たどっても終わりません").arg(path));
        const QFileInfo linkTarget(info.symLinkTarget());
        dir = std::filesystem::canonical(fsPath(linkTarget.absolutePath()), ec);
        if (ec || !std::filesystem::is_directory(dir))
            failToPrepare(QStringLiteral("設定ファイル \"%1\" はリンクで、その先のフォルダ \"%2\" がありません")
                              .arg(path, linkTarget.absolutePath()));
        file = qtPath(dir / fsPath(linkTarget.fileName()));
    }
}

// QLockFile's own wait doubles its pause up to five seconds, so a copy that writes often can
// keep another out for the whole wait: the lock is tried again every few milliseconds instead,
// at moments of their own, so that two copies do not keep meeting.
bool takeLock(QLockFile &lock, int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        if (lock.tryLock(0))
            return true;
        if (lock.error() != QLockFile::LockFailedError || waited.hasExpired(timeoutMs))
            return false;
        QThread::msleep(2 + QRandomGenerator::global()->bounded(8));
    }
}

// Why the lock file cannot be made, as QLockFile keeps only a kind of error: the same open
// again, and the system's reason.
QString lockCreateError(const QString &lockPath)
{
    const int fd = ::open(QFile::encodeName(lockPath).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return errorText(std::error_code(errno, std::generic_category()));
    // Made after all, so the lock's id could not be written (a full disk): as much again.
    // Either way it is not ours to keep.
    const QByteArray id(256, 'x');
    errno = 0;
    const bool written = ::write(fd, id.constData(), id.size()) == id.size() && ::fsync(fd) == 0;
    const int cause = errno;
    ::close(fd);
    ::unlink(QFile::encodeName(lockPath).constData());
    if (!written && cause != 0)
        return errorText(std::error_code(cause, std::generic_category()));
    return QStringLiteral("原因は分かりません");
}

} // namespace

std::optional<Document> Store::takeLastWritten()
{
    const QMutexLocker locker(&m_lastWrittenMutex);
    return std::exchange(m_lastWritten, std::nullopt);
}

void Store::keepForUpdate(Document &&doc)
{
    const QMutexLocker locker(&m_lastWrittenMutex);
    m_lastWritten = std::move(doc);
}

Document Store::read(const QString &path)
{
    takeLastWritten();
    return readFile(path);
}

Document readFile(const QString &path)
{
    const std::optional<QByteArray> bytes = readStoreBytes(path);
    return bytes ? Document::parse(*bytes, path) : Document();
}

void Store::update(const QString &path, const std::function<void(Document &)> &change)
{
    auto fail = [](UpdateStage stage, const QString &cause) { throw UpdateError{stage, cause}; };

    const QString target = storeTarget(path);

    // Two running copies take turns; a lock left by a crashed copy is taken over. A copy
    // killed before it wrote its id into the lock leaves an empty lock that only its age
    // shows stale; an update holds the lock for milliseconds, and a live holder's lock is
    // never removed however old (Qt checks its file lock first), so a second is ample.
    const QString lockPath = target + QStringLiteral(".lock");
    if (const QString wrong = lockProblem(lockPath); !wrong.isEmpty())
        fail(UpdateStage::Prepare, QStringLiteral("ロックファイル \"%1\" %2").arg(lockPath, wrong));
    QLockFile lock(lockPath);
    lock.setStaleLockTime(1000);
    if (!takeLock(lock, 15000)) {
        if (lock.error() == QLockFile::LockFailedError)
            fail(UpdateStage::Prepare, QStringLiteral("設定ファイルは別のプログラムが使っています（\"%1\"）").arg(lockPath));
        fail(UpdateStage::Prepare, QStringLiteral("ロックファイル \"%1\" を作れません。%2").arg(lockPath, lockCreateError(lockPath)));
    }

    Document doc;
    const bool existed = QFileInfo::exists(target);
    std::optional<QByteArray> bytes;
    try {
        bytes = readStoreBytes(target);
    } catch (const Failure &f) {
        fail(UpdateStage::Read, f.message());
    }
    if (bytes) {
        // The file as this copy last wrote it is not parsed again; whatever else it holds now
        // (another copy's write, an edit by hand) is.
        std::optional<Document> last = takeLastWritten();
        if (last && last->serialisesTo(*bytes)) {
            doc = std::move(*last);
        } else {
            last.reset();  // not held beside the new parse
            try {
                doc = Document::parse(*bytes, target);
            } catch (const Failure &f) {
                fail(UpdateStage::Read, f.message());
            }
        }
    }
    const QByteArray before = bytes.value_or(QByteArray());
    change(doc);
    if (existed && doc.serialisesTo(before)) {
        keepForUpdate(std::move(doc));
        return;
    }
    try {
        // Written piece by piece: the new file is never built in memory.
        files::writeAtomically(target, [&](QIODevice &file) {
            for (QByteArrayView piece : doc.pieces())
                files::writeAll(file, piece);
        });
    } catch (const files::WriteError &e) {
        fail(UpdateStage::Store, QStringLiteral("設定ファイル \"%1\" に書き込めません。%2").arg(target, e.cause));
    }
    keepForUpdate(std::move(doc));
}

} // namespace pelimo::registry
