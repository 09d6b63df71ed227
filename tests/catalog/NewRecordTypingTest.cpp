// Every register keeps a new record as it was typed: "Novo" clicked, then
// each field clicked and typed key by key without looking at the screen
// (names with blanks, a password), then saved; the row read back holds the
// texts whole, and no window came up in between to take the keys.
#include "catalog/UnitCentroCusto.h"
#include "catalog/UnitCliente.h"
#include "catalog/UnitComplemento.h"
#include "catalog/UnitFPaga.h"
#include "catalog/UnitForne.h"
#include "catalog/UnitProd.h"
#include "catalog/UnitTipos.h"
#include "catalog/UnitVendedor.h"
#include "shell/Passwords.h"
#include "support/TestDatabase.h"
#include "support/WindowDriver.h"

#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {

using Fields = std::vector<std::pair<QLineEdit *, QString>>;

// One register: its window, what is typed after "Novo" and how the saved
// row reads back ('|' between the columns).
struct Register {
    // Labels failures through SCOPED_TRACE.
    const char *name;
    // Runs the whole window session and reports whether the window came up and the typing went
    // through.
    std::function<bool()> fill;
    // A query returning one value, its columns joined with '|' in the database's own formatting.
    QString readBack;
    QString expected;
};

// Opens the window, fills a new record through it and closes it.
template <class W>
bool Fill(const std::function<QAbstractButton *(W &)> &novo, const std::function<Fields(W &)> &fields,
          const std::function<QAbstractButton *(W &)> &save) {
    // The window lives on the stack and is destroyed when Fill returns.
    W w;
    // If the window cannot be shown active, nothing is typed and the caller's EXPECT_TRUE fails.
    if (!support::ShowActive(&w))
        return false;
    // Clicks the new-record button, then types each field in the order listed, then clicks save.
    const bool typed = support::FillNewRecord(novo(w), fields(w), save(w));
    w.close();
    return typed;
}

} // namespace

TEST(NewRecordTyping, EveryRegisterSavesTheNamesAsTyped) {
    TestDatabase db;
    // A group already exists when the registers are filled. The product-group read-back takes the
    // newest row by ID, so it returns the typed group rather than this one.
    db.exec("insert into TIPOS (ID, CODIGO, NOME, ATIVO) values (GEN_ID(OUTROS, 1), 90, 'BEBIDAS', 'S')");
    const Register registers[] = {
        {"supplier",
         [] {
             return Fill<TFormForne>([](TFormForne &f) { return f.BitBtn1; },
                                     [](TFormForne &f) {
                                         return Fields{{f.DBEdit2, "DISTRIBUIDORA ABC"}, {f.DBEdit13, "ANA PAULA"}};
                                     },
                                     [](TFormForne &f) { return f.BitBtn5; });
         },
         "select NOME || '|' || CONTATO from FORNECEDOR", "DISTRIBUIDORA ABC|ANA PAULA"},
        {"employee",
         [] {
             return Fill<TFormVendedor>([](TFormVendedor &f) { return f.BitBtn1; },
                                        [](TFormVendedor &f) {
                                            // The password is typed between the name and the
                                            // address. The read-back leaves it out, and it is
                                            // checked at the end with VerifyPassword.
                                            return Fields{{f.DBEdit1, "CARLOS GARCOM"},
                                                          {f.DBEdit5, "SENHA 12"},
                                                          {f.DBEdit2, "RUA DAS FLORES"}};
                                        },
                                        [](TFormVendedor &f) { return f.BitBtn4; });
         },
         "select NOME || '|' || ENDERECO from VENDEDOR", "CARLOS GARCOM|RUA DAS FLORES"},
        {"customer",
         [] {
             return Fill<TFormCliente>([](TFormCliente &f) { return f.BitBtn1; },
                                       [](TFormCliente &f) {
                                           // The comma in the address must reach the row intact.
                                           return Fields{{f.DBEdit2, "JOAO DA SILVA"}, {f.DBEdit3, "RUA B, 10"}};
                                       },
                                       [](TFormCliente &f) { return f.BitBtn6; });
         },
         "select first 1 NOME || '|' || ENDERECO from CLIENTES order by ID desc", "JOAO DA SILVA|RUA B, 10"},
        {"product",
         [] {
             return Fill<TFormProd>([](TFormProd &f) { return f.SpeedButton13; },
                                    [](TFormProd &f) { return Fields{{f.DBEdit2, "PIZZA CALABRESA"}}; },
                                    [](TFormProd &f) { return f.SpeedButton18; });
         },
         "select first 1 NOME from PRODUTOS order by ID desc", "PIZZA CALABRESA"},
        {"payment form",
         [] {
             return Fill<TFormFPaga>([](TFormFPaga &f) { return f.SpeedButton1; },
                                     [](TFormFPaga &f) { return Fields{{f.Edit2, "CARTAO DE CREDITO"}}; },
                                     [](TFormFPaga &f) { return f.BitBtn1; });
         },
         "select first 1 NOME from FORMAPAGA order by ID desc", "CARTAO DE CREDITO"},
        {"cost centre",
         [] {
             return Fill<TFormCentroCusto>([](TFormCentroCusto &f) { return f.SpeedButton1; },
                                           [](TFormCentroCusto &f) { return Fields{{f.Edit2, "MATERIAL DE LIMPEZA"}}; },
                                           [](TFormCentroCusto &f) { return f.BitBtn1; });
         },
         "select first 1 NOME from CENTROCUSTO order by ID desc", "MATERIAL DE LIMPEZA"},
        {"product group",
         [] {
             return Fill<TFormTipos>([](TFormTipos &f) { return f.SpeedButton1; },
                                     [](TFormTipos &f) { return Fields{{f.Edit2, "PIZZAS DOCES"}}; },
                                     [](TFormTipos &f) { return f.BitBtn1; });
         },
         "select first 1 NOME from TIPOS order by ID desc", "PIZZAS DOCES"},
        {"complement",
         [] {
             return Fill<TFormComplemento>([](TFormComplemento &f) { return f.SpeedButton1; },
                                           [](TFormComplemento &f) {
                                               // The value is typed with a decimal comma and read
                                               // back through the cast as 5.50.
                                               return Fields{{f.Edit2, "BORDA DE CATUPIRY"}, {f.Edit4, "5,50"}};
                                           },
                                           [](TFormComplemento &f) { return f.BitBtn1; });
         },
         "select first 1 NOME || '|' || cast(VALOR as numeric(9, 2)) from COMPLEMENTO order by ID desc",
         "BORDA DE CATUPIRY|5.50"},
    };
    // The registers run in turn on the same database. Any message recorded while one is filled
    // fails it, because a window that comes up would take the typed keys.
    for (const Register &r : registers) {
        SCOPED_TRACE(r.name);
        support::MessageRecorder messages;
        EXPECT_TRUE(r.fill());
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
        EXPECT_EQ(db.scalar(r.readBack).toString(), r.expected);
    }
    // The password typed with the rest, whole.
    EXPECT_TRUE(VerifyPassword(db.scalar("select CEP from VENDEDOR").toString(), "SENHA 12"));
}
