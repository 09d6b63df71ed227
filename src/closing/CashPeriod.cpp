/*
 * Finds the open cash period and opens, closes or reopens it. Each operation hands Run an attempt
 * that reads CONTCAIXA, changes it with a conditional statement, and answers Again when that
 * statement touched nothing. Run executes each attempt in its own Transaction inside
 * fb::RetryOnConflict, up to kAttempts times, and treats an Again exactly like a database
 * conflict. Exec and Query always go through logon_'s current transaction, so every statement of
 * an attempt shares the round's transaction.
 */
#include "closing/CashPeriod.h"
#include "platform/FbReads.h"

#include "platform/Rows.h"
#include "platform/NumberText.h"
#include "platform/Retry.h"
#include "shell/IndexStatistics.h"

namespace closing {

namespace {

constexpr int kNameLength = 20;  // CONTDATA.OPERADOR, HISTORICO.OPERADOR

// The message CashPeriodRefused carries for AlreadyOpen.
const QString kAlreadyOpen = QStringLiteral("|         Caixa ja aberto...          |");

} // namespace

OpenCash ReadOpenCash(TLogon &logon) {
    fb::Attachment &att = logon.Connection();
    fb::Transaction *tra = logon.CurrentTransaction();
    OpenCash cash;
    // The period and its day in one statement (one round trip to a server).
    const QString sql = QStringLiteral("select first 1 c.caixa, (select first 1 d.data from contdata d "
                                       "where d.caixa = c.caixa) from contcaixa c");
    // This runs inside the transaction under way when there is one, or through fb::Read otherwise.
    const fb::Result state = tra ? att.execute(sql, {}, tra) : fb::Read(att, sql);
    if (state.rows.isEmpty())
        return cash;
    const fb::Row row = fb::FirstRow(state);
    cash.number = row.integer(0);
    // CAIXA 0 means none is open, and then the date and its text stay empty.
    if (cash.number == 0)
        return cash;
    cash.date = row.date(1);
    // dateText is set only for a valid date.
    if (cash.date.isValid())
        cash.dateText = DateToStr(cash.date);
    return cash;
}

OpenCash ReadOpenCash() {
    DataConnection();  // a dropped connection is made again first
    return ReadOpenCash(*Logon());
}

QString HistoryTime(const QDateTime &when) {
    return DateToStr(when.date()) + QLatin1Char(' ') + TimeToStr(when.time());
}

CashPeriod::CashPeriod(TLogon &logon) : logon_(logon) {}

fb::Result CashPeriod::Exec(const QString &sql, const QVariantList &params) {
    return logon_.Connection().execute(sql, params, logon_.CurrentTransaction());
}

fb::Result CashPeriod::Query(const QString &sql, const QVariantList &params) {
    return fb::Read(logon_.Connection(), sql, params, logon_.CurrentTransaction());
}

// Only the first row is read. With no row, hasRow is false and both numbers are 0.
CashPeriod::State CashPeriod::ReadState() {
    const fb::Result r = Query(QStringLiteral("select caixa, numedador from contcaixa"));
    State s;
    s.hasRow = !r.rows.isEmpty();
    if (s.hasRow) {
        const fb::Row row = fb::FirstRow(r);
        s.caixa = row.integer("CAIXA");
        s.numedador = row.integer("NUMEDADOR");
    }
    return s;
}

int CashPeriod::OpenTabCount() {
    return fb::FirstRow(Query(QStringLiteral("select count(*) as n from cabmesa"))).integer("N");
}

void CashPeriod::WriteHistory(const QString &action, const QString &authoriser, const QDateTime &now) {
    // The id comes from the HISTORICO generator, and the authoriser's name is cut to kNameLength.
    Exec(QStringLiteral("insert into HISTORICO (id,hora,operador,acao) values (GEN_ID(HISTORICO,1),?,?,?)"),
         {HistoryTime(now), authoriser.left(kNameLength), action});
}

int CashPeriod::Run(const QString &failed, const std::function<Step(int &number)> &attempt) {
    const QString busy =
        QStringLiteral("Outra estação está alterando o caixa neste momento. Aguarde e tente novamente.");
    try {
        // A conflict with another workstation's write of the same row, or an
        // update that found the row already changed by one: everything of
        // this round is rolled back and the state is read again. A refusal
        // leaves the round the same way, the transaction rolled back.
        return fb::RetryOnConflict(
            [&] {
                int number = 0;
                Transaction tra(&logon_);
                // Again becomes a LockConflict error so that RetryOnConflict starts a fresh round.
                // Its message is `busy`, and the catch below recognises it by that.
                if (attempt(number) == Step::Again)
                    throw fb::Error(busy, fb::Error::Kind::LockConflict);
                tra.commit();
                return number;
            },
            {}, kAttempts);
    } catch (const fb::Error &e) {
        // After the attempts run out on Again, the message says another workstation is busy. Any
        // other error is shown through its userMessage.
        if (e.mayHaveWritten())
            throw;  // not a refusal: it may be written, and it says so
        throw CashPeriodRefused(CashPeriodRefused::Reason::Failed,
                                failed + QStringLiteral("\n\n") + (e.message() == busy ? busy : e.userMessage()));
    }
}

CashPeriod::State CashPeriod::ReadClosedState() {
    State s = ReadState();
    if (!s.hasRow) {
        // No row to wait on: serialise the first opening on GERAID's row.
        Exec(QStringLiteral("select id from geraid with lock"));
        s = ReadState();
    }
    if (s.caixa != 0)
        throw CashPeriodRefused(CashPeriodRefused::Reason::AlreadyOpen, kAlreadyOpen, s.caixa);
    return s;
}

int CashPeriod::Open(const QDate &businessDate, double openingCash, const QString &operatorName,
                     const QString &authoriser, const QDateTime &now) {
    return Run(QStringLiteral("O caixa não foi aberto; nada foi gravado."), [&](int &number) {
        const State s = ReadClosedState();
        if (afterRead)
            afterRead();
        // For example, a NUMEDADOR of 41 makes 42 both the open number and the last number issued.
        number = s.numedador + 1;
        if (!s.hasRow) {
            Exec(QStringLiteral("insert into contcaixa (caixa,NUMEDADOR) values (?,?)"), {number, number});
        } else {
            // The update matches only while no period is open and NUMEDADOR still has the value
            // read. When another workstation got there first, nothing is touched and the round
            // starts again.
            const fb::Result r = Exec(QStringLiteral("update contcaixa set caixa = ?, NUMEDADOR = ? "
                                                     "where coalesce(caixa, 0) = 0 and coalesce(NUMEDADOR, 0) = ?"),
                                      {number, number, s.numedador});
            if (r.affected < 1)
                return Step::Again;
        }
        if (afterIssue)
            afterIssue(number);
        // The CONTDATA id is drawn from the CONTCAIXA generator.
        Exec(QStringLiteral("insert into contData (id,caixa,data,abertura,operador) "
                            "values (GEN_ID(CONTCAIXA,1),?,?,?,?)"),
             {number, businessDate, openingCash, operatorName.left(kNameLength)});
        WriteHistory(QStringLiteral("Abriu Caixa"), authoriser, now);
        return Step::Finished;
    });
}

int CashPeriod::Close(const QString &authoriser, const QDateTime &now) {
    const int closed = Run(QStringLiteral("O caixa não foi fechado; nada foi gravado."), [&](int &number) {
        const State s = ReadState();
        if (s.caixa == 0)
            throw CashPeriodRefused(CashPeriodRefused::Reason::AlreadyClosed,
                                    QStringLiteral("|         Caixa ja Fechado...          |"));
        // The update matches only while the number read is still the open one. When another
        // workstation closed or reopened meanwhile, the round starts again.
        const fb::Result r = Exec(QStringLiteral("update contcaixa set caixa = 0 where caixa = ?"), {s.caixa});
        if (r.affected < 1)
            return Step::Again;
        WriteHistory(QStringLiteral("Fechou Caixa"), authoriser, now);
        number = s.caixa;
        return Step::Finished;
    });
    // The period's rows are in: the indexes' statistics are brought up to
    // date in the background, on a connection of their own.
    stats::StartIndexStatistics(logon_);
    return closed;
}

int CashPeriod::Reopen(int number, const QString &authoriser, const QDateTime &now) {
    return Run(QStringLiteral("O caixa não foi reaberto; nada foi gravado."), [&](int &reopened) {
        const State s = ReadClosedState();
        const fb::Result known =
            Query(QStringLiteral("select count(*) as n from contdata where caixa = ?"), {number});
        // Number 0, and any number without a CONTDATA row, are refused. ReadClosedState has
        // already refused while a period is open.
        if (number == 0 || fb::FirstRow(known).integer("N") == 0)
            throw CashPeriodRefused(CashPeriodRefused::Reason::UnknownNumber,
                                    QStringLiteral("|   Caixa numero ") + QString::number(number) +
                                        QStringLiteral(" não encontrado... nada foi alterado   |"),
                                    number);
        if (!s.hasRow) {
            // The state row went missing while periods exist: the next
            // opening continues after the highest number on record.
            Exec(QStringLiteral("insert into contcaixa (caixa,NUMEDADOR) "
                                "values (?, (select coalesce(max(caixa), 0) from contdata))"),
                 {number});
        } else {
            const fb::Result r =
                Exec(QStringLiteral("update contcaixa set caixa = ? where coalesce(caixa, 0) = 0"), {number});
            if (r.affected < 1)
                return Step::Again;
        }
        WriteHistory(QStringLiteral("Reabriu Caixa"), authoriser, now);
        reopened = number;
        return Step::Finished;
    });
}

} // namespace closing
