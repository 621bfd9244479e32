#include "core/registry.h"

#include "core/failure.h"
#include "core/files.h"
#include "core/sjis.h"

#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include <sys/stat.h>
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

QByteArray trimBlanks(QByteArrayView text)
{
    qsizetype begin = 0, end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin).toByteArray();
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

// Reads the quoted string that starts at text[pos], undoing the escapes \\ and \". The scan
// steps over two-byte characters whole, so that a trail byte 0x5C is no escape.
std::optional<QByteArray> readQuoted(QByteArrayView text, qsizetype &pos, QString &reason)
{
    QByteArray out;
    ++pos;
    out.reserve(text.size() - pos);
    // Plain bytes are copied a run at a time, not one by one.
    qsizetype run = pos;
    while (pos < text.size()) {
        const char c = text[pos];
        if (sjis::isLeadByte(static_cast<unsigned char>(c)) && pos + 1 < text.size()) {
            pos += 2;
        } else if (c == '"') {
            out.append(text.sliced(run, pos - run));
            ++pos;
            return out;
        } else if (c == '\\') {
            out.append(text.sliced(run, pos - run));
            if (pos + 1 < text.size() && (text[pos + 1] == '\\' || text[pos + 1] == '"')) {
                out.append(text[pos + 1]);
                pos += 2;
                run = pos;
            } else {
                reason = QStringLiteral("\\ の後には \\ か \" だけが書けます");
                return std::nullopt;
            }
        } else {
            ++pos;
        }
    }
    reason = QStringLiteral("文字列を閉じる \" がありません");
    return std::nullopt;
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

// The comma-separated hex bytes after "hex:" or "hex(N):", continuation lines already joined.
std::optional<QByteArray> parseHexBytes(QByteArrayView text)
{
    QByteArray data;
    const QByteArrayView trimmed = trimmedView(text);
    if (trimmed.isEmpty())
        return data;
    data.reserve(trimmed.size() / 3 + 1);
    // Item by item as views: no copy of each item.
    qsizetype start = 0;
    while (true) {
        const qsizetype comma = trimmed.indexOf(',', start);
        const qsizetype end = comma < 0 ? trimmed.size() : comma;
        const QByteArrayView digits = trimmedView(trimmed.sliced(start, end - start));
        const auto n = parseHexNumber(digits);
        if (!n || digits.size() > 2)
            return std::nullopt;
        data.append(char(*n));
        if (comma < 0)
            return data;
        start = comma + 1;
    }
}

// Views into the file's bytes: only what an entry keeps is copied.
struct PhysicalLine {
    QByteArrayView text; // without its line end
    QByteArrayView raw;  // with it
};

// Lines end at LF alone: a lone CR inside a line is the line's own.
QList<PhysicalLine> splitLines(const QByteArray &bytes)
{
    QList<PhysicalLine> lines;
    files::forEachLine(bytes, files::LineEnds::LfOnly, [&](const files::Line &line) {
        if (!line.raw.isEmpty())
            lines.append({line.text, line.raw});
    });
    return lines;
}

// What is wrong with the lock's path, looked at before it is opened: a FIFO would block the
// open for ever, and a folder, a link or an unreadable file would only fail after the wait.
QString lockProblem(const QString &lockPath)
{
    struct stat st;
    if (::lstat(QFile::encodeName(lockPath).constData(), &st) != 0)
        return {}; // none yet: QLockFile makes it
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("はシンボリックリンクです");
    if (S_ISFIFO(st.st_mode))
        return QStringLiteral("は名前付きパイプ（FIFO）です");
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("はフォルダです");
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return QStringLiteral("はデバイスです");
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("は通常のファイルではありません");
    if (::access(QFile::encodeName(lockPath).constData(), R_OK | W_OK) != 0)
        return QStringLiteral("を読み書きする権限がありません");
    return {};
}

} // namespace

Value stringValue(const QByteArray &text)
{
    return {kSz, text + '\0'};
}

Document Document::parse(const QByteArray &bytes, const QString &fileName)
{
    Document doc;
    const QList<PhysicalLine> lines = splitLines(bytes);
    doc.m_entries.reserve(lines.size());
    QByteArray currentKey;
    bool inKey = false;
    try {
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const qsizetype lineNo = i + 1;
            const QByteArrayView text = trimmedView(lines[i].text);
            Entry entry;
            entry.raw = lines[i].raw.toByteArray();
            if (i == 0) {
                if (text != kHeader)
                    throw ParseError{lineNo, QStringLiteral("先頭の行が REGEDIT4 ではありません")};
                entry.kind = Entry::Header;
            } else if (text.isEmpty() || text.startsWith(';')) {
                entry.kind = Entry::Other;
            } else if (text.startsWith('[')) {
                if (!text.endsWith(']') || text.size() < 3)
                    throw ParseError{lineNo, QStringLiteral("キーの行が ] で終わっていません")};
                if (text[1] == '-')
                    throw ParseError{lineNo, QStringLiteral("キーを削除する行は使えません")};
                entry.kind = Entry::Key;
                entry.key = text.sliced(1, text.size() - 2).toByteArray();
                currentKey = entry.key;
                inKey = true;
            } else if (text.startsWith('"') || text.startsWith('@')) {
                if (!inKey)
                    throw ParseError{lineNo, QStringLiteral("キーの行より前に値があります")};
                entry.kind = Entry::ValueLine;
                entry.key = currentKey;
                qsizetype pos = 0;
                QString reason;
                if (text[0] == '@') {
                    pos = 1;
                } else {
                    const auto name = readQuoted(text, pos, reason);
                    if (!name)
                        throw ParseError{lineNo, reason};
                    entry.name = *name;
                }
                while (pos < text.size() && isBlank(text[pos]))
                    ++pos;
                if (pos >= text.size() || text[pos] != '=')
                    throw ParseError{lineNo, QStringLiteral("値の名前の後に = がありません")};
                ++pos;
                while (pos < text.size() && isBlank(text[pos]))
                    ++pos;
                const QByteArrayView rest = text.sliced(pos);
                auto startsWithWord = [&](QByteArrayView word) {
                    return rest.size() >= word.size() && rest.first(word.size()).compare(word, Qt::CaseInsensitive) == 0;
                };
                if (rest.startsWith('"')) {
                    qsizetype qpos = 0;
                    auto str = readQuoted(rest, qpos, reason);
                    if (!str)
                        throw ParseError{lineNo, reason};
                    if (!trimmedView(rest.sliced(qpos)).isEmpty())
                        throw ParseError{lineNo, QStringLiteral("文字列の後に余分な文字があります")};
                    str->append('\0'); // as stringValue, without another copy
                    entry.value = {kSz, std::move(*str)};
                } else if (rest.startsWith('-')) {
                    throw ParseError{lineNo, QStringLiteral("値を削除する行は使えません")};
                } else if (startsWithWord("dword:")) {
                    const auto n = parseHexNumber(trimmedView(rest.sliced(6)));
                    if (!n)
                        throw ParseError{lineNo, QStringLiteral("dword: の後は 8 桁までの16進数です")};
                    QByteArray le(4, '\0');
                    for (int b = 0; b < 4; ++b)
                        le[b] = char((*n >> (8 * b)) & 0xFF);
                    entry.value = {kDword, le};
                } else if (startsWithWord("hex")) {
                    QByteArray data = rest.toByteArray();
                    // Long hex data goes on over lines that end in a backslash.
                    while (data.endsWith('\\')) {
                        data.chop(1);
                        if (++i >= lines.size())
                            throw ParseError{lineNo, QStringLiteral("\\ で終わる行の続きがありません")};
                        entry.raw += lines[i].raw;
                        // Appended and trimmed in place: the data gathered so far is never
                        // copied again, however many lines it runs over. It starts with "hex",
                        // so only its end can need trimming.
                        data += trimBlanks(lines[i].text);
                        while (!data.isEmpty() && isBlank(data.back()))
                            data.chop(1);
                    }
                    quint32 type = kBinary;
                    const qsizetype colon = data.indexOf(':');
                    const QByteArray kind = data.left(colon).toLower();
                    if (colon < 0)
                        throw ParseError{lineNo, QStringLiteral("hex の後に : がありません")};
                    if (kind != "hex") {
                        std::optional<quint32> n;
                        if (kind.startsWith("hex(") && kind.endsWith(')'))
                            n = parseHexNumber(QByteArrayView(kind).sliced(4, kind.size() - 5));
                        if (!n)
                            throw ParseError{lineNo, QStringLiteral("値の型が hex(16進数) の形ではありません")};
                        type = *n;
                    }
                    const auto bytes = parseHexBytes(QByteArrayView(data).sliced(colon + 1));
                    if (!bytes)
                        throw ParseError{lineNo, QStringLiteral("データはコンマで区切った2桁の16進数です")};
                    entry.value = {type, *bytes};
                } else {
                    throw ParseError{lineNo, QStringLiteral("値のデータの形が分かりません")};
                }
            } else {
                throw ParseError{lineNo, QStringLiteral("キーの行でも値の行でもありません")};
            }
            doc.m_entries.append(std::move(entry));
        }
    } catch (const ParseError &e) {
        throw Failure(QStringLiteral("設定ファイル \"%1\" の %2 行目を解釈できません（%3）")
                          .arg(fileName).arg(e.line).arg(e.reason));
    }
    return doc;
}

QByteArray Document::serialise() const
{
    QByteArray out;
    qsizetype size = 0;
    for (const Entry &entry : m_entries)
        size += entry.raw.size();
    out.reserve(size);
    for (const Entry &entry : m_entries)
        out += entry.raw;
    return out;
}

bool Document::hasKey(const QByteArray &keyPath) const
{
    for (const Entry &entry : m_entries)
        if (entry.kind == Entry::Key && sameName(entry.key, keyPath))
            return true;
    return false;
}

std::optional<Value> Document::value(const QByteArray &keyPath, const QByteArray &name) const
{
    // As on import, the last line of a name wins.
    std::optional<Value> found;
    for (const Entry &entry : m_entries)
        if (entry.kind == Entry::ValueLine && sameName(entry.name, name) && sameName(entry.key, keyPath))
            found = entry.value;
    return found;
}

qsizetype Document::sectionEnd(qsizetype keyIndex) const
{
    qsizetype i = keyIndex + 1;
    while (i < m_entries.size() && m_entries[i].kind != Entry::Key)
        ++i;
    return i;
}

void Document::insertEntries(qsizetype at, QList<Entry> entries)
{
    // The line before may end the file without a line end, or with a lone CR that only an
    // LF after it makes a line end.
    if (at > 0 && m_entries[at - 1].raw.endsWith('\r'))
        m_entries[at - 1].raw += '\n';
    else if (at > 0 && !m_entries[at - 1].raw.endsWith('\n'))
        m_entries[at - 1].raw += kCrLf;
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
        m_entries.append(Entry{Entry::Header, kHeader + kCrLf, {}, {}, {}});
        m_entries.append(Entry{Entry::Other, kCrLf, {}, {}, {}});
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
            if (m_entries[i].kind == Entry::Key && isInKeyTree(m_entries[i].key, parent)) {
                at = sectionEnd(i);
                break;
            }
        }
        QList<Entry> added;
        if (at > 0 && !m_entries[at - 1].raw.trimmed().isEmpty())
            added.append(Entry{Entry::Other, kCrLf, {}, {}, {}});
        added.append(Entry{Entry::Key, '[' + path + ']' + kCrLf, path, {}, {}});
        added.append(Entry{Entry::Other, kCrLf, {}, {}, {}});
        insertEntries(at, added);
    }
}

void Document::setValue(const QByteArray &keyPath, const QByteArray &name, const Value &value)
{
    const QByteArray line = formatValueLine(name, value);
    createKey(keyPath);
    qsizetype last = -1;
    for (qsizetype i = m_entries.size() - 1; i >= 0; --i) {
        const Entry &entry = m_entries[i];
        if (entry.kind != Entry::ValueLine || !sameName(entry.name, name) || !sameName(entry.key, keyPath))
            continue;
        if (last < 0) {
            last = i;
        } else {
            // An earlier line of the same name is shadowed by the last one anyway.
            m_entries.removeAt(i);
            --last;
        }
    }
    if (last >= 0) {
        Entry &entry = m_entries[last];
        entry.raw = line;
        entry.name = name;
        entry.value = value;
        return;
    }
    qsizetype keyIndex = -1;
    for (qsizetype i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].kind == Entry::Key && sameName(m_entries[i].key, keyPath))
            keyIndex = i;
    qsizetype at = keyIndex + 1;
    const qsizetype end = sectionEnd(keyIndex);
    for (qsizetype i = keyIndex + 1; i < end; ++i)
        if (m_entries[i].kind == Entry::ValueLine)
            at = i + 1;
    insertEntries(at, {Entry{Entry::ValueLine, line, m_entries[keyIndex].key, name, value}});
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

Document readFile(const QString &path)
{
    if (!QFileInfo::exists(path))
        return Document();
    QByteArray bytes;
    try {
        bytes = files::readWholeFile(path);
    } catch (const files::ReadError &e) {
        const QString file = QStringLiteral("設定ファイル \"%1\" ").arg(path);
        switch (e.kind) {
        case files::ReadError::NotRegular:
            throw Failure(file + QStringLiteral("は通常のファイルではありません"));
        case files::ReadError::CannotOpen:
            throw Failure(file + QStringLiteral("は開けません。") + e.cause);
        case files::ReadError::CannotRead:
            throw Failure(file + QStringLiteral("は読めません。") + e.cause);
        case files::ReadError::TooLarge:
            throw Failure(file + QStringLiteral("は大きすぎます。") + e.cause);
        }
    }
    return Document::parse(bytes, path);
}

void updateFile(const QString &path, const std::function<void(Document &)> &change)
{
    auto fail = [](UpdateStage stage, const QString &cause) { throw UpdateError{stage, cause}; };

    // A store reached through a symbolic link is locked beside the file it leads to, so that
    // a copy that reaches it directly takes the same lock.
    std::error_code ec;
    const std::filesystem::path resolved
        = std::filesystem::weakly_canonical(std::filesystem::path(QFile::encodeName(path).toStdString()), ec);
    const QString target = ec ? path : QFile::decodeName(QByteArray::fromStdString(resolved.string()));
    ec.clear();
    const QString dir = QFileInfo(target).absolutePath();
    std::filesystem::create_directories(std::filesystem::path(QFile::encodeName(dir).toStdString()), ec);
    if (ec)
        fail(UpdateStage::Prepare, QStringLiteral("フォルダ \"%1\" を作れません。%2")
                                       .arg(dir, QString::fromLocal8Bit(ec.message())));

    // Two running copies take turns; a lock left by a crashed copy is taken over. A copy
    // killed before it wrote its id into the lock leaves an empty lock that only its age
    // shows stale; an update holds the lock for milliseconds, and a live holder's lock is
    // never removed however old (Qt checks its file lock first), so a second is ample.
    const QString lockPath = target + QStringLiteral(".lock");
    if (const QString wrong = lockProblem(lockPath); !wrong.isEmpty())
        fail(UpdateStage::Prepare, QStringLiteral("ロックファイル \"%1\" %2").arg(lockPath, wrong));
    QLockFile lock(lockPath);
    lock.setStaleLockTime(1000);
    if (!lock.tryLock(15000)) {
        switch (lock.error()) {
        case QLockFile::LockFailedError:
            fail(UpdateStage::Prepare, QStringLiteral("設定ファイルは別のプログラムが使っています（\"%1\"）").arg(lockPath));
            break;
        case QLockFile::PermissionError:
            fail(UpdateStage::Prepare, QStringLiteral("ロックファイル \"%1\" を作る権限がありません").arg(lockPath));
            break;
        default:
            fail(UpdateStage::Prepare, QStringLiteral("ロックファイル \"%1\" を作れません").arg(lockPath));
        }
    }

    Document doc;
    const bool existed = QFileInfo::exists(target);
    try {
        doc = readFile(target);
    } catch (const Failure &f) {
        fail(UpdateStage::Read, f.message());
    }
    const QByteArray before = doc.serialise();
    change(doc);
    const QByteArray after = doc.serialise();
    if (existed && after == before)
        return;

    try {
        files::writeAtomically(target, after);
    } catch (const files::WriteError &e) {
        fail(UpdateStage::Store, QStringLiteral("設定ファイル \"%1\" に書き込めません。%2").arg(target, e.cause));
    }
}

} // namespace pelimo::registry
