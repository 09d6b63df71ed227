/*
 * Helpers for a customer's current account over RECARQ titles: parsing customer codes, finding a
 * customer, turning titles into dated debit and credit lines with a running balance, posting and
 * deleting entries, and building receipt text. PostAccountEntry runs inside a retried transaction
 * that locks the open cash period. Before writing a credit, it rebuilds the account with
 * ReadAccountRows and BuildAccountLines and compares it with the lines the caller showed. For that
 * comparison to hold, e.shown must come from BuildAccountLines over the same data.
 */
#include "finance/CustomerAccount.h"

#include "platform/NumberText.h"
#include "platform/Retry.h"
#include "platform/Rows.h"
#include "shell/UnitLogon.h"

#include <algorithm>

namespace finance {

const QString kCashClosedText = QStringLiteral("|    O caixa precisa ser aberto...      |");
const QString kAccountChangedText =
    QStringLiteral("A conta deste cliente mudou em outra estação depois de listada aqui: ela é mostrada agora como "
                   "está. Confira o valor e confirme de novo.\nNada foi gravado.");

namespace {

// The separator line on the receipt, 33 '=' characters.
const QString kRule = QString(33, u'=');

// Reads every title of the customer in ID order within the caller's transaction. PostAccountEntry
// relies on that to read under its lock. The invoice cell is passed on as read.
QVector<AccountRow> ReadAccountRows(fb::Attachment &att, fb::Transaction &tra, int code) {
    const fb::Result r = att.execute(
        QStringLiteral("select ID, DUPLICATA, NOME, EMISSAO, VENCIMENTO, BAIXA, VALOR, NFISCAL from RECARQ "
                       "where CODIGO = ? order by ID"),
        {code}, &tra);
    QVector<AccountRow> rows;
    rows.reserve(r.rows.size());
    for (int i = 0; i < r.rows.size(); ++i) {
        const fb::Row row(r, i);
        rows.append({row.integer(0), row.text(1), row.text(2), row.date(3), row.date(4), row.date(5), row.money(6),
                     row.cell(7)});
    }
    return rows;
}

// The same account: the same entries, dates and amounts, in the same order.
bool SameAccount(const QVector<AccountLine> &a, const QVector<AccountLine> &b) {
    // The four-iterator form returns false when the lists differ in length. Balance and text are
    // not compared.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const AccountLine &x, const AccountLine &y) {
        return x.entry == y.entry && x.date == y.date && x.debit == y.debit && x.credit == y.credit;
    });
}

} // namespace

// Trims and parses the text. " 42 " gives 42, while "-3", "abc" or "3000000000" give 0, so 0 means
// no usable code.
int AccountCodeOf(const QString &text) {
    bool ok = false;
    const qlonglong n = text.trimmed().toLongLong(&ok);
    return ok && n > 0 && n <= 2147483647LL ? int(n) : 0;
}

// Returns nullopt when no customer has the code; with duplicate codes only the first row is used.
std::optional<AccountCustomer> FindAccountCustomer(fb::Attachment &att, int code) {
    fb::Transaction tra(att, true);
    const fb::Result r = att.execute(
        QStringLiteral("select first 1 CODIGO, NOME, ENDERECO, CIDADE, ESTADO, FONE from CLIENTES where CODIGO = ?"),
        {code}, &tra);
    tra.commit();
    if (r.rows.isEmpty())
        return std::nullopt;
    const fb::Row row = fb::FirstRow(r);
    return AccountCustomer{row.integer(0), row.text(1), row.text(2), row.text(3), row.text(4), row.text(5)};
}

QVector<AccountLine> BuildAccountLines(const QVector<AccountRow> &rows, const QString &customerName) {
    const QString name = customerName.trimmed();
    QVector<AccountLine> lines;
    for (const AccountRow &row : rows) {
        if (row.emissao.isValid() && row.vencimento.isValid() && row.baixa.isValid())
            continue;  // settled at the sale
        // A credit posted by PostAccountEntry has BAIXA and EMISSAO but no VENCIMENTO, so it is
        // not skipped above and lands here as a credit dated BAIXA.
        const bool credit = row.baixa.isValid();
        if (!credit && !row.emissao.isValid())
            continue;  // no date at all: nothing to place
        AccountLine l;
        l.entry = row.id;
        l.duplicata = row.duplicata.left(14);
        l.date = credit ? row.baixa : row.emissao;
        l.vencimento = row.vencimento;
        l.nfiscal = row.nfiscal;
        l.creditLine = credit;
        (credit ? l.credit : l.debit) = row.valor;
        // When the title's name matches the customer's (both trimmed), a fixed text replaces it;
        // other names are cut to kAccountHistoryWidth.
        if (row.nome.trimmed() == name)
            l.historico = credit ? QStringLiteral(" Pagamento do Titulo ") : QStringLiteral(" Debito na CC / Titulo ");
        else
            l.historico = row.nome.left(kAccountHistoryWidth);
        lines.append(l);
    }
    // Rows were read by ID, so a stable sort keeps one date's lines in the
    // order they were written.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const AccountLine &a, const AccountLine &b) { return a.date < b.date; });
    // The running balance adds debits and subtracts credits in date order. A debit of 100, then a
    // credit of 40 and a debit of 25 give balances 100, 60 and 85.
    Money balance;
    for (AccountLine &l : lines) {
        balance += l.debit - l.credit;
        l.balance = balance;
    }
    return lines;
}

// Rows are read in a transaction that is committed before the lines are built.
QVector<AccountLine> AccountLines(fb::Attachment &att, const AccountCustomer &customer) {
    fb::Transaction tra(att, true);
    const QVector<AccountRow> rows = ReadAccountRows(att, tra, customer.code);
    tra.commit();
    return BuildAccountLines(rows, customer.name);
}

// The last line's running balance is the account balance; an empty account gives zero.
Money AccountBalance(const QVector<AccountLine> &lines) { return lines.isEmpty() ? Money() : lines.last().balance; }

PostedEntry PostAccountEntry(TLogon &logon, const AccountEntry &e) {
    // These checks run before any database access, in this order: date, amount, then sale number.
    if (!e.date.isValid())
        throw AccountRefused(QStringLiteral("Informe a data do lançamento."));
    // Zero and negative amounts are refused.
    if (e.amount <= Money())
        throw AccountRefused(
            QStringLiteral("Valor inválido: informe um número maior que zero, como 25,50.\nNada foi gravado."),
            QStringLiteral("Edit4"));
    const QString sale = e.sale.trimmed();
    int saleNumber = 0;
    // The sale number is needed only to release commission. Text such as "abc" or "0" is refused.
    if (e.releaseCommission) {
        saleNumber = AccountCodeOf(sale);
        if (saleNumber == 0)
            throw AccountRefused(QStringLiteral("Informe em Cupom/Serv o número da venda para liberar a comissão."));
    }
    fb::Attachment &att = logon.Connection();
    // A posting that waited for another workstation's is run again whole: it
    // reads the period and the account as that one left them.
    return fb::RetryOnConflict([&] {
        fb::Transaction tra(att);
        // The open period as it is now; the lock makes a closing, or a
        // posting, at another workstation wait until this entry is written
        // (or this entry see the period closed, or the account changed).
        const fb::Result cash =
            att.execute(QStringLiteral("select first 1 CAIXA from CONTCAIXA with lock"), {}, &tra);
        // A missing row or a CAIXA of 0 both count as a closed cash period.
        const int period = cash.rows.isEmpty() ? 0 : fb::FirstRow(cash).integer(0);
        if (period == 0)
            throw AccountRefused(kCashClosedText);
        const fb::Result who =
            att.execute(QStringLiteral("select first 1 NOME from CLIENTES where CODIGO = ?"), {e.customer}, &tra);
        if (who.rows.isEmpty())
            throw AccountRefused(QStringLiteral("         Cliente não Cadastrado            "));
        // Only a credit posted with a shown list is checked. A debit, or a credit without one, is
        // written without comparing.
        if (e.credit && e.shown &&
            !SameAccount(BuildAccountLines(ReadAccountRows(att, tra, e.customer), fb::FirstRow(who).text(0)),
                         *e.shown))
            throw AccountRefused(kAccountChangedText, QString(), true);
        PostedEntry out;
        out.cashPeriod = period;
        // Commission release moves the sale's SERVICO rows of TIPO 1 to the open period. The count
        // is read first in the same transaction and reported as releasedRows.
        if (e.releaseCommission) {
            const fb::Result n = att.execute(
                QStringLiteral("select count(*) from SERVICO where CONTROLE = ? and TIPO = 1"), {saleNumber}, &tra);
            out.releasedRows = n.rows.isEmpty() ? 0 : fb::FirstRow(n).integer(0);
            att.execute(QStringLiteral("update SERVICO set CAIXA = ? where CONTROLE = ? and TIPO = 1"),
                        {period, saleNumber}, &tra);
        }
        const QString nome = e.historico.left(kEntryHistoryLength);
        const QVariant amount = e.amount.toDouble();
        // A credit sets BAIXA and EMISSAO to the entry date and records the period and amount in
        // CAIXABAIXA and VALOR3. A debit sets only EMISSAO, so BuildAccountLines shows it as a
        // debit dated EMISSAO.
        const fb::Result r =
            e.credit
                ? att.execute(QStringLiteral("insert into RECARQ (ID, CODIGO, NOME, BAIXA, EMISSAO, VALOR, CAIXABAIXA, "
                                             "VALOR3) values (GEN_ID(RECARQ,1), ?, ?, ?, ?, ?, ?, ?) returning ID"),
                              {e.customer, nome, e.date, e.date, amount, period, amount}, &tra)
                : att.execute(QStringLiteral("insert into RECARQ (ID, CODIGO, NOME, EMISSAO, VALOR) "
                                             "values (GEN_ID(RECARQ,1), ?, ?, ?, ?) returning ID"),
                              {e.customer, nome, e.date, amount}, &tra);
        tra.commit();
        // The new ID comes from the insert's returning clause, or 0 if no row came back.
        out.id = r.rows.isEmpty() ? 0 : fb::FirstRow(r).integer(0);
        return out;
    });
}

bool DeleteAccountEntry(fb::Attachment &att, int id) {
    // ID 0 is rejected without touching the database.
    if (id == 0)
        return false;
    fb::Transaction tra(att);
    const fb::Result r = att.execute(QStringLiteral("delete from RECARQ where ID = ? returning ID"), {id}, &tra);
    tra.commit();
    // With no row the statement still answers one row of nulls.
    return !r.rows.isEmpty() && !fb::FirstRow(r).isNull(0);
}

// Lays the receipt out line by line. The company name is cut to 36, and city and state are joined
// and trimmed. Two rule lines frame the title, history, date and amount, and the blank lines leave
// room for the date, place and cashier's signature.
QStringList AccountReceiptLines(const AccountReceipt &r) {
    const AccountCustomer &c = r.customer;
    QStringList t;
    t << QStringLiteral("RECIBO DE PAGAMENTO") << r.companyName.trimmed().left(36) << r.companyAddress.trimmed()
      << (r.companyCity + QStringLiteral("  -  ") + r.companyState).trimmed()
      << QStringLiteral("CNPJ ") + r.companyCnpj << QString() << QStringLiteral("Cliente:") + c.name
      << QStringLiteral("Enderec:") + c.address
      << QStringLiteral("Cidade :") + c.city + QStringLiteral(" - ") + c.state << QStringLiteral("Fone   :") + c.phone
      << DateToStr(r.printedAt.date()) + QStringLiteral("-") + TimeToStr(r.printedAt.time()) + QStringLiteral(" CX:'") +
             QString::number(r.cashPeriod) + QStringLiteral("'")
      << kRule << QStringLiteral("TITULO....: ") + r.sale << QStringLiteral("HISTORICO.: ") + r.historico
      << QStringLiteral("PAGAMENTO.: ") + DateToStr(r.paymentDate)
      << QStringLiteral("VALOR.....: ") + FormatFloat(QStringLiteral("0.00"), r.amount.toDouble()) << kRule
      << QString() << QString() << QStringLiteral("DATA/LOCAL ---------------------------") << QString() << QString()
      << QStringLiteral("ASS CAIXA ------------------------") << QString();
    return t;
}

} // namespace finance
