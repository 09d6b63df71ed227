#pragma once
// Creation of a new database: page size 8192, character set WIN1252, the
// whole schema and the rows a first start needs; and the finishing of one
// whose making was cut short.
#include "platform/FbClient.h"
#include "shell/SchemaUpgrade.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// Creates the database named in p and builds its schema. A file of this
// computer ("path", the embedded engine) is built whole under a temporary
// name in the same folder and takes its real name only once complete, so a
// start interrupted at any point never leaves a half-made database under the
// real name; on any error the half-made temporary file is removed and the
// error is thrown. A file that cannot be built that way (a name the engine
// resolves itself) is made in place like a database on a server. A database
// on a server ("address:path") is opened or made as OpenServerDatabase says.
std::unique_ptr<fb::Attachment> CreateNewDatabase(const fb::ConnectParams &p);

// True for a name of a database on a server ("address:path").
bool ThroughServer(const QString &database);

// Attaches to a database on a server ("address:path"), making it when the
// server has no such file. The server's files need not be this computer's:
// the database is made through the server under its own name, marked
// unfinished (UnfinishedDatabaseMarks) in its first commit and the mark
// cleared in its last one. A database left unfinished (a start cut short, or
// a database prepared on the server with no table of the program's own yet)
// is finished in place with the statements of a new database: every object
// it lacks is made, the tables it has are brought to today's shape, the seed
// rows it lacks are written, nothing it holds is touched, and its mark is
// cleared. A table number a crash left with the pages of a table's creation
// is taken before each table is made (FreeTheNextTableNumber), so that every
// table gets its keys and indexes. A table whose creation a server crash cut
// (named in the catalogue, without a format), or that the engine makes
// without a format all the same, is made again on a new attachment (the
// attachment that met it may not drop it); where another attachment holds
// it (one that read it), it is tried once more on another new attachment,
// and only where the engine refuses it there too is the database told
// damaged while it was made, with what its administrator does. Never drops
// or replaces a database.
//
// Of several workstations starting at once one makes or finishes it, in its
// turn; the others wait for that turn and then find it whole. A workstation
// that dies meanwhile leaves the turn to the next at once (the server ends
// its attachment). A file the server cannot read yet (being created) is
// waited for; one that stays unreadable (a file whose making the engine did
// not finish among them) is told with its name and what to do, and left as
// it is. Errors are thrown as fb::Error with a Portuguese message naming the
// database and the server and saying the reason, never the server's own
// text; of kind ConnectionLost only when the server was not reached by this
// start (a connection lost once it answered, or the server not reached again
// after that, is no reason to offer this computer's own database).
std::unique_ptr<fb::Attachment> OpenServerDatabase(const fb::ConnectParams &p);

// Attaches to a database file of this computer (a path, the embedded engine),
// finishing it first as above when it is unfinished (marked, or without a
// table of the program's own: never taken for an older version's database,
// which the schema upgrade would only add its own tables to). A missing file is
// thrown as fb::Error of kind FileMissing (the caller makes it); a file that
// is not a database is told in Portuguese, with what to do, and left as it
// is.
std::unique_ptr<fb::Attachment> OpenDatabaseFile(const fb::ConnectParams &p);

// The reason of a server's refusal in the user's words (the server's text is
// English): a missing folder, no permission, a full disk, a lost connection,
// a password refused, else the engine's error code.
QString ServerReason(const fb::Error &e);

// The descriptions (COMMENT ON DATABASE) that mark a database as unfinished,
// each compared whole: the one written now first, then the one earlier
// versions wrote. Any other description is the owner's own.
QStringList UnfinishedDatabaseMarks();

// The temporary name a database file is built under ("<file>.criando").
QString UnfinishedDatabasePath(const QString &databaseFile);
// Removes what an interrupted creation of that file left behind; true when
// there was something to remove.
bool RemoveUnfinishedDatabase(const QString &databaseFile);

// How far a start has come with its database, for the start's notice
// (UpgradeNotice.h): making a new one, finishing one whose making was cut
// short, each at `done` of `total` steps (the creation statements, the seed
// rows and the mark's clearing, counted in the order they run, so that
// `done` only grows), or waiting for another workstation that makes or
// finishes it.
struct DatabaseMaking {
    enum class Kind { Making, Finishing, Waiting };
    Kind kind = Kind::Making;
    int done = 0;
    int total = 0;
};

// Called before each step of a database being made or finished, and each
// time a start waits for another workstation doing so (or for a file not
// readable yet); set by the start's notice, on the thread that opens the
// database. None: nothing is told.
void SetDatabaseMakingObserver(std::function<void(const DatabaseMaking &)> observer);

// Test hook: called with the number of each creation step before it runs: -1
// once a file made in place exists, before its first commit; 0, 1, ... for
// each creation statement (BaseSchemaStatements) and then each seed row
// (BaseSeedStatements) that is made; and, for a database made in place, one
// more number after those, before its mark is cleared. A hook that throws
// interrupts the creation there.
void SetNewDatabaseStepHook(std::function<void(int step)> hook);

// Test hook: called each time a start finds the database being made or
// finished by another workstation and waits for it, or finds its file not
// readable yet and waits.
void SetServerDatabaseWaitHook(std::function<void()> hook);

// Test hook: called each time a start has found the database unfinished,
// before it waits for its turn to finish it.
void SetUnfinishedDatabaseHook(std::function<void()> hook);

// Test hook: while one lives, none of the hooks above, nor those of the
// schema upgrade a new database runs (SchemaUpgrade.h), is called on the
// thread that made it. The tests' own databases (the template each test's
// database is copied from) are made the program's way, whatever hooks a test
// has set for the starts it runs.
class NewDatabaseHooksSuspended {
public:
    NewDatabaseHooksSuspended();
    ~NewDatabaseHooksSuspended();
    NewDatabaseHooksSuspended(const NewDatabaseHooksSuspended &) = delete;
    NewDatabaseHooksSuspended &operator=(const NewDatabaseHooksSuspended &) = delete;

private:
    UpgradeHooksSuspended upgrade_;
};

// Test hook: how long a start waits for another workstation making the
// database while the database does not grow, and for a file the server
// cannot read to become a database, before it gives up; 0 restores the
// program's own bound.
void SetServerDatabaseWaitBounds(qint64 forTheMakerMs, qint64 forAnUnreadableFileMs);

// Test hook: the clock a start reads while it waits for another workstation
// making the database runs this far ahead of the real one; 0 restores it.
void SetServerDatabaseClockAhead(qint64 ms);
