#include "shell/Messages.h"
#include "shell/UnitLogon.h"

#include "platform/DataPaths.h"
#include "platform/LineFile.h"
#include "shell/Globals.h"
#include "shell/IndexStatistics.h"
#include "shell/NewDatabase.h"
#include "shell/SettingsFiles.h"
#include "shell/UnitErro.h"
#include "shell/UpgradeNotice.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

namespace {
TLogon *g_logon = nullptr;

const char *const kDatabaseFile = "c:\\Quorvel\\Rizav\\QUORGARFIO26.FDB";
const char *const kDefaultDbaPassword = "quillfern";
constexpr long kLoginRefused = 335544472;  // Firebird's isc_login: user name and password not accepted

// RunSql names and their datasets; a name not listed selects Atualiza.
const char *const kRunSqlNames[][2] = {
    {"ATUALIZA2", "Atualiza2"},   {"ATUALIZA3", "Atualiza3"},   {"PESQUISA", "Pesquisa"},
    {"EMPRESA", "Empresa"},       {"PRODUTOS", "Produtos"},     {"TIPOS", "Tipos"},
    {"CLIENTES", "Clientes"},     {"ESTFIC", "EstFic"},         {"RECARQ", "RecArq"},
    {"VENDEDOR", "Vendedor"},     {"FORNECEDOR", "Fornecedor"}, {"CONTCAIXA", "ContCaixa"},
    {"CONTDATA", "ContData"},     {"ENTREGADOR", "Entregador"}, {"ENTREGA", "ENTREGA"},
    {"DELIVERE", "DELIVERE"},     {"COMPRAS", "COMPRAS"},       {"COMPPED", "COMPPED"},
    {"PAGARQ", "PagArq"},         {"CONTA", "Conta"},           {"CAIXA", "Caixa"},
    {"CABMESA", "CabMesa"},       {"MESA", "Mesa"},             {"KITPROD", "KitProd"},
    {"KITMASTER", "KitMaster"},   {"FATURA", "Fatura"},         {"DESPESAS", "Despesas"},
    {"NAVEGAR", "Navegar"},       {"ACOMPMESA", "ACOMPMESA"},   {"DELIPED", "DELIPED"},
    {"DELIITEM", "DELIITEM"},     {"ANTECIPADO", "ANTECIPADO"}, {"FORMAPAGA", "FormaPaga"},
};

double Num(const TQuery &q, const char *field) { return q.FieldByName(QString::fromLatin1(field)).AsFloat(); }
} // namespace

TLogon *Logon() { return g_logon; }
void SetLogon(TLogon *logon) { g_logon = logon; }

QString TLogon::LocalDatabasePath() { return paths::MapPath(QString::fromLatin1(kDatabaseFile)); }

QString TLogon::DbaPassword() {
    // banco.INI line 0 holds the database administrator's password of this
    // installation; the file is optional.
    return settings::LineOr(bancoini::Path(), bancoini::DbaPassword,
                            QString::fromLatin1(kDefaultDbaPassword));
}

QString TLogon::WrongPasswordMessage() {
    return QStringLiteral("Senha do banco de dados recusada (banco.INI).\n"
                          "O servidor foi encontrado, mas não aceitou a senha do administrador do banco de "
                          "dados. Corrija a primeira linha do arquivo %1.")
        .arg(QDir::toNativeSeparators(paths::RizavFile(QStringLiteral("banco.INI"))));
}

TQuery *TLogon::Make(const QString &name, const QString &sql) {
    owned_.push_back(std::make_unique<TQuery>(name));
    TQuery *q = owned_.back().get();
    q->SetSql(sql);
    byName_.insert(name.toUpper(), q);
    return q;
}

TLogon::TLogon() {
    QGeraId = Make("QGeraId", "select\n  *\nfrom\n GeraId");
    Atualiza = Make("Atualiza", {});
    Atualiza2 = Make("Atualiza2", {});
    Atualiza3 = Make("Atualiza3", {});
    Pesquisa = Make("Pesquisa", {});
    Pesquisa2 = Make("Pesquisa2", {});
    PesqBusca = Make("PesqBusca", {});
    QGraficos = Make("QGraficos", {});
    Clientes = Make("Clientes", "Select * from Clientes");
    Fornecedor = Make("Fornecedor", "select * from fornecedor");
    Produtos = Make("Produtos", "select * from produtos");
    Tipos = Make("Tipos", "select * from tipos");
    Empresa = Make("Empresa", "Select * from empresa");
    FormaPaga = Make("FormaPaga", "select * from FormaPaga");
    Vendedor = Make("Vendedor", "select * from vendedor");
    Quorvel = Make("Quorvel", "select * from Quorvel");
    CHEQUES = Make("CHEQUES", "select * from cheques");
    Despesas = Make("Despesas", "select * from desploja");
    Sangria = Make("Sangria", "select * from sangria");
    RecArq = Make("RecArq", "select * from RecArq");
    CentroCusto = Make("CentroCusto", "select * from CentroCusto");
    ContCaixa = Make("ContCaixa", "select * from contcaixa");
    ContData = Make("ContData", "select * from contdata");
    Monitor = Make("Monitor", "select * from cozinha2");
    Cozinha = Make("Cozinha", "\nselect * from cozinha2 order by hora desc");
    Acompanha = Make("Acompanha", "select * from ACOMPANHA");
    EstFic = Make("EstFic", "select * from estfic");
    Entregador = Make("Entregador", "select * from DELICAD");
    COMPRAS = Make("COMPRAS", "select * from COMPRAS");
    COMPPED = Make("COMPPED", "select * from COMPPED");
    PagArq = Make("PagArq", "select * from PagArq");
    Conta = Make("Conta", "select * from conta");
    Caixa = Make("Caixa", "select * from caixa");
    CabMesa = Make("CabMesa", "select * from CabMesa");
    Mesa = Make("Mesa", "select * from Mesa order by Mesa");
    QTabMesa = Make("QTabMesa",
                    "SELECT MESA,CODIGO,NOMEP,sum(QUANT) as QTDE,VALOR,COMPL,vend FROM MESA WHERE MESA = 'X' "
                    "GROUP BY MESA,CODIGO,NOMEP,VALOR,COMPL,vend ORDER BY NOMEP");
    KitProd = Make("KitProd", "select * from kitprod");
    KitMaster = Make("KitMaster", "select * from kitMaster");
    Fatura = Make("Fatura", "select * from Fatura");
    Navegar = Make("Navegar", "select codigo,nome,valor from produtos");
    ACOMPMESA = Make("ACOMPMESA", "select * from ACOMPMESA");
    DELIVERE = Make("DELIVERE",
                    "select DELI.*,entr.bairro, entr.taxa,mboy.nome from DELIVERE deli left join entrega entr on "
                    "deli.entrega = entr.id left join delicad mboy on  deli.motoboy = mboy.id ");
    ENTREGA = Make("ENTREGA", "select * from ENTREGA");
    DELIPED = Make("DELIPED", "select * from DELIPED");
    DELIITEM = Make("DELIITEM",
                    "select ditem.*,prod.nome as NOMEPROD from DELIITEM ditem left join produtos prod on "
                    "ditem.codigo = prod.codigo");
    ACOMPDELI = Make("ACOMPDELI", "select * from ACOMPDELI");
    ANTECIPADO = Make("ANTECIPADO", "select * from ANTECIPADO");
    ITEMDELETE = Make("ITEMDELETE", "select * from ITEMDELETE");

    // Computed fields.
    CabMesa->AddCalculated("Estado", [](TQuery &q, QVector<QVariant> &row) {
        q.SetCell(row, "Estado", Num(q, "STATUS") != 0 ? QStringLiteral("F") : QStringLiteral("A"));
    });
    CabMesa->AddCalculated("EDelivery", [](TQuery &q, QVector<QVariant> &row) {
        const bool delivery = q.HasField("DELIVERY") && Num(q, "DELIVERY") != 0;
        q.SetCell(row, "EDelivery", delivery ? QStringLiteral("Delivery") : QString());
    });
    CabMesa->AddLookup({"Nome", "VENDEDOR", "select CODIGO, NOME from VENDEDOR where CODIGO in"});
    CabMesa->AddLookup({"NomeCliente", "CLIENTE", "select CODIGO, NOME from CLIENTES where CODIGO in"});
    Mesa->AddCalculated("Tot", [](TQuery &q, QVector<QVariant> &row) {
        q.SetCell(row, "Tot", Num(q, "QUANT") * Num(q, "VALOR"));
    });
    Mesa->AddCalculated("TP", [](TQuery &q, QVector<QVariant> &row) {
        const QString k = q.FieldByName("COZINHA").AsString();
        q.SetCell(row, "TP", (k == "1" || k == "2") ? QStringLiteral("CZ") : QString());
    });
    QTabMesa->AddCalculated("TOTAL", [](TQuery &q, QVector<QVariant> &row) {
        q.SetCell(row, "TOTAL", Num(q, "VALOR") * Num(q, "QTDE"));
    });
    COMPPED->AddCalculated("Total", [](TQuery &q, QVector<QVariant> &row) {
        double t = 0;
        try {
            t = Num(q, "QUANT") * Num(q, "CUSTO");
        } catch (const fb::Error &) {
            // A row without those columns (a narrower select) shows no total.
            t = 0;
        }
        q.SetCell(row, "Total", t);
    });
    COMPPED->AddLookup({"nome", "CODIGO", "select CODIGO, NOME from PRODUTOS where CODIGO in"});
    Produtos->AddLookup({"NomeForne", "FORNECEDOR", "select CODIGO, NOME from FORNECEDOR where CODIGO in"});
    DELIITEM->AddCalculated("TOTAL", [](TQuery &q, QVector<QVariant> &row) {
        q.SetCell(row, "TOTAL", Num(q, "QUANT") * Num(q, "VALOR"));
    });

    askConnectionProblem = []() {
        TFormErro dlg;
        return dlg.exec() == QDialog::Accepted;
    };
    showError = [](const QString &text) { msg::Box(msg::Icon::Critical, QStringLiteral("Erro"), text); };
}

TLogon::~TLogon() {
    // A run of the index statistics on this database ends before it may go away.
    stats::StopIndexStatistics(this);
    current_ = nullptr;
    conn_.reset();
    if (g_logon == this)
        g_logon = nullptr;
}

TQuery *TLogon::Dataset(const QString &datasetName) const { return byName_.value(datasetName.toUpper()); }

TQuery *TLogon::DatasetForRunSql(const QString &name) const {
    const QString upper = name.toUpper();
    TQuery *chosen = Atualiza;
    for (const auto &entry : kRunSqlNames)
        if (upper == QLatin1String(entry[0]))
            chosen = Dataset(QString::fromLatin1(entry[1]));
    return chosen;
}

fb::Attachment &DataConnection() {
    TLogon *dm = Logon();
    if (!dm)
        throw fb::Error(QStringLiteral("Banco de dados não conectado."), fb::Error::Kind::NotConnected);
    return dm->Connection();
}

fb::Attachment &TLogon::Connection() {
    if (!conn_)
        throw fb::Error(lastError_.isEmpty() ? QStringLiteral("Banco de dados não conectado.") : lastError_,
                        fb::Error::Kind::NotConnected);
    if (!conn_->alive()) {
        // A dropped connection is made again by the next command outside a
        // transaction; inside one, the transaction went with the connection.
        if (!current_)
            TryReconnect();
        if (!conn_->alive())
            throw fb::Error(lastError_.isEmpty() ? QStringLiteral("A conexão com o banco de dados foi perdida.")
                                                 : lastError_,
                            fb::Error::Kind::ConnectionLost);
    }
    return *conn_;
}

bool TLogon::TryReconnect() {
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    const qint64 now = clock.elapsed();
    if (lastReconnectMs_ >= 0 && reconnectIntervalMs_ > 0 && now - lastReconnectMs_ < reconnectIntervalMs_)
        return false;  // tried a moment ago: the message of that attempt stands
    lastReconnectMs_ = now;
    if (Reconnect()) {
        lastReconnectMs_ = -1;
        return true;
    }
    return false;
}

bool TLogon::OpenOrCreate(const QString &name, QString *error) {
    fb::ConnectParams p;
    p.database = name;
    p.password = DbaPassword();
    p.connectTimeout = kConnectTimeoutSeconds;
    const bool local = name == LocalDatabasePath();
    try {
        if (ThroughServer(name)) {
            // Through a server, whose files may be on another computer: it
            // is asked for the database, and makes it on the first start.
            // The data folder is there on a server of this computer too.
            if (name.endsWith(LocalDatabasePath()))
                QDir().mkpath(QFileInfo(LocalDatabasePath()).absolutePath());
            conn_ = OpenServerDatabase(p);
        } else if (local && !QFileInfo::exists(name)) {
            QDir().mkpath(QFileInfo(name).absolutePath());
            conn_ = CreateNewDatabase(p);
        } else {
            // A database this computer's engine opens itself (the server's
            // own computer among them) is finished first when a start
            // through the server was cut short while making it.
            try {
                conn_ = OpenDatabaseFile(p);
            } catch (const fb::Error &e) {
                if (e.kind() != fb::Error::Kind::FileMissing || local)
                    throw;
                conn_ = CreateNewDatabase(p);
            }
        }
        return true;
    } catch (const fb::Error &e) {
        conn_.reset();
        // Told in the user's words by the opening, but for a missing file,
        // which it leaves to its caller.
        *error = e.kind() == fb::Error::Kind::FileMissing ? e.userMessage() : e.message();
        lastErrorCode_ = e.gdsCode();
        lastErrorKind_ = e.kind();
        return false;
    }
}

bool TLogon::ConnectTo(const QString &databaseName) {
    conn_.reset();
    databaseName_ = databaseName;
    lastError_.clear();
    lastErrorCode_ = 0;
    lastErrorKind_ = fb::Error::Kind::Other;
    return OpenOrCreate(databaseName_, &lastError_);
}

bool TLogon::Reconnect() {
    if (!conn_)
        return ConnectTo(databaseName_);
    if (current_) {
        lastError_ = QStringLiteral("Uma transação da conexão perdida ainda está aberta.");
        return false;
    }
    try {
        conn_->reconnect(kConnectTimeoutSeconds);
        lastError_.clear();
        return true;
    } catch (const fb::Error &e) {
        // In the user's words: the engine's text (a server refusing the
        // connection as it comes back, one not answering) is English.
        lastError_ = e.userMessage();
        return false;
    }
}

void TLogon::Disconnect() { conn_.reset(); }

QString TLogon::ChooseDatabase() {
    QString candidate;
    bool hasCandidate = false;
    const QString setupRede = setupredeini::Path();
    if (QFileInfo(setupRede).isFile()) {
        // Set up for a server: its address is line 0, else this computer.
        hasCandidate = true;
        candidate = QStringLiteral("127.0.0.1");
        const QStringList lines = settings::ReadLines(setupRede);
        // Trimmed: a blank saved after the address would end up in the
        // database name and break the connection.
        const QString address = lines.value(setupredeini::ServerAddress).trimmed();
        if (!address.isEmpty())
            candidate = address;
        embeddedLibrary_ = false;
    } else {
        embeddedLibrary_ = true;
    }
    if (hasCandidate) {
        const QString t = candidate.trimmed();
        if (t.size() < 8 || t.at(0) < QLatin1Char('0') || t.at(0) > QLatin1Char('9'))
            candidate.clear();
    }
    ServerAddress = candidate;
    ConnectedHost = candidate;
    const QString local = LocalDatabasePath();
    databaseName_ = candidate.trimmed().isEmpty() ? local : candidate + QLatin1Char(':') + local;
    return databaseName_;
}

TLogon::StartResult TLogon::DataModuleCreate() {
    RemoveUnfinishedDatabase(LocalDatabasePath());  // left by a first start that was cut short
    const QString name = ChooseDatabase();
    if (ConnectTo(name))
        return StartResult::Connected;
    if (lastErrorCode_ == kLoginRefused) {
        // The server answered: the network is fine, the password is not.
        lastError_ = WrongPasswordMessage();
        return StartResult::NotConnected;
    }
    if (!ServerAddress.trimmed().isEmpty()) {
        // The server answered and refused (a database it cannot open, one
        // not made in time): its reason is told as it is. This computer's
        // own database is offered only when the server was not reached.
        if (lastErrorKind_ != fb::Error::Kind::ConnectionLost)
            return StartResult::NotConnected;
        StartNotice::Close();
        if (!askConnectionProblem())
            return StartResult::Aborted;
        const QString local = LocalDatabasePath();
        if (ConnectTo(local))
            return StartResult::Connected;
        StartNotice::Close();
        showError(QStringLiteral("Não foi possível abrir o banco de dados %1.\n\n%2")
                      .arg(QDir::toNativeSeparators(local), lastError_));
    }
    return StartResult::NotConnected;
}

void RunSql(const QString &name, const QString &sql, const QString &mode, const QVariantList &params) {
    TLogon *dm = Logon();
    if (!dm)
        throw fb::Error(QStringLiteral("Banco de dados não conectado."), fb::Error::Kind::NotConnected);
    RunSql(*dm, name, sql, mode, params);
}

void RunSql(TLogon &logon, const QString &name, const QString &sql, const QString &mode, const QVariantList &params) {
    TLogon *dm = &logon;
    TQuery *q = dm->DatasetForRunSql(name);
    q->Close();
    q->SetSql(sql, params);
    const QString m = mode.toUpper();
    const bool open = m == QLatin1String("OPEN");
    if (!open && m != QLatin1String("EXEC"))
        return;
    auto run = [&] {
        if (open)
            q->Open(dm->Connection(), dm->CurrentTransaction());
        else
            q->ExecSql(dm->Connection(), dm->CurrentTransaction());
    };
    try {
        run();
    } catch (const fb::Error &e) {
        // The connection broke while idle (a server restarted between two
        // commands): nothing of this statement reached the database, so it
        // runs once more on a new connection.
        if (e.kind() != fb::Error::Kind::ConnectionLost || !e.nothingDone() || dm->CurrentTransaction())
            throw;
        run();
    }
}

void CloseSharedQueries() {
    TLogon *dm = Logon();
    if (!dm)
        return;
    for (TQuery *q : {dm->QGraficos, dm->Pesquisa, dm->Atualiza, dm->Atualiza3, dm->Atualiza2, dm->Produtos,
                      dm->Clientes, dm->Fornecedor, dm->EstFic, dm->RecArq, dm->Despesas, dm->Vendedor,
                      dm->Quorvel}) {
        q->Close();  // only forgets the rows read: never fails
    }
}

Transaction::Transaction(TLogon *logon) : logon_(logon) {
    if (!logon_)
        throw fb::Error(QStringLiteral("Banco de dados não conectado."), fb::Error::Kind::NotConnected);
    if (logon_->current_) {
        nested_ = true;  // joins the transaction already under way
        return;
    }
    try {
        tra_ = std::make_unique<fb::Transaction>(logon_->Connection());
    } catch (const fb::Error &e) {
        // A connection dropped while idle fails here, before any work: the
        // transaction starts on a new connection instead.
        if (e.kind() != fb::Error::Kind::ConnectionLost)
            throw;
        tra_ = std::make_unique<fb::Transaction>(logon_->Connection());
    }
    logon_->current_ = tra_.get();
}

Transaction::~Transaction() {
    if (nested_)
        return;
    if (logon_->current_ == tra_.get())
        logon_->current_ = nullptr;
    tra_.reset();  // rolls back when not committed
}

void Transaction::commit() {
    if (nested_ || !tra_)
        return;
    tra_->commit();
    logon_->current_ = nullptr;
}

void Transaction::rollback() {
    if (nested_ || !tra_)
        return;
    tra_->rollback();
    logon_->current_ = nullptr;
}
