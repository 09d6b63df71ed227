/*
 * Gives each settings file its path, mostly by passing its name to the data-folder lookup through
 * one shared helper; terminal.ini and etiqueta3.INI are placed another way. A few files also get
 * line readers or whole-file writers, which defer to the shared settings routines. The counter
 * functions parse stored numbers and work out the next one.
 */
#include "shell/SettingsFiles.h"

#include "platform/DataPaths.h"
#include "platform/LineFile.h"

namespace {
// Every file but terminal.ini and etiqueta3.INI goes through this one lookup, so a change to how
// the data folder is found reaches all of them.
QString Rizav(const char *name) { return paths::RizavFile(QLatin1String(name)); }
} // namespace

namespace setupini {
QString Path() { return Rizav("setup.INI"); }
QString Line(Entry k) { return settings::Line(Path(), k); }
} // namespace setupini

namespace portasini {
QString Path() { return Rizav("portas.INI"); }
} // namespace portasini

namespace fonteini {
QString Path() { return Rizav("fonte.INI"); }
} // namespace fonteini

namespace juntaini {
QString Path() { return Rizav("junta.INI"); }
} // namespace juntaini

namespace mensagemcupomini {
QString Path() { return Rizav("MensagemCupom.INI"); }
} // namespace mensagemcupomini

namespace pagamentoini {
QString Path() { return Rizav("pagamento.INI"); }
} // namespace pagamentoini

namespace consumacaoini {
QString Path() { return Rizav("Consumacao.INI"); }
} // namespace consumacaoini

namespace fechasimini {
// Found whatever its capitals; created with these when missing.
QString Path() { return Rizav("fechasim.ini"); }
} // namespace fechasimini

namespace ingredini {
QString Path() { return Rizav("ingred.INI"); }
} // namespace ingredini

namespace pedidoini {
QString Path() { return Rizav("pedido.INI"); }
} // namespace pedidoini

namespace setupredeini {
QString Path() { return Rizav("SetupRede.ini"); }
} // namespace setupredeini

namespace bancoini {
QString Path() { return Rizav("banco.INI"); }
} // namespace bancoini

namespace avulsoini {
QString Path() { return Rizav("AVULSO.INI"); }
// The width of 6 is a minimum, so padding never cuts digits: 42 gives "AV000042", and 1234567
// gives "AV1234567".
QString Label(int number) { return QStringLiteral("AV%1").arg(number, 6, 10, QLatin1Char('0')); }
bool Write(int number, QString *error) { return settings::WriteFirstLine(Path(), QString::number(number), error); }
} // namespace avulsoini

namespace senhaini {
QString Path() { return Rizav("Senha.INI"); }
bool Write(const QString &ticket, QString *error) { return settings::WriteFirstLine(Path(), ticket, error); }
} // namespace senhaini

namespace primeiroini {
QString Path() { return Rizav("primeiro.INI"); }
} // namespace primeiroini

namespace terminalini {
// Looked up in the program folder rather than the data folder.
QString Path() { return paths::ProgramFile(QStringLiteral("terminal.ini")); }
} // namespace terminalini

namespace templogoini {
QString Path() { return Rizav("templogo.ini"); }
} // namespace templogoini

namespace contdeliini {
QString Path() { return Rizav("contdeli.INI"); }
} // namespace contdeliini

namespace entregadorini {
QString Path() { return Rizav("Entregador.INI"); }
} // namespace entregadorini

namespace etiqueta3ini {
// A fixed path of the data root, passed through paths::MapPath.
QString Path() { return paths::MapPath(QStringLiteral("c:\\Quorvel\\salao\\etiqueta3.INI")); }
} // namespace etiqueta3ini

namespace counterfile {
int Read(const QString &stored, int fallback) {
    bool ok = false;
    // trimmed() lets " 12 " read as 12; toInt sets ok false for text and for values beyond int,
    // such as "99999999999".
    const int n = stored.trimmed().toInt(&ok);
    return ok && n >= 0 && n <= kMax ? n : fallback;
}

int Next(const QString &stored) {
    // A bad value reads as kMax, so it follows the wrap: "41" gives 42, "999999" or "abc" gives 1.
    const int n = Read(stored, kMax);
    return n < kMax ? n + 1 : 1;
}
} // namespace counterfile
