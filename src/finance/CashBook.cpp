#include "finance/CashBook.h"

#include "platform/FbReads.h"
#include "platform/NumberText.h"
#include "platform/Rows.h"

#include <algorithm>
#include <map>

namespace finance {

namespace {

CashOutcome Refused(CashRefusal why, const QString &message) {
    CashOutcome out;
    out.refusal = why;
    out.message = message;
    return out;
}

CashOutcome Failed(const fb::Error &e) {
    return Refused(CashRefusal::Failed, e.userMessage());
}

std::optional<QString> NameRefusal(const QString &nome) {
    if (nome.size() > kCashNameLength)
        return QStringLiteral("O nome tem mais de %1 caracteres.").arg(kCashNameLength);
    return std::nullopt;
}

std::optional<CashOutcome> EntryRefusal(const CashEntry &entry) {
    if (!entry.data.isValid() || entry.historico.size() > kCashHistoryLength)
        return Refused(CashRefusal::BadInput, CashEntryErrorText());
    return std::nullopt;
}

CashEntry EntryOf(const QVector<QVariant> &row) {
    CashEntry e;
    e.id = row.value(0).toInt();
    e.data = row.value(1).toDate();
    e.historico = row.value(2).toString();
    e.debito = fb::MoneyOf(row.value(3));
    e.credito = fb::MoneyOf(row.value(4));
    e.desp = row.value(5).toInt();
    e.conta = row.value(6).toInt();
    return e;
}

const QString kEntryColumns = QStringLiteral("id, data, historico, debito, credito, desp, conta");

} // namespace

QString CashNoAccountLabel() { return QStringLiteral("CONTA : NAO CADASTRADO.."); }
QString CashNoAccountText() { return QStringLiteral("  Conta não Selecionada ou não aberta..   "); }
QString CashEntryErrorText() { return QStringLiteral("|     Erro no Preenchimento....     |"); }
QString CashCodeErrorText() { return QStringLiteral("   Erro,.  verifique o preenchimento    "); }

QString CashAccountItem(const CashAccount &account) {
    return QString::number(account.conta).rightJustified(5, u'0') + QStringLiteral(" - ") + account.nome;
}

QString CashAccountLabel(const std::optional<CashAccount> &account) {
    if (!account)
        return CashNoAccountLabel();
    return QStringLiteral("CONTA : ") + CashAccountItem(*account);
}

std::vector<CashAccount> CashAccounts(fb::Attachment &att) {
    const fb::Result r = fb::Read(att, QStringLiteral("select id, conta, nome from conta order by conta, id"));
    std::vector<CashAccount> out;
    for (const auto &row : r.rows)
        out.push_back({row.value(0).toInt(), row.value(1).toInt(), row.value(2).toString()});
    return out;
}

std::optional<CashAccount> CashAccountByNumber(fb::Attachment &att, int conta) {
    const fb::Result r = fb::Read(
        att, QStringLiteral("select first 1 id, conta, nome from conta where conta = ? order by id"), {conta});
    if (r.rows.isEmpty())
        return std::nullopt;
    const auto &row = r.rows.first();
    return CashAccount{row.value(0).toInt(), row.value(1).toInt(), row.value(2).toString()};
}

std::vector<CashCode> CashCodes(fb::Attachment &att, bool byName) {
    const fb::Result r = fb::Read(att, byName ? QStringLiteral("select id, codigo, nome from despesa order by nome, codigo")
                                              : QStringLiteral("select id, codigo, nome from despesa order by codigo, id"));
    std::vector<CashCode> out;
    for (const auto &row : r.rows)
        out.push_back({row.value(0).toInt(), row.value(1).toInt(), row.value(2).toString()});
    return out;
}

std::vector<CashEntry> CashEntries(fb::Attachment &att, int conta) {
    const fb::Result r = fb::Read(
        att, QStringLiteral("select ") + kEntryColumns + QStringLiteral(" from caixa where conta = ? order by data, id"),
        {conta});
    std::vector<CashEntry> out;
    out.reserve(r.rows.size());
    for (const auto &row : r.rows)
        out.push_back(EntryOf(row));
    return out;
}

fb::Result CashEntryRows(fb::Attachment &att, int conta) {
    return fb::Read(att,
                    QStringLiteral("select id, data, desp, historico, credito, debito from caixa where conta = ? "
                                   "order by data, id"),
                    {conta});
}

fb::Result CashCodeRows(fb::Attachment &att) {
    return fb::Read(att, QStringLiteral("select id, codigo, nome from despesa order by nome, codigo"));
}

fb::Result CashAccountRows(fb::Attachment &att) {
    return fb::Read(att, QStringLiteral("select id, conta, nome from conta order by conta, id"));
}

int ProposedCashAccount(fb::Attachment &att) {
    const fb::Result r = fb::Read(att, QStringLiteral("select coalesce(max(conta), 0) + 1 from conta"));
    return r.rows.isEmpty() ? 1 : r.rows.first().value(0).toInt();
}

CashEntry CashEntryFromFields(const QString &dateText, const QString &historico, const QString &tipo,
                              const QString &codeText, const QString &valorText) {
    CashEntry e;
    QDate d;
    if (TryStrToDate(dateText, &d))
        e.data = d;
    e.historico = historico.toUpper();
    bool ok = false;
    const int code = codeText.trimmed().toInt(&ok);
    e.desp = ok ? code : 0;
    double v = 0;
    Money amount;
    if (TryStrToFloat(valorText, &v)) {
        try {
            amount = Money::fromDouble(v);
        } catch (const MoneyOverflow &) {
            amount = Money();
        }
    }
    if (tipo.trimmed() == QStringLiteral("D"))
        e.debito = amount;
    else
        e.credito = amount;
    return e;
}

CashOutcome InsertCashEntry(fb::Attachment &att, const CashEntry &entry) {
    if (entry.conta <= 0)
        return Refused(CashRefusal::NoAccount, CashNoAccountText());
    if (auto refusal = EntryRefusal(entry))
        return *refusal;
    CashOutcome out;
    try {
        fb::Transaction tra(att);
        const fb::Result id = att.execute(QStringLiteral("select gen_id(caixa, 1) from rdb$database"), {}, &tra);
        out.id = id.rows.first().value(0).toInt();
        att.execute(QStringLiteral("insert into caixa (id, conta, data, historico, debito, credito, desp) "
                                   "values (?, ?, ?, ?, ?, ?, ?)"),
                    {out.id, entry.conta, entry.data, entry.historico, entry.debito.toDouble(),
                     entry.credito.toDouble(), entry.desp},
                    &tra);
        tra.commit();
    } catch (const fb::Error &e) {
        return Failed(e);
    }
    return out;
}

CashOutcome UpdateCashEntry(fb::Attachment &att, const CashEntry &entry) {
    if (auto refusal = EntryRefusal(entry))
        return *refusal;
    CashOutcome out;
    try {
        fb::Transaction tra(att);
        const fb::Result r = att.execute(
            QStringLiteral("update caixa set data = ?, historico = ?, debito = ?, credito = ?, desp = ? where id = ?"),
            {entry.data, entry.historico, entry.debito.toDouble(), entry.credito.toDouble(), entry.desp, entry.id},
            &tra);
        if (r.affected == 0) {
            tra.rollback();
            return Refused(CashRefusal::Failed, QStringLiteral("Lançamento não encontrado: foi excluído em outra estação."));
        }
        tra.commit();
        out.id = entry.id;
    } catch (const fb::Error &e) {
        return Failed(e);
    }
    return out;
}

namespace {
CashOutcome DeleteById(fb::Attachment &att, const QString &sql, int id) {
    CashOutcome out;
    try {
        fb::Transaction tra(att);
        att.execute(sql, {id}, &tra);
        tra.commit();
        out.id = id;
    } catch (const fb::Error &e) {
        return Failed(e);
    }
    return out;
}
} // namespace

CashOutcome DeleteCashEntry(fb::Attachment &att, int id) {
    return DeleteById(att, QStringLiteral("delete from caixa where id = ?"), id);
}

int ProposedCashCode(fb::Attachment &att) {
    // The code after the last one in name order, as the list shows it; when
    // that code is taken already, the one after the highest, so that a new
    // code never renames an existing one.
    try {
        const fb::Result r = fb::Read(
            att, QStringLiteral("select (select first 1 codigo from despesa order by nome desc, codigo desc) + 1, "
                                "(select coalesce(max(codigo), 0) + 1 from despesa), "
                                "(select count(*) from despesa d where d.codigo = "
                                "(select first 1 codigo from despesa order by nome desc, codigo desc) + 1) "
                                "from rdb$database"));
        if (r.rows.isEmpty())
            return 1;
        const QVariantList &row = r.rows.first();
        if (row.value(0).isNull())
            return 1;
        return row.value(2).toInt() == 0 ? row.value(0).toInt() : row.value(1).toInt();
    } catch (const fb::Error &) {
        return 1;
    }
}

CashOutcome SaveCashCode(fb::Attachment &att, const QString &codeText, const QString &nome, bool mustBeNew) {
    bool ok = false;
    const int code = codeText.trimmed().toInt(&ok);
    const QString name = nome.toUpper();
    if (!ok || name.size() > kCashNameLength)
        return Refused(CashRefusal::BadInput, CashCodeErrorText());
    CashOutcome out;
    try {
        fb::Transaction tra(att);
        const fb::Result found = att.execute(
            QStringLiteral("select first 1 id from despesa where codigo = ? order by id with lock"), {code}, &tra);
        if (found.rows.isEmpty()) {
            const fb::Result id = att.execute(QStringLiteral("select gen_id(outros, 1) from rdb$database"), {}, &tra);
            out.id = id.rows.first().value(0).toInt();
            att.execute(QStringLiteral("insert into despesa (id, codigo, nome) values (?, ?, ?)"),
                        {out.id, code, name}, &tra);
        } else if (mustBeNew) {
            tra.rollback();
            return Refused(CashRefusal::BadInput,
                           QStringLiteral("O código %1 já está cadastrado: nada foi gravado.").arg(code));
        } else {
            out.id = found.rows.first().value(0).toInt();
            att.execute(QStringLiteral("update despesa set nome = ? where codigo = ?"), {name, code}, &tra);
        }
        tra.commit();
        out.number = code;
    } catch (const fb::Error &e) {
        return Failed(e);
    }
    return out;
}

CashOutcome DeleteCashCode(fb::Attachment &att, int id) {
    return DeleteById(att, QStringLiteral("delete from despesa where id = ?"), id);
}

CashOutcome CreateCashAccount(fb::Attachment &att, const QString &nome) {
    const QString name = nome.toUpper();
    if (auto refusal = NameRefusal(name))
        return Refused(CashRefusal::BadInput, *refusal);
    CashOutcome out;
    try {
        fb::Transaction tra(att);
        const fb::Result top =
            att.execute(QStringLiteral("select coalesce(max(conta), 0), coalesce(max(id), 0) from conta"), {}, &tra);
        const qint64 used = std::max(top.rows.first().value(0).toLongLong(), top.rows.first().value(1).toLongLong());
        // Each gen_id call answers a value no other call answers; stepping
        // past the numbers in use keeps the new one above all of them.
        qint64 n = att.execute(QStringLiteral("select gen_id(conta, 1) from rdb$database"), {}, &tra)
                       .rows.first().value(0).toLongLong();
        if (n <= used)
            n = att.execute(QStringLiteral("select gen_id(conta, cast(? as bigint)) from rdb$database"), {used + 1 - n}, &tra)
                    .rows.first().value(0).toLongLong();
        if (n > kCashAccountMax) {
            tra.rollback();
            return Refused(CashRefusal::BadInput,
                           QStringLiteral("Não há mais números de conta livres (até %1).").arg(kCashAccountMax));
        }
        att.execute(QStringLiteral("insert into conta (id, conta, nome) values (?, ?, ?)"),
                    {static_cast<int>(n), static_cast<int>(n), name}, &tra);
        tra.commit();
        out.id = static_cast<int>(n);
        out.number = static_cast<int>(n);
    } catch (const fb::Error &e) {
        return Failed(e);
    }
    return out;
}

CashOutcome RenameCashAccount(fb::Attachment &att, int id, const QString &nome) {
    const QString name = nome.toUpper();
    if (auto refusal = NameRefusal(name))
        return Refused(CashRefusal::BadInput, *refusal);
    CashOutcome out;
    try {
        fb::Transaction tra(att);
        att.execute(QStringLiteral("update conta set nome = ? where id = ?"), {name, id}, &tra);
        tra.commit();
        out.id = id;
    } catch (const fb::Error &e) {
        return Failed(e);
    }
    return out;
}

CashOutcome DeleteCashAccount(fb::Attachment &att, int id) {
    return DeleteById(att, QStringLiteral("delete from conta where id = ?"), id);
}

CashStatement BuildCashStatement(fb::Attachment &att, int conta, const QDate &from, const QDate &to) {
    CashStatement st;
    const fb::Result r = fb::Read(
        att, QStringLiteral("select ") + kEntryColumns + QStringLiteral(" from caixa where conta = ? and data <= ? order by data, id"),
        {conta, to});
    for (const auto &row : r.rows) {
        CashEntry e = EntryOf(row);
        if (!e.data.isValid())
            continue;
        if (e.data < from) {
            st.anterior = st.anterior + e.credito - e.debito;
            continue;
        }
        st.lines.push_back({std::move(e), Money()});
    }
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
    fb::SnapshotTransaction tra(att);
    const fb::Result sums = fb::Read(
        att, QStringLiteral("select desp, debito, credito from caixa where data between ? and ? and desp > 0"),
        {from, to}, &tra);
    std::map<int, Money> byCode;
    for (const auto &row : sums.rows) {
        Money &t = byCode[row.value(0).toInt()];
        t = t + fb::MoneyOf(row.value(1)) + fb::MoneyOf(row.value(2));
    }
    const fb::Result codes =
        fb::Read(att, QStringLiteral("select codigo, nome from despesa order by codigo, id"), {}, &tra);
    tra.commit();
    CodeTotals out;
    for (const auto &row : codes.rows) {
        const int code = row.value(0).toInt();
        const auto it = byCode.find(code);
        const Money total = it == byCode.end() ? Money() : it->second;
        if (onlyMoving && total.isZero())
            continue;
        out.rows.push_back({code, row.value(1).toString(), total});
        out.total = out.total + total;
    }
    return out;
}

} // namespace finance
