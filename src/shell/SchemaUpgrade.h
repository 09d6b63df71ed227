#pragma once
// Brings the database up to the schema the program expects, at every start.
#include "platform/FbClient.h"

#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <stdexcept>

class TLogon;

// A creation statement the database refused: the start cannot go on on a
// half-made schema.
class SchemaUpgradeError : public std::runtime_error {
public:
    SchemaUpgradeError(const QString &statement, const fb::Error &refusal);
    const QString &statement() const { return statement_; }
    const QString &firebirdMessage() const { return refusal_.message(); }
    // What the database refused it with.
    const fb::Error &refusal() const { return refusal_; }
    QString userMessage() const;

private:
    QString statement_;
    fb::Error refusal_;
};

// Sees every statement the upgrade issues: (text, true) for a change,
// (text, false) for a read. Used by tests and the start-up report.
using UpgradeObserver = std::function<void(const QString &sql, bool isChange)>;

// How far an upgrade that has changes to make has come: how many it found to
// make (`total`: the catalogue's missing objects, columns to add or widen,
// indexes to build or drop) and how many of them it has gone through
// (`done`: made, found made by another workstation meanwhile, or refused and
// left for a later start). Reported just before each change it makes, the
// first time with `done` 0 (the total is counted then: a change it came to
// that it had not counted adds one), `nextIsLong` when that change reads a
// whole table (an index built, seconds on a big one); and once more at its
// end, `done` equal to `total`. An upgrade that makes no change reports
// nothing (and counts nothing). Runs on the starting thread, between the
// changes: a window it paints shows while the upgrade runs.
// `waiting`: another workstation's upgrade is under way and this one is
// about to wait for it to end (reported once, before the wait, with nothing
// counted); the changes the other makes are then found made.
struct UpgradeProgress {
    int done = 0;
    int total = 0;
    bool nextIsLong = false;
    bool waiting = false;
};
using UpgradeProgressObserver = std::function<void(const UpgradeProgress &)>;

// Runs the upgrade on the data module's shared queries: the changes earlier
// versions made (tables, widened and added columns), then every other
// object of a new database (BaseSchemaStatements) the database lacks, so
// that once it ran alone on the database its catalogue is a new one's (but
// for a column of a table it made after its widenings: the next start
// widens it).
// Throws SchemaUpgradeError when a table creation fails. Any number of workstations
// may run it at once on one database: they make their changes one after the
// other (the later ones find them made), and a change another workstation
// made first (an earlier version, which does not wait its turn) is taken as
// made. Indexes built or dropped (they lock a table against every write)
// are made only by a workstation alone on the database and never wait; with
// others attached they are left for a later start.
void UpgradeSchema(const UpgradeObserver &observe = {}, const UpgradeProgressObserver &progress = {});
// The same on the given data module (Logon() above).
void UpgradeSchema(TLogon &dm, const UpgradeObserver &observe = {}, const UpgradeProgressObserver &progress = {});
// The same on a bare attachment, each change committed by itself, but for
// the indexes (left to the start's own upgrade, which builds them alone on
// the database): a database being finished brought to today's shape before
// its seed rows, a new one left exactly as its statements make it.
void UpgradeSchema(fb::Attachment &att, const UpgradeObserver &observe = {});

// Before a table is made on a database that a server crash may have cut:
// a server killed while it committed the creation of a table leaves the
// number the engine gives the next table (RDB$DATABASE.RDB$RELATION_ID) with
// the pages that creation had begun (rows of RDB$PAGES no table owns), and
// the engine then makes the table that takes the number without a format, or
// refuses, on every attachment, every index of it, its key too ("cannot
// create index"). Such a number
// is taken by a table of no use, made without a key or an index, and dropped
// at once: its drop takes those pages with it, and the engine never gives a
// number again. Nothing is done where the next number is free; a refusal is
// left for the table's own statement to meet (a lost connection is thrown).
void FreeTheNextTableNumber(fb::Attachment &att);

// The widening statements, in order (for tests).
QStringList WideningStatements();
int AddedColumnCount();

// For tests: runs on the starting workstation's thread after each change
// that needs a table to itself (an index built or dropped) ran and before it
// commits, with the attachment it runs on and its statement; empty to stop.
void SetTableChangeHook(std::function<void(fb::Attachment &, const QString &sql)> hook);

// For tests: runs on the starting workstation's thread when its turn to
// upgrade begins (true: the turn taken, before any change) and just before it
// hands the turn on (false). Not run by a start that finds nothing to change
// or that goes on without a turn; empty to stop.
void SetUpgradeTurnHook(std::function<void(bool begins)> hook);
// For tests: runs on the starting workstation's thread as it begins to wait
// for another workstation's upgrade under way (after its progress was told
// so); empty to stop.
void SetUpgradeWaitHook(std::function<void()> hook);

// One turn of the watch kept while such a change runs: whether its look saw
// another workstation attached (or it had already seen one), whether it sent
// the change its cancel at this turn, and how long it waits for its next turn.
struct ChangeWatchTurn {
    bool othersSeen = false;
    bool cancelSent = false;
    std::chrono::milliseconds nextTurnIn{0};
};
// For tests: runs on the watch's thread at each of its turns; empty to stop.
void SetChangeWatchHook(std::function<void(const ChangeWatchTurn &)> hook);

// For tests: while one lives, none of the hooks above is called for the work
// of the thread that made it (nor by the watch its change keeps, on a thread
// of its own). NewDatabaseHooksSuspended holds one.
class UpgradeHooksSuspended {
public:
    UpgradeHooksSuspended();
    ~UpgradeHooksSuspended();
    UpgradeHooksSuspended(const UpgradeHooksSuspended &) = delete;
    UpgradeHooksSuspended &operator=(const UpgradeHooksSuspended &) = delete;
};
