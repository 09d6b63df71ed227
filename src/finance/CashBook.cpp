/*
 * Keeps a cash book of hand-typed entries per account, the accounts that group them and the codes
 * that classify them, all stored through Firebird queries on a caller's attachment. Window code
 * turns typed fields into a CashEntry with CashEntryFromFields and then calls InsertCashEntry or
 * UpdateCashEntry, and those calls check the entry before anything is written. Each write opens
 * its own transaction and commits it only at the end. The generators caixa, outros and conta
 * supply the new row IDs. BuildCashStatement and BuildCodeTotals only read rows and then sum them
 * in memory with Money, so neither one writes anything.
 */
#include "finance/CashBook.h"
#include "platform/AnsiText.h"

#include "platform/FbReads.h"
#include "platform/NumberText.h"
#include "platform/Retry.h"
#include "platform/Rows.h"
#include "shell/RowCheck.h"

#include <QStringList>

#include <algorithm>
#include <map>

namespace finance {

namespace {

// The length is checked after the caller has upper-cased the name, so the limit applies to the
// text that is actually stored.
void CheckName(const QString &nome) {
    if (nome.size() > kCashNameLength)
        throw CashBookRefused(QStringLiteral("O nome tem mais de %1 caracteres.").arg(kCashNameLength));
}

// An invalid date covers both a date that did not parse and one that was never typed, and both
// give the general fill-in error. The "Edit4" argument points the refusal at the amount field.
void CheckEntry(const CashEntry &entry) {
    if (!entry.data.isValid() || entry.historico.size() > kCashHistoryLength)
        throw CashBookRefused(CashEntryErrorText());
    // One side holds the amount, above zero; a figure that was no number
    // arrives as 0 and is refused here with the rest.
    if (entry.debito < Money() || entry.credito < Money() || (entry.debito.isZero() && entry.credito.isZero()))
        throw CashBookRefused(CashAmountErrorText(), QStringLiteral("Edit4"));
}

// The column indexes follow the order of kEntryColumns, so any change to that string must be
// matched here.
CashEntry EntryOf(const fb::Row &row) {
    CashEntry e;
    e.id = row.integer(0);
    e.data = row.date(1);
    e.historico = row.text(2);
    e.debito = row.money(3);
    e.credito = row.money(4);
    e.desp = row.integer(5);
    e.conta = row.integer(6);
    return e;
}

CashAccount AccountOf(const fb::Row &row) {
    return {row.integer(0), row.integer(1), row.text(2)};
}

const QString kEntryColumns = QStringLiteral("id, data, historico, debito, credito, desp, conta");

} // namespace

QString CashNoAccountLabel() { return QStringLiteral("CONTA : NAO CADASTRADO.."); }
QString CashNoAccountText() { return QStringLiteral("  Conta não Selecionada ou não aberta..   "); }
QString CashEntryErrorText() { return QStringLiteral("|     Erro no Preenchimento....     |"); }
QString CashAmountErrorText() {
    return QStringLiteral("Valor inválido: informe um número maior que zero, como 25,50.\nNada foi gravado.");
}
QString CashCodeErrorText() { return QStringLiteral("   Erro,.  verifique o preenchimento    "); }

// Account 1 gives "00001 - NAME". rightJustified pads the number but does not cut it, so a number
// longer than five digits is shown whole.
QString CashAccountItem(const CashAccount &account) {
    return QString::number(account.conta).rightJustified(5, u'0') + QStringLiteral(" - ") + account.nome;
}

QString CashAccountLabel(const std::optional<CashAccount> &account) {
    if (!account)
        return CashNoAccountLabel();
    return QStringLiteral("CONTA : ") + CashAccountItem(*account);
}

// Accounts that share a number come out in ID order, because ID is the second sort key.
std::vector<CashAccount> CashAccounts(fb::Attachment &att) {
    const fb::Result r = fb::Read(att, QStringLiteral("select id, conta, nome from conta order by conta, id"));
    std::vector<CashAccount> out;
    for (int i = 0; i < r.rows.size(); ++i)
        out.push_back(AccountOf(fb::Row(r, i)));
    return out;
}

// When several rows share the number, the one with the lowest ID is returned.
std::optional<CashAccount> CashAccountByNumber(fb::Attachment &att, int conta) {
    const fb::Result r = fb::Read(
        att, QStringLiteral("select first 1 id, conta, nome from conta where conta = ? order by id"), {conta});
    if (r.rows.isEmpty())
        return std::nullopt;
    return AccountOf(fb::FirstRow(r));
}

// Sorting by name, with code as the tie-breaker, gives the order the codes window lists them in.
// The other order is by code number.
std::vector<CashCode> CashCodes(fb::Attachment &att, bool byName) {
    const fb::Result r = fb::Read(att, byName ? QStringLiteral("select id, codigo, nome from despesa order by nome, codigo")
                                              : QStringLiteral("select id, codigo, nome from despesa order by codigo, id"));
    std::vector<CashCode> out;
    for (int i = 0; i < r.rows.size(); ++i) {
        const fb::Row row(r, i);
        out.push_back({row.integer(0), row.integer(1), row.text(2)});
    }
    return out;
}

std::vector<CashEntry> CashEntries(fb::Attachment &att, int conta) {
    const fb::Result r = fb::Read(
        att, QStringLiteral("select ") + kEntryColumns + QStringLiteral(" from caixa where conta = ? order by data, id"),
        {conta});
    std::vector<CashEntry> out;
    out.reserve(r.rows.size());
    for (int i = 0; i < r.rows.size(); ++i)
        out.push_back(EntryOf(fb::Row(r, i)));
    return out;
}

// On an empty table, max(conta) is null and coalesce turns it into 0, so the proposal is 1. The
// number is only shown to the user, and CreateCashAccount draws its own number.
int ProposedCashAccount(fb::Attachment &att) {
    const fb::Result r = fb::Read(att, QStringLiteral("select coalesce(max(conta), 0) + 1 from conta"));
    return r.rows.isEmpty() ? 1 : fb::FirstRow(r).integer(0);
}

// No check is done here. Bad input is stored as an invalid date or as 0 so that CheckEntry can
// refuse it at save time.
CashEntry CashEntryFromFields(const QString &dateText, const QString &historico, const QString &tipo,
                              const QString &codeText, const QString &valorText) {
    CashEntry e;
    QDate d;
    if (TryStrToDate(dateText, &d))
        e.data = d;
    // The history is upper-cased the same way SaveCashCode and the account writes upper-case
    // names.
    e.historico = ansi::Upper(historico);
    bool ok = false;
    const int code = codeText.trimmed().toInt(&ok);
    e.desp = ok ? code : 0;
    double v = 0;
    const Money amount = TryStrToFloat(valorText, &v) ? Money::fromDouble(v) : Money();
    // Only one side ever receives the amount, and the other side stays at Money's default, which
    // is what the "one side only" rule in CheckEntry expects.
    if (tipo.trimmed() == QStringLiteral("D"))
        e.debito = amount;
    else
        e.credito = amount;
    return e;
}

// The account is checked first, so an entry with no account open is refused with the account
// message even when its other fields are also wrong.
int InsertCashEntry(fb::Attachment &att, const CashEntry &entry) {
    if (entry.conta <= 0)
        throw CashBookRefused(CashNoAccountText());
    CheckEntry(entry);
    fb::Transaction tra(att);
    // The ID is drawn on the same transaction as the insert. If the insert fails, the rollback
    // throws the row away, but the generator value has already been used up.
    const int id =
        fb::FirstRow(att.execute(QStringLiteral("select gen_id(caixa, 1) from rdb$database"), {}, &tra)).integer(0);
    att.execute(QStringLiteral("insert into caixa (id, conta, data, historico, debito, credito, desp) "
                               "values (?, ?, ?, ?, ?, ?, ?)"),
                {id, entry.conta, entry.data, entry.historico, entry.debito.toDouble(), entry.credito.toDouble(),
                 entry.desp},
                &tra);
    tra.commit();
    return id;
}

std::optional<CashEntry> ReadCashEntry(fb::Attachment &att, int id, fb::Transaction *tra) {
    const fb::Result r =
        fb::Read(att, QStringLiteral("select ") + kEntryColumns + QStringLiteral(" from caixa where id = ?"), {id}, tra);
    if (r.rows.isEmpty())
        return std::nullopt;
    return EntryOf(fb::FirstRow(r));
}

// The change list is built only from columns whose typed value differs from the read one, so an
// unchanged field is never rewritten. The account is not one of those columns, so this call never
// moves an entry to another account.
void UpdateCashEntry(fb::Attachment &att, const CashEntry &read, const CashEntry &typed) {
    CheckEntry(typed);
    const auto same = [](const CashEntry &a, const CashEntry &b) {
        return a.data == b.data && a.historico == b.historico && a.debito == b.debito && a.credito == b.credito &&
               a.desp == b.desp;
    };
    QVector<rowcheck::Change> changes;
    rowcheck::ChangeIf(changes, typed.data != read.data, "data", typed.data);
    rowcheck::ChangeIf(changes, typed.historico != read.historico, "historico", typed.historico);
    rowcheck::ChangeIf(changes, typed.debito != read.debito, "debito", typed.debito.toDouble());
    rowcheck::ChangeIf(changes, typed.credito != read.credito, "credito", typed.credito.toDouble());
    rowcheck::ChangeIf(changes, typed.desp != read.desp, "desp", typed.desp);
    // All the database work happens inside the lambda, which opens its own transaction, so
    // RetryOnConflict can run it again from a clean start.
    fb::RetryOnConflict([&] {
        fb::Transaction tra(att);
        // The entry locked, then read as the window read it: another
        // workstation's change since refuses the save.
        const bool there = rowcheck::LockRow(att, tra, QStringLiteral("caixa"), QStringLiteral("id"), read.id);
        const std::optional<CashEntry> now = there ? ReadCashEntry(att, read.id, &tra) : std::nullopt;
        if (!now)
            throw CashBookRefused(QStringLiteral("Lançamento não encontrado: foi excluído em outra estação."));
        // The comparison leaves out id and conta. An entry counts as changed only when its date,
        // history, amounts or code differ from what the window read.
        if (!same(*now, read))
            throw rowcheck::RowChanged(false, rowcheck::ChangedText(QStringLiteral("Este lançamento")));
        rowcheck::WriteColumns(att, tra, QStringLiteral("caixa"), QStringLiteral("id"), read.id, changes);
        tra.commit();
    });
}

namespace {
// Deleting an ID that no longer exists affects no rows, and the call still commits without an
// error.
void DeleteById(fb::Attachment &att, const QString &sql, int id) {
    fb::Transaction tra(att);
    att.execute(sql, {id}, &tra);
    tra.commit();
}
} // namespace

void DeleteCashEntry(fb::Attachment &att, int id) {
    DeleteById(att, QStringLiteral("delete from caixa where id = ?"), id);
}

int ProposedCashCode(fb::Attachment &att) {
    // The code after the last one in name order, as the list shows it; when
    // that code is taken already, the one after the highest, so that a new
    // code never renames an existing one.
    try {
        // The third column counts the rows that already hold the proposed code. For example, if
        // the last code in name order is 7 and code 8 exists, the count is 1, so the proposal
        // becomes the highest code plus 1.
        const fb::Result r = fb::Read(
            att, QStringLiteral("select (select first 1 codigo from despesa order by nome desc, codigo desc) + 1, "
                                "(select coalesce(max(codigo), 0) + 1 from despesa), "
                                "(select count(*) from despesa d where d.codigo = "
                                "(select first 1 codigo from despesa order by nome desc, codigo desc) + 1) "
                                "from rdb$database"));
        if (r.rows.isEmpty())
            return 1;
        const fb::Row row = fb::FirstRow(r);
        // An empty despesa table makes the first subquery null, and null plus 1 is still null, so
        // that case returns 1.
        if (row.isNull(0))
            return 1;
        return row.integer(2) == 0 ? row.integer(0) : row.integer(1);
    } catch (const fb::Error &) {
        // Only a proposal shown in the field: the save checks the code again.
        return 1;
    }
}

// "007" parses as 7, while text such as "7a" or an empty field fails toInt and is refused.
CashCode SaveCashCode(fb::Attachment &att, const QString &codeText, const QString &nome, bool mustBeNew) {
    bool ok = false;
    const int code = codeText.trimmed().toInt(&ok);
    const QString name = ansi::Upper(nome);
    if (!ok || name.size() > kCashNameLength)
        throw CashBookRefused(CashCodeErrorText());
    CashCode saved{0, code, name};
    fb::Transaction tra(att);
    // The lookup locks the row it finds, so a concurrent rename of the same code has to wait for
    // this transaction to finish.
    const fb::Result found = att.execute(
        QStringLiteral("select first 1 id from despesa where codigo = ? order by id with lock"), {code}, &tra);
    if (found.rows.isEmpty()) {
        saved.id =
            fb::FirstRow(att.execute(QStringLiteral("select gen_id(outros, 1) from rdb$database"), {}, &tra)).integer(0);
        att.execute(QStringLiteral("insert into despesa (id, codigo, nome) values (?, ?, ?)"), {saved.id, code, name},
                    &tra);
    } else if (mustBeNew) {
        throw CashBookRefused(QStringLiteral("O código %1 já está cadastrado: nada foi gravado.").arg(code));
    } else {
        saved.id = fb::FirstRow(found).integer(0);
        // The update matches on codigo and not on the ID that was found, so every row with that
        // code gets the new name.
        att.execute(QStringLiteral("update despesa set nome = ? where codigo = ?"), {name, code}, &tra);
    }
    tra.commit();
    return saved;
}

void DeleteCashCode(fb::Attachment &att, int id) {
    DeleteById(att, QStringLiteral("delete from despesa where id = ?"), id);
}

CashAccount CreateCashAccount(fb::Attachment &att, const QString &nome) {
    const QString name = ansi::Upper(nome);
    CheckName(name);
    fb::Transaction tra(att);
    // Both the highest account number and the highest ID are read, because the new row uses one
    // value for both. The value must therefore lie above each of them.
    const fb::Row top = fb::FirstRow(
        att.execute(QStringLiteral("select coalesce(max(conta), 0), coalesce(max(id), 0) from conta"), {}, &tra));
    const qint64 used = std::max(top.cell(0).toLongLong(), top.cell(1).toLongLong());
    // Each gen_id call answers a value no other call answers; stepping
    // past the numbers in use keeps the new one above all of them.
    qint64 n = fb::FirstRow(att.execute(QStringLiteral("select gen_id(conta, 1) from rdb$database"), {}, &tra))
                   .cell(0)
                   .toLongLong();
    // For example, if the highest number in use is 15 and gen_id answers 9, the generator is
    // stepped by 15 + 1 - 9 = 7, which makes it answer 16.
    if (n <= used)
        n = fb::FirstRow(att.execute(QStringLiteral("select gen_id(conta, cast(? as bigint)) from rdb$database"),
                                     {used + 1 - n}, &tra))
                .cell(0)
                .toLongLong();
    // The limit is checked after the number is drawn, so a refused create still advances the
    // generator.
    if (n > kCashAccountMax)
        throw CashBookRefused(QStringLiteral("Não há mais números de conta livres (até %1).").arg(kCashAccountMax));
    att.execute(QStringLiteral("insert into conta (id, conta, nome) values (?, ?, ?)"),
                {static_cast<int>(n), static_cast<int>(n), name}, &tra);
    tra.commit();
    return {static_cast<int>(n), static_cast<int>(n), name};
}

void RenameCashAccount(fb::Attachment &att, int id, const QString &nome) {
    const QString name = ansi::Upper(nome);
    CheckName(name);
    fb::Transaction tra(att);
    att.execute(QStringLiteral("update conta set nome = ? where id = ?"), {name, id}, &tra);
    tra.commit();
}

void DeleteCashAccount(fb::Attachment &att, int id) {
    DeleteById(att, QStringLiteral("delete from conta where id = ?"), id);
}

// Entries dated after `to` are not read at all. Entries dated before `from` are folded into
// `anterior` and do not appear as lines. Entries with no valid date are skipped entirely.
CashStatement BuildCashStatement(fb::Attachment &att, int conta, const QDate &from, const QDate &to) {
    CashStatement st;
    const fb::Result r = fb::Read(
        att, QStringLiteral("select ") + kEntryColumns + QStringLiteral(" from caixa where conta = ? and data <= ? order by data, id"),
        {conta, to});
    for (int i = 0; i < r.rows.size(); ++i) {
        CashEntry e = EntryOf(fb::Row(r, i));
        if (!e.data.isValid())
            continue;
        if (e.data < from) {
            st.anterior = st.anterior + e.credito - e.debito;
            continue;
        }
        st.lines.push_back({std::move(e), Money()});
    }
    // The running balance starts from the amount brought forward. For example, with 100,00 brought
    // forward, a credit of 50,00 gives a balance of 150,00, and a debit of 30,00 after it gives
    // 120,00. The final balance is that last figure.
    Money saldo = st.anterior;
    for (auto &line : st.lines) {
        saldo = saldo + line.entry.credito - line.entry.debito;
        line.saldo = saldo;
        st.totalCredito = st.totalCredito + line.entry.credito;
        st.totalDebito = st.totalDebito + line.entry.debito;
    }
    st.saldoFinal = saldo;
    return st;
}

CodeTotals BuildCodeTotals(fb::Attachment &att, const QDate &from, const QDate &to, bool onlyMoving) {
    // Both reads use one snapshot, so the sums and the code names come from the same state of the
    // database.
    fb::SnapshotTransaction tra(att);
    const fb::Result sums = fb::Read(
        att, QStringLiteral("select desp, debito, credito from caixa where data between ? and ? and desp > 0"),
        {from, to}, &tra);
    std::map<int, Money> byCode;
    for (int i = 0; i < sums.rows.size(); ++i) {
        const fb::Row row(sums, i);
        Money &t = byCode[row.integer(0)];
        // Debit and credit are added together, because each entry holds its amount on only one
        // side.
        t = t + row.money(1) + row.money(2);
    }
    const fb::Result codes =
        fb::Read(att, QStringLiteral("select codigo, nome from despesa order by codigo, id"), {}, &tra);
    tra.commit();
    CodeTotals out;
    // Only codes that have a row in despesa are listed, so sums under a code with no such row are
    // counted nowhere. The grand total adds up only the rows that are shown.
    for (int i = 0; i < codes.rows.size(); ++i) {
        const fb::Row row(codes, i);
        const int code = row.integer(0);
        const auto it = byCode.find(code);
        const Money total = it == byCode.end() ? Money() : it->second;
        if (onlyMoving && total.isZero())
            continue;
        out.rows.push_back({code, row.text(1), total});
        out.total = out.total + total;
    }
    return out;
}

} // namespace finance
