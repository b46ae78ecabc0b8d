/*
 * Clears three capabilities from the calling thread's effective set on construction and writes the
 * saved sets back on destruction.
 */
#include "support/withoutdacoverride.h"

#include <unistd.h>

#ifdef __linux__
#include <sys/syscall.h>
#endif

WithoutDacOverride::WithoutDacOverride()
{
#ifdef __linux__
    if (syscall(SYS_capget, &m_header, m_saved) != 0)
        return;
    __user_cap_data_struct dropped[2] = {m_saved[0], m_saved[1]};
    // The permitted set keeps these bits, which is what lets the destructor raise them again.
    dropped[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
    m_active = syscall(SYS_capset, &m_header, dropped) == 0;
#else
    m_active = ::geteuid() != 0; // others are bound by file modes anyway
#endif
}

WithoutDacOverride::~WithoutDacOverride()
{
#ifdef __linux__
    if (m_active)
        syscall(SYS_capset, &m_header, m_saved);
#endif
}

bool WithoutDacOverride::active() const
{
    return m_active;
}
