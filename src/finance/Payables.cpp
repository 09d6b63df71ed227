#include "finance/Payables.h"
#include "platform/AnsiText.h"

#include "platform/NumberText.h"
#include "platform/Rows.h"
#include "reportkit/ReportText.h"

namespace finance {

namespace {

QString Key(const QString &duplicata) {
    return ansi::Upper(duplicata.trimmed());
}

const QString kTitleColumns =
    QStringLiteral("id, duplicata, codigo, nome, emissao, vencimento, baixa, valor, juros");

PayableTitle FromRow(const fb::Row &row) {
    PayableTitle t;
    t.id = row.integer(0);
    t.duplicata = row.text(1).trimmed();
    t.codigo = row.integer(2);
    t.nome = row.text(3);
    t.emissao = row.date(4);
    t.vencimento = row.date(5);
    t.baixa = row.date(6);
    t.valor = row.money(7);
    t.juros = row.money(8);
    return t;
}

QVariant DateOrNull(const QDate &d) {
    return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate));
}

} // namespace

std::optional<PayableTitle> FindPayable(fb::Attachment &att, const QString &duplicata) {
    const QString key = Key(duplicata);
    if (key.isEmpty())
        return std::nullopt;
    const fb::Result r = reports::ReadRows(
        att,
        QStringLiteral("select first 1 ") + kTitleColumns + QStringLiteral(" from pagarq where duplicata = ? order by id"),
        {key});
    if (r.rows.isEmpty())
        return std::nullopt;
    return FromRow(fb::FirstRow(r));
}

std::vector<PayableTitle> PayableList(fb::Attachment &att) {
    const fb::Result r = reports::ReadRows(
        att, QStringLiteral("select ") + kTitleColumns + QStringLiteral(" from pagarq order by duplicata, id"));
    std::vector<PayableTitle> out;
    out.reserve(r.rows.size());
    for (int i = 0; i < r.rows.size(); ++i)
        out.push_back(FromRow(fb::Row(r, i)));
    return out;
}

std::optional<QString> SupplierName(fb::Attachment &att, int codigo) {
    const fb::Result r =
        reports::ReadRows(att, QStringLiteral("select first 1 nome from fornecedor where codigo = ?"), {codigo});
    if (r.rows.isEmpty())
        return std::nullopt;
    return fb::FirstRow(r).text(0);
}

SavedPayable SavePayable(fb::Attachment &att, const PayableTitle &t) {
    const QString key = Key(t.duplicata);
    if (key.isEmpty())
        throw PayableRefused(QStringLiteral("Informe o número da duplicata."));
    if (key.size() > kTitleNumberLength)
        throw PayableRefused(QStringLiteral("O número da duplicata tem mais de %1 caracteres.").arg(kTitleNumberLength));
    // A title of 0 is no title: a value that was no number arrives as 0.
    if (t.valor <= Money())
        throw PayableRefused(TitleValueErrorText(QStringLiteral("da duplicata")), QStringLiteral("Edit4"));
    if (t.juros < Money())
        throw PayableRefused(QStringLiteral("Juros inválidos: os juros não podem ser negativos.\nNada foi gravado."),
                             QStringLiteral("Edit5"));
    SavedPayable out;
    try {
        fb::Transaction tra(att);
        if (t.codigo != 0) {
            const fb::Result s = att.execute(QStringLiteral("select first 1 codigo from fornecedor where codigo = ?"),
                                             {t.codigo}, &tra);
            if (s.rows.isEmpty())
                throw PayableRefused(QStringLiteral("         Fornecedor não Cadastrado            "));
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
            out.id = fb::FirstRow(id).integer(0);
            out.created = true;
        } else {
            out.id = fb::FirstRow(found).integer(0);
        }
        att.execute(QStringLiteral("update pagarq set valor = ?, codigo = ?, nome = ?, "
                                   "emissao = coalesce(?, emissao), vencimento = coalesce(?, vencimento), "
                                   "baixa = coalesce(?, baixa), juros = ? where id = ?"),
                    {t.valor.toDouble(), t.codigo, t.nome.left(kTitleNameLength), DateOrNull(t.emissao),
                     DateOrNull(t.vencimento), DateOrNull(t.baixa), t.juros.toDouble(), out.id},
                    &tra);
        tra.commit();
    } catch (const fb::Error &e) {
        if (e.mayHaveWritten())
            throw;  // not a refusal: it may be written, and it says so
        // Rolled back; told as what was not done.
        throw PayableRefused(QStringLiteral("A duplicata não foi gravada: %1").arg(e.userMessage()));
    }
    return out;
}

void DeletePayable(fb::Attachment &att, int id, bool masterAuthorised) {
    if (!masterAuthorised)
        throw PayableRefused(QStringLiteral("     Usuario não autorizado      "));
    if (id == 0)
        return;
    try {
        fb::Transaction tra(att);
        att.execute(QStringLiteral("delete from pagarq where id = ?"), {id}, &tra);
        tra.commit();
    } catch (const fb::Error &e) {
        if (e.mayHaveWritten())
            throw;  // not a refusal: it may be written, and it says so
        // Rolled back; told as what was not done.
        throw PayableRefused(QStringLiteral("A duplicata não foi excluída: %1").arg(e.userMessage()));
    }
}

QString TitleTakenText() {
    return QStringLiteral("|         Titulo com esse numero ja Cadastrado....        |");
}

QString TitleValueErrorText(const QString &ofWhat) {
    return QStringLiteral("Valor inválido: informe o valor %1, um número maior que zero.\nNada foi gravado.")
        .arg(ofWhat);
}

QString BadEntryText() {
    return QStringLiteral("|      Erro no Preenchimento...       |");
}

int AddInvoiceTitle(fb::Attachment &att, const InvoiceForTitles &invoice, const InvoiceTitleEntry &e) {
    const QString key = Key(e.titulo);
    if (key.isEmpty())
        throw PayableRefused(QStringLiteral("Informe o número do título."));
    if (key.size() > kInvoiceTitleLength)
        throw PayableRefused(QStringLiteral("O número do título tem mais de %1 caracteres.").arg(kInvoiceTitleLength));
    if (!e.vencimento.isValid())
        throw PayableRefused(BadEntryText());
    if (e.valor <= Money())
        throw PayableRefused(TitleValueErrorText(QStringLiteral("do título")), QStringLiteral("Edit2"));
    bool numeric = false;
    const int nfiscal = invoice.number.trimmed().toInt(&numeric);
    int written = 0;
    try {
        fb::Transaction tra(att);
        att.execute(QStringLiteral("select first 1 empresa from empresa with lock"), {}, &tra);
        const fb::Result found =
            att.execute(QStringLiteral("select first 1 id from pagarq where duplicata = ?"), {key}, &tra);
        if (!found.rows.isEmpty())
            throw PayableRefused(TitleTakenText());
        const fb::Result id = att.execute(
            QStringLiteral("insert into pagarq (id, duplicata, codigo, nome, emissao, vencimento, valor, juros, "
                           "nfiscal) values (gen_id(pagarq, 1), ?, ?, ?, ?, ?, ?, 0, ?) returning id"),
            {key, invoice.supplierCode, invoice.supplierName.left(kTitleNameLength), DateOrNull(invoice.issued),
             e.vencimento, e.valor.toDouble(), numeric ? QVariant(nfiscal) : QVariant(QMetaType(QMetaType::Int))},
            &tra);
        written = fb::FirstRow(id).integer(0);
        tra.commit();
    } catch (const fb::Error &err) {
        if (err.mayHaveWritten())
            throw;  // not a refusal: it may be written, and it says so
        // Rolled back; told as what was not done.
        throw PayableRefused(QStringLiteral("O título não foi gravado: %1").arg(err.userMessage()));
    }
    return written;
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
