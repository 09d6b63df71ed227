// The program block: connects to the database (creating it on the first
// start), brings the schema up to date and reports what it did.
#include "shell/SchemaUpgrade.h"
#include "shell/UnitLogon.h"
#include "shell/UnitMensagem.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTextStream>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    app.setApplicationName(QStringLiteral("Garfio 26 plus"));
    app.setApplicationDisplayName(QStringLiteral("Garfio 26 plus"));
    QTextStream out(stdout);

    const bool existed = QFileInfo::exists(TLogon::LocalDatabasePath());
    TLogon logon;
    SetLogon(&logon);
    for (;;) {
        const TLogon::StartResult r = logon.DataModuleCreate();
        if (r == TLogon::StartResult::Aborted)
            return 1;
        if (r == TLogon::StartResult::Connected)
            break;
        // Never go on without a database: say why and offer to try again.
        const QString text = QStringLiteral("Não foi possível abrir o banco de dados\n%1\n\n%2\n\nTentar novamente?")
                                 .arg(QDir::toNativeSeparators(logon.DatabaseName()), logon.LastConnectError());
        out << text << Qt::endl;
        if (AskUser(QStringLiteral("Banco de Dados"), text, QStringLiteral("2")) != QLatin1String("S"))
            return 1;
    }

    int changes = 0;
    try {
        UpgradeSchema([&](const QString &, bool change) { changes += change ? 1 : 0; });
    } catch (const SchemaUpgradeError &e) {
        out << e.userMessage() << Qt::endl;
        AskUser(QStringLiteral("Banco de Dados"), e.userMessage(), QStringLiteral("1"));
        return 1;
    } catch (const fb::Error &e) {
        out << e.userMessage() << Qt::endl;
        AskUser(QStringLiteral("Banco de Dados"), e.userMessage(), QStringLiteral("1"));
        return 1;
    }

    const bool created = !existed && logon.DatabaseName() == TLogon::LocalDatabasePath();
    const QString report =
        QStringLiteral("%1: %2\nAtualização da estrutura: %3")
            .arg(created ? QStringLiteral("Banco de dados criado") : QStringLiteral("Banco de dados aberto"),
                 QDir::toNativeSeparators(logon.DatabaseName()),
                 changes == 0 ? QStringLiteral("nenhuma alteração necessária")
                              : QStringLiteral("%1 alteração(ões) feita(s)").arg(changes));
    out << report << Qt::endl;
    AskUser(QStringLiteral("Garfio 26 plus"), report, QStringLiteral("1"));
    return 0;
}
