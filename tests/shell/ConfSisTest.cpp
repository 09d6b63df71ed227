// The system options window against a real database: the two masks and the
// tab title read into the boxes, written back from what the user ticks and
// types, and a failed read or write that leaves the row as it was.
#include "shell/UnitConfSis.h"
#include "shell/UnitMensagem.h"
#include "support/ModalDriver.h"
#include "support/TestDatabase.h"
#include "support/Wait.h"
#include "support/WindowDriver.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class ConfSisTest : public ::testing::Test {
protected:
    void store(const QVariant &a, const QVariant &b, const QVariant &title) {
        db.exec("update EMPRESA set SCC5 = ?, SCC4 = ?, TITULO = ?", {a, b, title});
    }
    QVariant column(const char *name) { return db.scalar(QStringLiteral("select %1 from EMPRESA").arg(name)); }

    static void Show(TFormConfSis &w) {
        w.show();
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(support::WaitActive(&w));
    }
    static void Click(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(6, w->height() / 2)); }
    TestDatabase db;
};

} // namespace

TEST_F(ConfSisTest, TickingEveryBoxStoresTheFullMasksAndTheTypedTitle) {
    store(0, 0, "MESA");
    {
        TFormConfSis w;
        Show(w);
        for (int box = 1; box <= 23; ++box) {
            EXPECT_FALSE(w.CheckBox[box]->isChecked()) << box;
            Click(w.CheckBox[box]);
        }
        // Lower case comes out upper case; a ninth character does not go in.
        support::Retype(w.Edit1, "comandas9");
        EXPECT_EQ(w.Edit1->text(), "COMANDAS");
        Click(w.BitBtn1);
        EXPECT_EQ(w.result(), QDialog::Accepted);
        EXPECT_FALSE(w.isVisible());
    }
    EXPECT_EQ(column("SCC5").toInt(), 8191);
    EXPECT_EQ(column("SCC4").toInt(), 1023);
    EXPECT_EQ(column("TITULO").toString(), "COMANDAS");

    TFormConfSis again;
    for (int box = 1; box <= 23; ++box)
        EXPECT_TRUE(again.CheckBox[box]->isChecked()) << box;
    EXPECT_EQ(again.Edit1->text(), "COMANDAS");
}

TEST_F(ConfSisTest, EachStoredBitTicksItsOwnBoxAndIsWrittenBackAsItWas) {
    struct Case {
        QVariant a, b;
        QVariant title;
        QList<int> ticked;
        int savedA, savedB;
        const char *savedTitle;
    };
    const Case cases[] = {
        // One bit at each end of both masks and some in between.
        {1 | 4 | 4096, 2 | 64 | 512, "Mesa", {1, 3, 13, 15, 20, 23}, 4101, 578, "MESA"},
        {2 | 8 | 16 | 32 | 64 | 128 | 256 | 512 | 1024 | 2048, 1 | 4 | 8 | 16 | 32 | 128 | 256, "BALCAO",
         {2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 16, 17, 18, 19, 21, 22}, 4090, 445, "BALCAO"},
        // Null masks read as nothing ticked; a blank title shows and stores "MESA".
        {QVariant(), QVariant(), "   ", {}, 0, 0, "MESA"},
        {0, 0, QVariant(), {}, 0, 0, "MESA"},
        // Bits beyond the boxes are not kept.
        {8192 | 1, 1024 | 2048 | 512, "MESA", {1, 23}, 1, 512, "MESA"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.a.toString().toStdString() + "/" + c.b.toString().toStdString());
        store(c.a, c.b, c.title);
        TFormConfSis w;
        for (int box = 1; box <= 23; ++box)
            EXPECT_EQ(w.CheckBox[box]->isChecked(), c.ticked.contains(box)) << box;
        EXPECT_EQ(w.Edit1->text(), QString::fromLatin1(c.savedTitle));
        ASSERT_TRUE(w.BitBtn1Click());
        EXPECT_EQ(column("SCC5").toInt(), c.savedA);
        EXPECT_EQ(column("SCC4").toInt(), c.savedB);
        EXPECT_EQ(column("TITULO").toString(), QString::fromLatin1(c.savedTitle));
    }
}

TEST_F(ConfSisTest, ClearingEverythingStoresZeroesAndMesa) {
    store(8191, 1023, "BAR");
    TFormConfSis w;
    Show(w);
    for (int box = 1; box <= 23; ++box)
        Click(w.CheckBox[box]);
    support::Retype(w.Edit1, "   ");
    Click(w.BitBtn1);
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(column("SCC5").toInt(), 0);
    EXPECT_EQ(column("SCC4").toInt(), 0);
    EXPECT_EQ(column("TITULO").toString(), "MESA");
}

TEST_F(ConfSisTest, CancelarAndAFailedUpdateLeaveTheRowAsItWas) {
    store(5, 3, "COMANDA");
    {
        TFormConfSis w;
        Show(w);
        Click(w.CheckBox[2]);
        Click(w.CheckBox[23]);
        support::Retype(w.Edit1, "OUTRO");
        Click(w.BitBtn2);
        EXPECT_EQ(w.result(), QDialog::Rejected);
    }
    EXPECT_EQ(column("SCC5").toInt(), 5);
    EXPECT_EQ(column("SCC4").toInt(), 3);
    EXPECT_EQ(column("TITULO").toString(), "COMANDA");

    // The database refuses the update: the error is shown, the window stays
    // open and the row keeps its values.
    db.exec("alter table EMPRESA add constraint CK_TESTE_SCC4 check (SCC4 < 512)");
    support::MessageRecorder messages;
    TFormConfSis w;
    Show(w);
    Click(w.CheckBox[23]);
    Click(w.BitBtn1);
    ASSERT_EQ(messages.seen.size(), 1u);
    EXPECT_EQ(messages.seen[0].title, "Banco de Dados");
    EXPECT_TRUE(messages.seen[0].text.startsWith("Erro no banco de dados:")) << messages.seen[0].text.toStdString();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(column("SCC4").toInt(), 3);
}

TEST_F(ConfSisTest, ARowThatCannotBeReadIsSaidAndNothingCanBeSaved) {
    store(8191, 1023, "MESA");
    TLogon *connected = Logon();
    SetLogon(nullptr);
    QStringList seen;
    auto shown = support::WhenShown<TFormMensagem>([&](TFormMensagem *m) {
        seen << m->Message;
        m->BitBtn1->click();
    });
    TFormConfSis w;
    SetLogon(connected);
    ASSERT_TRUE(shown->handled);
    ASSERT_EQ(seen.size(), 1);
    EXPECT_TRUE(seen.first().startsWith("Não foi possível ler a configuração do sistema."));
    EXPECT_FALSE(w.Loaded());
    EXPECT_FALSE(w.BitBtn1->isEnabled());
    EXPECT_FALSE(w.BitBtn1Click());
    EXPECT_EQ(column("SCC5").toInt(), 8191);
    EXPECT_EQ(column("SCC4").toInt(), 1023);
}
