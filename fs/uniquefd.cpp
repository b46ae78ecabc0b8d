/*
 * Keeps one owner per descriptor: a move leaves -1 behind, and reset or destruction closes what is
 * still held.
 */
#include "fs/uniquefd.h"

#include <cerrno>
#include <unistd.h>

UniqueFd::UniqueFd(int fd)
    : m_fd(fd)
{
}

UniqueFd::UniqueFd(UniqueFd &&other) noexcept
    : m_fd(other.m_fd)
{
    other.m_fd = -1;
}

UniqueFd &UniqueFd::operator=(UniqueFd &&other) noexcept
{
    // Without this test, a move onto itself would close the descriptor and lose it.
    if (this != &other) {
        reset(other.m_fd);
        other.m_fd = -1;
    }
    return *this;
}

UniqueFd::~UniqueFd()
{
    reset();
}

int UniqueFd::get() const
{
    return m_fd;
}

bool UniqueFd::valid() const
{
    return m_fd >= 0;
}

void UniqueFd::reset(int fd)
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = fd;
}

int UniqueFd::release()
{
    const int fd = m_fd;
    m_fd = -1;
    return fd;
}

int UniqueFd::close_checked()
{
    if (m_fd < 0)
        return 0;
    const int fd = m_fd;
    // Cleared before closing, so the destructor cannot close the same number again.
    m_fd = -1;
    // Linux releases the descriptor even when close fails, so it is never retried.
    return ::close(fd) == 0 || errno == EINTR ? 0 : errno;
}
