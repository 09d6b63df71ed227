#include "closing/CashPeriod.h"
#include "platform/FbReads.h"

#include "platform/DataSet.h"
#include "platform/NumberText.h"

#include <QElapsedTimer>

namespace closing {

namespace {

constexpr int kNameLength = 20;  // CONTDATA.OPERADOR, HISTORICO.OPERADOR

int Int(const fb::Result &r, int row, const char *column) {
    const int c = r.columnIndex(QLatin1String(column));
    if (c < 0 || row >= r.rows.size())
        return 0;
    return int(TField(QString(), r.rows[row][c]).AsInteger());
}

} // namespace

OpenCash ReadOpenCash(TLogon &logon) {
    fb::Attachment &att = logon.Connection();
    fb::Transaction *tra = logon.CurrentTransaction();
    OpenCash cash;
    // The period and its day in one statement (one round trip to a server).
    const QString sql = QStringLiteral("select first 1 c.caixa, (select first 1 d.data from contdata d "
                                       "where d.caixa = c.caixa) from contcaixa c");
    const fb::Result state = tra ? att.execute(sql, {}, tra) : fb::Read(att, sql);
    if (state.rows.isEmpty() || state.rows[0][0].isNull())
        return cash;
    cash.number = int(TField(QString(), state.rows[0][0]).AsInteger());
    if (cash.number == 0)
        return cash;
    if (!state.rows[0][1].isNull()) {
        cash.date = state.rows[0][1].toDate();
        cash.dateText = DateToStr(cash.date);
    }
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

CashPeriod::State CashPeriod::ReadState() {
    const fb::Result r = Query(QStringLiteral("select caixa, numedador from contcaixa"));
    State s;
    s.hasRow = !r.rows.isEmpty();
    s.caixa = Int(r, 0, "CAIXA");
    s.numedador = Int(r, 0, "NUMEDADOR");
    return s;
}

int CashPeriod::OpenTabCount() {
    return Int(Query(QStringLiteral("select count(*) as n from cabmesa")), 0, "N");
}

void CashPeriod::WriteHistory(const QString &action, const QString &authoriser, const QDateTime &now) {
    Exec(QStringLiteral("insert into HISTORICO (id,hora,operador,acao) values (GEN_ID(HISTORICO,1),?,?,?)"),
         {HistoryTime(now), authoriser.left(kNameLength), action});
}

CashPeriod::Outcome CashPeriod::Run(const std::function<Step(Outcome &)> &attempt) {
    for (int round = 1; round <= kAttempts; ++round) {
        Outcome out;
        QElapsedTimer waited;
        waited.start();
        try {
            Transaction tra(&logon_);
            if (attempt(out) == Step::Again)
                continue;  // another workstation changed the row: read it again
            if (out.done())
                tra.commit();
            return out;
        } catch (const fb::Error &e) {
            // A conflict with another workstation's write of the same row:
            // everything of this round is rolled back; start over. Firebird
            // reports a row still locked when the lock timeout ends in the
            // same words, so a round that waited the whole timeout is
            // reported at once rather than waited on again.
            const qint64 timeoutMs = qint64(logon_.Connection().lockTimeout()) * 1000;
            if (e.kind() == fb::Error::Kind::LockConflict && round < kAttempts && waited.elapsed() < timeoutMs)
                continue;
            out.status = Status::Failed;
            out.error = e.userMessage();
            return out;
        }
    }
    Outcome out;
    out.error = QStringLiteral("Outra estação está alterando o caixa neste momento. Aguarde e tente novamente.");
    return out;
}

bool CashPeriod::ReadClosedState(State &s, Outcome &out) {
    s = ReadState();
    if (!s.hasRow) {
        // No row to wait on: serialise the first opening on GERAID's row.
        Exec(QStringLiteral("select id from geraid with lock"));
        s = ReadState();
    }
    if (s.caixa == 0)
        return true;
    out.status = Status::AlreadyOpen;
    out.number = s.caixa;
    return false;
}

CashPeriod::Outcome CashPeriod::Open(const QDate &businessDate, double openingCash, const QString &operatorName,
                                     const QString &authoriser, const QDateTime &now) {
    return Run([&](Outcome &out) {
        State s;
        if (!ReadClosedState(s, out))
            return Step::Finished;
        if (afterRead)
            afterRead();
        const int number = s.numedador + 1;
        if (!s.hasRow) {
            Exec(QStringLiteral("insert into contcaixa (caixa,NUMEDADOR) values (?,?)"), {number, number});
        } else {
            const fb::Result r = Exec(QStringLiteral("update contcaixa set caixa = ?, NUMEDADOR = ? "
                                                     "where coalesce(caixa, 0) = 0 and coalesce(NUMEDADOR, 0) = ?"),
                                      {number, number, s.numedador});
            if (r.affected < 1)
                return Step::Again;
        }
        if (afterIssue)
            afterIssue(number);
        Exec(QStringLiteral("insert into contData (id,caixa,data,abertura,operador) "
                            "values (GEN_ID(CONTCAIXA,1),?,?,?,?)"),
             {number, businessDate, openingCash, operatorName.left(kNameLength)});
        WriteHistory(QStringLiteral("Abriu Caixa"), authoriser, now);
        out.status = Status::Done;
        out.number = number;
        return Step::Finished;
    });
}

CashPeriod::Outcome CashPeriod::Close(const QString &authoriser, const QDateTime &now) {
    return Run([&](Outcome &out) {
        const State s = ReadState();
        if (s.caixa == 0) {
            out.status = Status::AlreadyClosed;
            return Step::Finished;
        }
        const fb::Result r = Exec(QStringLiteral("update contcaixa set caixa = 0 where caixa = ?"), {s.caixa});
        if (r.affected < 1)
            return Step::Again;
        WriteHistory(QStringLiteral("Fechou Caixa"), authoriser, now);
        out.status = Status::Done;
        out.number = s.caixa;
        return Step::Finished;
    });
}

CashPeriod::Outcome CashPeriod::Reopen(int number, const QString &authoriser, const QDateTime &now) {
    return Run([&](Outcome &out) {
        out.number = number;
        State s;
        if (!ReadClosedState(s, out))
            return Step::Finished;
        const fb::Result known =
            Query(QStringLiteral("select count(*) as n from contdata where caixa = ?"), {number});
        if (number == 0 || Int(known, 0, "N") == 0) {
            out.status = Status::UnknownNumber;
            return Step::Finished;
        }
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
        out.status = Status::Done;
        return Step::Finished;
    });
}

} // namespace closing
