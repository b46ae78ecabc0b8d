#pragma once

// Owns one file descriptor and closes it when it goes.
class UniqueFd
{
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd);
    UniqueFd(UniqueFd &&other) noexcept;
    UniqueFd &operator=(UniqueFd &&other) noexcept;
    UniqueFd(const UniqueFd &) = delete;
    UniqueFd &operator=(const UniqueFd &) = delete;
    ~UniqueFd();

    int get() const;
    bool valid() const;
    void reset(int fd = -1);
    // Gives up ownership without closing.
    int release();
    // Closes now and returns the errno of a failed close, else 0: a close can be
    // the first to report that written data did not reach the disk.
    int close_checked();

private:
    int m_fd = -1;
};
