#include "fs/fsresult.h"

#include <QStringList>

#include <cstdio>
#include <cstring>

namespace {

// strerror's text without its shared buffer: messages may be made on any thread.
QString system_message(int error)
{
    char buffer[256] = {};
#if defined(__GLIBC__) && defined(_GNU_SOURCE)
    return QString::fromLocal8Bit(::strerror_r(error, buffer, sizeof buffer));
#else
    if (::strerror_r(error, buffer, sizeof buffer) != 0)
        std::snprintf(buffer, sizeof buffer, "Unknown error %d", error);
    return QString::fromLocal8Bit(buffer);
#endif
}

} // namespace

FsResult FsResult::failure(const QString &path, int error)
{
    FsResult result;
    result.add(path, error);
    return result;
}

bool FsResult::ok() const
{
    return m_failures.isEmpty();
}

void FsResult::add(const QString &path, int error)
{
    m_failures.append({path, error});
}

void FsResult::add(const FsResult &other)
{
    m_failures.append(other.m_failures);
}

const QList<FsResult::Failure> &FsResult::failures() const
{
    return m_failures;
}

QString FsResult::message() const
{
    QStringList lines;
    lines.reserve(m_failures.size());
    for (const Failure &f : m_failures)
        lines.append(f.path + QStringLiteral(": ") + system_message(f.error));
    return lines.join(QLatin1Char('\n'));
}
