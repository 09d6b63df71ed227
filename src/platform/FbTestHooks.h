#pragma once
// What tests make happen to the data layer's commits (platform/FbClient.h):
// a commit whose answer is lost, a database that does not answer again; and
// the error made of a failure the engine could give.
#include "platform/FbClient.h"

#include <cstdint>
#include <functional>
#include <vector>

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
// The error the data layer makes of a failure whose status vector is the
// one given, as the engine or its client hands it over (isc_arg_gds, a code,
// its arguments, ..., isc_arg_end): its kind and the engine's own text.
Error ErrorOfStatus(const std::vector<intptr_t> &vector);

} // namespace fb::testhook
