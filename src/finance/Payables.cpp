/*
 * Reads, saves and deletes payable titles (PAGARQ rows) and adds the titles of a supplier invoice.
 * Titles are matched by their number trimmed and upper-cased. A save or an invoice title first
 * locks the EMPRESA row, so writers of titles go one at a time, and then reads the title again.
 * SavePayable compares that fresh read with the title as the window read it and refuses through
 * Changed when another workstation wrote it meanwhile; DeletePayable locks the title row itself
 * for the same check. Database failures that surely rolled back become PayableRefused, while those
 * that may have written are rethrown unchanged.
 */
#include "finance/Payables.h"
#include "platform/AnsiText.h"

#include "platform/NumberText.h"
#include "platform/Retry.h"
#include "platform/Rows.h"
#include "reportkit/ReportText.h"

namespace finance {

namespace {

// Trims, then upper-cases: " ab12 " and "AB12" are the same title.
QString Key(const QString &duplicata) {
    return ansi::Upper(duplicata.trimmed());
}

// The column order here is the index order FromRow reads, 0 to 8; the two must change together.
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

// An invalid date is sent as a typed null QDate, not as an invalid date value.
QVariant DateOrNull(const QDate &d) {
    return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate));
}

} // namespace

std::optional<PayableTitle> FindPayable(fb::Attachment &att, const QString &duplicata) {
    const QString key = Key(duplicata);
    if (key.isEmpty())
        return std::nullopt;
    // With first 1 and order by id, the row with the lowest ID is the one found when several share
    // a number.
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

namespace {

// Every column is compared, the number through Key, so any field written elsewhere counts as a
// change.
bool SameTitle(const PayableTitle &a, const PayableTitle &b) {
    return a.id == b.id && Key(a.duplicata) == Key(b.duplicata) && a.codigo == b.codigo && a.nome == b.nome &&
           a.emissao == b.emissao && a.vencimento == b.vencimento && a.baixa == b.baixa && a.valor == b.valor &&
           a.juros == b.juros;
}

// The refusal of a write over a title that is no longer the one read.
// `undone`: "Nada foi gravado." or "Nada foi excluído.".
PayableChanged Changed(const QString &number, const std::optional<PayableTitle> &asRead,
                       const std::optional<PayableTitle> &now, const QString &undone) {
    // The message is chosen in this order: title gone, title present where none was read, title
    // settled meanwhile, any other change. Each refusal carries now, the title as it is stored.
    const QString n = Key(number);
    if (!now)
        return PayableChanged(
            QStringLiteral("A duplicata %1 foi excluída em outra estação depois de lida aqui.\n%2").arg(n, undone),
            now);
    const QString shown = QStringLiteral("ela é mostrada agora como está gravada.\n") + undone;
    if (!asRead)
        return PayableChanged(QStringLiteral("A duplicata %1 já está cadastrada: %2").arg(n, shown), now);
    if (!asRead->baixa.isValid() && now->baixa.isValid())
        return PayableChanged(QStringLiteral("A duplicata %1 foi baixada em %2 em outra estação depois de lida aqui: %3")
                                  .arg(n, DateToStr(now->baixa), shown),
                              now);
    return PayableChanged(
        QStringLiteral("A duplicata %1 foi alterada em outra estação depois de lida aqui: %2").arg(n, shown), now);
}

// Runs one write transaction (`body`), again when it waited for another
// workstation's; a database failure is told as `failed` ("A duplicata não
// foi gravada"), unless the write may have been done.
template <class Body>
auto PayableWrite(const QString &failed, Body &&body) -> decltype(body()) {
    try {
        // RetryOnConflict can run body more than once, so body opens its own transaction and reads
        // everything again on each run.
        return fb::RetryOnConflict(std::forward<Body>(body));
    } catch (const fb::Error &e) {
        // A failure that may have written is not turned into "not saved", since that could be
        // false.
        if (e.mayHaveWritten())
            throw;  // not a refusal: it may be written, and it says so
        // Rolled back; told as what was not done.
        throw PayableRefused(QStringLiteral("%1: %2").arg(failed, e.userMessage()));
    }
}

} // namespace

// Shows the number through Key and the stored settlement date; SavePayable passes the title as
// read.
QString AlreadySettledText(const PayableTitle &t) {
    return QStringLiteral("A duplicata %1 já está baixada em %2: a data da baixa não muda.\nNada foi gravado.")
        .arg(Key(t.duplicata), DateToStr(t.baixa));
}

SavedPayable SavePayable(fb::Attachment &att, const PayableTitle &t, const std::optional<PayableTitle> &asRead) {
    const QString key = Key(t.duplicata);
    if (key.isEmpty())
        throw PayableRefused(QStringLiteral("Informe o número da duplicata."));
    // Checked after Key, so surrounding blanks do not count toward kTitleNumberLength.
    if (key.size() > kTitleNumberLength)
        throw PayableRefused(QStringLiteral("O número da duplicata tem mais de %1 caracteres.").arg(kTitleNumberLength));
    // A title of 0 is no title: a value that was no number arrives as 0.
    if (t.valor <= Money())
        throw PayableRefused(TitleValueErrorText(QStringLiteral("da duplicata")), QStringLiteral("Edit4"));
    if (t.juros < Money())
        throw PayableRefused(QStringLiteral("Juros inválidos: os juros não podem ser negativos.\nNada foi gravado."),
                             QStringLiteral("Edit5"));
    // A settled title keeps its settlement date.
    if (asRead && asRead->baixa.isValid() && t.baixa.isValid() && t.baixa != asRead->baixa)
        throw PayableRefused(AlreadySettledText(*asRead), QStringLiteral("MaskEdit3"));
    return PayableWrite(QStringLiteral("A duplicata não foi gravada"), [&] {
        SavedPayable out;
        fb::Transaction tra(att);
        // Supplier code 0 skips the check, so a title can be saved without a supplier.
        if (t.codigo != 0) {
            const fb::Result s = att.execute(QStringLiteral("select first 1 codigo from fornecedor where codigo = ?"),
                                             {t.codigo}, &tra);
            if (s.rows.isEmpty())
                throw PayableRefused(QStringLiteral("         Fornecedor não Cadastrado            "));
        }
        // One writer of titles at a time: a workstation that saves the same
        // number meanwhile waits here and then finds the title as this one
        // left it.
        att.execute(QStringLiteral("select first 1 empresa from empresa with lock"), {}, &tra);
        const fb::Result found =
            att.execute(QStringLiteral("select first 1 ") + kTitleColumns +
                            QStringLiteral(" from pagarq where duplicata = ? order by id"),
                        {key}, &tra);
        std::optional<PayableTitle> now;
        if (!found.rows.isEmpty())
            now = FromRow(fb::FirstRow(found));
        // When asRead is given, the title must still exist and equal it; when it is not, no title
        // of that number may exist. If two workstations create "A1", the second waits on the lock,
        // then finds the first's row and is refused.
        if (asRead ? !now || !SameTitle(*now, *asRead) : now.has_value())
            throw Changed(key, asRead, now, QStringLiteral("Nada foi gravado."));
        // The name is cut to kTitleNameLength. The same list serves the insert, after the number,
        // and the update, before the ID.
        const QVariantList values = {t.valor.toDouble(),       t.codigo,           t.nome.left(kTitleNameLength),
                                     DateOrNull(t.emissao),    DateOrNull(t.vencimento), DateOrNull(t.baixa),
                                     t.juros.toDouble()};
        if (!now) {
            const fb::Result id = att.execute(
                QStringLiteral("insert into pagarq (id, duplicata, valor, codigo, nome, emissao, vencimento, baixa, "
                               "juros) values (gen_id(pagarq, 1), ?, ?, ?, ?, ?, ?, ?, ?) returning id"),
                QVariantList{key} + values, &tra);
            out.id = fb::FirstRow(id).integer(0);
            out.created = true;
        } else {
            out.id = now->id;
            // coalesce keeps the stored date where none was sent, so an update never clears
            // emissao, vencimento or baixa.
            att.execute(QStringLiteral("update pagarq set valor = ?, codigo = ?, nome = ?, "
                                       "emissao = coalesce(?, emissao), vencimento = coalesce(?, vencimento), "
                                       "baixa = coalesce(?, baixa), juros = ? where id = ?"),
                        values + QVariantList{out.id}, &tra);
        }
        tra.commit();
        return out;
    });
}

void DeletePayable(fb::Attachment &att, const PayableTitle &asRead, bool masterAuthorised) {
    // Authorisation is checked before any database access.
    if (!masterAuthorised)
        throw PayableRefused(QStringLiteral("     Usuario não autorizado      "));
    // ID 0 is a title never saved, so there is nothing to delete.
    if (asRead.id == 0)
        return;
    PayableWrite(QStringLiteral("A duplicata não foi excluída"), [&] {
        fb::Transaction tra(att);
        // Held until the deletion commits: a save at another workstation
        // waits, then finds the title gone.
        const fb::Result found = att.execute(
            QStringLiteral("select ") + kTitleColumns + QStringLiteral(" from pagarq where id = ? with lock"),
            {asRead.id}, &tra);
        if (found.rows.isEmpty())
            return;  // gone already, as asked
        const PayableTitle now = FromRow(fb::FirstRow(found));
        // Any change since the read, a settlement included, refuses the deletion with the title as
        // now stored.
        if (!SameTitle(now, asRead))
            throw Changed(asRead.duplicata, asRead, now, QStringLiteral("Nada foi excluído."));
        att.execute(QStringLiteral("delete from pagarq where id = ?"), {asRead.id}, &tra);
        tra.commit();
    });
}

QString TitleTakenText() {
    return QStringLiteral("|         Titulo com esse numero ja Cadastrado....        |");
}

// Shared by SavePayable ("da duplicata") and AddInvoiceTitle ("do título").
QString TitleValueErrorText(const QString &ofWhat) {
    return QStringLiteral("Valor inválido: informe o valor %1, um número maior que zero.\nNada foi gravado.")
        .arg(ofWhat);
}

QString BadEntryText() {
    return QStringLiteral("|      Erro no Preenchimento...       |");
}

// Validates the entry, then inserts one new title for the invoice in a transaction that runs once,
// without PayableWrite's retry; an existing title of that number is refused.
PayableTitle AddInvoiceTitle(fb::Attachment &att, const InvoiceForTitles &invoice, const InvoiceTitleEntry &e) {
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
    // nfiscal is the invoice number when its trimmed text is a whole number, otherwise a typed
    // null Int: " 123 " gives 123 and "A12" gives null.
    const int nfiscal = invoice.number.trimmed().toInt(&numeric);
    PayableTitle written;
    try {
        fb::Transaction tra(att);
        // The same EMPRESA lock as SavePayable, so this existence check and insert cannot
        // interleave with a save of the same number.
        att.execute(QStringLiteral("select first 1 empresa from empresa with lock"), {}, &tra);
        const fb::Result found =
            att.execute(QStringLiteral("select first 1 id from pagarq where duplicata = ?"), {key}, &tra);
        if (!found.rows.isEmpty())
            throw PayableRefused(TitleTakenText());
        // Interest is written as 0. RETURNING the title columns gives the row as stored, which
        // FromRow turns into the result.
        const fb::Result id = att.execute(
            QStringLiteral("insert into pagarq (id, duplicata, codigo, nome, emissao, vencimento, valor, juros, "
                           "nfiscal) values (gen_id(pagarq, 1), ?, ?, ?, ?, ?, ?, 0, ?) returning ") + kTitleColumns,
            {key, invoice.supplierCode, invoice.supplierName.left(kTitleNameLength), DateOrNull(invoice.issued),
             e.vencimento, e.valor.toDouble(), numeric ? QVariant(nfiscal) : QVariant(QMetaType(QMetaType::Int))},
            &tra);
        written = FromRow(fb::FirstRow(id));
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
    // Dots become commas before parsing, so "25.50" and "25,50" reach TryStrToFloat as the same
    // text.
    s.replace(u'.', u',');
    double v = 0;
    // A text that does not parse gives Money(), which SavePayable and AddInvoiceTitle refuse as
    // not above zero.
    if (!TryStrToFloat(s, &v))
        return Money();
    return Money::fromDouble(v);
}

} // namespace finance
