// The peak resident memory of the test process, from a reset on: how much a step takes at
// its height. Linux only; the sanitizers' shadow memory makes the figures meaningless.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>

namespace pelimo::test {

// gcc says so with __SANITIZE_ADDRESS__, clang with __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define PELIMO_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PELIMO_TEST_ASAN 1
#endif
#endif
#if defined(PELIMO_TEST_ASAN)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// The peak resident memory since the last reset, in kB; -1 when it cannot be read.
inline long peakKbSinceReset()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

// Starts the peak again from the memory resident now; false when the system cannot.
inline bool resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

} // namespace pelimo::test
