#pragma once
// The databases a server killed while a start made or upgraded them left
// (tests/data/first-start, whose README says how each was made).
#include <QString>

namespace support {

// Unpacks a copy of one of them (its name without ".fdb.gz") to `to`; the
// packed file itself is never opened as a database.
bool UnpackFirstStartFixture(const QString &fixture, const QString &to);

} // namespace support
