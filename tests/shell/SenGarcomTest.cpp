/*
 * Drives the waiter-selection dialog and the waiter search dialog with real key and mouse events
 * against a throwaway database, and checks what each leaves in the global SelectedCode. Waiters
 * are inserted into vendedor with the password in the cep column, hashed unless a case needs the
 * older plain-text form. Each test saves SelectedCode in a guard first. Each case then sets it to
 * "anterior" before a window opens, so an expected empty string proves the window cleared it
 * rather than inherited it. The search cases also pin down name ordering, the 30-row limit and
 * that wildcard characters match literally.
 */
#include "shell/Globals.h"
#include "shell/Passwords.h"
#include "shell/UnitBuscaVendedor.h"
#include "shell/UnitSenGarcom.h"
#include "support/TestDatabase.h"
#include "support/WindowDriver.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The password is stored in cep; plainText keeps it as typed, the form older rows have, and
// otherwise HashPassword's output is stored.
void AddWaiter(TestDatabase &db, int code, const QString &name, const QString &password, bool plainText = false) {
    db.exec(QStringLiteral("insert into vendedor (codigo, nome, cep) values (?, ?, ?)"),
            {code, name, plainText ? password : HashPassword(password)});
}

// A form that cannot be shown and made active fails the test without stopping it. The caller owns
// the form, and it is destroyed at the end of the caller's scope.
template <class T> std::unique_ptr<T> ShowForm() {
    auto form = std::make_unique<T>();
    EXPECT_TRUE(support::ShowActive(form.get()));
    return form;
}

// Restores SelectedCode after a test.
struct SelectedCodeGuard {
    // Captured when the guard is declared at the top of a test, before any case writes its
    // sentinel, and written back on every exit path.
    QString saved = SelectedCode;
    ~SelectedCodeGuard() { SelectedCode = saved; }
};

} // namespace

TEST(SenGarcom, WaiterChosenByCodeAndPassword) {
    TestDatabase db;
    SelectedCodeGuard guard;
    // Waiter 7's name is longer than twelve characters, and the cases expect Label79 to show only
    // its first twelve, "JOAO DA SILV".
    AddWaiter(db, 7, "JOAO DA SILVA PEREIRA", "1234");
    AddWaiter(db, 9, "ANA", "abc");

    // The leading and trailing blanks are part of the message and must match exactly.
    const QString notFound = QStringLiteral(" Garcom não Localizado.. ");
    struct Case {
        const char *label;
        QString code, password;
        QString selected;       // SelectedCode afterwards
        QString nameShown;      // Label79 after leaving the code
        QStringList messages;
    };
    // A wrong or foreign password still shows the name but selects nobody and raises no message.
    // "007" comes back as typed, not as 7. "ABC" opens the stored "abc" because letters are
    // compared in capitals. Code 0 passes the lookup without a message yet selects nobody.
    const Case cases[] = {
        {"code and password", "7", "1234", "7", "JOAO DA SILV", {}},
        {"code returned as typed", "007", "1234", "007", "JOAO DA SILV", {}},
        {"wrong password: no waiter, no message", "7", "4321", "", "JOAO DA SILV", {}},
        {"another waiter's password", "7", "abc", "", "JOAO DA SILV", {}},
        {"letters compared in capitals", "9", "ABC", "9", "ANA", {}},
        {"unknown code", "99", "", "", "Nome do Garçom", {notFound}},
        {"not a number", "7'--", "", "", "Nome do Garçom", {notFound}},
        {"beyond any code", "99999999999", "", "", "Nome do Garçom", {notFound}},
        {"code 0 passes silently, finds nobody", "0", "0", "", "Nome do Garçom", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        support::MessageRecorder catcher;
        // A leftover value that the window must clear.
        SelectedCode = "anterior";
        auto f = ShowForm<TFormSenGarcom>();
        EXPECT_EQ(SelectedCode, "");  // emptied on creation

        // The initial "0" is replaced by what the waiter types.
        QTest::keyClicks(f->Edit42, c.code);
        // Return in the code field runs the lookup. When it succeeds, the name is shown and focus
        // moves to the password. When it fails, a message is shown, the field is emptied and focus
        // stays on it.
        QTest::keyClick(f->Edit42, Qt::Key_Return);
        EXPECT_EQ(f->Label79->text(), c.nameShown);
        EXPECT_EQ(catcher.texts(), c.messages);
        if (!c.messages.isEmpty()) {
            // Refused: the code is emptied and typed again.
            EXPECT_EQ(f->Edit42->text(), "");
            EXPECT_EQ(f->focusWidget(), f->Edit42);
            // Confirming with an emptied code closes the window and selects nobody.
            QTest::mouseClick(f->BitBtn1, Qt::LeftButton);
        } else {
            EXPECT_EQ(f->focusWidget(), f->Edit43);
            QTest::keyClicks(f->Edit43, c.password);
            QTest::keyClick(f->Edit43, Qt::Key_Return);
            // Return in the password field only moves focus to Confirma; the second Return, on the
            // button, confirms.
            EXPECT_EQ(f->focusWidget(), f->BitBtn1);
            QTest::keyClick(f->BitBtn1, Qt::Key_Return);
        }
        EXPECT_FALSE(f->isVisible());
        EXPECT_EQ(SelectedCode, c.selected);
    }
}

TEST(SenGarcom, WindowAndRetornar) {
    TestDatabase db;
    SelectedCodeGuard guard;
    AddWaiter(db, 7, "JOAO", "1234");
    auto f = ShowForm<TFormSenGarcom>();
    EXPECT_EQ(f->windowTitle(), "Selecione um Garçom");
    EXPECT_EQ(f->size(), QSize(497, 290));
    EXPECT_EQ(f->Panel4->text(), "Identificação do Garçon");
    // Both fields start as "0"; typed keys replace it because the text is selected when the field
    // takes focus.
    EXPECT_EQ(f->Edit42->text(), "0");
    EXPECT_EQ(f->Edit43->text(), "0");
    EXPECT_EQ(f->Edit43->echoMode(), QLineEdit::Password);
    EXPECT_EQ(f->BitBtn1->text(), "Confirma");
    EXPECT_EQ(f->BitBtn2->text(), "Retornar");
    // Tab order: code, password, "Confirma", "Retornar".
    for (QWidget *next : std::initializer_list<QWidget *>{f->Edit43, f->BitBtn1, f->BitBtn2}) {
        // Each Tab is sent to whatever holds focus now, so the loop walks the whole order from the
        // code field.
        QTest::keyClick(f->focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(f->focusWidget(), next);
    }
    // Tabbing left focus on Retornar; selecting all makes the typed "7" replace the initial "0".
    f->Edit42->setFocus();
    f->Edit42->selectAll();

    // A waiter who found himself and typed his password, then "Retornar": no waiter.
    QTest::keyClicks(f->Edit42, "7");
    QTest::keyClick(f->Edit42, Qt::Key_Return);
    QTest::keyClicks(f->Edit43, "1234");
    // The code was found and a password typed, but it was never confirmed, so Retornar leaves
    // SelectedCode empty.
    QTest::mouseClick(f->BitBtn2, Qt::LeftButton);
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(SelectedCode, "");

    // Escape does nothing: the code half typed stays, not judged.
    support::MessageRecorder catcher;
    auto g = ShowForm<TFormSenGarcom>();
    QTest::keyClicks(g->Edit42, "99");
    QTest::keyClick(g->Edit42, Qt::Key_Escape);
    // Gives a deferred close or message time to arrive before the window is checked.
    QTest::qWait(50);
    EXPECT_TRUE(g->isVisible());
    EXPECT_EQ(g->Edit42->text(), "99");
    g->close();
    EXPECT_EQ(SelectedCode, "");
    // "99" is an unknown code, yet no message appears, because Escape does not run the lookup.
    EXPECT_TRUE(catcher.seen.empty());
}

TEST(SenGarcom, LegacyPlainTextPasswordIsStoredHashedWhenItMatches) {
    TestDatabase db;
    SelectedCodeGuard guard;
    AddWaiter(db, 8, "MARIA", "abc", /*plainText=*/true);
    const auto stored = [&] { return db.scalar("select cep from vendedor where codigo = 8").toString(); };

    // The order matters. "xyz" first proves that a wrong try leaves the plain text alone. The
    // first "abc" replaces it with a hash. The second "abc" must then verify against that hash.
    for (const QString &password : {QStringLiteral("xyz"), QStringLiteral("abc"), QStringLiteral("abc")}) {
        SCOPED_TRACE(password.toStdString());
        auto f = ShowForm<TFormSenGarcom>();
        QTest::keyClicks(f->Edit42, "8");
        QTest::keyClick(f->Edit42, Qt::Key_Return);
        QTest::keyClicks(f->Edit43, password);
        // Pressed directly, without going through Return in the password field.
        f->BitBtn1->click();
        EXPECT_EQ(SelectedCode, password == "abc" ? "8" : "");
        if (password == "xyz")
            EXPECT_EQ(stored(), "abc");  // a wrong try changes nothing
        else
            EXPECT_TRUE(IsPasswordHash(stored()));
    }
    // The stored hash still verifies "abc" after both successful logins.
    EXPECT_TRUE(VerifyPassword(stored(), "abc"));
}

namespace {
// Codes of the rows the grid shows, top to bottom.
QStringList GridCodes(TFormBuscaVendedor *f) {
    // Reads column 0 of every model row, so it shows what the model holds, not only the visible
    // rows.
    QStringList codes;
    for (int r = 0; r < f->DBGrid1->model()->rowCount(); ++r)
        codes << f->DBGrid1->model()->index(r, 0).data().toString();
    return codes;
}
QStringList GridNames(TFormBuscaVendedor *f) {
    // Same walk as GridCodes, over column 1.
    QStringList names;
    for (int r = 0; r < f->DBGrid1->model()->rowCount(); ++r)
        names << f->DBGrid1->model()->index(r, 1).data().toString();
    return names;
}
} // namespace

TEST(BuscaVendedor, SearchReturnsTheHighlightedCode) {
    TestDatabase db;
    SelectedCodeGuard guard;
    // (The search never reads the password: an empty one saves hashing time.)
    for (int i = 1; i <= 35; ++i)
        AddWaiter(db, 100 + i, QStringLiteral("FUNC%1").arg(i, 2, 10, QLatin1Char('0')), "", true);
    // "_" and "%" would be wildcards in a SQL LIKE. These pairs differ only where a wildcard would
    // blur them, so the cases can show both characters are matched literally.
    AddWaiter(db, 1, "ANA_MARIA", "", true);
    AddWaiter(db, 2, "ANAXMARIA", "", true);
    AddWaiter(db, 3, "JOSE 100%", "", true);
    AddWaiter(db, 4, "JOSE 1000", "", true);

    // On opening: the first 30 by name; the close button returns the first.
    {
        // 39 waiters exist, but only 30 rows are listed, sorted by name: ANAXMARIA, ANA_MARIA (X
        // sorts before _), then FUNC01 to FUNC28. FUNC29 onward and both JOSE rows are cut.
        auto f = ShowForm<TFormBuscaVendedor>();
        EXPECT_EQ(f->size(), QSize(541, 382));
        EXPECT_EQ(f->Panel1->text(), "Pesquisa Vendedores");
        const QStringList names = GridNames(f.get());
        ASSERT_EQ(names.size(), 30);
        EXPECT_EQ(names.first(), "ANAXMARIA");
        EXPECT_EQ(names.at(2), "FUNC01");
        EXPECT_EQ(names.last(), "FUNC28");
        // Closing without choosing returns the highlighted first row, code 2.
        QTest::mouseClick(f->SpeedButton1, Qt::LeftButton);
        EXPECT_FALSE(f->isVisible());
        EXPECT_EQ(SelectedCode, "2");
    }

    struct Case {
        const char *label;
        QString typed;
        QString shownInField;
        QStringList codes;     // rows listed
        int downs;             // Down presses in the grid before Enter (-1: Enter in the field)
        QString selected;
    };
    // "func3" matches FUNC30 to FUNC35 anywhere in the name, codes 130 to 135; two Downs from the
    // first row reach 132. "maria" lists 2 before 1 by name. "d'a" and "zzz" list nothing and
    // return an empty code.
    const Case cases[] = {
        {"contains, in capitals", "func3", "FUNC3", {"130", "131", "132", "133", "134", "135"}, 2, "132"},
        {"Enter in the field takes the first", "maria", "MARIA", {"2", "1"}, -1, "2"},
        {"underscore is a character", "_", "_", {"1"}, -1, "1"},
        {"percent is a character", "100%", "100%", {"3"}, 0, "3"},
        {"apostrophe", "d'a", "D'A", {}, -1, ""},
        {"nothing found returns nothing", "zzz", "ZZZ", {}, 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        SelectedCode = "anterior";
        auto f = ShowForm<TFormBuscaVendedor>();
        // The field opens holding one blank, with focus; the first typed key replaces it.
        EXPECT_EQ(f->Edit1->text(), " ");
        EXPECT_EQ(f->focusWidget(), f->Edit1);
        QTest::keyClicks(f->Edit1, c.typed);  // replaces the initial blank
        EXPECT_EQ(f->Edit1->text(), c.shownInField);
        // The grid follows each keystroke; no Enter is needed to filter.
        EXPECT_EQ(GridCodes(f.get()), c.codes);
        if (c.downs < 0) {
            QTest::keyClick(f->Edit1, Qt::Key_Return);
        } else {
            f->DBGrid1->setFocus();
            for (int i = 0; i < c.downs; ++i)
                QTest::keyClick(f->DBGrid1, Qt::Key_Down);
            QTest::keyClick(f->DBGrid1, Qt::Key_Return);
        }
        EXPECT_FALSE(f->isVisible());
        EXPECT_EQ(SelectedCode, c.selected);
    }

    // A double click on a row returns that row; a long text is no error.
    {
        auto f = ShowForm<TFormBuscaVendedor>();
        // Forty characters match nothing and raise no error.
        QTest::keyClicks(f->Edit1, QString(40, QLatin1Char('F')));
        EXPECT_TRUE(GridCodes(f.get()).isEmpty());
        f->Edit1->clear();
        QTest::keyClicks(f->Edit1, "JOSE");
        ASSERT_EQ(GridCodes(f.get()), QStringList({"3", "4"}));
        // The centre of row 1's name cell is the target for both the single click and the double
        // click.
        const QRect second = f->DBGrid1->visualRect(f->DBGrid1->model()->index(1, 1));
        QTest::mouseClick(f->DBGrid1->viewport(), Qt::LeftButton, {}, second.center());
        EXPECT_TRUE(f->isVisible());  // one click only highlights
        QTest::mouseDClick(f->DBGrid1->viewport(), Qt::LeftButton, {}, second.center());
        EXPECT_FALSE(f->isVisible());
        EXPECT_EQ(SelectedCode, "4");
    }
}
