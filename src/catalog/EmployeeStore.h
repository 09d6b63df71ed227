#pragma once
// The employees and waiters of VENDEDOR as their register reads and writes
// them. Every routine works on the connection it is given; a rule that stops
// an operation throws party::Refused with the sentence the user sees;
// database errors reach the caller as fb::Error after the rollback.
//
// - New codes are drawn from the generator VENDEDOR, which also gives the
//   row's ID, so two workstations never get the same one; a new row whose
//   code another employee has is refused when it is written.
// - A waiter's password is stored in CEP as a salted hash (HashPassword) and
//   never read back; an empty password keeps the stored one.
// - An employee that sales, tabs or vouchers name is never deleted.
#include "catalog/PartyKit.h"
#include "platform/FbClient.h"

#include <QDate>
#include <QString>
#include <QVector>

namespace catalog {

// The employee's data as the register edits it. An empty text is stored as
// null; a null date stays null.
struct EmployeeData {
    QString nome, endereco, cidade, estado, cnpj, estadual, fone;
    QDate admissao, afasta;
};
// The texts of the data in the register's order (0 = NOME .. 6 = FONE),
// and the columns of the texts and then of the two dates (7, 8).
constexpr int kEmployeeTextCount = 7;
QString &EmployeeText(EmployeeData &d, int i);
const char *EmployeeColumn(int i);

struct StoredEmployee {
    int id = 0;
    qint64 code = 0;
    EmployeeData data;
};

// Every employee in code order (the password is not read).
QVector<StoredEmployee> ListEmployees(fb::Attachment &att);
// Draws a new code (see party::DrawCode).
qint64 DrawEmployeeCode(fb::Attachment &att);

// One new or changed employee to write.
struct EmployeeWrite {
    int id = 0;            // 0 for a new employee
    qint64 code = 0;
    bool drawn = false;    // the code came from DrawEmployeeCode (it is then the new row's ID)
    QString password;      // as typed; blank keeps the stored one
    EmployeeData data;
    EmployeeData read;     // a changed employee as the window read it
};
// Writes them all in one transaction, or none: the passwords are hashed
// first (a failure of the hashing throws std::runtime_error), then a new
// employee whose code another has is refused (Refused::index() is its place
// in `writes`), and a database error rolls every row back. A changed
// employee is locked and checked against what the window read: deleted or
// changed at another workstation since, it is refused (Gone, Changed, with
// its index) and nothing is written; else only its fields that differ from
// what was read (and a password typed) are written.
void SaveEmployees(fb::Attachment &att, const QVector<EmployeeWrite> &writes);

// Deletes the employee with that ID unless sales, receivables, tabs, tab
// lines, stock rows or vouchers name its code.
void DeleteEmployee(fb::Attachment &att, int id, qint64 code);

} // namespace catalog
