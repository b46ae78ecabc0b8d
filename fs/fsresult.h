#pragma once

#include <QList>
#include <QString>

// The outcome of a file-system operation: success, or every path that failed
// with the system's own message for it.
class FsResult
{
public:
    struct Failure
    {
        QString path;
        int error = 0; // errno value
    };

    FsResult() = default;
    static FsResult failure(const QString &path, int error);

    bool ok() const;
    void add(const QString &path, int error);
    void add(const FsResult &other);
    const QList<Failure> &failures() const;

    // One line per failure, "{path}: {system message}", ready for a message box.
    QString message() const;

private:
    QList<Failure> m_failures;
};
