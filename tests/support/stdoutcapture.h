#pragma once

#include <QString>
#include <QTemporaryFile>

// Captures what the process writes to standard output (file descriptor 1) while it
// lives, for diagnostics that go to stdout rather than through Qt's message handler.
class StdoutCapture
{
public:
    StdoutCapture();
    ~StdoutCapture();

    // Stops capturing (once) and returns everything written meanwhile.
    QString finish();

private:
    QTemporaryFile file;
    int saved_fd = -1;
    QString captured;
};
