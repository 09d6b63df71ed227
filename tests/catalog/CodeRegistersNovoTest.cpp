// "Novo" over what was typed in the code-and-name registers (groups,
// complements, payment forms, cost centres) asks before dropping it, in the
// register's own words; "Não" keeps the fields as typed, "Sim" drops them for
// the next code. A code typed alone, or nothing typed, asks nothing; a row
// picked in the list after typing leaves nothing to drop where the pick
// shows that row, and keeps what was typed where the list is for viewing
// only (cost centres).
#include "catalog/UnitCentroCusto.h"
#include "catalog/UnitComplemento.h"
#include "catalog/UnitFPaga.h"
#include "catalog/UnitTipos.h"
#include "CodeRegisterWindow.h"
#include "support/TestDatabase.h"
#include "support/WindowDriver.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <vector>

namespace {

using Opened = CodeRegisterWindow;

struct Register {
    const char *what;
    std::vector<const char *> seed;  // two rows, codes 1 and 2 (and what they need)
    std::function<Opened()> open;
    QString question;
    bool pickShowsRow;  // a row picked in the list fills the fields
};

const Register kRegisters[] = {
    {"groups",
     {"insert into TIPOS (ID, CODIGO, NOME, ATIVO) select GEN_ID(OUTROS, 1), CD, NM, 'S' from "
     "(select 1 as CD, 'BEBIDAS' as NM from RDB$DATABASE union all select 2, 'LANCHES' from RDB$DATABASE)"},
     [] { return OpenCodeRegister<TFormTipos>([](TFormTipos &f) { f.RadioNao->click(); }); },
     "O que foi digitado nesta categoria ainda não foi gravado.\nDeseja descartar e cadastrar uma nova categoria?",
     true},
    {"complements",
     {"insert into TIPOS (ID, CODIGO, NOME, ATIVO) values (GEN_ID(OUTROS, 1), 7, 'LANCHES', 'S')",
      "insert into COMPLEMENTO (ID, CODIGO, NOME, GRUPO, VALOR) select GEN_ID(OUTROS, 1), CD, NM, 0, 1 from "
     "(select 1 as CD, 'BACON' as NM from RDB$DATABASE union all select 2, 'QUEIJO' from RDB$DATABASE)"},
     [] {
         return OpenCodeRegister<TFormComplemento>([](TFormComplemento &f) {
             f.DBLookupComboBox1->setFocus();
             QTest::keyClick(f.DBLookupComboBox1, Qt::Key_Down);
         });
     },
     "O que foi digitado neste complemento ainda não foi gravado.\nDeseja descartar e cadastrar um novo complemento?",
     true},
    {"payment forms",
     {"insert into FORMAPAGA (ID, CD, NOME, BX, DAV) select GEN_ID(FORMAPAGA, 1), CD, NM, 'S', 'N' from "
     "(select 1 as CD, 'DINHEIRO' as NM from RDB$DATABASE union all select 2, 'CHEQUE' from RDB$DATABASE)"},
     [] { return OpenCodeRegister<TFormFPaga>(); },
     "O que foi digitado nesta forma de pagamento ainda não foi gravado.\n"
     "Deseja descartar e cadastrar uma nova forma de pagamento?",
     true},
    {"cost centres",
     {"insert into CENTROCUSTO (ID, CODIGO, NOME) select GEN_ID(CENTROCUSTO, 1), CD, NM from "
     "(select 1 as CD, 'COZINHA' as NM from RDB$DATABASE union all select 2, 'SALAO' from RDB$DATABASE)"},
     [] { return OpenCodeRegister<TFormCentroCusto>(); },
     "O que foi digitado neste centro de custo ainda não foi gravado.\nDeseja descartar e cadastrar um novo centro de custo?",
     false},
};

enum class Typed { Nothing, CodeAlone, Name, OtherField, NameThenPick };

TEST(CodeRegistersNovo, OverTypedTextAsksBeforeDroppingIt) {
    const struct {
        const char *what;
        bool newRow;  // "Novo" first: a new row is being typed
        Typed typed;
        bool drop;    // the answer "Sim"
    } cases[] = {
        {"nothing typed", false, Typed::Nothing, true},
        {"a code typed alone", false, Typed::CodeAlone, true},
        {"a new row, kept", true, Typed::Name, false},
        {"a new row, dropped", true, Typed::Name, true},
        {"a change of the row shown, kept", false, Typed::Name, false},
        {"a change of the row shown, dropped", false, Typed::Name, true},
        {"another field changed, kept", false, Typed::OtherField, false},
        {"a row picked after typing", false, Typed::NameThenPick, false},
    };
    for (const Register &r : kRegisters) {
        SCOPED_TRACE(r.what);
        TestDatabase db;
        for (const char *seed : r.seed)
            db.exec(QString::fromLatin1(seed));
        for (const auto &c : cases) {
            SCOPED_TRACE(c.what);
            support::MessageRecorder messages([&](const QString &text) { return text != r.question || c.drop; });
            Opened w = r.open();
            if (c.newRow)
                w.novo->click();
            const QString code = w.code->text();
            switch (c.typed) {
            case Typed::Nothing:
                break;
            case Typed::CodeAlone:
                support::Retype(w.code, "2");
                break;
            case Typed::Name:
            case Typed::NameThenPick:
                support::Retype(w.name, "OUTRO NOME");
                break;
            case Typed::OtherField:
                if (!w.otherField)
                    continue;
                w.otherField();
                break;
            }
            if (c.typed == Typed::NameThenPick) {
                const QModelIndex second = w.list->model()->index(1, 0);
                QTest::mouseClick(w.list->viewport(), Qt::LeftButton, {}, w.list->visualRect(second).center());
            }
            const bool asks = c.typed == Typed::Name || c.typed == Typed::OtherField ||
                              (c.typed == Typed::NameThenPick && !r.pickShowsRow);
            const QString nameBefore = w.name->text();
            w.novo->click();
            EXPECT_EQ(messages.texts(), asks ? QStringList{r.question} : QStringList());
            const bool dropped = !asks || c.drop;
            EXPECT_EQ(w.name->text(), dropped ? QString() : nameBefore);
            if (dropped)
                EXPECT_EQ(w.code->text().toLongLong(), 3);  // the next code
            else
                EXPECT_EQ(w.code->text(), code);
        }
    }
}

} // namespace
