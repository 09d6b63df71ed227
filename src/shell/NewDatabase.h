#pragma once
// Creation of a new database: page size 8192, character set WIN1252, the
// whole schema and the rows a first start needs.
#include "platform/FbClient.h"

#include <QString>
#include <functional>
#include <memory>

// Creates the database named in p and builds its schema. A database whose
// file this computer can reach ("path", or "address:path" of a server on this
// computer) is built whole under a temporary name in the same folder and
// takes its real name only once complete, so a start interrupted at any
// point never leaves a half-made database under the real name. On any error
// the half-made database is dropped and the error is thrown.
std::unique_ptr<fb::Attachment> CreateNewDatabase(const fb::ConnectParams &p);

// The temporary name a database file is built under ("<file>.criando").
QString UnfinishedDatabasePath(const QString &databaseFile);
// Removes what an interrupted creation of that file left behind; true when
// there was something to remove.
bool RemoveUnfinishedDatabase(const QString &databaseFile);

// Test hook: called with the number of each creation statement before it
// runs (0, 1, ...); a hook that throws interrupts the creation there.
void SetNewDatabaseStepHook(std::function<void(int step)> hook);
