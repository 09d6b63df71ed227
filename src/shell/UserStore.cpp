#include "shell/UserStore.h"
#include "platform/FbReads.h"

#include "shell/Passwords.h"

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
    const fb::Result masters =
        att.execute(QStringLiteral("select ID from QUORVEL where MASTER = 'S' with lock"), {}, &tra);
    bool isMaster = false;
    for (const auto &row : masters.rows)
        if (row.value(0).toInt() == id)
            isMaster = true;
    return isMaster && masters.rows.size() == 1;
}

} // namespace

UserRefused::UserRefused(Reason reason, const QString &message)
    : Refusal(message), reason_(reason) {}

fb::Result ReadUsers(fb::Attachment &att) {
    return fb::Read(att, QStringLiteral("select ID, NOME, MASTER, SISTEMA from QUORVEL order by ID"));
}

bool HasMaster(const fb::Result &users) {
    const int column = users.columnIndex(QStringLiteral("MASTER"));
    for (const auto &row : users.rows)
        if (column >= 0 && row.value(column).toString() == QLatin1String("S"))
            return true;
    return false;
}

int CreateUser(fb::Attachment &att) {
    fb::Transaction tra(att);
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
    const QString hash = newPassword ? HashPassword(change.password) : QString();

    fb::Transaction tra(att);
    if (change.master != QLatin1String("S") && IsLastMaster(att, tra, change.id))
        throw UserRefused(UserRefused::Reason::MasterRequired, kMasterRequired);
    const fb::Result r =
        newPassword
            ? att.execute(QStringLiteral("update QUORVEL set NOME = ?, MASTER = ?, SENHA = ?, SISTEMA = ? where ID = ?"),
                          {change.name, change.master, hash, change.mask, change.id}, &tra)
            : att.execute(QStringLiteral("update QUORVEL set NOME = ?, MASTER = ?, SISTEMA = ? where ID = ?"),
                          {change.name, change.master, change.mask, change.id}, &tra);
    if (r.affected == 0)
        throw UserRefused(UserRefused::Reason::UserGone, kUserGone);
    tra.commit();
}

void DeleteUser(fb::Attachment &att, int id) {
    fb::Transaction tra(att);
    if (IsLastMaster(att, tra, id))
        throw UserRefused(UserRefused::Reason::LastMaster, kLastMasterDelete);
    att.execute(QStringLiteral("delete from QUORVEL where ID = ?"), {id}, &tra);
    tra.commit();
}

} // namespace users
