#pragma once
// The data module: the program's one connection to the database and the
// shared queries every window reaches through RunSql.
#include "platform/DataSet.h"
#include "platform/FbClient.h"

#include <QMap>
#include <QString>
#include <functional>
#include <memory>

class TLogon {
public:
    enum class StartResult { Connected, NotConnected, Aborted };

    TLogon();
    ~TLogon();
    TLogon(const TLogon &) = delete;
    TLogon &operator=(const TLogon &) = delete;

    // The connection choice: SetupRede.ini, the address test, the database
    // name; then connects (creating the database when its file is missing).
    // A server not reached shows TFormErro: "Conectar" retries on the local
    // file, "Abortar" answers Aborted. A server that answered and refused (a
    // password, a database it cannot open or that was not made in time)
    // answers NotConnected with its reason in LastConnectError().
    StartResult DataModuleCreate();
    // The first half of DataModuleCreate: decides the database name (and
    // ServerAddress) without connecting.
    QString ChooseDatabase();

    // Settings of the connection, decided by DataModuleCreate.
    const QString &DatabaseName() const { return databaseName_; }
    bool UsesEmbeddedLibrary() const { return embeddedLibrary_; }
    bool Connected() const { return conn_ && conn_->alive(); }
    // Firebird's message of the last failed connection attempt.
    const QString &LastConnectError() const { return lastError_; }
    // Sets the database name and connects (creating a missing local file).
    bool ConnectTo(const QString &databaseName);
    // Attaches again to the current database after a dropped connection, in
    // place: the connection object (and references to it) stays the same.
    // False, with LastConnectError(), while the database cannot be reached.
    bool Reconnect();
    // A command finding the connection dropped tries to attach again at most
    // this often (milliseconds); 0 tries on every command.
    void SetReconnectInterval(int ms) { reconnectIntervalMs_ = ms; }
    // Seconds every attachment of the data module (the start's, and each
    // one made again after a drop) waits for a server to answer the
    // connection; one that takes it and does not answer within them is told
    // as not reached. It bounds only the wait for the server's first answer,
    // which a working server gives within milliseconds: the attachment
    // itself, the making of a database and every statement after it are
    // waited for as long as they take.
    static constexpr int kConnectTimeoutSeconds = 10;
    void Disconnect();

    // The local database file ("c:\Quorvel\Rizav\QUORGARFIO26.FDB").
    static QString LocalDatabasePath();
    // The DBA password (a setting, never shown or logged).
    static QString DbaPassword();
    // Why the start stops when the database refuses that password.
    static QString WrongPasswordMessage();

    fb::Attachment &Connection();
    // The transaction every statement joins while a Transaction guard is alive.
    fb::Transaction *CurrentTransaction() const { return current_; }

    // Shared datasets, by the names RunSql and the windows use.
    TQuery *Dataset(const QString &datasetName) const;
    // The dataset RunSql reaches under the given name (see RunSql).
    TQuery *DatasetForRunSql(const QString &name) const;

    TQuery *QGeraId, *Atualiza, *Atualiza2, *Atualiza3, *Pesquisa, *Pesquisa2, *PesqBusca, *QGraficos;
    TQuery *Clientes, *Fornecedor, *Produtos, *Tipos, *Empresa, *FormaPaga, *Vendedor, *Quorvel,
        *CHEQUES, *Despesas, *Sangria, *RecArq, *CentroCusto, *ContCaixa, *ContData, *Monitor, *Cozinha,
        *Acompanha, *EstFic, *Entregador, *COMPRAS, *COMPPED, *PagArq, *Conta, *Caixa, *CabMesa, *Mesa,
        *QTabMesa, *KitProd, *KitMaster, *Fatura, *Navegar, *ACOMPMESA, *DELIVERE, *ENTREGA, *DELIPED,
        *DELIITEM, *ACOMPDELI, *ANTECIPADO, *ITEMDELETE;

    // Shows a connection-problem dialog and answers true for "Conectar".
    // Tests replace it; by default it runs TFormErro modally.
    std::function<bool()> askConnectionProblem;
    // Shows an error text in the platform's error box; tests replace it.
    std::function<void(const QString &)> showError;

private:
    friend class Transaction;
    TQuery *Make(const QString &name, const QString &sql);
    bool OpenOrCreate(const QString &name, QString *error);

    bool TryReconnect();

    std::unique_ptr<fb::Attachment> conn_;
    qint64 lastReconnectMs_ = -1;
    int reconnectIntervalMs_ = 1000;
    QString databaseName_;
    bool embeddedLibrary_ = false;
    QString lastError_;
    long lastErrorCode_ = 0;  // Firebird's code of the last failed attempt
    // Its kind: ConnectionLost when the server was not reached at all.
    fb::Error::Kind lastErrorKind_ = fb::Error::Kind::Other;
    fb::Transaction *current_ = nullptr;
    std::vector<std::unique_ptr<TQuery>> owned_;
    QMap<QString, TQuery *> byName_;
};

// The one data module of the run (created by the program block).
TLogon *Logon();
void SetLogon(TLogon *logon);
// The data module's connection for a routine that a window calls: a dropped
// one is made again first (outside a transaction); fb::Error (NotConnected)
// when there is no data module or no database.
fb::Attachment &DataConnection();

// Puts an SQL text into the shared dataset chosen by name and opens it
// ("OPEN") or executes it ("EXEC"); any other mode leaves it closed with the
// new statement. Values are bound as parameters ("?" in the text), never
// spliced. Database errors reach the caller as fb::Error. Outside a
// Transaction guard, a dropped connection is made again first; a statement
// that failed before anything of it reached the database is run once more on
// the new connection. Inside a guard, the error reaches the caller and the
// guard's transaction is lost whole.
void RunSql(const QString &name, const QString &sql, const QString &mode, const QVariantList &params = {});
// The same on the given data module rather than the program's own (a
// workstation's start run beside others, as the tests do).
void RunSql(TLogon &dm, const QString &name, const QString &sql, const QString &mode,
            const QVariantList &params = {});
// Closes the most used shared datasets; never fails.
void CloseSharedQueries();

// A write that must be whole: every RunSql inside the guard's lifetime joins
// one database transaction, committed by commit() and rolled back on any
// error or when the guard is destroyed without commit().
class Transaction {
public:
    explicit Transaction(TLogon *logon = Logon());
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();
    void rollback();

private:
    TLogon *logon_;
    std::unique_ptr<fb::Transaction> tra_;
    bool nested_ = false;
};
