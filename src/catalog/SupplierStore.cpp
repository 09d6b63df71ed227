#include "catalog/SupplierStore.h"

#include "shell/FormKit.h"

#include <QStringList>

namespace catalog {

namespace {

const char *const kColumns[kSupplierTextCount] = {"NOME", "ENDERECO", "CIDADE", "ESTADO", "CEP",    "CNPJ",
                                                   "ESTADUAL", "FONE", "FAX",   "EMAIL",  "PAGINA", "CONTATO"};

QVariantList Params(const SupplierData &d) {
    QVariantList out;
    for (int i = 0; i < kSupplierTextCount; ++i)
        out << party::Stored(SupplierText(d, i));
    return out;
}

QString Six(qint64 code) { return QStringLiteral("%1").arg(code, 6, 10, QLatin1Char('0')); }

const QString kSearchColumns = QStringLiteral("CODIGO, NOME, ENDERECO, CNPJ");

} // namespace

QString &SupplierText(SupplierData &d, int i) {
    QString *const texts[kSupplierTextCount] = {&d.nome, &d.endereco, &d.cidade, &d.estado, &d.cep,    &d.cnpj,
                                                &d.estadual, &d.fone, &d.fax,    &d.email,  &d.pagina, &d.contato};
    return *texts[i];
}

const QString &SupplierText(const SupplierData &d, int i) { return SupplierText(const_cast<SupplierData &>(d), i); }

const char *SupplierColumn(int i) { return kColumns[i]; }

QVector<StoredSupplier> ListSuppliers(fb::Attachment &att) {
    QStringList names{QStringLiteral("ID"), QStringLiteral("CODIGO")};
    for (const char *c : kColumns)
        names << QLatin1String(c);
    names << QStringLiteral("OPERADOR");
    const fb::Result r =
        party::Read(att, QStringLiteral("select %1 from FORNECEDOR order by ID").arg(names.join(QStringLiteral(", "))));
    QVector<StoredSupplier> out;
    out.reserve(r.rows.size());
    for (const auto &row : r.rows) {
        StoredSupplier s;
        s.id = row[0].toInt();
        if (!row[1].isNull())
            s.code = row[1].toLongLong();
        for (int i = 0; i < kSupplierTextCount; ++i)
            SupplierText(s.data, i) = row[2 + i].toString();
        s.operador = row[2 + kSupplierTextCount].toString();
        out << s;
    }
    return out;
}

int FindSupplierId(fb::Attachment &att, qint64 code) {
    const fb::Result r =
        party::Read(att, QStringLiteral("select first 1 ID from FORNECEDOR where CODIGO = ? order by ID"), {code});
    return r.rows.isEmpty() ? 0 : r.rows[0][0].toInt();
}

qint64 DrawSupplierCode(fb::Attachment &att) { return party::DrawCode(att, "FORNECEDOR", "FORNECEDOR"); }

int InsertSupplier(fb::Attachment &att, qint64 code, bool drawn, const SupplierData &data) {
    fb::Transaction tra(att);
    if (party::CodeTaken(att, "FORNECEDOR", code, &tra))
        throw party::Refused(party::Refused::Why::CodeTaken,
                             QStringLiteral("Já existe um fornecedor com o código %1.\nNada foi gravado.").arg(Six(code)));
    // A drawn code came from the generator and is this row's ID too.
    QStringList names{QStringLiteral("ID"), QStringLiteral("CODIGO")};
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
    const fb::Result r = att.execute(QStringLiteral("insert into FORNECEDOR (%1) values (%2) returning ID")
                                         .arg(names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                                     params, &tra);
    tra.commit();
    return r.rows.value(0).value(0).toInt();
}

void UpdateSupplier(fb::Attachment &att, int id, const SupplierData &data) {
    QStringList sets;
    for (const char *c : kColumns)
        sets << QStringLiteral("%1 = ?").arg(QLatin1String(c));
    fb::Transaction tra(att);
    const fb::Result r =
        att.execute(QStringLiteral("update FORNECEDOR set %1 where ID = ?").arg(sets.join(QStringLiteral(", "))),
                    Params(data) << id, &tra);
    if (r.affected == 0)
        throw party::Refused(party::Refused::Why::Gone,
                             QStringLiteral("Este fornecedor não existe mais: foi excluído em outra estação.\n"
                                            "Nada foi gravado."));
    tra.commit();
}

void DeleteSupplier(fb::Attachment &att, int id, std::optional<qint64> code) {
    fb::Transaction tra(att);
    if (code && party::HasHistory(att, {{"PRODUTOS", "FORNECEDOR"}, {"COMPRAS", "FORNE"}, {"PAGARQ", "CODIGO"}},
                                  *code, &tra))
        throw party::Refused(party::Refused::Why::History,
                             QStringLiteral("Este fornecedor está em produtos, compras ou contas a pagar\n"
                                            "e não pode ser excluído."));
    att.execute(QStringLiteral("delete from FORNECEDOR where ID = ?"), {id}, &tra);
    tra.commit();
}

fb::Result FirstSuppliers(fb::Attachment &att) {
    return party::Read(att, QStringLiteral("select first %1 %2 from FORNECEDOR order by NOME")
                           .arg(QString::number(kFirstSuppliers), kSearchColumns));
}

fb::Result FindSuppliers(fb::Attachment &att, const QString &text) {
    return party::Read(att, QStringLiteral("select first %1 %2 from FORNECEDOR where NOME like cast(? as varchar(512))"
                                      " escape '\\'")
                           .arg(QString::number(kFoundSuppliers), kSearchColumns),
                       {ContainsPattern(text)});
}

} // namespace catalog
