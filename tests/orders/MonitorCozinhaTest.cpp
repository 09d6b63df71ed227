// The kitchen monitor page of the order screen: the queue read on entering
// the page, deleting the selected row, and deleting the whole queue behind a
// master's authorisation.
#include "orders/MonitorCozinha.h"
#include "orders/UnitBalcao.h"
#include "shell/Globals.h"
#include "shell/Passwords.h"
#include "shell/UnitAcessos.h"
#include "support/SavedGlobals.h"
#include "support/OrderSeed.h"
#include "support/TestDatabase.h"
#include "support/TestRows.h"
#include "support/WindowDriver.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

using support::OrderSeed;

namespace {

const QString kDeleteOne = QStringLiteral("Deseja Excluir Este Registro ?");
const QString kDeleteAll = QStringLiteral("Deseja Excluir todos os Registros ?");
// The prompts are compared as exact strings, so the spaces around the refusal text count.
const QString kRefused = QStringLiteral("     Usuario não autorizado      ");


// Answers every supervisor prompt that shows by typing a user and password
// (nothing typed: "Cancela").
class PromptAnswer {
public:
    // A 5 ms timer polls the top-level widgets, so a prompt shown during a click is answered
    // before that click returns. The "answered" property keeps one prompt from being counted or
    // filled twice while it stays visible.
    PromptAnswer(QString name, QString password) : name_(std::move(name)), password_(std::move(password)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *f = qobject_cast<TFormAcessos *>(w);
                if (!f || !f->isVisible() || f->property("answered").toBool())
                    continue;
                f->setProperty("answered", true);
                ++prompts;
                if (!name_.isEmpty()) {
                    f->EditNome->setText(name_);
                    f->EditSenha->setText(password_);
                    f->SpeedButton1->click();
                }
                // A prompt still showing after OK, because the login was refused or nothing was
                // typed, is cancelled so it cannot block the test.
                if (f->isVisible())
                    f->SpeedButton2->click();
            }
        });
        timer_.start(5);
    }
    int prompts = 0;

private:
    QString name_, password_;
    // timer_ is declared last, so it is destroyed first and its lambda can never run against name_
    // and password_ after they are gone.
    QTimer timer_;
};

class MonitorCozinhaTest : public ::testing::Test {
protected:
    // CHEFE is a master ("S") and GERENTE is not, both with the same rights. The operator logs in
    // as CHEFE, and the last test checks that any authorisation falls back to these login globals.
    MonitorCozinhaTest() {
        OrderSeed::Restaurant(db);
        support::InsertUser(db, "CHEFE", HashPassword("chefe"), "S", 262143);
        support::InsertUser(db, "GERENTE", HashPassword("ger"), "N", 262143);
        OperatorName = "CHEFE";
        OperatorMaster = "S";
        LoginRights = 262143;
        RestoreLoggedInRights();
    }

    void Open() {
        form = std::make_unique<TFormBalcao>();
        form->show();
        (void)QTest::qWaitForWindowExposed(form.get());
        QTest::qWait(10);
    }
    void ShowPage(int page) {
        form->PageControl1->setCurrentIndex(page);
        QTest::qWait(5);
    }
    // One queued line, as a kitchen ticket writes it; answers its ID.
    int Queue(const QString &label, const QString &waiter, double quantity, const QString &product,
              const QString &complements = {}) {
        // The row is inserted with id 0 and its ID is then read back as max(id), so each new line
        // must end up with the largest stored id; hora and caixa are fixed for every line.
        db.exec("insert into cozinha2 (id, hora, mesa, garcom, caixa, produto, quant, compl) "
                "values (0, ?, ?, ?, 7, ?, ?, ?)",
                {QStringLiteral("01/02/25 12:30:00"), label, waiter, product, quantity, complements});
        return db.scalar("select max(id) from cozinha2").toInt();
    }
    // The grid as the kitchen sees it: MESA|HORA|GARCOM|PRODUTO|QUANT per row.
    QStringList Grid() const {
        const QAbstractItemModel *m = form->DBGrid2->model();
        QStringList rows;
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < m->columnCount(); ++c)
                cells << m->index(r, c).data().toString();
            rows << cells.join('|');
        }
        return rows;
    }
    QList<int> StoredIds() {
        QList<int> ids;
        // Reads the table directly, not the grid, so it shows what every workstation sees whatever
        // the form last loaded.
        for (const auto &row : db.query("select id from cozinha2 order by id").rows)
            ids << row[0].toInt();
        return ids;
    }
    void Select(int row) {
        form->DBGrid2->setCurrentIndex(form->DBGrid2->model()->index(row, 0));
    }

    // Members are destroyed in reverse order: the form first, then the database, then the saved
    // globals.
    support::SavedGlobals globals;
    TestDatabase db;
    std::unique_ptr<TFormBalcao> form;
};

} // namespace

TEST_F(MonitorCozinhaTest, ThePageListsTheQueueAsItWasWhenItWasEntered) {
    Queue("000005", "3", 2, "PIZZA CALABRESA", "(BORDA/)");
    Queue("MESA VIP DO FUNDO DO SALAO 30X", "", 0.5, "BATATA FRITA");
    Open();
    EXPECT_EQ(form->Panel29->text(), "Para excluir pedido na cozinha, clique no mesma na janela a baixo, e em "
                                     "seguida clique no botão excluir");
    EXPECT_EQ(form->BitBtn8->text(), "Excluir Pedido Cozinha Selecionado");
    EXPECT_EQ(form->BitBtn12->text(), "Excluir Todos");
    const QAbstractItemModel *m = form->DBGrid2->model();
    ASSERT_EQ(m->columnCount(), 5);
    const char *const titles[] = {"MESA", "HORA", "GARCOM", "PRODUTO", "QUANT"};
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(m->headerData(c, Qt::Horizontal).toString(), titles[c]);
    EXPECT_EQ(form->DBGrid2->editTriggers(), QAbstractItemView::NoEditTriggers);

    ShowPage(2);
    // The columns fill the grid by their lengths, the product widest; the
    // buttons under it, one at each side.
    int total = 0;
    for (int c = 0; c < 5; ++c) {
        total += form->DBGrid2->columnWidth(c);
        if (c != 3) {
            EXPECT_GT(form->DBGrid2->columnWidth(3), form->DBGrid2->columnWidth(c)) << c;
        }
    }
    EXPECT_NEAR(total, form->DBGrid2->viewport()->width(), 5);
    EXPECT_LT(form->BitBtn8->geometry().right(), form->BitBtn12->x());
    EXPECT_GT(form->BitBtn8->y(), form->DBGrid2->geometry().bottom());
    // Quantity 0.5 is shown as "0,5" with a comma, and a missing waiter leaves an empty cell.
    EXPECT_EQ(Grid(), QStringList({"000005|01/02/25 12:30:00|3|PIZZA CALABRESA|2",
                                   "MESA VIP DO FUNDO DO SALAO 30X|01/02/25 12:30:00||BATATA FRITA|0,5"}));
    // The Monitor dataset stays open for as long as page 2 is shown.
    EXPECT_TRUE(db.logon().Monitor->Active());

    // Another workstation queues a line: the open page does not follow it.
    Queue("000012", "5", 1, "SUCO DE LARANJA");
    QTest::qWait(20);
    EXPECT_EQ(Grid().size(), 2);

    // Leaving the page closes the datasets; entering it again reads the queue.
    ShowPage(0);
    // Leaving the page closes both Monitor and Cozinha, which is why entering it again reads the
    // queue anew.
    EXPECT_FALSE(db.logon().Monitor->Active());
    EXPECT_FALSE(db.logon().Cozinha->Active());
    ShowPage(2);
    ASSERT_EQ(Grid().size(), 3);
    EXPECT_EQ(Grid()[2], "000012|01/02/25 12:30:00|5|SUCO DE LARANJA|1");
    // From the counter page as well.
    db.exec("delete from cozinha2 where mesa = '000005'");
    ShowPage(1);
    ShowPage(2);
    EXPECT_EQ(Grid().size(), 2);
}

TEST_F(MonitorCozinhaTest, DeletingTheSelectedRowAsksFirst) {
    const int first = Queue("000005", "3", 2, "PIZZA CALABRESA");
    const int second = Queue("000005", "3", 1, "REFRIGERANTE LATA");
    const int third = Queue("000012", "5", 1, "SUCO DE LARANJA");
    Open();
    ShowPage(2);
    ASSERT_EQ(Grid().size(), 3);
    // A row queued meanwhile shows only when the grid is read again.
    const int fourth = Queue("000020", "1", 3, "AGUA MINERAL");

    {
        // "Não": nothing goes and the grid is not read again.
        support::MessageRecorder messages([](const QString &) { return false; });
        Select(1);
        form->BitBtn8->click();
        EXPECT_EQ(messages.texts(), QStringList({kDeleteOne}));
        EXPECT_EQ(messages.titles(), QStringList({"ATENÇÃO"}));
        EXPECT_EQ(StoredIds(), QList<int>({first, second, third, fourth}));
        EXPECT_EQ(Grid().size(), 3);
    }
    {
        // "Sim": the selected row goes, for every workstation, and the grid is read again.
        support::MessageRecorder messages;
        Select(1);
        form->BitBtn8->click();
        EXPECT_EQ(messages.texts(), QStringList({kDeleteOne}));
        EXPECT_EQ(StoredIds(), QList<int>({first, third, fourth}));
        EXPECT_EQ(Grid(), QStringList({"000005|01/02/25 12:30:00|3|PIZZA CALABRESA|2",
                                       "000012|01/02/25 12:30:00|5|SUCO DE LARANJA|1",
                                       "000020|01/02/25 12:30:00|1|AGUA MINERAL|3"}));
        // After the grid is read again, the current row is the first one, so the selected ID is
        // that of the first line.
        EXPECT_EQ(orders::SelectedMonitorId(form.get()), first);
    }
    {
        // A row another workstation deleted already: nothing else goes.
        db.exec("delete from cozinha2 where id = ?", {first});
        support::MessageRecorder messages;
        Select(0);
        form->BitBtn8->click();
        EXPECT_EQ(StoredIds(), QList<int>({third, fourth}));
        EXPECT_EQ(Grid().size(), 2);
    }
    {
        // An empty queue: the question, and nothing deleted.
        db.exec("delete from cozinha2");
        ShowPage(0);
        ShowPage(2);
        ASSERT_TRUE(Grid().isEmpty());
        // An empty grid gives a selected ID of 0. The line queued next is not in the grid, so the
        // delete asks and then removes nothing.
        EXPECT_EQ(orders::SelectedMonitorId(form.get()), 0);
        Queue("000030", "1", 1, "AGUA MINERAL");
        support::MessageRecorder messages;
        form->BitBtn8->click();
        EXPECT_EQ(messages.texts(), QStringList({kDeleteOne}));
        EXPECT_EQ(StoredIds().size(), 1);
        EXPECT_EQ(Grid().size(), 1);  // read again after the question
    }
}

TEST_F(MonitorCozinhaTest, DeletingTheWholeQueueNeedsAMastersAuthorisation) {
    Queue("000005", "3", 2, "PIZZA CALABRESA");
    Queue("000012", "5", 1, "SUCO DE LARANJA");
    Open();
    ShowPage(2);
    ASSERT_EQ(Grid().size(), 2);

    const struct {
        const char *what;
        QString name, password;
        bool answerYes;
        int prompts;
        QStringList messages;
        bool deleted;
    } cases[] = {
        {"Não to the question", "", "", false, 0, {kDeleteAll}, false},
        {"prompt cancelled by a logged-in master", "", "", true, 1, {kDeleteAll, kRefused}, false},
        {"a user who is not a master", "GERENTE", "ger", true, 1, {kDeleteAll, kRefused}, false},
        {"a master", "CHEFE", "chefe", true, 1, {kDeleteAll}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const int before = StoredIds().size();
        // A new PromptAnswer for each case restarts the prompt count, and its timer stops when the
        // iteration ends.
        PromptAnswer prompt(c.name, c.password);
        support::MessageRecorder messages([&](const QString &) { return c.answerYes; });
        form->BitBtn12->click();
        EXPECT_EQ(prompt.prompts, c.prompts);
        EXPECT_EQ(messages.texts(), c.messages);
        EXPECT_EQ(StoredIds().isEmpty(), c.deleted);
        if (!c.deleted) {
            EXPECT_EQ(StoredIds().size(), before);
        }
        EXPECT_EQ(Grid().isEmpty(), c.deleted);
        // The authorisation ends with the command.
        EXPECT_EQ(AuthoriserMaster, OperatorMaster);
        EXPECT_EQ(CurrentRights, LoginRights);
    }
}
