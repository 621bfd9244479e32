// The settings file from arbitrary bytes. Whatever parses must write back byte for byte;
// then values are set as the rest of the input says, and the written file must read back
// with the same keys, values and types, while a refused setting changes nothing.
//
// Input: a settings file, then optionally LF "%%" LF (the file ends before that LF, so that
// its last line may end in anything) and one setting a line:
// key TAB name TAB type TAB data, where "%XX" stands for the byte XX in any field, an empty
// key repeats the last one, and the type is "s" (a string, its NUL added), or a hex number.
#include "fuzzcheck.h"

#include "core/failure.h"
#include "core/registry.h"

#include <cctype>
#include <optional>

using namespace pelimo;
using namespace pelimo::fuzz;
using registry::Document;
using registry::Value;

namespace {

const QString kFileName = QStringLiteral("fuzz.reg");

// The value of a hex digit of the input's %XX escapes, or -1.
int hexDigit(char c)
{
    return int(QByteArrayView("0123456789abcdef").indexOf(char(std::tolower(static_cast<unsigned char>(c)))));
}

QByteArray unescape(const QByteArray &field)
{
    QByteArray out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] == '%' && i + 2 < field.size() && hexDigit(field[i + 1]) >= 0 && hexDigit(field[i + 2]) >= 0) {
            out.append(char(hexDigit(field[i + 1]) * 16 + hexDigit(field[i + 2])));
            i += 2;
        } else {
            out.append(field[i]);
        }
    }
    return out;
}

struct Setting {
    QByteArray key;
    QByteArray name;
    Value value;
};

QList<Setting> settingsOf(const QByteArray &text)
{
    QList<Setting> out;
    QByteArray key = "HKEY_CURRENT_USER\\Software\\Mivo";
    for (const QByteArray &line : text.split('\n')) {
        const QList<QByteArray> f = line.split('\t');
        if (f.size() < 4)
            continue;
        if (!f[0].isEmpty())
            key = unescape(f[0]);
        Setting s{key, unescape(f[1]), {}};
        const QByteArray data = unescape(f.mid(3).join('\t'));
        bool ok = false;
        const uint type = f[2].toUInt(&ok, 16);
        s.value = f[2] == "s" || !ok ? registry::stringValue(data) : Value{type, data};
        out.append(s);
    }
    return out;
}

std::optional<Document> parsed(const QByteArray &bytes)
{
    try {
        return Document::parse(bytes, kFileName);
    } catch (const Failure &f) {
        FUZZ_CHECK(f.message().contains(kFileName), "the refusal does not name the file:" << f.message());
        return std::nullopt;
    }
}

QString describe(const std::optional<Value> &v)
{
    return v ? QStringLiteral("type %1 data %2").arg(v->type).arg(shown(v->data)) : QStringLiteral("none");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    QByteArray file = input;
    QByteArray settingsText;
    if (input.startsWith("%%\n")) {
        file.clear();
        settingsText = input.mid(3);
    } else if (const qsizetype at = input.indexOf("\n%%\n"); at >= 0) {
        file = input.left(at);
        settingsText = input.mid(at + 4);
    }

    std::optional<Document> doc = parsed(file);
    if (!doc)
        return 0;
    FUZZ_CHECK(doc->serialise() == file, "a file that parsed writes back changed");

    QList<Setting> written;
    for (const Setting &s : settingsOf(settingsText)) {
        const QByteArray before = doc->serialise();
        try {
            doc->setValue(s.key, s.name, s.value);
        } catch (const Failure &) {
            FUZZ_CHECK(doc->serialise() == before, "a refused setting changed the file");
            continue;
        }
        FUZZ_CHECK(doc->hasKey(s.key), "key" << shown(s.key) << "missing after setting it");
        FUZZ_CHECK(doc->value(s.key, s.name) == s.value,
                   "set" << shown(s.key) << shown(s.name) << "read" << describe(doc->value(s.key, s.name)));
        written.append(s);
    }

    const QByteArray bytes = doc->serialise();
    std::optional<Document> again;
    try {
        again = Document::parse(bytes, kFileName);
    } catch (const Failure &f) {
        FUZZ_CHECK(false, "the written file does not read back:" << f.message() << "\n" << shown(bytes));
    }
    FUZZ_CHECK(again->serialise() == bytes, "the file read back writes differently");
    for (const Setting &s : written) {
        FUZZ_CHECK(again->hasKey(s.key), "key" << shown(s.key) << "lost in" << shown(bytes));
        FUZZ_CHECK(again->value(s.key, s.name) == doc->value(s.key, s.name),
                   "value" << shown(s.key) << shown(s.name) << "read back as" << describe(again->value(s.key, s.name))
                           << "not" << describe(doc->value(s.key, s.name)) << "in" << shown(bytes));
    }
    return 0;
}
