/*
 * Reads, saves and deletes VENDEDOR rows for the employee register. kColumns lists the text
 * columns in EmployeeText's order, followed by ADMISSAO and AFASTA. Names and Params produce names
 * and values in that same order, so one index pairs a column with its value everywhere.
 * SaveEmployees writes a batch of inserts and updates on one transaction and stores a password
 * hash in CEP. It turns rowcheck refusals into party::Refused carrying the index of the write that
 * was refused.
 */
#include "catalog/EmployeeStore.h"

#include "platform/Retry.h"
#include "shell/Passwords.h"
#include "shell/RowCheck.h"

#include <QStringList>

namespace catalog {

namespace {

const char *const kColumns[kEmployeeTextCount + 2] = {"NOME", "ENDERECO", "CIDADE", "ESTADO",  "CNPJ",
                                                       "ESTADUAL", "FONE", "ADMISSAO", "AFASTA"};

QVariant Date(const QDate &d) { return d.isValid() ? QVariant(d) : QVariant(); }

// Takes the data by value because EmployeeText hands out a non-const reference.
QVariantList Params(EmployeeData d) {
    QVariantList out;
    for (int i = 0; i < kEmployeeTextCount; ++i)
        out << party::Stored(EmployeeText(d, i));
    out << Date(d.admissao) << Date(d.afasta);
    return out;
}

QString Six(qint64 code) { return QStringLiteral("%1").arg(code, 6, 10, QLatin1Char('0')); }

QStringList Names() {
    QStringList names;
    for (const char *c : kColumns)
        names << QLatin1String(c);
    return names;
}

} // namespace

// `i` runs from 0 to kEmployeeTextCount - 1, and the order must match the first entries of
// kColumns.
QString &EmployeeText(EmployeeData &d, int i) {
    QString *const texts[kEmployeeTextCount] = {&d.nome, &d.endereco, &d.cidade, &d.estado,
                                                &d.cnpj, &d.estadual, &d.fone};
    return *texts[i];
}

const char *EmployeeColumn(int i) { return kColumns[i]; }

QVector<StoredEmployee> ListEmployees(fb::Attachment &att) {
    // The password column is never read: the register only replaces it.
    const fb::Result r = fb::Read(att, QStringLiteral("select ID, CODIGO, %1 from VENDEDOR order by CODIGO, ID")
                                         .arg(Names().join(QStringLiteral(", "))));
    QVector<StoredEmployee> out;
    out.reserve(r.rows.size());
    // Columns 0 and 1 are ID and CODIGO; the texts start at column 2 and the two dates follow
    // them.
    for (const auto &row : r.rows) {
        StoredEmployee e;
        e.id = row[0].toInt();
        e.code = row[1].toLongLong();
        for (int i = 0; i < kEmployeeTextCount; ++i)
            EmployeeText(e.data, i) = row[2 + i].toString();
        e.data.admissao = row[2 + kEmployeeTextCount].toDate();
        e.data.afasta = row[3 + kEmployeeTextCount].toDate();
        out << e;
    }
    return out;
}

qint64 DrawEmployeeCode(fb::Attachment &att) { return party::DrawCode(att, "VENDEDOR", "VENDEDOR"); }

void SaveEmployees(fb::Attachment &att, const QVector<EmployeeWrite> &writes) {
    // Hashing takes a moment: done before any row is locked.
    QStringList hashes;
    for (const EmployeeWrite &w : writes)
        hashes << (NormalizeCredential(w.password).isEmpty() ? QString() : HashPassword(w.password));

    const QStringList names = Names();
    fb::RetryOnConflict([&] {
        fb::Transaction tra(att);
        // All writes share one transaction and commit comes only after the loop, so a refusal at
        // any write leaves the whole batch uncommitted.
        for (int k = 0; k < writes.size(); ++k) {
            const EmployeeWrite &w = writes[k];
            const QString &hash = hashes[k];
            if (w.id == 0) {
                if (party::CodeTaken(att, "VENDEDOR", w.code, &tra))
                    throw party::Refused(
                        party::Refused::Why::CodeTaken,
                        QStringLiteral("Já existe um funcionário com o código %1.\nNada foi gravado.").arg(Six(w.code)), k);
                // A drawn code came from the generator and is the row's ID too.
                QStringList marks;
                // One mark each for ID, CODIGO and CEP, plus one per named column.
                for (int i = 0; i < names.size() + 3; ++i)
                    marks << QStringLiteral("?");
                // A typed code leaves the ID to GEN_ID(VENDEDOR, 1) in the statement, while a
                // drawn code binds itself as the ID. Drawn code 7 binds 7, 7, hash, data; typed
                // code 7 binds 7, hash, data.
                if (!w.drawn)
                    marks[0] = QStringLiteral("GEN_ID(VENDEDOR, 1)");
                QVariantList params;
                if (w.drawn)
                    params << w.code;
                params << w.code << (hash.isEmpty() ? QVariant() : QVariant(hash)) << Params(w.data);
                att.execute(QStringLiteral("insert into VENDEDOR (ID, CODIGO, CEP, %1) values (%2)")
                                .arg(names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                            params, &tra);
            } else {
                // Checked against what the window read; only what changed goes.
                const QVariantList read = Params(w.read);
                const QVariantList typed = Params(w.data);
                rowcheck::ReadRow before{names, read};
                QVector<rowcheck::Change> changes;
                // Only columns whose typed value differs from the read one become changes. The new
                // hash is added for CEP whenever a password was typed.
                for (int i = 0; i < names.size(); ++i)
                    if (!rowcheck::SameValue(read[i], typed[i]))
                        changes.push_back({names[i], typed[i]});
                if (!hash.isEmpty())
                    changes.push_back({QStringLiteral("CEP"), hash});
                try {
                    rowcheck::WriteChanged(
                        att, tra, QStringLiteral("VENDEDOR"), QStringLiteral("ID"), w.id, before, changes,
                        {rowcheck::ChangedText(QStringLiteral("O funcionário %1").arg(Six(w.code))),
                         QStringLiteral("O funcionário %1 não existe mais: foi excluído em outra estação.\nNada foi gravado.")
                             .arg(Six(w.code))});
                } catch (const rowcheck::RowChanged &r) {
                    // gone() tells the two cases apart: a deleted row becomes Gone and any other
                    // change becomes Changed, each carrying the write's index k.
                    throw party::Refused(r.gone() ? party::Refused::Why::Gone : party::Refused::Why::Changed, r.message(),
                                         k);
                }
            }
        }
        tra.commit();
    });
}

void DeleteEmployee(fb::Attachment &att, int id, qint64 code) {
    fb::Transaction tra(att);
    // Each pair is a table and the column that names an employee by code; a match in any of them
    // refuses the delete.
    if (party::HasHistory(att,
                          {{"FATURA", "VENDEDOR"},
                           {"RECARQ", "VENDEDOR"},
                           {"CABMESA", "VENDEDOR"},
                           {"MESA", "VEND"},
                           {"ESTFIC", "VENDEDOR"},
                           {"VALES", "CODIGO"}},
                          code, &tra))
        throw party::Refused(party::Refused::Why::History,
                             QStringLiteral("Este funcionário tem vendas, comandas ou vales registrados\n"
                                            "e não pode ser excluído. Informe a data de Afastamento."));
    // History is checked by code and the row is deleted by ID, both in the one transaction.
    att.execute(QStringLiteral("delete from Vendedor where id = ?"), {id}, &tra);
    tra.commit();
}

} // namespace catalog
