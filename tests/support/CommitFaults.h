#pragma once
// The data layer's commit check put back as a test found it when the test
// ends, however it ends: the wait for a commit's answer, the database
// reachable again and no commit fault left for the next commit.
#include "platform/FbClient.h"
#include "platform/FbTestHooks.h"

namespace support {

class CommitFaultsRestored {
public:
    CommitFaultsRestored() : wait_(fb::CommitCheckWait()) {}
    ~CommitFaultsRestored() {
        fb::SetCommitCheckWait(wait_);
        fb::testhook::SetDatabaseUnreachable(false);
        fb::testhook::SetNextCommitFault(fb::testhook::CommitFault::None);
    }
    CommitFaultsRestored(const CommitFaultsRestored &) = delete;
    CommitFaultsRestored &operator=(const CommitFaultsRestored &) = delete;

private:
    int wait_;
};

} // namespace support
