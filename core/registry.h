// The per-user settings store: a text file in the registry editor's "REGEDIT4" export format
// (Shift_JIS bytes, CR LF line ends) that holds keys with typed values, and the locked,
// atomic update of that file. Keys and values the program does not know are kept as they are.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QMutex>
#include <QString>

#include <functional>
#include <optional>

namespace pelimo::registry {

// Value types as the registry numbers them.
enum : quint32 {
    kNone = 0,
    kSz = 1,
    kExpandSz = 2,
    kBinary = 3,
    kDword = 4,
    kMultiSz = 7,
    kQword = 11,
};

struct Value {
    quint32 type = kNone;
    // The data as the registry holds it: a string value includes its terminating NUL.
    QByteArray data;

    bool operator==(const Value &) const = default;
};

// A string value as the registry stores it: the bytes followed by one NUL.
Value stringValue(const QByteArray &text);

// The parsed file. It keeps the bytes it was read from and each entry is a place in them, so
// that writing it back changes nothing but the values that were set, and reading a large file
// copies none of its lines.
class Document {
public:
    // An empty file is an empty store. Throws Failure naming `fileName` and the line when the
    // bytes are not a REGEDIT4 file.
    static Document parse(const QByteArray &bytes, const QString &fileName);

    QByteArray serialise() const;
    // The bytes of serialise() in order, as views into this document (valid until it is
    // changed), and whether they are `bytes`: a large file is written and compared without
    // building it.
    QList<QByteArrayView> pieces() const;
    bool serialisesTo(QByteArrayView bytes) const;

    // Key paths are written as in the file, e.g. "HKEY_CURRENT_USER\\Software\\Mivo"; names
    // of keys and values compare without regard to case, as the registry's do. The empty name
    // is the key's default value ("@").
    bool hasKey(const QByteArray &keyPath) const;
    std::optional<Value> value(const QByteArray &keyPath, const QByteArray &name) const;

    // Creates the key and every missing key between it and its hive. Throws Failure when the
    // path cannot be written in the file.
    void createKey(const QByteArray &keyPath);
    // Creates the key if needed and replaces any earlier value of that name, whatever its type.
    // Throws Failure when the name cannot be written in the file.
    void setValue(const QByteArray &keyPath, const QByteArray &name, const Value &value);

private:
    struct Entry {
        enum Kind : quint8 { Header, Other, Key, ValueLine } kind = Other;
        bool nameEscaped = false; // ValueLine: the quoted name holds \\ or \", so its bytes are not the name
        qint32 key = -1;          // Key: its path in m_keys; ValueLine: the path of its key
        qsizetype begin = 0;      // the entry's lines, line ends included: m_source from `begin`,
        qsizetype size = 0;       // or, when begin < 0, all of m_edited[-begin - 1]
        qsizetype nameBegin = 0;  // ValueLine: the name between its quotes, from the entry's start
        qsizetype nameSize = 0;
    };
    QByteArray m_source;          // the file as read; never changed
    QList<Entry> m_entries;
    QList<QByteArray> m_keys;
    QList<QByteArray> m_edited;   // the bytes of entries set or added since

    QByteArrayView bytesOf(const Entry &entry) const;
    QByteArrayView nameOf(const Entry &entry, QByteArray &storage) const;
    Value valueOf(const Entry &entry) const;
    QList<bool> keysNamed(QByteArrayView keyPath) const;
    Entry editedEntry(Entry::Kind kind, const QByteArray &bytes, qint32 key = -1);
    void setBytes(Entry &entry, const QByteArray &bytes);
    qsizetype sectionEnd(qsizetype keyIndex) const;
    void insertEntries(qsizetype at, const QList<Entry> &entries);
};

// The value line "name"=... as the file holds it, with its CR LF. Throws Failure when the name
// holds a NUL or a line break, or is no valid Shift_JIS text.
QByteArray formatValueLine(const QByteArray &name, const Value &value);

// Reads and parses the file; a missing file is an empty store. Throws Failure (the cause
// alone, to be put after the caller's own message) when it cannot be read or parsed.
Document readFile(const QString &path);

// Where an update failed: before anything was changed (folder, lock), when the file could not
// be read or parsed, or when the new file was being written.
enum class UpdateStage { Prepare, Read, Store };

struct UpdateError {
    UpdateStage stage;
    QString cause;
};

// A store that keeps the document it last wrote (or was handed after a read), one at a time,
// so that its next update does not parse again a file that still holds exactly those bytes
// (the window reads the store at start and writes it when a setting changes).
class Store {
public:
    Store() = default;
    Store(const Store &) = delete;
    Store &operator=(const Store &) = delete;

    // readFile, letting go first of the document kept from before, or a large store would be
    // held twice at the peak.
    Document read(const QString &path);
    // Hands back a document that read gave, once its values are taken.
    void keepForUpdate(Document &&doc);
    // Under a lock file beside the file `path` leads to (symbolic links followed, also one
    // whose target is not made yet), re-reads the file, lets `change` edit it and replaces the
    // file atomically, taking the document kept when the file still holds just its bytes.
    // Folders are made on `path` itself, never at the far end of a link. On failure the file
    // is left as it was: UpdateError is thrown, or whatever `change` threw passes through.
    void update(const QString &path, const std::function<void(Document &)> &change);

private:
    std::optional<Document> takeLastWritten();

    QMutex m_lastWrittenMutex;
    std::optional<Document> m_lastWritten;
};

} // namespace pelimo::registry
