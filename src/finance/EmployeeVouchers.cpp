/*
 * Reads and writes the VALES rows of employee vouchers and composes their roll receipt and roll
 * statement. Each read runs in its own read-only transaction, committed before the rows become
 * values. RecordVoucher checks its input before any transaction opens, then checks the employee
 * inside the write transaction. EmployeeStatement reads the balance before a date and the rows
 * from that date in one transaction, so both parts see the same data. Statement::finalBalance adds
 * those rows to that balance, and StatementRollLines prints the result as its last figure.
 */
#include "finance/EmployeeVouchers.h"
#include "platform/AnsiText.h"

#include "platform/AmountInWords.h"
#include "platform/NumberText.h"
#include "platform/Rows.h"
#include "shell/UnitBiblioteca.h"

namespace finance {

namespace {

// Both rules are 38 characters wide, the same width VoucherReceiptLines wraps the amount in words
// to and the width each statement line adds up to.
const QString kRule = QString(38, u'=');
const QString kDashes = QString(38, u'-');

} // namespace

QVector<VoucherEmployee> VoucherEmployees(fb::Attachment &att) {
    fb::Transaction tra(att, true);
    // Ordered by ID, which is the order of registration.
    const fb::Result r = att.execute(QStringLiteral("select CODIGO, NOME from VENDEDOR order by ID"), {}, &tra);
    tra.commit();
    QVector<VoucherEmployee> out;
    for (int i = 0; i < r.rows.size(); ++i)
        out.append({fb::Row(r, i).integer(0), fb::Row(r, i).text(1)});
    return out;
}

Money EmployeeBalance(fb::Attachment &att, int code) {
    fb::Transaction tra(att, true);
    const fb::Result r = att.execute(
        QStringLiteral("select sum(coalesce(DEBITO, 0)) - sum(coalesce(CREDITO, 0)) from VALES where CODIGO = ?"),
        {code}, &tra);
    tra.commit();
    // An aggregate without grouping yields one row; an empty result gives a zero Money.
    return r.rows.isEmpty() ? Money() : fb::FirstRow(r).money(0);
}

int RecordVoucher(fb::Attachment &att, const Voucher &v) {
    // Upper-cased before the length check, so the length checked is that of the text stored. A
    // 41-character history is refused before any transaction opens.
    const QString historico = ansi::Upper(v.historico);
    if (historico.size() > kVoucherHistoryLength)
        throw VoucherRefused(QStringLiteral("O histórico tem mais de 40 caracteres."));
    if (!v.date.isValid())
        throw VoucherRefused(QStringLiteral("Informe a data do movimento."));
    // Zero and negative amounts are both refused here, before the write transaction, so the
    // refusal leaves nothing to roll back.
    if (v.amount.cents() <= 0)
        throw VoucherRefused(
            QStringLiteral("Valor inválido: informe um número maior que zero, como 25,50.\nNada foi gravado."),
            QStringLiteral("Edit3"));
    fb::Transaction tra(att);
    // The employee is checked inside the write transaction; a refusal thrown here leaves it
    // uncommitted.
    const fb::Result who =
        att.execute(QStringLiteral("select first 1 ID from VENDEDOR where CODIGO = ?"), {v.code}, &tra);
    if (who.rows.isEmpty())
        throw VoucherRefused(QStringLiteral("Funcionário não encontrado."));
    const QVariant amount = v.amount.toDouble();
    const bool debit = v.kind == VoucherKind::Debit;
    // Exactly one of DEBITO and CREDITO gets the amount and the other gets a null QVariant. A
    // debit of 25,50 writes DEBITO 25.5 and leaves CREDITO null.
    const fb::Result r = att.execute(
        QStringLiteral("insert into VALES (CODIGO, DATA, HISTORICO, DEBITO, CREDITO) values (?, ?, ?, ?, ?) "
                       "returning ID"),
        {v.code, v.date, historico, debit ? amount : QVariant(), debit ? QVariant() : amount}, &tra);
    tra.commit();
    // The ID comes from RETURNING; it is 0 when no row came back.
    return r.rows.isEmpty() ? 0 : fb::FirstRow(r).integer(0);
}

// Starts at the previous balance and adds debit minus credit for each row. A previous balance of
// 10,00 with rows D 25,00 and C 5,00 gives 30,00.
Money Statement::finalBalance() const {
    Money b = previous;
    for (const StatementRow &r : rows)
        b += r.debito - r.credito;
    return b;
}

Statement EmployeeStatement(fb::Attachment &att, int code, const QDate &from) {
    fb::Transaction tra(att, true);
    // DATA < ? leaves out the starting date, which the second query takes with >=, so each voucher
    // falls in exactly one of the two parts.
    const fb::Result before = att.execute(
        QStringLiteral("select sum(coalesce(DEBITO, 0)) - sum(coalesce(CREDITO, 0)) from VALES "
                       "where CODIGO = ? and DATA < ?"),
        {code, from}, &tra);
    const fb::Result rows = att.execute(
        QStringLiteral("select DATA, HISTORICO, DEBITO, CREDITO from VALES where CODIGO = ? and DATA >= ? "
                       "order by DATA, ID"),
        {code, from}, &tra);
    tra.commit();
    Statement s;
    if (!before.rows.isEmpty())
        s.previous = fb::FirstRow(before).money(0);
    for (int i = 0; i < rows.rows.size(); ++i) {
        const fb::Row row(rows, i);
        // The history is cut to 20 characters here, so the statement line with its date fits the
        // 26-character field.
        s.rows.append({row.date(0), row.text(1).left(20), row.money(2), row.money(3)});
    }
    return s;
}

QStringList VoucherReceiptLines(const VoucherReceipt &r) {
    QStringList t;
    t << QStringLiteral("CONTROLE DE VALES") << kRule << QStringLiteral("Emp: ") + r.company
      << QStringLiteral("Funcionario: ") + r.employee
      << QStringLiteral("Emissão:") + DateToStr(r.printedAt.date()) + u' ' + TimeToStr(r.printedAt.time())
      << kDashes << QStringLiteral(" ") << QStringLiteral("              R E C I B O") << QStringLiteral(" ")
      << QStringLiteral("                  R$- ") + FormatFloat(QStringLiteral("0.00"), r.amount.toDouble())
      << QStringLiteral(" ") << QStringLiteral("Recebi(emos) de ") << r.company << QStringLiteral("a importancia de ");
    // The amount in words is put in parentheses and wrapped at 38 characters, so it may take
    // several lines.
    t << WrapWords(QStringLiteral("(") + AmountInWords(r.amount) + QStringLiteral(")"), 38);
    t << QStringLiteral("Referente a: ") << r.historico << QStringLiteral(" ")
      << QStringLiteral("Data ") + DateToStr(r.date) << QStringLiteral(" ") << QStringLiteral(" ") << kDashes
      << r.employee;
    for (int i = 0; i < 5; ++i)
        t << QStringLiteral(" ");
    t << QStringLiteral(".");
    return t;
}

QStringList StatementRollLines(const QString &company, const QString &employee, const QDate &from,
                               const QDate &today, const Statement &s) {
    QStringList t;
    t << QStringLiteral("FICHA DE CONTA CORRENTE (VALES)") << kRule << QStringLiteral("Emp: ") + company
      << QStringLiteral("Funcionario: ") + employee
      << QStringLiteral("Periodo: ") + DateToStr(from) + QStringLiteral(" a ") + DateToStr(today) << kDashes
      << PadRight(QStringLiteral("            Saldo anterior"), 28) + QStringLiteral("  ") +
             PadLeftNumber(QStringLiteral("0.00"), 8, s.previous.toDouble());
    for (const StatementRow &r : s.rows) {
        // A row counts as a debit when its debit is above zero; otherwise its credit is printed
        // with C.
        const bool debit = r.debito.cents() > 0;
        // The date and history are padded to 26, then a space, the D/C letter and the amount
        // right-aligned in 10: 26+1+1+10 = 38, the rule's width. The opening line likewise gives
        // 28+2+8 = 38.
        t << PadRight(DateToStr(r.date) + u' ' + r.hist, 26) + u' ' + (debit ? u'D' : u'C') +
                 PadLeftNumber(QStringLiteral("0.00"), 10, (debit ? r.debito : r.credito).toDouble());
    }
    t << kDashes;
    const Money balance = s.finalBalance();
    // A negative balance means the employee is owed ("credor"); zero or positive is printed as
    // "devedor". The figure keeps its sign.
    const QString caption = balance.cents() < 0 ? QStringLiteral("        Saldo credor Total")
                                                : QStringLiteral("       Saldo devedor Total");
    t << PadRight(caption, 28) + PadLeftNumber(QStringLiteral("0.00"), 10, balance.toDouble());
    for (int i = 0; i < 6; ++i)
        t << QStringLiteral(" ");
    t << QStringLiteral(".");
    return t;
}

} // namespace finance
