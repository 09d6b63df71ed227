#include "support/TestRows.h"

namespace support {

int InsertUser(TestDatabase &db, const QVariant &name, const QVariant &storedPassword, const QVariant &master,
               const QVariant &rights) {
    const int id = db.scalar("select GEN_ID(SENHA, 1) from RDB$DATABASE").toInt();
    db.exec("insert into QUORVEL (ID, NOME, SENHA, MASTER, SISTEMA) values (?, ?, ?, ?, ?)",
            {id, name, storedPassword, master, rights});
    return id;
}

} // namespace support
