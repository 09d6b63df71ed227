// The catalogue importer is offered on the main window to master users: any
// other user gets the refusal and no window.
#include "catalog/UnitImporta.h"
#include "platform/Ribbon.h"
#include "shell/Globals.h"
#include "shell/UnitAcessos.h"
#include "shell/UnitMensagem.h"
#include "shell/UnitPrincipal.h"
#include "support/ModalDriver.h"
#include "support/TestDatabase.h"

#include <QPushButton>
#include <gtest/gtest.h>

namespace {

TEST(ImportCommand, OpensForAMasterUserOnly) {
    TestDatabase db;
    // With every right cleared the button must still be enabled, so any refusal below comes only
    // from the master flags.
    LoginRights = CurrentRights = 0;
    TPrincipal principal;
    RibbonButton *button = principal.CommandButton(QStringLiteral("Importa Dav"), QStringLiteral("Cadastros"));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled());

    OperatorMaster = AuthoriserMaster = QStringLiteral("N");
    QString told;
    // The refusal is recorded as title and message joined by '|', then dismissed through its
    // button so the click can return.
    auto refusal = support::WhenShown<TFormMensagem>([&](TFormMensagem *m) {
        told = m->Title + u'|' + m->Message;
        m->BitBtn1->click();
    });
    // An importer window, if one opened, would be rejected; with both flags "N" this watch must
    // stay unhandled.
    auto notOpened = support::WhenShown<TFormImporta>([](TFormImporta *f) { f->reject(); }, 0);
    button->click();
    EXPECT_TRUE(refusal->handled);
    EXPECT_EQ(told, QStringLiteral("ATENÇÃO|     Usuario não autorizado      "));
    EXPECT_FALSE(notOpened->handled);
    // Cancelled before the master case, so only the next watch meets the importer window.
    notOpened->cancel();

    OperatorMaster = AuthoriserMaster = QStringLiteral("S");
    // With both flags "S" the importer must open; it is answered by clicking its BitBtn2.
    auto opened = support::WhenShown<TFormImporta>([](TFormImporta *f) { f->BitBtn2->click(); });
    button->click();
    EXPECT_TRUE(opened->handled);
}

} // namespace
