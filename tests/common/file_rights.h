#pragma once
// Files and folders that the test cannot read, also when it runs as root:
// root reads a folder of mode 000 through its rights to pass over the file
// modes, so for the guard's lifetime those rights are lowered from the
// effective set of the calling thread (they stay permitted, and come back
// when the guard ends). Nothing changes for another user.

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace kuvo_test {

class ScopedFileModesHold {
public:
    ScopedFileModesHold()
    {
        if (geteuid() != 0)
            return;
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        if (syscall(SYS_capget, &header, saved_) != 0)
            return;
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        lowered_ = syscall(SYS_capset, &header, lowered) == 0;
    }
    ~ScopedFileModesHold()
    {
        if (!lowered_)
            return;
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        syscall(SYS_capset, &header, saved_);
    }
    ScopedFileModesHold(const ScopedFileModesHold&) = delete;
    ScopedFileModesHold& operator=(const ScopedFileModesHold&) = delete;

private:
    __user_cap_data_struct saved_[2]{};
    bool lowered_ = false;
};

}  // namespace kuvo_test
