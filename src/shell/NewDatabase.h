#pragma once
// Creation of a new database: page size 8192, character set WIN1252, the
// whole schema and the rows a first start needs.
#include "platform/FbClient.h"

#include <QString>
#include <functional>
#include <memory>

// Creates the database named in p and builds its schema. A file of this
// computer ("path", the embedded engine) is built whole under a temporary
// name in the same folder and takes its real name only once complete, so a
// start interrupted at any point never leaves a half-made database under the
// real name; on any error the half-made file is removed and the error is
// thrown. A database on a server ("address:path") is opened or made as
// OpenServerDatabase says.
std::unique_ptr<fb::Attachment> CreateNewDatabase(const fb::ConnectParams &p);

// True for a name of a database on a server ("address:path").
bool ThroughServer(const QString &database);

// Attaches to a database on a server ("address:path"), making it when the
// server has no such file. The server's files need not be this computer's:
// the database is made through the server under its own name, marked
// unfinished in its first commit and marked whole in its last one. Of
// several workstations starting at once one makes it; the others wait,
// detached, until it is whole. A database found unfinished with nobody
// attached (a creation cut short) is dropped and made again. Errors are
// thrown as fb::Error with a Portuguese message saying the reason, never
// the server's own text.
std::unique_ptr<fb::Attachment> OpenServerDatabase(const fb::ConnectParams &p);

// The reason of a server's refusal in the user's words (the server's text is
// English): a missing folder, no permission, a full disk, a lost connection,
// else the engine's error code.
QString ServerReason(const fb::Error &e);

// The temporary name a database file is built under ("<file>.criando").
QString UnfinishedDatabasePath(const QString &databaseFile);
// Removes what an interrupted creation of that file left behind; true when
// there was something to remove.
bool RemoveUnfinishedDatabase(const QString &databaseFile);

// Test hook: called with the number of each creation statement before it
// runs (0, 1, ...); a hook that throws interrupts the creation there.
void SetNewDatabaseStepHook(std::function<void(int step)> hook);

// Test hook: called each time a start through a server finds the database
// being made by another workstation and waits for it.
void SetServerDatabaseWaitHook(std::function<void()> hook);
