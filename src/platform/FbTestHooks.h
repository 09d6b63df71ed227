#pragma once
// What tests make happen to the data layer's commits (platform/FbClient.h):
// a commit whose answer is lost, a database that does not answer again.
#include <functional>

namespace fb::testhook {

// What tests make happen to a commit, on the thread that sets it.
enum class CommitFault {
    None,
    AnswerLost,  // the commit is applied, then the connection drops before its answer
    Unapplied,   // the connection drops and the commit never reaches the database
};
// For the next commit of a transaction that wrote, on this thread.
void SetNextCommitFault(CommitFault fault);
// While set, attaching again to the database fails, as with a server that
// does not come back.
void SetDatabaseUnreachable(bool unreachable);
// Called on this thread just before the commit of a transaction that wrote
// is sent (its mark written); empty to stop.
void SetBeforeCommit(std::function<void()> call);

} // namespace fb::testhook
