#include "shell/Passwords.h"
#include "shell/UnitManSen.h"
#include "shell/UnitMensagem.h"
#include "support/ModalDriver.h"
#include "support/TestDatabase.h"
#include "support/TestRows.h"
#include "support/WindowDriver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>
#include <memory>

namespace {

constexpr int kHiddenBits = 1024 | 2048;

const QString &StoredHash() {
    static const QString hash = HashPassword(QStringLiteral("SENHA1"));
    return hash;
}

// Adds a user the way an earlier session of the window would have left it.
int AddUser(TestDatabase &db, const QString &name, const QString &master, const QVariant &mask,
            const QVariant &password = StoredHash()) {
    return support::InsertUser(db, name, password, master, mask);
}

QVariant Column(TestDatabase &db, int id, const QString &column) {
    return db.scalar(QStringLiteral("select %1 from QUORVEL where ID = ?").arg(column), {id});
}

// The window as the main window shows it, active, with the focus where it
// puts it.
struct Window {
    TFormManSen f;
    Window() { EXPECT_TRUE(support::ShowActive(&f)); }
};

void Click(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(6, w->height() / 2)); }

// Clicks the grid row that shows the user's name.
void PickUser(TFormManSen &f, const QString &name) {
    const QAbstractItemModel *model = f.DBGrid1->model();
    for (int r = 0; r < model->rowCount(); ++r) {
        if (model->index(r, 0).data().toString() == name) {
            const QModelIndex index = model->index(r, 0);
            f.DBGrid1->scrollTo(index);
            QTest::mouseClick(f.DBGrid1->viewport(), Qt::LeftButton, {}, f.DBGrid1->visualRect(index).center());
            return;
        }
    }
    ADD_FAILURE() << "no grid row for " << name.toStdString();
}

// Arranges answers for the message windows that will open one after the
// other: true answers with the first button, false with "Não". The texts
// seen are shared with the pending answers, which may outlive a failed call.
void Answer(const std::shared_ptr<QStringList> &seen, QList<bool> answers) {
    if (answers.isEmpty())
        return;
    const bool yes = answers.takeFirst();
    support::WhenShown<TFormMensagem>([=](TFormMensagem *m) {
        seen->append(m->Memo1->toPlainText());
        Answer(seen, answers);
        (yes ? m->BitBtn1 : m->BitBtn2)->click();
    });
}

// Runs the action, answering the message windows it opens; returns their texts.
QStringList Messages(const std::function<void()> &action, const QList<bool> &answers) {
    auto seen = std::make_shared<QStringList>();
    Answer(seen, answers);
    action();
    EXPECT_EQ(seen->size(), answers.size());
    return *seen;
}

QString AnsweringMessage(const std::function<void()> &action, bool yes = true) {
    const QStringList seen = Messages(action, {yes});
    return seen.isEmpty() ? QString() : seen.first();
}

int TickedMask(const TFormManSen &f) {
    int mask = 0;
    for (int k = 1; k <= TFormManSen::kBoxCount; ++k)
        if (f.Box(k)->isChecked())
            mask |= TFormManSen::BoxBit(k);
    return mask;
}

struct MaskCase {
    const char *label;
    int mask;
};
const MaskCase kMasks[] = {
    {"none", 0},
    {"all boxes", 262143},
    {"orders-only start", 256},
    {"delivery-only start", 32768},
    {"mixed", 1 | 8 | 4096 | 131072},
    {"hidden boxes only", kHiddenBits},
};

} // namespace

TEST(ManSen, BoxesFollowTheMaskAndAnUnchangedConfirmKeepsIt) {
    TestDatabase db;
    QList<int> ids;
    for (const MaskCase &c : kMasks)
        ids << AddUser(db, QString::fromLatin1(c.label).toUpper().left(15), "S", c.mask);
    const int noMask = AddUser(db, "SEM MASCARA", "N", QVariant());

    Window w;
    for (int i = 0; i < int(std::size(kMasks)); ++i) {
        const MaskCase &c = kMasks[i];
        SCOPED_TRACE(c.label);
        PickUser(w.f, Column(db, ids[i], "NOME").toString());
        for (int k = 1; k <= TFormManSen::kBoxCount; ++k)
            EXPECT_EQ(w.f.Box(k)->isChecked(), (c.mask & TFormManSen::BoxBit(k)) != 0) << "CheckBox" << k;
        EXPECT_EQ(w.f.BoxesMask(), c.mask);
        EXPECT_TRUE(w.f.DBEdit2->text().isEmpty());

        w.f.BitBtn5->click();
        EXPECT_EQ(Column(db, ids[i], "SISTEMA").toInt(), c.mask);
        EXPECT_EQ(Column(db, ids[i], "SENHA").toString(), StoredHash());
        // After saving, the first user of the list is shown.
        EXPECT_EQ(w.f.CurrentId(), ids.first());
        EXPECT_EQ(w.f.ComboBox1->currentIndex(), 0);
    }

    PickUser(w.f, "SEM MASCARA");
    EXPECT_EQ(TickedMask(w.f), 0);
    EXPECT_EQ(w.f.CurrentId(), noMask);
    EXPECT_FALSE(w.f.CheckBox11->isVisible());
    EXPECT_FALSE(w.f.CheckBox12->isVisible());
}

TEST(ManSen, TickingAndUntickingBoxesMakesTheMask) {
    for (const MaskCase &c : kMasks) {
        SCOPED_TRACE(c.label);
        TestDatabase db;
        const int admin = AddUser(db, "ADMIN", "S", TFormManSen::kAllRights);
        Window w;

        // A new user: tick the visible boxes of the case (the hidden ones
        // cannot be ticked).
        w.f.BitBtn3->click();
        const int id = w.f.CurrentId();
        QTest::keyClicks(w.f.DBEdit1, "novo");
        QTest::keyClick(w.f.DBEdit1, Qt::Key_Return);
        for (int k = 1; k <= TFormManSen::kBoxCount; ++k)
            if ((c.mask & TFormManSen::BoxBit(k)) && w.f.Box(k)->isVisible())
                Click(w.f.Box(k));
        Click(w.f.BitBtn5);
        EXPECT_EQ(Column(db, id, "SISTEMA").toInt(), c.mask & ~kHiddenBits);

        // The user with every right: untick what the case does not hold.
        PickUser(w.f, "ADMIN");
        for (int k = 1; k <= TFormManSen::kBoxCount; ++k)
            if (!(c.mask & TFormManSen::BoxBit(k)) && w.f.Box(k)->isVisible())
                Click(w.f.Box(k));
        Click(w.f.BitBtn5);
        EXPECT_EQ(Column(db, admin, "SISTEMA").toInt(), c.mask | kHiddenBits);
    }
}

TEST(ManSen, NewUserIsTypedInAndStoredWithAHashedPassword) {
    TestDatabase db;
    AddUser(db, "ADMIN", "S", 0);
    Window w;

    EXPECT_FALSE(w.f.DBEdit1->isEnabled());
    Click(w.f.BitBtn3);
    const int id = db.scalar("select GEN_ID(SENHA, 0) from GERAID").toInt();
    EXPECT_EQ(w.f.CurrentId(), id);
    EXPECT_TRUE(w.f.DBEdit1->isEnabled());
    EXPECT_TRUE(w.f.DBEdit1->hasFocus());
    EXPECT_EQ(TickedMask(w.f), 0);
    // Until "&Confirmar" the row has only its id, and is listed with an empty name.
    EXPECT_TRUE(Column(db, id, "NOME").isNull());
    EXPECT_EQ(w.f.DBGrid1->model()->rowCount(), 2);

    QTest::keyClicks(w.f.DBEdit1, "maria");
    EXPECT_EQ(w.f.DBEdit1->text(), "MARIA");
    QTest::keyClick(w.f.DBEdit1, Qt::Key_Return);
    EXPECT_TRUE(w.f.DBEdit2->hasFocus());
    EXPECT_FALSE(w.f.DBEdit1->isEnabled());  // leaving the name field locks it again
    QTest::keyClicks(w.f.DBEdit2, "abc12");
    EXPECT_EQ(w.f.DBEdit2->echoMode(), QLineEdit::Password);
    QTest::keyClick(w.f.DBEdit2, Qt::Key_Return);
    EXPECT_TRUE(w.f.DBEdit3->hasFocus());
    QTest::keyClicks(w.f.DBEdit3, "n");
    Click(w.f.CheckBox1);
    Click(w.f.CheckBox16);
    Click(w.f.BitBtn5);

    EXPECT_EQ(Column(db, id, "NOME").toString(), "MARIA");
    EXPECT_EQ(Column(db, id, "MASTER").toString(), "N");
    EXPECT_EQ(Column(db, id, "SISTEMA").toInt(), 1 + 32768);
    const QString stored = Column(db, id, "SENHA").toString();
    EXPECT_TRUE(IsPasswordHash(stored));
    EXPECT_TRUE(VerifyPassword(stored, " abc12 "));
    EXPECT_FALSE(VerifyPassword(stored, "abc13"));
    EXPECT_EQ(db.scalar("select count(*) from QUORVEL").toInt(), 2);

    // The list now holds both users; picking the new one shows no password.
    ASSERT_EQ(w.f.ComboBox1->count(), 2);
    EXPECT_EQ(w.f.ComboBox1->itemText(1), "MARIA");
    PickUser(w.f, "MARIA");
    EXPECT_EQ(w.f.DBEdit1->text(), "MARIA");
    EXPECT_TRUE(w.f.DBEdit2->text().isEmpty());
    EXPECT_EQ(TickedMask(w.f), 1 + 32768);
}

TEST(ManSen, TheLastMasterCanBeNeitherDeletedNorUnmastered) {
    TestDatabase db;
    const int admin = AddUser(db, "ADMIN", "S", 16);
    const int joao = AddUser(db, "JOAO", "N", 0);
    Window w;

    // Deleting the only master: asked, then refused.
    const QString lastMaster = "Este é o único usuário Master [S] do sistema \ne não pode ser excluído";
    PickUser(w.f, "ADMIN");
    EXPECT_EQ(Messages([&] { Click(w.f.BitBtn2); }, {true, true}), QStringList({"Excluir Usuario?", lastMaster}));
    EXPECT_EQ(db.scalar("select count(*) from QUORVEL where ID = ?", {admin}).toInt(), 1);

    // Taking the master flag off the only master: refused, nothing written.
    PickUser(w.f, "ADMIN");
    support::Retype(w.f.DBEdit3, "n");
    Click(w.f.CheckBox1);
    EXPECT_EQ(AnsweringMessage([&] { Click(w.f.BitBtn5); }),
              "Obrigatorio marcar como Master [S] \no usuario adminstrador do sistema");
    EXPECT_EQ(Column(db, admin, "MASTER").toString(), "S");
    EXPECT_EQ(Column(db, admin, "SISTEMA").toInt(), 16);

    // An ordinary user: "Não" keeps it and shows the first user, "Sim" deletes it.
    PickUser(w.f, "JOAO");
    AnsweringMessage([&] { Click(w.f.BitBtn2); }, false);
    EXPECT_EQ(db.scalar("select count(*) from QUORVEL where ID = ?", {joao}).toInt(), 1);
    EXPECT_EQ(w.f.CurrentId(), admin);
    PickUser(w.f, "JOAO");
    AnsweringMessage([&] { Click(w.f.BitBtn2); });
    EXPECT_EQ(db.scalar("select count(*) from QUORVEL where ID = ?", {joao}).toInt(), 0);
}

TEST(ManSen, RetornarClosesOnlyWhenAMasterExists) {
    TestDatabase db;
    AddUser(db, "JOAO", "N", 0);
    Window w;

    EXPECT_EQ(AnsweringMessage([&] { Click(w.f.BitBtn1); }),
              "Obrigatorio marcar como Master [S] \no usuario adminstrador do sistema");
    EXPECT_TRUE(w.f.isVisible());
    // Esc does nothing: no message, the window open.
    {
        support::MessageRecorder none;
        QTest::keyClick(&w.f, Qt::Key_Escape);
        EXPECT_TRUE(none.texts().isEmpty());
    }
    EXPECT_TRUE(w.f.isVisible());

    PickUser(w.f, "JOAO");
    support::Retype(w.f.DBEdit3, "s");
    Click(w.f.BitBtn5);
    Click(w.f.BitBtn1);
    EXPECT_FALSE(w.f.isVisible());
    EXPECT_EQ(w.f.result(), QDialog::Accepted);
}

TEST(ManSen, NovoNeverSavesIntoARowAnotherWorkstationCreated) {
    TestDatabase db;
    AddUser(db, "ADMIN", "S", 0);
    // Another workstation creates a user between this window's insert and
    // anything it does next (here, inside the insert itself).
    db.exec("CREATE TRIGGER QUORVEL_OUTRA FOR QUORVEL ACTIVE AFTER INSERT AS BEGIN "
            "IF (NEW.NOME IS NULL) THEN INSERT INTO QUORVEL (ID, NOME, SENHA, MASTER, SISTEMA) "
            "VALUES (GEN_ID(SENHA, 1), 'OUTRO', 'x', 'S', 7); END");
    Window w;

    Click(w.f.BitBtn3);
    const int mine = w.f.CurrentId();
    EXPECT_TRUE(Column(db, mine, "NOME").isNull());
    const int other = db.scalar("select ID from QUORVEL where NOME = 'OUTRO'").toInt();
    ASSERT_NE(mine, other);

    QTest::keyClicks(w.f.DBEdit1, "meu");
    QTest::keyClick(w.f.DBEdit1, Qt::Key_Return);
    QTest::keyClicks(w.f.DBEdit2, "x1");
    Click(w.f.CheckBox2);
    Click(w.f.BitBtn5);

    EXPECT_EQ(Column(db, mine, "NOME").toString(), "MEU");
    EXPECT_EQ(Column(db, mine, "SISTEMA").toInt(), 2);
    EXPECT_EQ(Column(db, other, "NOME").toString(), "OUTRO");
    EXPECT_EQ(Column(db, other, "SENHA").toString(), "x");
    EXPECT_EQ(Column(db, other, "MASTER").toString(), "S");
    EXPECT_EQ(Column(db, other, "SISTEMA").toInt(), 7);
}

TEST(ManSen, ConfirmingAUserDeletedElsewhereSaysSoAndWritesNothing) {
    TestDatabase db;
    AddUser(db, "ADMIN", "S", 0);
    const int joao = AddUser(db, "JOAO", "N", 0);
    Window w;

    PickUser(w.f, "JOAO");
    db.exec("delete from QUORVEL where ID = ?", {joao});
    Click(w.f.CheckBox1);
    const QString said = AnsweringMessage([&] { Click(w.f.BitBtn5); });
    EXPECT_TRUE(said.contains("excluído em outra estação")) << said.toStdString();
    EXPECT_EQ(db.scalar("select count(*) from QUORVEL").toInt(), 1);
}

TEST(ManSen, TheListPicksUsersByArrowsAndEnterAndSwallowsTypedKeys) {
    TestDatabase db;
    AddUser(db, "ADMIN", "S", 16);
    const int bia = AddUser(db, "BIA", "N", 4096);
    Window w;

    ASSERT_EQ(w.f.ComboBox1->count(), 2);
    EXPECT_EQ(w.f.ComboBox1->currentText(), "ADMIN");
    EXPECT_EQ(TickedMask(w.f), 16);
    EXPECT_EQ(w.f.DBEdit1->text(), "ADMIN");

    w.f.ComboBox1->setFocus();
    QTest::keyClick(w.f.ComboBox1, Qt::Key_Down);
    EXPECT_EQ(w.f.CurrentId(), bia);
    EXPECT_EQ(w.f.DBEdit1->text(), "BIA");
    EXPECT_EQ(TickedMask(w.f), 4096);

    QTest::keyClick(w.f.ComboBox1, Qt::Key_A);  // would jump to "ADMIN" if it were not swallowed
    EXPECT_EQ(w.f.ComboBox1->currentText(), "BIA");
    EXPECT_EQ(w.f.CurrentId(), bia);

    QTest::keyClick(w.f.ComboBox1, Qt::Key_Return);
    EXPECT_TRUE(w.f.DBEdit2->hasFocus());
}

// "&Confirmar" that fails tells why; a user erased at another workstation
// leaves the list, any other failure keeps what was typed for another try.
TEST(ManSen, AFailedConfirmTellsWhyAndKeepsTheTypingOrShowsTheListAsItIsNow) {
    const struct {
        const char *label;
        const char *beforeConfirm;  // done at "another workstation"
        QString messageStart;
        bool listReloaded;
    } cases[] = {
        {"the database refuses the row", "alter table QUORVEL add constraint CK_TESTE_MASTER check (MASTER <> 'X')",
         QStringLiteral("Erro no banco de dados:"), false},
        {"the user was deleted meanwhile", "delete from QUORVEL where NOME = 'JOAO'",
         QStringLiteral("Este usuário não existe mais: foi excluído em outra estação."), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        TestDatabase db;
        const int admin = AddUser(db, "ADMIN", "S", 16);
        const int joao = AddUser(db, "JOAO", "N", 0);
        Window w;
        PickUser(w.f, "JOAO");
        support::Retype(w.f.DBEdit3, "x");
        db.exec(c.beforeConfirm);

        const QString said = AnsweringMessage([&] { Click(w.f.BitBtn5); });
        EXPECT_TRUE(said.startsWith(c.messageStart)) << said.toStdString();
        EXPECT_TRUE(w.f.isVisible());
        if (c.listReloaded) {
            EXPECT_EQ(w.f.DBGrid1->model()->rowCount(), 1);
            EXPECT_EQ(w.f.CurrentId(), admin);
        } else {
            EXPECT_EQ(w.f.CurrentId(), joao);
            EXPECT_EQ(w.f.DBEdit3->text(), "X");
            EXPECT_EQ(Column(db, joao, "MASTER").toString(), "N");
        }
    }
}
