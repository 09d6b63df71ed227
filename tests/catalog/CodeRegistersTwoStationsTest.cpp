// The code-and-name registers (groups, complements, payment forms, cost
// centres) with another workstation on the same database: "Novo" at both
// proposes one code, and the save here, second, takes the next code and says
// so, the other's row left as it was; the row shown here, changed there
// meanwhile, is not written over: the save says so and shows it as it is.
#include "catalog/UnitCentroCusto.h"
#include "catalog/UnitComplemento.h"
#include "catalog/UnitFPaga.h"
#include "catalog/UnitTipos.h"
#include "support/OtherStation.h"
#include "CodeRegisterWindow.h"
#include "support/TestDatabase.h"
#include "support/WindowDriver.h"

#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {

using Opened = CodeRegisterWindow;

struct Register {
    const char *what;
    std::function<Opened()> open;
    const char *table;
    const char *codeColumn;
    const char *other;  // the other workstation's new row at a code
};

const Register kRegisters[] = {
    {"groups", [] { return OpenCodeRegister<TFormTipos>(); }, "TIPOS", "CODIGO",
     "insert into TIPOS (ID, CODIGO, NOME, ATIVO) values (GEN_ID(OUTROS, 1), ?, 'DELES', 'S')"},
    {"complements", [] { return OpenCodeRegister<TFormComplemento>(); }, "COMPLEMENTO", "CODIGO",
     "insert into COMPLEMENTO (ID, CODIGO, NOME, GRUPO, VALOR) values (GEN_ID(OUTROS, 1), ?, 'DELES', 0, 1)"},
    {"payment forms", [] { return OpenCodeRegister<TFormFPaga>(); }, "FORMAPAGA", "CD",
     "insert into FORMAPAGA (ID, CD, NOME, BX, DAV) values (GEN_ID(FORMAPAGA, 1), ?, 'DELES', 'S', 'N')"},
    {"cost centres", [] { return OpenCodeRegister<TFormCentroCusto>(); }, "CENTROCUSTO", "CODIGO",
     "insert into CENTROCUSTO (ID, CODIGO, NOME) values (GEN_ID(CENTROCUSTO, 1), ?, 'DELES')"},
};

TEST(CodeRegistersTwoStations, NovoNeverTakesAnothersCodeNorASaveAnothersChange) {
    for (const Register &r : kRegisters) {
        SCOPED_TRACE(r.what);
        TestDatabase db;
        support::MessageRecorder messages;
        const auto nameOf = [&](qint64 code) {
            return db.scalar(QStringLiteral("select list(NOME) from %1 where %2 = ?")
                                 .arg(QLatin1String(r.table), QLatin1String(r.codeColumn)),
                             {code})
                .toString();
        };
        Opened w = r.open();
        w.novo->click();
        const QString proposedText = w.code->text();
        const qint64 proposed = w.code->text().toLongLong();
        ASSERT_GT(proposed, 0);
        OtherStation other(db.path());
        other.conn().execute(QString::fromLatin1(r.other), {proposed});  // its "Novo" proposed the same and it saved

        support::Retype(w.name, "meu");
        w.confirm->click();
        ASSERT_EQ(messages.texts().size(), 1);
        EXPECT_TRUE(messages.texts()[0].startsWith("O código " + proposedText + " já foi usado em outra estação.\n"))
            << messages.texts()[0].toStdString();
        EXPECT_EQ(nameOf(proposed), "DELES");
        EXPECT_EQ(nameOf(proposed + 1), "MEU");
        EXPECT_EQ(w.code->text().toLongLong(), proposed + 1);

        // The row shown here (the one just saved) renamed there meanwhile.
        other.conn().execute(QStringLiteral("update %1 set NOME = 'DELES TAMBEM' where %2 = ?")
                                 .arg(QLatin1String(r.table), QLatin1String(r.codeColumn)),
                             {proposed + 1});
        support::Retype(w.name, "mudado");
        w.confirm->click();
        ASSERT_EQ(messages.texts().size(), 2);
        EXPECT_TRUE(messages.texts()[1].startsWith("Este registro foi alterado em outra estação.\nNada foi gravado"))
            << messages.texts()[1].toStdString();
        EXPECT_EQ(nameOf(proposed + 1), "DELES TAMBEM");
        EXPECT_EQ(w.name->text(), "DELES TAMBEM");
        support::Retype(w.name, "mudado");
        w.confirm->click();
        EXPECT_EQ(messages.texts().size(), 2);
        EXPECT_EQ(nameOf(proposed + 1), "MUDADO");
    }
}

} // namespace
