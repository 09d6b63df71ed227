/*
 * Tests the customer search window against a test database: what it lists when it opens, searching
 * by name, address or phone, and picking a customer or closing without one. Typing only starts the
 * window's single-shot SearchTimer, so the helper Type checks that the list has not changed yet
 * and then calls Edit1Change itself, which stands for the pause ending. Enter, a double click or
 * the close button end the window, and the global SelectedCode holds the customer's code or stays
 * empty.
 */
#include "catalog/UnitBusca.h"
#include "shell/Globals.h"
#include "support/SavedGlobals.h"
#include "support/TestDatabase.h"
#include "support/WindowDriver.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Empty optional texts are stored as NULL rather than as empty strings, and each ID comes from the
// CLIENTE generator.
void AddCustomer(TestDatabase &db, qint64 code, const QString &name, const QString &address = {},
                 const QString &phone = {}, const QString &cnpj = {}) {
    const auto orNull = [](const QString &s) { return s.isEmpty() ? QVariant() : QVariant(s); };
    db.exec(QStringLiteral("insert into CLIENTES (ID, CODIGO, NOME, ENDERECO, FONE, CNPJ)"
                           " values (GEN_ID(CLIENTE, 1), ?, ?, ?, ?, ?)"),
            {code, name, orNull(address), orNull(phone), orNull(cnpj)});
}

// Reads column 0 (the name) of every row of the grid's model, in the order the grid shows them.
QStringList Names(TFormBusca &f) {
    QStringList out;
    const QAbstractItemModel *m = f.DBGrid1->model();
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->index(r, 0).data().toString();
    return out;
}

// Types into the search text as a user does; the list waits for the pause,
// which is then taken as over.
void Type(TFormBusca &f, const QString &text) {
    // Taken before the keystrokes so the test can prove typing alone did not query again.
    const QStringList before = Names(f);
    QTest::keyClicks(f.Edit1, text);
    EXPECT_TRUE(f.SearchTimer->isActive());
    EXPECT_EQ(Names(f), before);
    // Called directly in place of the timer firing, so the test does not wait kPauseMs.
    f.Edit1Change();
}

// Uses EXPECT rather than ASSERT, so a window that fails to show and become active is still
// returned and the test goes on.
std::unique_ptr<TFormBusca> ShowSearch() {
    auto f = std::make_unique<TFormBusca>();
    EXPECT_TRUE(support::ShowActive(f.get()));
    return f;
}

} // namespace

// Customers are added from 80 down to 2, so the list's order can only come from sorting by name.
// There are 79 of them, plus the database's CONSUMIDOR; the first kMaxRows by name run from
// CLIENTE 002 to 079, which leaves out 080 and CONSUMIDOR.
TEST(Busca, OpensOnTheFirstCustomersByNameAndClosesWithoutAChoice) {
    TestDatabase db;
    support::SavedPick guard;
    for (int i = 80; i >= 2; --i)
        AddCustomer(db, i, QStringLiteral("CLIENTE %1").arg(i, 3, 10, QLatin1Char('0')),
                    QStringLiteral("RUA %1").arg(i), QStringLiteral("9%1").arg(i), QStringLiteral("CPF%1").arg(i));

    // A stale value, to prove that opening the window clears the previous pick.
    SelectedCode = "anterior";
    auto f = ShowSearch();
    EXPECT_EQ(SelectedCode, "");
    EXPECT_EQ(f->windowTitle(), "Busca");
    EXPECT_EQ(f->Panel2->text(), "Pesquisa de Clientes");
    EXPECT_EQ(f->RadioGroup1->title(), "| Tipo de Busca |");
    EXPECT_TRUE(f->RadioNome->isChecked());
    EXPECT_EQ(f->focusWidget(), f->Edit1);
    const QStringList names = Names(*f);
    ASSERT_EQ(names.size(), TFormBusca::kMaxRows);
    EXPECT_EQ(names.first(), "CLIENTE 002");
    EXPECT_EQ(names.last(), "CLIENTE 079");  // "CONSUMIDOR" sorts after them
    // Column 1 shows the CNPJ field, which was filled with "CPF2" for customer 2.
    EXPECT_EQ(f->DBGrid1->model()->index(0, 1).data().toString(), "CPF2");
    // The details join name, address, CNPJ and phone; for i = 2 the phone "9%1" becomes "92".
    EXPECT_EQ(f->Label2->text(), "CLIENTE 002\nRUA 2\nCNPJ: CPF2   Fone: 92");

    // Moving the current row down makes the details follow it.
    QTest::keyClick(f->DBGrid1, Qt::Key_Down);
    EXPECT_EQ(f->Label2->text(), "CLIENTE 003\nRUA 3\nCNPJ: CPF3   Fone: 93");
    // Closing with this button leaves SelectedCode empty.
    QTest::mouseClick(f->SpeedButton1, Qt::LeftButton);
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(SelectedCode, "");
}

TEST(Busca, FindsByNameAddressOrPhone) {
    TestDatabase db;
    support::SavedPick guard;
    AddCustomer(db, 2, "ANA MARIA", "RUA DAS FLORES 10", "(13) 3333-1111");
    AddCustomer(db, 3, "BRUNO", "AV BRASIL 200", "(13) 99999-2222");
    AddCustomer(db, 123456, "CARLA O'HARA", "RUA XV 15", "3322");
    // Typed "ana" finds "ANA MARIA", but "DIVA" misses this row, so typed text is matched in
    // capitals against the stored text as it is.
    AddCustomer(db, 5, "diva", "rua baixa", "5555");  // stored in small letters
    // "EDU_A" matches both EDU_ARDO and EDUXARDO because the underscore is a single-character
    // wildcard. EDUXARDO is listed first because 'X' sorts before '_'.
    AddCustomer(db, 6, "EDU_ARDO", "TRAVESSA 1", "6666");
    AddCustomer(db, 7, "EDUXARDO", "TRAVESSA 2", "7777");

    struct Case {
        const char *label;
        int field;  // 0 name, 1 address, 2 phone
        QString typed;
        QStringList names;  // listed, in the field's order
        QString picked;     // after Enter in the list
    };
    // A text is first matched at the start of the field and only anywhere in it when no row begins
    // with it. With "33", "3322" begins with it, so "(13) 3333-1111" is not listed. A leading "%"
    // asks for anywhere, and '(' sorts before '3'.
    const Case cases[] = {
        {"part of a name", 0, "ana", {"ANA MARIA"}, "2"},
        {"address, in address order", 1, "RUA", {"ANA MARIA", "CARLA O'HARA"}, "2"},
        {"phone", 2, "(13) 9", {"BRUNO"}, "3"},
        {"phone digits anywhere when none begins with them", 2, "99999", {"BRUNO"}, "3"},
        {"the beginning comes first", 2, "33", {"CARLA O'HARA"}, "123456"},
        {"a wildcard asks for anywhere", 2, "%33", {"ANA MARIA", "CARLA O'HARA"}, "2"},
        {"a name anywhere when none begins with it", 0, "ARIA", {"ANA MARIA"}, "2"},
        {"an apostrophe is plain text", 0, "O'H", {"CARLA O'HARA"}, "123456"},
        {"underscore is a wildcard", 0, "EDU_A", {"EDUXARDO", "EDU_ARDO"}, "7"},
        {"small letters stored are not found", 0, "DIVA", {}, ""},
        {"nothing found, Enter picks nothing", 1, "ZZZ", {}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        auto f = ShowSearch();
        // Indexed by the case's field number, which must match ItemIndex: 0 name, 1 address, 2
        // phone.
        QRadioButton *radio[] = {f->RadioNome, f->RadioEndereco, f->RadioFone};
        radio[c.field]->click();
        EXPECT_EQ(f->ItemIndex(), c.field);
        Type(*f, c.typed);
        EXPECT_EQ(Names(*f), c.names);
        // Enter in the search text moves focus to the grid. Enter there picks the current row's
        // code and closes; when the list is empty it picks "".
        QTest::keyClick(f->Edit1, Qt::Key_Return);
        EXPECT_EQ(f->focusWidget(), f->DBGrid1);
        QTest::keyClick(f->DBGrid1, Qt::Key_Return);
        EXPECT_FALSE(f->isVisible());
        EXPECT_EQ(SelectedCode, c.picked);
    }
}

// Phones 1002 to 1090 follow the names, so phone order equals name order. "JOSE 08" matches 080 to
// 089, ten rows, and adding "9" leaves only 089.
TEST(Busca, SearchListsAtMost78AndAnEmptyTextListsThemAll) {
    TestDatabase db;
    support::SavedPick guard;
    for (int i = 2; i <= 90; ++i)
        AddCustomer(db, i, QStringLiteral("JOSE %1").arg(i, 3, 10, QLatin1Char('0')), {}, QStringLiteral("%1").arg(1000 + i));
    auto f = ShowSearch();
    Type(*f, "JOSE 08");
    EXPECT_EQ(Names(*f).size(), 10);
    Type(*f, "9");
    EXPECT_EQ(Names(*f), QStringList{"JOSE 089"});

    // Changing the field does not search again; the next change of the text does.
    f->RadioFone->click();
    EXPECT_EQ(Names(*f), QStringList{"JOSE 089"});
    f->Edit1->clear();
    f->Edit1Change();
    const QStringList all = Names(*f);
    ASSERT_EQ(all.size(), TFormBusca::kMaxRows);
    EXPECT_EQ(all.first(), "JOSE 002");  // in telephone order
    EXPECT_EQ(all.last(), "JOSE 079");
    // The row is found by its place in the list rather than assumed to be at a fixed index.
    const QModelIndex index = f->DBGrid1->model()->index(all.indexOf("JOSE 004"), 0);
    const QRect cell = f->DBGrid1->visualRect(index);
    // A single click only moves the details; the double click below picks the customer and closes.
    QTest::mouseClick(f->DBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_TRUE(f->Label2->text().startsWith("JOSE 004\n"));
    QTest::mouseDClick(f->DBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(SelectedCode, "4");
}

TEST(Busca, TypingWaitsForAPauseAndEnterSearchesAtOnce) {
    TestDatabase db;
    support::SavedPick guard;
    AddCustomer(db, 2, "ANA MARIA");
    AddCustomer(db, 3, "BRUNO");
    auto f = ShowSearch();
    EXPECT_TRUE(f->SearchTimer->isSingleShot());
    EXPECT_EQ(f->SearchTimer->interval(), TFormBusca::kPauseMs);
    EXPECT_FALSE(f->SearchTimer->isActive());

    // Each keystroke starts the wait again; the list stays as it was.
    QTest::keyClicks(f->Edit1, "BRU");
    EXPECT_TRUE(f->SearchTimer->isActive());
    // The list is still the one from opening, including the database's CONSUMIDOR.
    EXPECT_EQ(Names(*f), (QStringList{"ANA MARIA", "BRUNO", "CONSUMIDOR"}));
    // Enter stops the pending timer and searches at once.
    QTest::keyClick(f->Edit1, Qt::Key_Return);
    EXPECT_FALSE(f->SearchTimer->isActive());
    EXPECT_EQ(Names(*f), QStringList{"BRUNO"});
    EXPECT_EQ(f->focusWidget(), f->DBGrid1);

    // A customer made elsewhere after a text found nothing: typing on finds
    // nothing more, Enter asks again.
    f->Edit1->clear();
    // When a text found nothing, extending it does not query again, so a customer added meanwhile
    // stays unseen until Enter forces a new query.
    Type(*f, "CARL");
    EXPECT_TRUE(Names(*f).isEmpty());
    AddCustomer(db, 4, "CARLOS");
    Type(*f, "O");
    EXPECT_TRUE(Names(*f).isEmpty());
    QTest::keyClick(f->Edit1, Qt::Key_Return);
    EXPECT_EQ(Names(*f), QStringList{"CARLOS"});
    QTest::keyClick(f->DBGrid1, Qt::Key_Return);
    EXPECT_EQ(SelectedCode, "4");

    // A choice before the pause answers the text typed.
    auto g = ShowSearch();
    QTest::keyClicks(g->Edit1, "BRU");
    // Before the pause the grid still shows the opening list, with ANA MARIA (code 2) current.
    // Enter in the grid picks BRUNO (code 3), so the pending search runs before the choice is
    // taken.
    EXPECT_EQ(g->CurrentCode(), "2");
    QTest::keyClick(g->DBGrid1, Qt::Key_Return);
    EXPECT_EQ(SelectedCode, "3");
}
