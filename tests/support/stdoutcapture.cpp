/*
 * Points file descriptor 1 at a temporary file and later back again, so that printf output and
 * direct writes are both caught.
 */
#include "support/stdoutcapture.h"

#include <cstdio>
#include <unistd.h>

StdoutCapture::StdoutCapture()
{
    file.open();
    // Text buffered earlier belongs to the real output, so it is flushed before the switch.
    std::fflush(stdout);
    saved_fd = dup(STDOUT_FILENO);
    dup2(file.handle(), STDOUT_FILENO);
}

StdoutCapture::~StdoutCapture()
{
    finish();
}

QString StdoutCapture::finish()
{
    // A saved_fd of -1 means the capture has ended, so the destructor may follow an explicit
    // finish().
    if (saved_fd < 0)
        return captured;
    std::fflush(stdout);
    dup2(saved_fd, STDOUT_FILENO);
    close(saved_fd);
    saved_fd = -1;
    file.seek(0);
    captured = QString::fromUtf8(file.readAll());
    return captured;
}
