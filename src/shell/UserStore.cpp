/*
 * Reads and writes the QUORVEL user rows for the users window. Each write opens its own
 * fb::Transaction and commits only as its last step, so a refusal thrown earlier never reaches the
 * commit. SaveUser and DeleteUser both call IsLastMaster inside their transaction before anything
 * is removed. SaveUser works in a fixed order: it hashes the password first, then lists the
 * columns that differ from the row as read, then locks the row and compares it with what was read,
 * and only then writes.
 */
#include "shell/UserStore.h"
#include "platform/FbReads.h"
#include "platform/Rows.h"

#include "shell/Passwords.h"
#include "shell/RowCheck.h"

#include <QStringList>

#include <algorithm>

namespace users {

const QString kMasterRequired =
    QStringLiteral("Obrigatorio marcar como Master [S] \no usuario adminstrador do sistema");

namespace {

const QString kLastMasterDelete =
    QStringLiteral("Este é o único usuário Master [S] do sistema \ne não pode ser excluído");
const QString kUserGone = QStringLiteral("Este usuário não existe mais: foi excluído em outra estação.\n"
                                         "Nada foi gravado.");

// Inside `tra`: true when `id` is the only row with MASTER "S". Locks the
// master rows until the transaction ends.
bool IsLastMaster(fb::Attachment &att, fb::Transaction &tra, int id) {
    // The lock covers every master row, so a second workstation removing another master waits
    // until this transaction ends.
    const fb::Result masters =
        att.execute(QStringLiteral("select ID from QUORVEL where MASTER = 'S' with lock"), {}, &tra);
    bool isMaster = false;
    for (const auto &row : masters.rows)
        if (row.value(0).toInt() == id)
            isMaster = true;
    // For example, masters {3} and id 3 give true, masters {3, 5} and id 3 give false, and an id
    // that is not among the masters gives false, as does a table with no master.
    return isMaster && masters.rows.size() == 1;
}

} // namespace

UserRefused::UserRefused(Reason reason, const QString &message)
    : Refusal(message), reason_(reason) {}

std::vector<User> ReadUsers(fb::Attachment &att) {
    const fb::Result r = fb::Read(att, QStringLiteral("select ID, NOME, MASTER, SISTEMA from QUORVEL order by ID"));
    std::vector<User> list;
    list.reserve(r.rows.size());
    for (int i = 0; i < r.rows.size(); ++i) {
        const fb::Row row(r, i);
        User user;
        user.id = row.integer(QStringLiteral("ID"));
        user.name = row.text(QStringLiteral("NOME"));
        user.master = row.text(QStringLiteral("MASTER"));
        // A null SISTEMA leaves mask empty, so a row just created is told apart from one whose
        // mask is 0.
        if (!row.isNull(QStringLiteral("SISTEMA")))
            user.mask = row.integer(QStringLiteral("SISTEMA"));
        list.push_back(std::move(user));
    }
    return list;
}

bool HasMaster(const std::vector<User> &users) {
    return std::any_of(users.begin(), users.end(),
                       [](const User &u) { return u.master == QLatin1String("S"); });
}

int CreateUser(fb::Attachment &att) {
    fb::Transaction tra(att);
    // The ID is drawn from the generator in this transaction before the insert, so the inserted
    // row is known by the number drawn.
    const fb::Result drawn = att.execute(QStringLiteral("select GEN_ID(SENHA, 1) as ID from GERAID"), {}, &tra);
    if (drawn.rows.isEmpty())
        throw fb::Error(QStringLiteral("GERAID não tem linha: o número do usuário não pôde ser gerado."));
    const int id = drawn.rows.first().value(0).toInt();
    att.execute(QStringLiteral("insert into QUORVEL (ID) values (?)"), {id}, &tra);
    tra.commit();
    return id;
}

void SaveUser(fb::Attachment &att, const UserChange &change) {
    // Hashing takes a moment: done before any row is locked.
    const bool newPassword = !NormalizeCredential(change.password).isEmpty();
    QString hash;
    try {
        if (newPassword)
            hash = HashPassword(change.password);
    } catch (const std::exception &e) {
        // The hashing library's reason (never the password itself).
        throw UserRefused(UserRefused::Reason::HashFailed,
                          QStringLiteral("Não foi possível gravar a senha: %1").arg(QString::fromLocal8Bit(e.what())));
    }

    const User &read = change.read;
    QVector<rowcheck::Change> changes;
    rowcheck::ChangeIf(changes, change.name != read.name, "NOME", change.name);
    rowcheck::ChangeIf(changes, change.master != read.master, "MASTER", change.master);
    // A row read with no mask always gets SISTEMA written, even when the typed mask is 0.
    rowcheck::ChangeIf(changes, !read.mask || *read.mask != change.mask, "SISTEMA", change.mask);
    rowcheck::ChangeIf(changes, newPassword, "SENHA", hash);

    fb::Transaction tra(att);
    // This check runs only when the saved flag is not "S". For example, if user 4 is the only
    // master and is saved with "N", the save throws MasterRequired before the row lock.
    if (change.master != QLatin1String("S") && IsLastMaster(att, tra, change.id))
        throw UserRefused(UserRefused::Reason::MasterRequired, kMasterRequired);
    // The row locked, then read as the window read it: another
    // workstation's change since refuses the save.
    const fb::Result now = att.execute(
        QStringLiteral("select NOME, MASTER, SISTEMA from QUORVEL where ID = ? with lock"), {change.id}, &tra);
    if (now.rows.isEmpty())
        throw UserRefused(UserRefused::Reason::UserGone, kUserGone);
    const fb::Row row = fb::FirstRow(now);
    // A null stored mask matches only an empty read mask. Stored 7 with read 7 matches; stored
    // null with read 0 counts as changed.
    const bool sameMask = row.isNull(QStringLiteral("SISTEMA"))
                              ? !read.mask.has_value()
                              : read.mask.has_value() && *read.mask == row.integer(QStringLiteral("SISTEMA"));
    if (row.text(QStringLiteral("NOME")) != read.name || row.text(QStringLiteral("MASTER")) != read.master || !sameMask)
        throw rowcheck::RowChanged(false, UserChangedText());
    rowcheck::WriteColumns(att, tra, QStringLiteral("QUORVEL"), QStringLiteral("ID"), change.id, changes);
    tra.commit();
}

QString UserChangedText() { return rowcheck::ChangedText(QStringLiteral("Este usuário")); }

void DeleteUser(fb::Attachment &att, int id) {
    fb::Transaction tra(att);
    // A row that is already gone is not among the masters, so the check passes and the delete
    // removes nothing.
    if (IsLastMaster(att, tra, id))
        throw UserRefused(UserRefused::Reason::LastMaster, kLastMasterDelete);
    att.execute(QStringLiteral("delete from QUORVEL where ID = ?"), {id}, &tra);
    tra.commit();
}

} // namespace users
