/*
 * Reads and writes FORNECEDOR rows for the supplier register and the supplier search. The twelve
 * texts of SupplierData are addressed by index through SupplierText and paired with kColumns.
 * Listing, inserting and updating therefore build their column names and parameters in the same
 * loop order. Insert and delete check their rule inside the transaction that writes, while update
 * hands the comparison to rowcheck::WriteChanged inside RetryOnConflict. Both searches turn their
 * rows into FoundSupplier through Found.
 */
#include "catalog/SupplierStore.h"

#include "platform/FbReads.h"
#include "platform/Retry.h"
#include "platform/Rows.h"
#include "shell/RowCheck.h"
#include "shell/FormKit.h"

#include <QStringList>

namespace catalog {

namespace {

// This order must match the pointer array in SupplierText, index for index; a new field needs both
// arrays and kSupplierTextCount changed.
const char *const kColumns[kSupplierTextCount] = {"NOME", "ENDERECO", "CIDADE", "ESTADO", "CEP",    "CNPJ",
                                                   "ESTADUAL", "FONE", "FAX",   "EMAIL",  "PAGINA", "CONTATO"};

// Parameters come out in kColumns order, each text passed through party::Stored.
QVariantList Params(const SupplierData &d) {
    QVariantList out;
    for (int i = 0; i < kSupplierTextCount; ++i)
        out << party::Stored(SupplierText(d, i));
    return out;
}

// Example: 42 gives "000042"; a longer code is kept whole.
QString Six(qint64 code) { return QStringLiteral("%1").arg(code, 6, 10, QLatin1Char('0')); }

// Found reads these four columns by position 0 to 3, so their order matters.
const QString kSearchColumns = QStringLiteral("CODIGO, NOME, ENDERECO, CNPJ");

// A null CODIGO becomes none, so it is not mistaken for code 0.
std::optional<qint64> CodeOf(const fb::Row &row, int column) {
    if (row.isNull(column))
        return std::nullopt;
    return row.integer(column);
}

QVector<FoundSupplier> Found(const fb::Result &r) {
    QVector<FoundSupplier> out;
    out.reserve(r.rows.size());
    for (int i = 0; i < r.rows.size(); ++i) {
        const fb::Row row(r, i);
        out.push_back({CodeOf(row, 0), row.text(1), row.text(2), row.text(3)});
    }
    return out;
}

} // namespace

// Valid for i from 0 to kSupplierTextCount - 1.
QString &SupplierText(SupplierData &d, int i) {
    QString *const texts[kSupplierTextCount] = {&d.nome, &d.endereco, &d.cidade, &d.estado, &d.cep,    &d.cnpj,
                                                &d.estadual, &d.fone, &d.fax,    &d.email,  &d.pagina, &d.contato};
    return *texts[i];
}

// Reuses the mutable overload; the result is only handed out as const.
const QString &SupplierText(const SupplierData &d, int i) { return SupplierText(const_cast<SupplierData &>(d), i); }

const char *SupplierColumn(int i) { return kColumns[i]; }

QVector<StoredSupplier> ListSuppliers(fb::Attachment &att) {
    // The row holds ID, CODIGO, the twelve texts and then OPERADOR, so the texts are read at 2 + t
    // and OPERADOR at 2 + kSupplierTextCount.
    QStringList names{QStringLiteral("ID"), QStringLiteral("CODIGO")};
    for (const char *c : kColumns)
        names << QLatin1String(c);
    names << QStringLiteral("OPERADOR");
    const fb::Result r =
        fb::Read(att, QStringLiteral("select %1 from FORNECEDOR order by ID").arg(names.join(QStringLiteral(", "))));
    QVector<StoredSupplier> out;
    out.reserve(r.rows.size());
    for (int i = 0; i < r.rows.size(); ++i) {
        const fb::Row row(r, i);
        StoredSupplier s;
        s.id = row.integer(0);
        s.code = CodeOf(row, 1);
        for (int t = 0; t < kSupplierTextCount; ++t)
            SupplierText(s.data, t) = row.text(2 + t);
        s.operador = row.text(2 + kSupplierTextCount);
        out << s;
    }
    return out;
}

// With duplicate codes the lowest ID wins.
int FindSupplierId(fb::Attachment &att, qint64 code) {
    const fb::Result r =
        fb::Read(att, QStringLiteral("select first 1 ID from FORNECEDOR where CODIGO = ? order by ID"), {code});
    return r.rows.isEmpty() ? 0 : fb::FirstRow(r).integer(0);
}

qint64 DrawSupplierCode(fb::Attachment &att) { return party::DrawCode(att, "FORNECEDOR", "FORNECEDOR"); }

int InsertSupplier(fb::Attachment &att, qint64 code, bool drawn, const SupplierData &data) {
    fb::Transaction tra(att);
    // Checked in the insert's own transaction.
    if (party::CodeTaken(att, "FORNECEDOR", code, &tra))
        throw party::Refused(party::Refused::Why::CodeTaken,
                             QStringLiteral("Já existe um fornecedor com o código %1.\nNada foi gravado.").arg(Six(code)));
    // A drawn code came from the generator and is this row's ID too.
    QStringList names{QStringLiteral("ID"), QStringLiteral("CODIGO")};
    // A drawn code also fills ID: code 57 gives parameters (57, 57, texts). A typed code 123 gives
    // (123, texts), with ID taken from the generator.
    QStringList marks{drawn ? QStringLiteral("?") : QStringLiteral("GEN_ID(FORNECEDOR, 1)"), QStringLiteral("?")};
    QVariantList params;
    if (drawn)
        params << code;
    params << code;
    for (const char *c : kColumns) {
        names << QLatin1String(c);
        marks << QStringLiteral("?");
    }
    params << Params(data);
    // The ID is returned by RETURNING, so it is right in both cases.
    const fb::Result r = att.execute(QStringLiteral("insert into FORNECEDOR (%1) values (%2) returning ID")
                                         .arg(names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                                     params, &tra);
    tra.commit();
    return fb::FirstRow(r).integer(0);
}

// Before holds all twelve values as read, while changes holds only the fields that differ from
// them.
void UpdateSupplier(fb::Attachment &att, int id, const SupplierData &read, const SupplierData &data) {
    rowcheck::ReadRow before;
    QVector<rowcheck::Change> changes;
    for (int i = 0; i < kSupplierTextCount; ++i) {
        before.columns << QLatin1String(kColumns[i]);
        before.values << SupplierText(read, i);
        if (SupplierText(data, i) != SupplierText(read, i))
            changes.push_back({QLatin1String(kColumns[i]), party::Stored(SupplierText(data, i))});
    }
    const rowcheck::Texts texts{
        rowcheck::ChangedText(QStringLiteral("Este fornecedor")),
        QStringLiteral("Este fornecedor não existe mais: foi excluído em outra estação.\nNada foi gravado.")};
    // The before values and changes are built once outside, so every retry compares against the
    // same read.
    fb::RetryOnConflict([&] {
        fb::Transaction tra(att);
        try {
            rowcheck::WriteChanged(att, tra, QStringLiteral("FORNECEDOR"), QStringLiteral("ID"), id, before, changes,
                                   texts);
        } catch (const rowcheck::RowChanged &r) {
            // A deleted row becomes party::Refused Gone; a row another workstation changed is
            // rethrown as RowChanged.
            if (r.gone())
                throw party::Refused(party::Refused::Why::Gone, r.message());
            throw;
        }
        tra.commit();
    });
}

void DeleteSupplier(fb::Attachment &att, int id, std::optional<qint64> code) {
    fb::Transaction tra(att);
    // History is looked up in PRODUTOS.FORNECEDOR, COMPRAS.FORNE and PAGARQ.CODIGO. A supplier
    // without a code is deleted without this check.
    if (code && party::HasHistory(att, {{"PRODUTOS", "FORNECEDOR"}, {"COMPRAS", "FORNE"}, {"PAGARQ", "CODIGO"}},
                                  *code, &tra))
        throw party::Refused(party::Refused::Why::History,
                             QStringLiteral("Este fornecedor está em produtos, compras ou contas a pagar\n"
                                            "e não pode ser excluído."));
    // An ID already deleted matches no row and raises nothing here.
    att.execute(QStringLiteral("delete from FORNECEDOR where ID = ?"), {id}, &tra);
    tra.commit();
}

QVector<FoundSupplier> FirstSuppliers(fb::Attachment &att) {
    // The first kFirstSuppliers rows by NOME.
    return Found(fb::Read(att, QStringLiteral("select first %1 %2 from FORNECEDOR order by NOME")
                                   .arg(QString::number(kFirstSuppliers), kSearchColumns)));
}

QVector<FoundSupplier> FindSuppliers(fb::Attachment &att, const QString &text) {
    // The LIKE uses a backslash as its escape character for the pattern ContainsPattern builds.
    // There is no ORDER BY, so the order of the up to kFoundSuppliers rows is not fixed.
    return Found(fb::Read(att,
                          QStringLiteral("select first %1 %2 from FORNECEDOR where NOME like cast(? as varchar(512))"
                                         " escape '\\'")
                              .arg(QString::number(kFoundSuppliers), kSearchColumns),
                          {ContainsPattern(text)}));
}

} // namespace catalog
