#pragma once

#ifdef __linux__
#include <linux/capability.h>
#endif

// Runs the calling thread without the privilege to ignore file modes, as any
// user but root runs; the privilege comes back when this goes. Tests run as
// root, and only so do read-only folders and sticky folders refuse them.
class WithoutDacOverride
{
public:
    WithoutDacOverride();
    ~WithoutDacOverride();
    WithoutDacOverride(const WithoutDacOverride &) = delete;
    WithoutDacOverride &operator=(const WithoutDacOverride &) = delete;

    bool active() const;

private:
#ifdef __linux__
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2] = {};
#endif
    bool m_active = false;
};
