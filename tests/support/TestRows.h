#pragma once
// Rows the tests put into their database.
#include "support/TestDatabase.h"

#include <QStringList>
#include <QVariant>

namespace support {

// A user of the users table (QUORVEL) under a new ID drawn from the SENHA
// generator; answers the ID. The password is stored as given: HashPassword()
// it for a user as the program stores one, or pass plain text for a row of an
// older database. Null values are stored as nulls.
int InsertUser(TestDatabase &db, const QVariant &name, const QVariant &storedPassword, const QVariant &master,
               const QVariant &rights);

// The first row the query answers, whole and readable in a failure: one
// "COLUMN=value" per column ("COLUMN=null" for a null); empty when there is
// no row.
QStringList WholeRow(TestDatabase &db, const QString &sql, const QVariantList &params = {});
// The same read through another attachment (another workstation's).
QStringList WholeRow(fb::Attachment &att, const QString &sql, const QVariantList &params = {});
// Every row the query answers, each as WholeRow gives it, its columns joined
// by "; ".
QStringList WholeRows(TestDatabase &db, const QString &sql, const QVariantList &params = {});

} // namespace support
