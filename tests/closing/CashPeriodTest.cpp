// The cash period: opening, closing with open tabs, reopening an earlier
// number, the numbering rule, two workstations opening at the same moment,
// and the order screen reloading its cash state after the window.
#include "closing/CashPeriod.h"
#include "closing/UnitAbrFec.h"
#include "orders/UnitBalcao.h"
#include "platform/FbTestHooks.h"
#include "shell/Globals.h"
#include "shell/IndexStatistics.h"
#include "shell/DateField.h"
#include "shell/Passwords.h"
#include "shell/UnitAcessos.h"
#include "support/ModalDriver.h"
#include "support/OrderSeed.h"
#include "support/OtherStation.h"
#include "support/SystemKeys.h"
#include "support/TestDatabase.h"
#include "support/TestRows.h"
#include "support/Wait.h"
#include "support/WindowDriver.h"
#include "RulesFixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>
#include <algorithm>
#include <exception>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>

using closing::CashPeriod;
using closing::CashPeriodRefused;
using support::OrderSeed;

namespace {

const QString kOpened = QStringLiteral("|             Foi Aberto Novo Caixa             |");
const QString kClosed = QStringLiteral("|             O Caixa foi Fechado             |");
const QString kAlreadyOpen = QStringLiteral("|         Caixa ja aberto...          |");
const QString kAlreadyClosed = QStringLiteral("|         Caixa ja Fechado...          |");
const QString kFillIn = QStringLiteral("|        Preencha os Campos Data e Valor       |");

// The operator and the authoriser the window records, put back afterwards.
class CashTest : public ::testing::Test {
protected:
    CashTest()
        : operator_(OperatorName), authoriser_(AuthoriserName), cash_(OpenCashNumber), date_(CashDate),
          login_(LoginRights), rights_(CurrentRights) {
        OperatorName = QStringLiteral("Jose");
        AuthoriserName = QStringLiteral("GERENTE");
    }
    ~CashTest() override {
        OperatorName = operator_;
        AuthoriserName = authoriser_;
        OpenCashNumber = cash_;
        CashDate = date_;
        LoginRights = login_;
        CurrentRights = rights_;
    }

    // CONTCAIXA as "CAIXA/NUMEDADOR" per row.
    QStringList State() {
        QStringList out;
        for (const auto &row : db.query("select caixa, numedador from contcaixa").rows)
            out << row[0].toString() + "/" + row[1].toString();
        return out;
    }
    QList<int> Periods() {
        QList<int> out;
        for (const auto &row : db.query("select caixa from contdata order by id").rows)
            out << row[0].toInt();
        return out;
    }
    // HISTORICO as "OPERADOR|ACAO", in order; HORA checked for its form.
    QStringList History() {
        static const QRegularExpression stamp(QStringLiteral("^\\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d$"));
        QStringList out;
        for (const auto &row : db.query("select hora, operador, acao from historico order by id").rows) {
            EXPECT_TRUE(stamp.match(row[0].toString()).hasMatch()) << row[0].toString().toStdString();
            out << row[1].toString() + "|" + row[2].toString();
        }
        return out;
    }
    void SetCash(int caixa, int numedador) {
        db.exec("delete from contcaixa");
        db.exec("insert into contcaixa (caixa, numedador) values (?, ?)", {caixa, numedador});
    }
    void AddPeriod(int number, const QDate &date) {
        db.exec("insert into contdata (id, caixa, data, abertura) values (gen_id(contcaixa, 1), ?, ?, 0)",
                {number, date});
    }
    std::unique_ptr<TFormAbrFec> Show() {
        auto f = std::make_unique<TFormAbrFec>();
        EXPECT_TRUE(support::ShowActive(f.get()));
        return f;
    }

    TestDatabase db;

private:
    QString operator_, authoriser_;
    int cash_;
    QString date_;
    int login_, rights_;
};

} // namespace

TEST_F(CashTest, OpeningTheFirstPeriodEver) {
    support::MessageRecorder messages;
    auto f = Show();
    EXPECT_EQ(f->windowTitle(), "Abertura e Fechamento do Movimento do Caixa");
    EXPECT_EQ(f->Label4->text(), "Caixa Fechado");
    EXPECT_EQ(f->Label6->text(), "");
    EXPECT_EQ(f->Edit1->text(), "JOSE");
    EXPECT_FALSE(f->Edit1->isEnabled());
    for (QWidget *w : std::initializer_list<QWidget *>{f->MaskEdit1, f->Edit3, f->Edit4, f->BitBtn4, f->BitBtn6})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();

    f->BitBtn2->click();
    EXPECT_TRUE(f->MaskEdit1->isEnabled());
    EXPECT_EQ(FieldDate(f->MaskEdit1), QDate::currentDate());
    EXPECT_EQ(QApplication::focusWidget(), f->MaskEdit1);
    SetFieldDate(f->MaskEdit1, QDate(2024, 3, 15));
    f->Edit3->setFocus();
    f->Edit3->selectAll();
    QTest::keyClicks(f->Edit3, "150.5");  // the point is typed as the comma
    EXPECT_EQ(f->Edit3->text(), "150,5");
    QTest::keyClick(f->Edit3, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f->BitBtn4);
    f->BitBtn4->click();

    EXPECT_EQ(messages.texts(), QStringList{kOpened});
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(f->Label4->text(), "Caixa Aberto");
    EXPECT_EQ(f->Label6->text(), "0000001");
    EXPECT_EQ(State(), QStringList{"1/1"});
    const auto rows = db.query("select caixa, data, abertura, operador from contdata").rows;
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][0].toInt(), 1);
    EXPECT_EQ(rows[0][1].toDate(), QDate(2024, 3, 15));
    EXPECT_DOUBLE_EQ(rows[0][2].toDouble(), 150.5);
    EXPECT_EQ(rows[0][3].toString(), "JOSE");
    EXPECT_EQ(History(), QStringList{"GERENTE|Abriu Caixa"});
    // Every later window finds it through the one routine.
    const closing::OpenCash cash = closing::ReadOpenCash();
    EXPECT_EQ(cash.number, 1);
    EXPECT_EQ(cash.date, QDate(2024, 3, 15));
    EXPECT_EQ(cash.dateText, "15/03/24");
}

TEST_F(CashTest, OpeningRefusedWhileOpenOrWithoutAValue) {
    SetCash(7, 7);
    AddPeriod(7, QDate(2024, 3, 1));
    support::MessageRecorder messages;
    auto f = Show();
    EXPECT_EQ(f->Label4->text(), "Caixa Aberto");
    EXPECT_EQ(f->Label6->text(), "0000007");
    f->BitBtn2->click();
    f->Edit3->setText("12,5X");
    f->BitBtn4->click();
    EXPECT_EQ(messages.texts(), QStringList{kFillIn});
    EXPECT_EQ(f->focusWidget(), f->MaskEdit1);
    f->Edit3->setText("12,5");
    f->BitBtn4->click();
    EXPECT_EQ(messages.texts(), QStringList({kFillIn, kAlreadyOpen}));
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(State(), QStringList{"7/7"});
    EXPECT_EQ(Periods(), QList<int>{7});
    EXPECT_TRUE(History().isEmpty());
}

TEST_F(CashTest, TheOpeningCashFieldRefusesWhatIsNotANumber) {
    support::MessageRecorder messages;
    auto f = Show();
    f->BitBtn2->click();
    f->Edit3->setFocus();
    // A blank field becomes "0" before the key.
    f->Edit3->clear();
    QTest::keyClicks(f->Edit3, "5");
    EXPECT_EQ(f->Edit3->text(), "05");
    EXPECT_TRUE(messages.texts().isEmpty());
    // Text that is not a number loses its last character; the key is lost.
    f->Edit3->setText("12a");
    QTest::keyClicks(f->Edit3, "7");
    EXPECT_EQ(messages.texts(), QStringList{"|    erro no preencimento    -> 12a  |"});
    EXPECT_EQ(f->Edit3->text(), "12");
    // Delete and Backspace, as the window system sends them (Delete with the
    // text "\x7f"), are no characters typed: they delete, unchecked.
    const struct {
        Qt::Key key;
        int cursor;
        const char *before, *after;
    } deletions[] = {{Qt::Key_Delete, 2, "12a", "12"}, {Qt::Key_Backspace, 3, "12a", "12"},
                     {Qt::Key_Delete, 0, "", ""}};
    for (const auto &d : deletions) {
        SCOPED_TRACE(std::to_string(d.key) + " in '" + d.before + "'");
        messages.seen.clear();
        f->Edit3->setText(d.before);
        support::CursorTo(f->Edit3, d.cursor);
        support::SendKey(f->Edit3, d.key);
        EXPECT_EQ(f->Edit3->text(), d.after);
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
    }
}

// "Novo Mov. de Caixa", Tab to the opening cash, "12a7": the refusal's
// message answered and the focus given back to the field as the window
// manager gives it, the next key goes on after the "12" kept.
TEST_F(CashTest, AfterTheRefusalTheNextKeyGoesOnAfterWhatWasKept) {
    support::MessageRecorder messages;
    auto f = Show();
    f->BitBtn2->click();
    QApplication::processEvents();
    ASSERT_TRUE(f->MaskEdit1->hasFocus());
    QTest::keyClick(f->MaskEdit1, Qt::Key_Tab);
    QApplication::processEvents();
    ASSERT_TRUE(f->Edit3->hasFocus());
    QTest::keyClicks(f->Edit3, "12a7");
    EXPECT_EQ(messages.texts(), QStringList{"|    erro no preencimento    -> 12a  |"});
    EXPECT_EQ(f->Edit3->text(), "12");
    f->activateWindow();
    ASSERT_TRUE(support::WaitActive(f.get()));
    QApplication::processEvents();
    ASSERT_TRUE(f->Edit3->hasFocus());
    QTest::keyClicks(f->Edit3, "5");
    EXPECT_EQ(f->Edit3->text(), "125");
}

TEST_F(CashTest, NumbersFollowTheLastIssuedWhateverWasReopened) {
    CashPeriod period(db.logon());
    const QDateTime now = QDateTime::currentDateTime();
    SetCash(0, 41);
    for (int n : {17, 41})
        AddPeriod(n, QDate(2024, 1, 1));

    EXPECT_EQ(period.Open(QDate(2024, 2, 1), 0, "JOSE", "GERENTE", now), 42);
    EXPECT_EQ(State(), QStringList{"42/42"});
    EXPECT_EQ(period.Close("GERENTE", now), 42);
    EXPECT_EQ(State(), QStringList{"0/42"});

    EXPECT_EQ(period.Reopen(17, "GERENTE", now), 17);
    EXPECT_EQ(State(), QStringList{"17/42"});
    // Refused while one is open, or none is, or the number is unknown:
    // nothing is written.
    using Reason = CashPeriodRefused::Reason;
    const auto expectRefused = [&](const std::function<int()> &change, Reason reason, const QString &message,
                                   int number) {
        const QStringList before = State();
        const int history = History().size();
        try {
            change();
            ADD_FAILURE() << "not refused: " << message.toStdString();
        } catch (const CashPeriodRefused &e) {
            EXPECT_EQ(e.reason(), reason);
            EXPECT_EQ(e.message(), message);
            EXPECT_EQ(e.number(), number);
        }
        EXPECT_EQ(State(), before);
        EXPECT_EQ(History().size(), history);
    };
    expectRefused([&] { return period.Open(QDate(2024, 2, 2), 0, "JOSE", "GERENTE", now); }, Reason::AlreadyOpen,
                  kAlreadyOpen, 17);
    expectRefused([&] { return period.Reopen(41, "GERENTE", now); }, Reason::AlreadyOpen, kAlreadyOpen, 17);
    EXPECT_EQ(period.Close("GERENTE", now), 17);
    expectRefused([&] { return period.Close("GERENTE", now); }, Reason::AlreadyClosed, kAlreadyClosed, 0);
    for (int unknown : {40, 0})
        expectRefused([&] { return period.Reopen(unknown, "GERENTE", now); }, Reason::UnknownNumber,
                      QStringLiteral("|   Caixa numero %1 não encontrado... nada foi alterado   |").arg(unknown),
                      unknown);
    EXPECT_EQ(period.Open(QDate(2024, 2, 3), 0, "JOSE", "GERENTE", now), 43);
    EXPECT_EQ(Periods(), QList<int>({17, 41, 42, 43}));
    EXPECT_EQ(History(), QStringList({"GERENTE|Abriu Caixa", "GERENTE|Fechou Caixa", "GERENTE|Reabriu Caixa",
                                      "GERENTE|Fechou Caixa", "GERENTE|Abriu Caixa"}));
}

TEST_F(CashTest, ClosingWithOpenTabsAsksWithTheirCount) {
    OrderSeed::RestaurantWithTabs(db);
    const QString question =
        QStringLiteral("| Existe(m) 3 comanda(s) s/fechar!\r Fecha o caixa assim mesmo ?");
    {
        support::MessageRecorder messages([](const QString &) { return false; });
        auto f = Show();
        f->BitBtn1->click();
        EXPECT_EQ(messages.texts(), QStringList{question});
        EXPECT_EQ(f->Label4->text(), "Caixa Aberto");
        EXPECT_EQ(State(), QStringList{"7/7"});
        EXPECT_TRUE(History().isEmpty());
    }
    support::MessageRecorder messages;
    auto f = Show();
    f->BitBtn1->click();
    EXPECT_EQ(messages.texts(), QStringList({question, kClosed}));
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->Label4->text(), "Caixa Fechado");
    EXPECT_EQ(f->Label6->text(), "");
    EXPECT_EQ(State(), QStringList{"0/7"});
    EXPECT_EQ(db.scalar("select count(*) from cabmesa").toInt(), 3);  // tabs stay open

    f->BitBtn1->click();
    EXPECT_EQ(messages.texts().mid(2), QStringList({question, kAlreadyClosed}));
    EXPECT_EQ(History(), QStringList{"GERENTE|Fechou Caixa"});
}

TEST_F(CashTest, ReopeningOnlyANumberOnRecord) {
    OrderSeed::Restaurant(db);  // period 7 on record
    OrderSeed::CloseCash(db);
    support::MessageRecorder messages;
    auto f = Show();
    const auto reopen = [&](const QString &typed, QWidget *next) {
        support::ShowActive(f.get());  // back from the last message window
        f->BitBtn5->click();
        EXPECT_TRUE(f->Edit4->isEnabled());
        EXPECT_EQ(QApplication::focusWidget(), f->Edit4);
        EXPECT_TRUE(f->BitBtn6->isEnabled());
        f->Edit4->selectAll();
        QTest::keyClicks(f->Edit4, typed);
        if (next)
            next->setFocus(Qt::MouseFocusReason);  // leaving the field reopens
        else
            QTest::keyClick(f->Edit4, Qt::Key_Return);
        EXPECT_FALSE(f->Edit4->isEnabled());
    };

    reopen("99", f->BitBtn6);
    EXPECT_EQ(messages.texts(), QStringList{"|   Caixa numero 99 não encontrado... nada foi alterado   |"});
    reopen("0", f->BitBtn6);
    reopen("ABC", nullptr);
    EXPECT_EQ(f->Edit4->text(), "0");
    EXPECT_EQ(messages.texts().size(), 1);
    EXPECT_EQ(f->Label4->text(), "Caixa Fechado");
    EXPECT_EQ(State(), QStringList{"0/7"});
    EXPECT_TRUE(History().isEmpty());

    reopen("7", nullptr);  // Enter goes to "Confirmar", which leaves the field
    EXPECT_EQ(QApplication::focusWidget(), f->BitBtn6);
    EXPECT_EQ(f->Label4->text(), "Caixa Aberto");
    EXPECT_EQ(f->Label6->text(), "0000007");
    EXPECT_EQ(State(), QStringList{"7/7"});
    EXPECT_EQ(Periods(), QList<int>{7});  // no new period
    EXPECT_EQ(History(), QStringList{"GERENTE|Reabriu Caixa"});
    f->BitBtn6->click();
    EXPECT_FALSE(f->BitBtn6->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), f->BitBtn3);

    // While a period is open nothing is reopened.
    reopen("7", f->BitBtn3);
    EXPECT_EQ(messages.texts().last(), kAlreadyOpen);
    EXPECT_EQ(History().size(), 1);
}

TEST_F(CashTest, ReturnWhileTheNumberFieldHasTheFocusReopensFirst) {
    OrderSeed::Restaurant(db);
    OrderSeed::CloseCash(db);
    support::MessageRecorder messages;
    auto f = Show();
    f->BitBtn5->click();
    f->Edit4->selectAll();
    QTest::keyClicks(f->Edit4, "7");
    QTest::mouseClick(f->BitBtn3, Qt::LeftButton);
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(State(), QStringList{"7/7"});
    EXPECT_TRUE(messages.texts().isEmpty());
}

// Two workstations, each with its own connection, open and close the period
// over and over at the same time, starting from an empty CONTCAIXA. Either
// may be refused - the period already open or closed, or the other one
// holding the row past the retries, with nothing written - and the refusals
// are only counted; what never happens is a number issued twice or skipped,
// an opening or closing told without its rows, or any other refusal.
TEST_F(CashTest, TwoWorkstationsOpeningAtOnceNeverShareANumber) {
    db.exec("delete from contcaixa");
    TLogon other;
    other.askConnectionProblem = [] { return false; };
    other.showError = [](const QString &text) { ADD_FAILURE() << text.toStdString(); };
    ASSERT_TRUE(other.ConnectTo(db.path())) << other.LastConnectError().toStdString();

    constexpr int kRounds = 12;
    struct Tally {
        QList<int> opened, closed;
        int held = 0;  // refused: the other workstation held the row
        QStringList failures;
    };
    const auto run = [](TLogon *logon, Tally *tally) {
        CashPeriod period(*logon);
        for (int i = 0; i < kRounds; ++i) {
            try {
                tally->opened << period.Open(QDate(2024, 5, 1), 10, "JOSE", "GERENTE", QDateTime::currentDateTime());
                tally->closed << period.Close("GERENTE", QDateTime::currentDateTime());
            } catch (const CashPeriodRefused &e) {
                using Reason = CashPeriodRefused::Reason;
                // The other one's period is open, or it closed it first.
                if (e.reason() == Reason::AlreadyOpen || e.reason() == Reason::AlreadyClosed)
                    continue;
                const bool held = e.reason() == Reason::Failed && e.message().contains("nada foi gravado") &&
                                  (e.message().contains("O registro está em uso em outra estação") ||
                                   e.message().contains("Outra estação está alterando o caixa"));
                if (held)
                    ++tally->held;
                else
                    tally->failures << e.message();
            } catch (const std::exception &e) {
                tally->failures << QString::fromUtf8(e.what());
            }
        }
    };
    Tally a, b;
    std::thread first(run, &db.logon(), &a);
    std::thread second(run, &other, &b);
    first.join();
    second.join();
    RecordProperty("refused, the row held by the other workstation", a.held + b.held);

    EXPECT_TRUE(a.failures.isEmpty()) << a.failures.join("\n").toStdString();
    EXPECT_TRUE(b.failures.isEmpty()) << b.failures.join("\n").toStdString();
    // A row is held only by an opening or a closing that goes through, so
    // at least one opening did.
    QList<int> opened = a.opened + b.opened;
    std::sort(opened.begin(), opened.end());
    ASSERT_FALSE(opened.isEmpty());
    const int last = opened.size();
    QList<int> expected;
    for (int n = 1; n <= last; ++n)
        expected << n;
    EXPECT_EQ(opened, expected);
    QList<int> periods = Periods();
    std::sort(periods.begin(), periods.end());
    EXPECT_EQ(periods, expected);
    // Every period but the last was closed once; the last one too unless
    // its closing was refused, and then it is still the open one.
    QList<int> closed = a.closed + b.closed;
    std::sort(closed.begin(), closed.end());
    const bool lastClosed = !closed.isEmpty() && closed.last() == last;
    if (!lastClosed)
        expected.removeLast();
    EXPECT_EQ(closed, expected);
    EXPECT_EQ(State(), QStringList{QStringLiteral("%1/%2").arg(lastClosed ? 0 : last).arg(last)});
    EXPECT_EQ(db.scalar("select count(*) from historico where acao = 'Abriu Caixa'").toInt(), last);
    EXPECT_EQ(db.scalar("select count(*) from historico where acao = 'Fechou Caixa'").toInt(), closed.size());
}

// A second workstation opens while the first holds its new number
// uncommitted: it never reports an opening of its own, and the next opening
// gets the next number.
TEST_F(CashTest, AnOpeningRacingAnotherIsToldThePeriodIsOpen) {
    SetCash(0, 41);
    OtherStation other(db.path());
    other.logon().askConnectionProblem = [] { return false; };
    other.logon().showError = [](const QString &text) { ADD_FAILURE() << text.toStdString(); };
    CashPeriod mine(db.logon()), theirs(other.logon());
    std::optional<CashPeriodRefused> raced;
    mine.afterIssue = [&](int) {
        // This opening commits only once the other one waits on its number.
        other.Start(
            [&](TLogon &) {
                try {
                    theirs.Open(QDate(2024, 5, 2), 0, "MARIA", "CAIXA", QDateTime::currentDateTime());
                } catch (const CashPeriodRefused &e) {
                    raced = e;
                }
            },
            QStringLiteral("contcaixa"));
    };
    EXPECT_EQ(mine.Open(QDate(2024, 5, 1), 0, "JOSE", "GERENTE", QDateTime::currentDateTime()), 42);
    other.Join();
    EXPECT_TRUE(other.waited());
    EXPECT_TRUE(other.failure().isEmpty()) << other.failure().toStdString();
    ASSERT_TRUE(raced);
    EXPECT_EQ(raced->reason(), CashPeriodRefused::Reason::AlreadyOpen);
    EXPECT_EQ(raced->number(), 42);

    EXPECT_EQ(theirs.Close("CAIXA", QDateTime::currentDateTime()), 42);
    EXPECT_EQ(theirs.Open(QDate(2024, 5, 2), 0, "MARIA", "CAIXA", QDateTime::currentDateTime()), 43);
    EXPECT_EQ(Periods(), QList<int>({42, 43}));
}

// A failed write is reported and leaves nothing behind, never "Foi Aberto".
TEST_F(CashTest, AFailedOpeningWritesNothingAndSaysSo) {
    SetCash(0, 5);
    // A lock held by another workstation past the lock timeout.
    db.logon().Connection().setLockTimeout(1);
    fb::ConnectParams p;
    p.database = db.path();
    auto other = fb::Attachment::Connect(p);
    fb::Transaction holder(*other);
    other->execute("update contcaixa set numedador = numedador", {}, &holder);

    support::MessageRecorder messages;
    auto f = Show();
    f->BitBtn2->click();
    f->BitBtn4->click();
    holder.rollback();
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts()[0].startsWith("O caixa não foi aberto; nada foi gravado.")) << messages.texts()[0].toStdString();
    EXPECT_FALSE(messages.texts().contains(kOpened));
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(f->BitBtn4->isEnabled());  // may be tried again
    EXPECT_EQ(State(), QStringList{"0/5"});
    EXPECT_TRUE(Periods().isEmpty());
    EXPECT_TRUE(History().isEmpty());

    f->BitBtn4->click();
    EXPECT_EQ(messages.texts().last(), kOpened);
    EXPECT_EQ(State(), QStringList{"6/6"});
}

// The order screen's command: the supervisor prompt, the window, and the
// screen's cash state read again once it has closed.
TEST_F(CashTest, TheOrderScreenReloadsItsCashStateAfterTheWindow) {
    OrderSeed::Restaurant(db);
    support::InsertUser(db, "GERENTE", HashPassword("ger"), "N", 16);
    support::InsertUser(db, "CAIXA", HashPassword("cx"), "N", 32);
    support::MessageRecorder messages;
    TFormBalcao screen;
    EXPECT_EQ(OpenCashNumber, OrderSeed::kCashNumber);
    const auto answer = rules::AnswerPrompt;

    auto refused = answer("CAIXA", "cx");
    screen.dxBarLargeButton236Click();
    EXPECT_TRUE(refused->handled);
    EXPECT_EQ(messages.texts(), QStringList{"       Acesso não autorizado         "});

    auto allowed = answer("GERENTE", "ger");
    auto window = support::WhenShown<TFormAbrFec>([](TFormAbrFec *f) {
        f->BitBtn1Click();
        f->BitBtn3Click();
    });
    screen.dxBarLargeButton236Click();
    EXPECT_TRUE(allowed->handled);
    EXPECT_TRUE(window->handled);
    EXPECT_EQ(messages.texts().last(), kClosed);
    EXPECT_EQ(History(), QStringList{"GERENTE|Fechou Caixa"});
    EXPECT_EQ(OpenCashNumber, 0);
    EXPECT_EQ(screen.Label14->text(), "Caixa N. 0000000  ");
    EXPECT_EQ(screen.Label12->text(), "-- >  Caixa Fechado  <--");
    EXPECT_FALSE(screen.BitBtn10->isEnabled());
    EXPECT_EQ(CurrentRights, LoginRights);
}

// The business date as the cashier types it, with or without the "/"; a
// date that does not exist is refused and nothing is written.
TEST_F(CashTest, TheDateTypedWithOrWithoutSeparators) {
    const QString bad = BadDateMessage();
    const struct {
        const char *typed;
        QDate stored;  // null: refused
    } cases[] = {
        {"10/03/25", QDate(2025, 3, 10)},
        {"100325", QDate(2025, 3, 10)},
        {"1/3/25", QDate(2025, 3, 1)},
        {"10032025", QDate(2025, 3, 10)},
        {"31/02/25", QDate()},
        {"10/13/25", QDate()},
        {"10/03", QDate()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        SetCash(0, 3);
        db.exec("delete from contdata");
        db.exec("delete from historico");
        support::MessageRecorder messages;
        auto f = Show();
        f->BitBtn2->click();
        ASSERT_EQ(QApplication::focusWidget(), f->MaskEdit1);
        f->MaskEdit1->selectAll();
        support::SendKey(f->MaskEdit1, Qt::Key_Delete);
        f->MaskEdit1->setCursorPosition(0);
        QTest::keyClicks(f->MaskEdit1, c.typed);
        f->BitBtn4->click();
        if (c.stored.isValid()) {
            EXPECT_EQ(messages.texts(), QStringList{kOpened});
            EXPECT_EQ(db.scalar("select data from contdata where caixa = 4").toDate(), c.stored);
        } else {
            EXPECT_EQ(messages.texts(), QStringList{bad});
            EXPECT_EQ(f->focusWidget(), f->MaskEdit1);
            EXPECT_TRUE(Periods().isEmpty());
            EXPECT_EQ(State(), QStringList{"0/3"});
        }
    }
}

// Operator and authoriser names longer than their columns (20) are cut to
// them; the opening is written all the same.
TEST_F(CashTest, LongNamesAreCutToTheirColumns) {
    SetCash(0, 8);
    CashPeriod period(db.logon());
    const QString op = QStringLiteral("MARIA APARECIDA DOS SANTOS");       // 26
    const QString auth = QStringLiteral("GERENTE GERAL DA UNIDADE CENTRO");  // 31
    ASSERT_EQ(period.Open(QDate(2024, 5, 1), 0, op, auth, QDateTime::currentDateTime()), 9);
    EXPECT_EQ(db.scalar("select operador from contdata where caixa = 9").toString(), op.left(20));
    EXPECT_EQ(History(), QStringList{auth.left(20) + "|Abriu Caixa"});
    EXPECT_EQ(period.Close(auth, QDateTime::currentDateTime()), 9);
    EXPECT_EQ(period.Reopen(9, auth, QDateTime::currentDateTime()), 9);
    EXPECT_EQ(History(), (QStringList{auth.left(20) + "|Abriu Caixa", auth.left(20) + "|Fechou Caixa",
                                      auth.left(20) + "|Reabriu Caixa"}));
}

// Another workstation opens and commits between this one's read of the
// state and its update: this one issues no number of its own and is told
// the period is open, with the other's number.
TEST_F(CashTest, AnOpeningCommittedElsewhereBetweenReadAndUpdate) {
    SetCash(0, 41);
    TLogon other;
    other.askConnectionProblem = [] { return false; };
    other.showError = [](const QString &text) { ADD_FAILURE() << text.toStdString(); };
    ASSERT_TRUE(other.ConnectTo(db.path()));
    CashPeriod mine(db.logon()), theirs(other);
    int raced = 0;
    int reads = 0;
    mine.afterRead = [&] {
        if (++reads == 1)
            raced = theirs.Open(QDate(2024, 5, 2), 0, "MARIA", "CAIXA", QDateTime::currentDateTime());
    };
    try {
        mine.Open(QDate(2024, 5, 1), 0, "JOSE", "GERENTE", QDateTime::currentDateTime());
        ADD_FAILURE() << "opened a second period";
    } catch (const CashPeriodRefused &e) {
        EXPECT_EQ(e.reason(), CashPeriodRefused::Reason::AlreadyOpen);
        EXPECT_EQ(e.number(), 42);
        EXPECT_EQ(e.message(), kAlreadyOpen);
    }
    EXPECT_EQ(raced, 42);
    EXPECT_EQ(State(), QStringList{"42/42"});
    EXPECT_EQ(Periods(), QList<int>{42});
    EXPECT_EQ(db.scalar("select data from contdata").toDate(), QDate(2024, 5, 2));
    EXPECT_EQ(History(), QStringList{"CAIXA|Abriu Caixa"});
}

// The day's sales are in once the period is closed: the statistics of the
// ledger's indexes are recomputed behind the closing, and a database that
// cannot be reached for them leaves the closing as it is.
TEST_F(CashTest, AClosingRecomputesTheIndexStatisticsBehindIt) {
    const auto waiterIndex = [&] {
        return db.scalar("select rdb$statistics from rdb$indices where rdb$index_name = 'IX_ESTFIC_VENDEDOR_VENDAS'")
            .toDouble();
    };
    SetCash(0, 41);
    {
        fb::Transaction tra(db.conn());
        for (int i = 0; i < 400; ++i)
            db.conn().execute("insert into estfic (id, codigo, saida, valor, nfiscal, caixa, vendedor) "
                              "values (gen_id(estfic, 1), '000001', 1, 10, ?, ?, ?)",
                              {i + 1, 30 + i % 10, i % 4 + 1}, &tra);
        tra.commit();
    }
    ASSERT_EQ(waiterIndex(), 0.0);
    CashPeriod period(db.logon());
    period.Open(QDate(2024, 6, 1), 0, "JOSE", "GERENTE", QDateTime::currentDateTime());
    EXPECT_EQ(period.Close("GERENTE", QDateTime::currentDateTime()), 42);
    const std::optional<stats::IndexStatisticsRun> run = stats::WaitForIndexStatistics();
    ASSERT_TRUE(run);
    EXPECT_TRUE(run->failure.isEmpty()) << run->failure.toStdString();
    // 20 distinct keys: the pairs of waiter and cash period (date, product and
    // price are alike in every row).
    EXPECT_NEAR(waiterIndex(), 1.0 / 20, 1e-6);

    // The statistics' connection refused: the closing is made and told as made.
    period.Open(QDate(2024, 6, 2), 0, "JOSE", "GERENTE", QDateTime::currentDateTime());
    fb::testhook::SetDatabaseUnreachable(true);
    int closed = 0;
    EXPECT_NO_THROW(closed = period.Close("GERENTE", QDateTime::currentDateTime()));
    const std::optional<stats::IndexStatisticsRun> refused = stats::WaitForIndexStatistics();
    fb::testhook::SetDatabaseUnreachable(false);
    EXPECT_EQ(closed, 43);
    EXPECT_EQ(State(), QStringList{"0/43"});
    EXPECT_EQ(History().last(), "GERENTE|Fechou Caixa");
    ASSERT_TRUE(refused);
    EXPECT_FALSE(refused->failure.isEmpty());
}
