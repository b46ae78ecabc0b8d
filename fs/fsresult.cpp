#include "fs/fsresult.h"

#include <QStringList>

#include <cstring>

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
        lines.append(f.path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(f.error)));
    return lines.join(QLatin1Char('\n'));
}
