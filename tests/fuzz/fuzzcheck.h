// What the fuzz targets share: a check that stops the run with a message libFuzzer reports
// as a crash, and reading the bytes of an input bit by bit.
#pragma once

#include <QByteArray>
#include <QDebug>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#define FUZZ_CHECK(cond, ...)                                                           \
    do {                                                                                \
        if (!(cond)) {                                                                  \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
            qWarning().noquote() << __VA_ARGS__;                                        \
            std::abort();                                                               \
        }                                                                               \
    } while (0)

namespace pelimo::fuzz {

// Takes fixed-size numbers from the front of the input; past its end they read as zero.
class InputReader {
public:
    InputReader(const uint8_t *data, size_t size) : m_data(data), m_size(size) {}

    uint8_t byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    uint16_t u16()
    {
        const uint16_t lo = byte();
        return static_cast<uint16_t>(lo | (byte() << 8));
    }
    int16_t i16() { return static_cast<int16_t>(u16()); }
    int32_t i32()
    {
        const uint32_t lo = u16();
        return static_cast<int32_t>(lo | (static_cast<uint32_t>(u16()) << 16));
    }
    QByteArray bytes(size_t n)
    {
        n = std::min(n, m_size - m_pos);
        QByteArray out(reinterpret_cast<const char *>(m_data + m_pos), static_cast<qsizetype>(n));
        m_pos += n;
        return out;
    }
    QByteArray rest() { return bytes(m_size - m_pos); }

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_pos = 0;
};

// Bytes as a readable C string for messages: printable ASCII as it is, the rest as \xNN.
inline QString shown(const QByteArray &bytes)
{
    QString out;
    for (char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7F && u != '\\')
            out += QLatin1Char(c);
        else
            out += QStringLiteral("\\x%1").arg(u, 2, 16, QLatin1Char('0'));
    }
    return out;
}

} // namespace pelimo::fuzz
