#pragma once
// A save of a register or of a correction made on a row read at this
// workstation, while another workstation changes or deletes that row: the
// cases of a table, checked one rule at a time.
//
//   1. A reads the row and makes its change; B changes another column and
//      commits; A's save writes nothing and refuses with `changed`.
//   2. Read again, A's change goes in beside B's.
//   3. A reads once more; B deletes the row; A's save refuses with `gone`
//      and makes nothing again.
#include "platform/FbClient.h"

#include <QString>
#include <functional>
#include <vector>

class OtherStation;
class TestDatabase;

namespace support {

// A's save of its change, made on what it read.
using Save = std::function<void(fb::Attachment &)>;

struct SaveCase {
    const char *what;
    std::vector<const char *> seed;
    // Reads the row on the connection and answers A's save of its change.
    std::function<Save(fb::Attachment &)> readAndChange;
    // B's change of another column, read and saved on B's connection.
    std::function<void(fb::Attachment &)> other;
    const char *deleteRow;
    const char *row;         // the columns A and B change, "A|B"
    const char *afterOther;  // the row once B saved and A was refused
    const char *afterBoth;   // once A read again and saved
    QString changed;         // A's refusal
    QString gone;            // A's refusal once B deleted the row
};

// The refusal's message of the save on `att`; empty when it saved.
QString RefusalOf(const Save &save, fb::Attachment &att);

// Runs the seed of the case on `db`.
void Seed(TestDatabase &db, const SaveCase &c);

// Steps 1 to 3 above: A on `db`, B on `other` (through one server).
void CheckSaveOverAnother(TestDatabase &db, OtherStation &other, const SaveCase &c);

} // namespace support
