#include "finance/Payables.h"

#include "platform/NumberText.h"
#include "reportkit/ReportText.h"

namespace finance {

namespace {

QString Key(const QString &duplicata) {
    return duplicata.trimmed().toUpper();
}

PayableTitle FromRow(const QVariantList &row) {
    PayableTitle t;
    t.id = row.value(0).toInt();
    t.duplicata = row.value(1).toString().trimmed();
    t.codigo = row.value(2).toInt();
    t.nome = row.value(3).toString();
    t.emissao = row.value(4).toDate();
    t.vencimento = row.value(5).toDate();
    t.baixa = row.value(6).toDate();
    t.valor = Money::fromDouble(row.value(7).toDouble());
    t.juros = Money::fromDouble(row.value(8).toDouble());
    return t;
}

QVariant DateOrNull(const QDate &d) {
    return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate));
}

PayableOutcome Refuse(PayableRefusal r, const QString &message) {
    PayableOutcome out;
    out.refusal = r;
    out.message = message;
    return out;
}

} // namespace

std::optional<PayableTitle> FindPayable(fb::Attachment &att, const QString &duplicata) {
    const QString key = Key(duplicata);
    if (key.isEmpty())
        return std::nullopt;
    const fb::Result r = reports::ReadRows(
        att,
        QStringLiteral("select first 1 id, duplicata, codigo, nome, emissao, vencimento, baixa, valor, juros "
                       "from pagarq where duplicata = ? order by id"),
        {key});
    if (r.rows.isEmpty())
        return std::nullopt;
    return FromRow(r.rows.first());
}

fb::Result PayableList(fb::Attachment &att) {
    return reports::ReadRows(
        att, QStringLiteral("select id, duplicata, nome, emissao, vencimento, valor from pagarq "
                            "order by duplicata, id"));
}

std::optional<QString> SupplierName(fb::Attachment &att, int codigo) {
    const fb::Result r =
        reports::ReadRows(att, QStringLiteral("select first 1 nome from fornecedor where codigo = ?"), {codigo});
    if (r.rows.isEmpty())
        return std::nullopt;
    return r.rows.first().value(0).toString();
}

PayableOutcome SavePayable(fb::Attachment &att, const PayableTitle &t) {
    const QString key = Key(t.duplicata);
    if (key.isEmpty())
        return Refuse(PayableRefusal::NoNumber, QStringLiteral("Informe o número da duplicata."));
    if (key.size() > kTitleNumberLength)
        return Refuse(PayableRefusal::TooLong,
                      QStringLiteral("O número da duplicata tem mais de %1 caracteres.").arg(kTitleNumberLength));
    if (t.valor.cents() < 0 || t.juros.cents() < 0)
        return Refuse(PayableRefusal::Negative, QStringLiteral("Valor e juros não podem ser negativos."));
    PayableOutcome out;
    try {
        fb::Transaction tra(att);
        if (t.codigo != 0) {
            const fb::Result s = att.execute(QStringLiteral("select first 1 codigo from fornecedor where codigo = ?"),
                                             {t.codigo}, &tra);
            if (s.rows.isEmpty())
                return Refuse(PayableRefusal::UnknownSupplier,
                              QStringLiteral("         Fornecedor não Cadastrado            "));
        }
        // One creator at a time: a workstation that saves the same new number
        // meanwhile waits here and then finds the title made.
        att.execute(QStringLiteral("select first 1 empresa from empresa with lock"), {}, &tra);
        const fb::Result found = att.execute(
            QStringLiteral("select first 1 id from pagarq where duplicata = ? order by id"), {key}, &tra);
        if (found.rows.isEmpty()) {
            const fb::Result id = att.execute(
                QStringLiteral("insert into pagarq (id, duplicata) values (gen_id(pagarq, 1), ?) returning id"), {key},
                &tra);
            out.id = id.rows.first().value(0).toInt();
            out.created = true;
        } else {
            out.id = found.rows.first().value(0).toInt();
        }
        att.execute(QStringLiteral("update pagarq set valor = ?, codigo = ?, nome = ?, "
                                   "emissao = coalesce(?, emissao), vencimento = coalesce(?, vencimento), "
                                   "baixa = coalesce(?, baixa), juros = ? where id = ?"),
                    {t.valor.toDouble(), t.codigo, t.nome.left(kTitleNameLength), DateOrNull(t.emissao),
                     DateOrNull(t.vencimento), DateOrNull(t.baixa), t.juros.toDouble(), out.id},
                    &tra);
        tra.commit();
    } catch (const fb::Error &e) {
        return Refuse(PayableRefusal::Failed,
                      QStringLiteral("A duplicata não foi gravada: %1").arg(e.userMessage()));
    }
    return out;
}

PayableOutcome DeletePayable(fb::Attachment &att, int id, bool masterAuthorised) {
    if (!masterAuthorised)
        return Refuse(PayableRefusal::NotAuthorised, QStringLiteral("     Usuario não autorizado      "));
    PayableOutcome out;
    if (id == 0)
        return out;
    try {
        fb::Transaction tra(att);
        att.execute(QStringLiteral("delete from pagarq where id = ?"), {id}, &tra);
        tra.commit();
        out.id = id;
    } catch (const fb::Error &e) {
        return Refuse(PayableRefusal::Failed,
                      QStringLiteral("A duplicata não foi excluída: %1").arg(e.userMessage()));
    }
    return out;
}

QString TitleTakenText() {
    return QStringLiteral("|         Titulo com esse numero ja Cadastrado....        |");
}

QString BadEntryText() {
    return QStringLiteral("|      Erro no Preenchimento...       |");
}

PayableOutcome AddInvoiceTitle(fb::Attachment &att, const InvoiceForTitles &invoice, const InvoiceTitleEntry &e) {
    const QString key = Key(e.titulo);
    if (key.isEmpty())
        return Refuse(PayableRefusal::NoNumber, QStringLiteral("Informe o número do título."));
    if (key.size() > kInvoiceTitleLength)
        return Refuse(PayableRefusal::TooLong,
                      QStringLiteral("O número do título tem mais de %1 caracteres.").arg(kInvoiceTitleLength));
    if (!e.vencimento.isValid() || e.valor.cents() < 0)
        return Refuse(PayableRefusal::Negative, BadEntryText());
    bool numeric = false;
    const int nfiscal = invoice.number.trimmed().toInt(&numeric);
    PayableOutcome out;
    try {
        fb::Transaction tra(att);
        att.execute(QStringLiteral("select first 1 empresa from empresa with lock"), {}, &tra);
        const fb::Result found =
            att.execute(QStringLiteral("select first 1 id from pagarq where duplicata = ?"), {key}, &tra);
        if (!found.rows.isEmpty())
            return Refuse(PayableRefusal::Taken, TitleTakenText());
        const fb::Result id = att.execute(
            QStringLiteral("insert into pagarq (id, duplicata, codigo, nome, emissao, vencimento, valor, juros, "
                           "nfiscal) values (gen_id(pagarq, 1), ?, ?, ?, ?, ?, ?, 0, ?) returning id"),
            {key, invoice.supplierCode, invoice.supplierName.left(kTitleNameLength), DateOrNull(invoice.issued),
             e.vencimento, e.valor.toDouble(), numeric ? QVariant(nfiscal) : QVariant(QMetaType(QMetaType::Int))},
            &tra);
        out.id = id.rows.first().value(0).toInt();
        out.created = true;
        tra.commit();
    } catch (const fb::Error &err) {
        return Refuse(PayableRefusal::Failed, QStringLiteral("O título não foi gravado: %1").arg(err.userMessage()));
    }
    return out;
}

Money ReadAmount(const QString &text) {
    QString s = text.trimmed();
    s.replace(u'.', u',');
    double v = 0;
    if (!TryStrToFloat(s, &v))
        return Money();
    return Money::fromDouble(v);
}

} // namespace finance
