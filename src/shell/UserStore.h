#pragma once
// The users (QUORVEL) as the users window reads and writes them: the list,
// a new row, saving a user's name, password, master flag and rights mask, and
// deleting a user. Each write is one transaction on the connection it is
// given; a refusal writes nothing and carries the Portuguese message the
// window shows.
//
// At least one master user always remains: while a save takes the master
// flag off, or a delete removes, a master user, the master rows stay locked
// until the transaction ends, so two workstations cannot each remove one of
// the last two masters.
#include "platform/FbClient.h"
#include "shell/Refusal.h"

#include <QString>
#include <optional>
#include <stdexcept>
#include <vector>

namespace users {

// One user as the window lists it. The stored password is not read: the
// window never shows it and only ever replaces it.
struct User {
    int id = 0;
    QString name;              // NOME
    QString master;            // MASTER as stored; only "S" is master
    std::optional<int> mask;   // SISTEMA; none on a row just created
};

// Every user, in ID order. Errors reach the caller as fb::Error.
std::vector<User> ReadUsers(fb::Attachment &att);

// True when some user of the list has MASTER "S" (only "S" counts).
bool HasMaster(const std::vector<User> &users);

// Adds a row holding only its new ID (drawn from the generator SENHA first,
// so the row found again is always this one, even while another workstation
// draws from the same generator). Returns the ID.
int CreateUser(fb::Attachment &att);

// What the window saves for one user.
struct UserChange {
    int id = 0;
    User read;           // the user as the window read it
    QString name;        // NOME as typed
    QString password;    // as typed; blank (after trimming) keeps the stored password
    QString master;      // MASTER as typed; only "S" is master
    int mask = 0;        // SISTEMA, 0..262143
};

// A save or a delete that must not happen; nothing was written.
class UserRefused : public Refusal {
public:
    enum class Reason {
        MasterRequired,  // the change would leave no master user
        LastMaster,      // deleting the only master user
        UserGone,        // the row was deleted at another workstation
        HashFailed,      // the typed password could not be hashed
    };
    UserRefused(Reason reason, const QString &message);
    Reason reason() const { return reason_; }

private:
    Reason reason_;
};

// The message of "&Retornar" when no master is left, and of a save that
// would leave none.
extern const QString kMasterRequired;

// Writes the name, master flag and mask that differ from `change.read`, and
// (when typed) the salted hash of the password, once the row is locked and
// found still as read. Throws UserRefused (MasterRequired, UserGone, or
// HashFailed before anything is touched), rowcheck::RowChanged (a user
// another workstation changed since it was read) or fb::Error, with nothing
// written.
void SaveUser(fb::Attachment &att, const UserChange &change);
// "Este usuário foi alterado em outra estação..."
QString UserChangedText();

// Deletes the user. Throws UserRefused (LastMaster) or fb::Error, with
// nothing written. Deleting a row that is already gone does nothing.
void DeleteUser(fb::Attachment &att, int id);

} // namespace users
