// The jobs the test scheduler's queue was given (tests/cups), as the printing tests read them.
#pragma once

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTest>

namespace pelimo::testing {

// Where the scheduler's queue keeps the jobs it was given.
inline QString jobsFolder()
{
    return qEnvironmentVariable("PELIMO_CUPS_JOBS");
}

// A tool's standard output, empty when it fails.
inline QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The job's PDF once the backend has written it whole (its title file comes last).
inline QString waitForJob(int id)
{
    const QString pdf = jobsFolder() + u'/' + QString::number(id) + QStringLiteral(".pdf");
    const QString title = jobsFolder() + u'/' + QString::number(id) + QStringLiteral(".title");
    QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired()) {
        if (QFile::exists(pdf) && QFile::exists(title))
            return pdf;
        QTest::qWait(100);
    }
    return QString();
}

} // namespace pelimo::testing
