/*
 * Drives the reservation form with real keystrokes, mouse clicks and a test database, and checks
 * each step against both the stored rows and the rows the grid shows. AddReservation writes
 * fixture rows past the form, Stored reads the table back in id order, and Listed reads the grid's
 * model. Typed and Shown turn one QDate into the six digits a user keys and the "dd/MM/yy" text
 * the mask and Stored show, so the two compare as plain strings. Each test makes its own
 * TestDatabase, and a MessageRecorder whose texts and titles hold the boxes the form raised.
 */
#include "orders/UnitReserva.h"
#include "shell/RowCheck.h"
#include "support/ModalDriver.h"
#include "support/TestDatabase.h"
#include "support/WindowDriver.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Compared whole against what the recorder caught, so any change to the form's wording has to be
// made here too.
const QString kBadDate = QStringLiteral("Data da reserva inválida.\n"
                                        "Digite o dia, o mês e o ano da reserva (dd/mm/aa).");

// The id comes from the reserva generator, one step per call, so rows inserted here get rising ids
// and Stored lists them in insertion order. The id is returned so a test can delete or update that
// row behind the form's back.
int AddReservation(TestDatabase &db, const QDate &day, const QString &table, const QString &customer) {
    const int id = db.scalar(QStringLiteral("select gen_id(reserva, 1) from rdb$database")).toInt();
    db.exec(QStringLiteral("insert into reserva (id, data, mesa, cliente) values (?, ?, ?, ?)"),
            {id, day, table, customer});
    return id;
}

// The reservations as stored, in ID order: "dd/MM/yy|MESA|CLIENTE".
QStringList Stored(TestDatabase &db) {
    QStringList out;
    // A row (day, "000005", "ANA") becomes Shown(day) + "|000005|ANA"; the two-digit year makes it
    // comparable with the mask text.
    for (const auto &row : db.query(QStringLiteral("select data, mesa, cliente from reserva order by id")).rows)
        out << row[0].toDate().toString(QStringLiteral("dd/MM/yy")) + QLatin1Char('|') + row[1].toString() +
                   QLatin1Char('|') + row[2].toString();
    return out;
}

// The rows the list shows, top to bottom: "DATA|MESA|CLIENTE".
QStringList Listed(TFormReserva &f) {
    QStringList out;
    // Reads the grid's model, not the database, so the test sees what the user sees; columns 0 to
    // 2 are taken as date, table and customer.
    const QAbstractItemModel *m = f.DBGrid1->model();
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->index(r, 0).data().toString() + QLatin1Char('|') + m->index(r, 1).data().toString() +
                   QLatin1Char('|') + m->index(r, 2).data().toString();
    return out;
}

// Types the text into the field as keystrokes, letters outside ASCII included.
void TypeText(QWidget *field, const QString &text) {
    for (const QChar c : text) {
        // ASCII goes through keyClicks, which maps it to key codes; any other character is sent as
        // a click with Qt::Key_unknown that carries it only as text, so the field's uppercasing or
        // refusal still runs as for typing.
        if (c.unicode() < 128)
            QTest::keyClicks(field, QString(c));
        else
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Typed gives six digits because the mask adds the slashes itself: for any day, Typed(day) keyed
// into MaskEdit1 shows as Shown(day).
QString Typed(const QDate &day) { return day.toString(QStringLiteral("ddMMyy")); }
QString Shown(const QDate &day) { return day.toString(QStringLiteral("dd/MM/yy")); }

// EXPECT rather than ASSERT: a form that never becomes active still comes back, and the test goes
// on with the failure reported.
std::unique_ptr<TFormReserva> ShowForm() {
    auto f = std::make_unique<TFormReserva>();
    EXPECT_TRUE(support::ShowActive(f.get()));
    return f;
}

void DoubleClickRow(TFormReserva &f, int row) {
    // A single click first makes the row current; the double click that follows is what fills the
    // fields from that row.
    const QRect cell = f.DBGrid1->visualRect(f.DBGrid1->model()->index(row, 1));
    QTest::mouseClick(f.DBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(f.DBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
}

} // namespace

TEST(Reserva, NewReservationTypedWithTheKeys) {
    TestDatabase db;
    support::MessageRecorder messages;
    const QDate day = QDate::currentDate().addDays(3);
    auto f = ShowForm();
    EXPECT_EQ(f->Panel2->text(), "Reserva de Mesas");
    EXPECT_TRUE(Listed(*f).isEmpty());
    EXPECT_EQ(f->focusWidget(), f->MaskEdit1);

    // The mask puts in the slashes, so six digits give the full "dd/MM/yy" text checked next.
    QTest::keyClicks(f->MaskEdit1, Typed(day));
    EXPECT_EQ(f->MaskEdit1->text(), Shown(day));
    // Return moves the focus along date, table, customer and then the Confirmar button, and each
    // hop is checked.
    QTest::keyClick(f->MaskEdit1, Qt::Key_Return);
    EXPECT_EQ(f->focusWidget(), f->Edit1);
    QTest::keyClicks(f->Edit1, "5");
    QTest::keyClick(f->Edit1, Qt::Key_Return);
    // On leaving the field the table is padded to six digits: "5" becomes "000005".
    EXPECT_EQ(f->Edit1->text(), "000005");
    EXPECT_EQ(f->focusWidget(), f->Edit2);
    TypeText(f->Edit2, QStringLiteral("joão d'ávila"));
    // The customer is uppercased as it is typed, accented letters included.
    EXPECT_EQ(f->Edit2->text(), QStringLiteral("JOÃO D'ÁVILA"));
    QTest::keyClick(f->Edit2, Qt::Key_Return);
    EXPECT_EQ(f->focusWidget(), f->BitBtn4);
    QTest::keyClick(f->BitBtn4, Qt::Key_Return);  // "Confirmar"

    EXPECT_EQ(Stored(db), QStringList{Shown(day) + QStringLiteral("|000005|JOÃO D'ÁVILA")});
    EXPECT_EQ(Listed(*f), Stored(db));
    for (QLineEdit *field : {f->Edit1, f->Edit2, f->Edit3})
        EXPECT_EQ(field->text(), "");
    // After a store the mask is emptied back to its literal slashes "//" and the focus goes back
    // to the date.
    EXPECT_EQ(f->MaskEdit1->text(), "//");
    EXPECT_EQ(f->focusWidget(), f->MaskEdit1);

    // A second one for the same table and day is kept beside the first.
    QTest::keyClicks(f->MaskEdit1, Typed(day));
    // Here the focus is moved by setFocus and the customer is left empty. A second row with the
    // same day and table is stored with no message.
    f->Edit1->setFocus();
    QTest::keyClicks(f->Edit1, "000005");
    QTest::mouseClick(f->BitBtn4, Qt::LeftButton);
    EXPECT_EQ(Stored(db).size(), 2);
    EXPECT_TRUE(messages.texts().isEmpty());

    QTest::mouseClick(f->BitBtn5, Qt::LeftButton);  // "Retornar"
    EXPECT_FALSE(f->isVisible());
}

TEST(Reserva, TableKeptInTheOrderScreensForm) {
    TestDatabase db;
    struct Case {
        QString typed, kept;
    };
    // Numbers are trimmed and padded to six digits, and longer ones are kept as they are; text is
    // trimmed and uppercased. A number too large for an int, as in the last case, is kept as
    // typed, not padded.
    const Case cases[] = {
        {"5", "000005"},
        {" 12 ", "000012"},
        {"0012", "000012"},
        {"1234567", "1234567"},
        {"vip 2", "VIP 2"},
        {"  varanda ", "VARANDA"},
        {"12a", "12A"},
        {"99999999999", "99999999999"},  // beyond a whole number: as typed
    };
    auto f = ShowForm();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        f->Edit1->clear();
        f->Edit1->setFocus();
        QTest::keyClicks(f->Edit1, c.typed);
        QTest::keyClick(f->Edit1, Qt::Key_Tab);  // leaving the field
        EXPECT_EQ(f->Edit1->text(), c.kept);
        // ReservationTable gets the upper-cased input, since the field uppercases while typing,
        // and must agree with what the field kept.
        EXPECT_EQ(ReservationTable(c.typed.toUpper()), c.kept);
    }

    // "Confirmar" clicked while the table field still has the focus stores
    // the kept form.
    const QDate day = QDate::currentDate();
    f->MaskEdit1->setFocus();
    QTest::keyClicks(f->MaskEdit1, Typed(day));
    f->Edit1->clear();
    f->Edit1->setFocus();
    QTest::keyClicks(f->Edit1, "7");
    // click() leaves the focus in the table field, so the conversion must also run at confirm; the
    // customer is stored empty.
    f->BitBtn4->click();
    EXPECT_EQ(Stored(db), QStringList{Shown(day) + QStringLiteral("|000007|")});
}

TEST(Reserva, BadDateRefusedWithTheFieldsKept) {
    TestDatabase db;
    // The 31/02 case takes the current two-digit year, so only the impossible day can be the
    // reason it is refused.
    const QString cases[] = {
        "",        // nothing typed
        "3102" + QString::number(QDate::currentDate().year() % 100).rightJustified(2, '0'),  // 31/02
        "1503",    // no year
        "991299",  // day 99
    };
    for (const QString &typed : cases) {
        SCOPED_TRACE(typed.toStdString());
        support::MessageRecorder messages;
        // A new form for each case, but one database; the table is emptied at the end of each
        // pass.
        auto f = ShowForm();
        QTest::keyClicks(f->MaskEdit1, typed);
        const QString dateShown = f->MaskEdit1->text();
        f->Edit1->setFocus();
        QTest::keyClicks(f->Edit1, "8");
        f->Edit2->setFocus();
        QTest::keyClicks(f->Edit2, "Ana");
        QTest::mouseClick(f->BitBtn4, Qt::LeftButton);

        EXPECT_EQ(messages.texts(), QStringList{kBadDate});
        EXPECT_EQ(messages.titles(), QStringList{QStringLiteral("ATENÇÃO")});
        EXPECT_TRUE(Stored(db).isEmpty());
        // A refused date leaves every field as it stood (the mask as typed, the table already
        // padded, the customer uppercased) and puts the focus back on the date.
        EXPECT_EQ(f->MaskEdit1->text(), dateShown);
        EXPECT_EQ(f->Edit1->text(), "000008");
        EXPECT_EQ(f->Edit2->text(), "ANA");
        EXPECT_EQ(f->focusWidget(), f->MaskEdit1);

        // The date typed again, the reservation is stored.
        f->MaskEdit1->clear();
        // clear() alone can leave the cursor after the mask's literals; it is set to 0 so the six
        // digits fill from the day.
        f->MaskEdit1->setCursorPosition(0);
        QTest::keyClicks(f->MaskEdit1, Typed(QDate::currentDate()));
        QTest::mouseClick(f->BitBtn4, Qt::LeftButton);
        EXPECT_EQ(Stored(db), QStringList{Shown(QDate::currentDate()) + QStringLiteral("|000008|ANA")});
        // Still the single message from the refusal: the retry raised none.
        EXPECT_EQ(messages.texts().size(), 1);
        db.exec(QStringLiteral("delete from reserva"));
    }
}

TEST(Reserva, ChangeAfterADoubleClickNeedsTheDateAgain) {
    TestDatabase db;
    support::MessageRecorder messages;
    const QDate today = QDate::currentDate();
    // Two rows today and one tomorrow; in id order, row 1 is BETO.
    AddReservation(db, today, "000001", "ANA");
    AddReservation(db, today, "000002", "BETO");
    AddReservation(db, today.addDays(1), "000003", "CAIO");
    auto f = ShowForm();
    ASSERT_EQ(Listed(*f).size(), 3);

    DoubleClickRow(*f, 1);
    EXPECT_EQ(f->Edit1->text(), "000002");
    EXPECT_EQ(f->Edit2->text(), "BETO");
    // Picking a row puts something in Edit3, whose value is not checked here. It is emptied after
    // a change, and a Confirmar with it empty adds a row.
    EXPECT_FALSE(f->Edit3->text().isEmpty());
    // The picked row's date is not copied, so Confirmar fails with kBadDate until a date is typed.
    EXPECT_EQ(f->MaskEdit1->text(), "//");  // the date is not filled

    // Without the date nothing changes, and the user is told.
    QTest::mouseClick(f->BitBtn4, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), QStringList{kBadDate});
    EXPECT_EQ(Stored(db)[1], Shown(today) + QStringLiteral("|000002|BETO"));
    EXPECT_EQ(f->Edit1->text(), "000002");

    // With the date: the picked row changes, the others stay.
    const QDate later = today.addDays(7);
    QTest::keyClicks(f->MaskEdit1, Typed(later));
    f->Edit1->clear();
    f->Edit1->setFocus();
    QTest::keyClicks(f->Edit1, "22");
    QTest::mouseClick(f->BitBtn4, Qt::LeftButton);
    // The change rewrote BETO's row where it was: it keeps its id position between ANA and CAIO,
    // and no row is added.
    EXPECT_EQ(Stored(db), (QStringList{Shown(today) + "|000001|ANA", Shown(later) + "|000022|BETO",
                                       Shown(today.addDays(1)) + "|000003|CAIO"}));
    EXPECT_EQ(f->Edit3->text(), "");
    EXPECT_EQ(Listed(*f).size(), 3);

    // "Nova Reserva" forgets a picked row: the next "Confirmar" adds one.
    DoubleClickRow(*f, 0);
    // BitBtn1 clears Edit1, Edit2 and Edit3 after a pick, so the next Confirmar inserts a fourth
    // row and ANA's row stays as it was.
    QTest::mouseClick(f->BitBtn1, Qt::LeftButton);
    for (QLineEdit *field : {f->Edit1, f->Edit2, f->Edit3})
        EXPECT_EQ(field->text(), "");
    EXPECT_EQ(f->focusWidget(), f->MaskEdit1);
    QTest::keyClicks(f->MaskEdit1, Typed(today));
    f->Edit1->setFocus();
    QTest::keyClicks(f->Edit1, "1");
    QTest::mouseClick(f->BitBtn4, Qt::LeftButton);
    EXPECT_EQ(Stored(db).size(), 4);
    EXPECT_EQ(Stored(db)[0], Shown(today) + "|000001|ANA");
}

TEST(Reserva, ChangeOfAReservationDeletedMeanwhile) {
    TestDatabase db;
    support::MessageRecorder messages;
    const QDate today = QDate::currentDate();
    const int id = AddReservation(db, today, "000004", "DORA");
    auto f = ShowForm();
    DoubleClickRow(*f, 0);
    // Another workstation opens the table and takes its reservation.
    db.exec(QStringLiteral("delete from reserva where id = ?"), {id});

    QTest::keyClicks(f->MaskEdit1, Typed(today));
    QTest::mouseClick(f->BitBtn4, Qt::LeftButton);
    // The change finds the row gone: one message, nothing written, the list reloaded empty. Table
    // and customer stay, but Edit3 is cleared, so the next Confirmar inserts.
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts()[0].startsWith(QStringLiteral("Esta reserva não existe mais")));
    EXPECT_TRUE(Stored(db).isEmpty());
    EXPECT_TRUE(Listed(*f).isEmpty());
    EXPECT_EQ(f->Edit1->text(), "000004");
    EXPECT_EQ(f->Edit2->text(), "DORA");
    EXPECT_EQ(f->Edit3->text(), "");

    // Confirmed again, it is stored as a new one.
    QTest::mouseClick(f->BitBtn4, Qt::LeftButton);
    EXPECT_EQ(Stored(db), QStringList{Shown(today) + "|000004|DORA"});
    EXPECT_EQ(messages.texts().size(), 1);
}

// A reservation another workstation changed after it was picked here: the
// change here writes nothing, says so and shows the reservation as it is
// now; confirmed again, what was changed here goes in beside the other's.
TEST(Reserva, ChangeOfAReservationChangedMeanwhile) {
    TestDatabase db;
    support::MessageRecorder messages;
    const QDate today = QDate::currentDate();
    const int id = AddReservation(db, today, "000004", "DORA");
    auto f = ShowForm();
    DoubleClickRow(*f, 0);
    db.exec(QStringLiteral("update reserva set cliente = 'DORA LIMA' where id = ?"), {id});

    QTest::keyClicks(f->MaskEdit1, Typed(today));
    f->Edit1->clear();
    f->Edit1->setFocus();
    QTest::keyClicks(f->Edit1, "7");
    QTest::mouseClick(f->BitBtn4, Qt::LeftButton);
    // The expected text is built by rowcheck::ChangedText, so only its arguments tie this test to
    // the wording. The fields are reloaded from the database: the typed "7" gives way to 000004
    // and the new customer.
    EXPECT_EQ(messages.texts(), QStringList{rowcheck::ChangedText(QStringLiteral("Esta reserva"), true)});
    EXPECT_EQ(Stored(db), QStringList{Shown(today) + "|000004|DORA LIMA"});
    EXPECT_EQ(f->Edit1->text(), "000004");
    EXPECT_EQ(f->Edit2->text(), "DORA LIMA");

    f->Edit1->clear();
    f->Edit1->setFocus();
    QTest::keyClicks(f->Edit1, "7");
    QTest::mouseClick(f->BitBtn4, Qt::LeftButton);
    EXPECT_EQ(messages.texts().size(), 1);
    // Confirmed again after the reload: no new message, still one row, now with the table typed
    // here and the customer set elsewhere.
    EXPECT_EQ(Stored(db), QStringList{Shown(today) + "|000007|DORA LIMA"});
}

TEST(Reserva, DeleteTakesTheHighlightedRowOnly) {
    TestDatabase db;
    support::MessageRecorder messages;
    auto f = ShowForm();
    // On an empty list the delete button does nothing and says nothing.
    QTest::mouseClick(f->BitBtn3, Qt::LeftButton);  // an empty list: nothing happens
    EXPECT_TRUE(messages.texts().isEmpty());

    const QDate today = QDate::currentDate();
    AddReservation(db, today, "000001", "ANA");
    AddReservation(db, today, "000002", "BETO");
    AddReservation(db, today, "000003", "CAIO");
    // LoadList re-reads the rows inserted after the form was shown.
    f->LoadList();
    const QRect second = f->DBGrid1->visualRect(f->DBGrid1->model()->index(1, 0));
    // A single click highlights row 1 (BETO). The delete removes only that row, asks nothing and
    // reloads the list to match the table.
    QTest::mouseClick(f->DBGrid1->viewport(), Qt::LeftButton, {}, second.center());
    QTest::mouseClick(f->BitBtn3, Qt::LeftButton);
    EXPECT_EQ(Stored(db), (QStringList{Shown(today) + "|000001|ANA", Shown(today) + "|000003|CAIO"}));
    EXPECT_EQ(Listed(*f), Stored(db));
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST(Reserva, OpenedModallyByItsCaller) {
    TestDatabase db;
    AddReservation(db, QDate::currentDate(), "000009", "EVA");
    // The callback runs when a TFormReserva is shown. Its Retornar click must end exec(), and
    // handled confirms the callback ran.
    auto shown = support::WhenShown<TFormReserva>([](TFormReserva *f) {
        EXPECT_EQ(Listed(*f).size(), 1);
        QTest::mouseClick(f->BitBtn5, Qt::LeftButton);
    });
    TFormReserva form;
    form.exec();
    EXPECT_TRUE(shown->handled);
}

TEST(Reserva, DatabaseFailureKeepsTheFields) {
    TestDatabase db;
    support::MessageRecorder messages;
    auto f = ShowForm();
    QTest::keyClicks(f->MaskEdit1, Typed(QDate::currentDate()));
    f->Edit1->setFocus();
    QTest::keyClicks(f->Edit1, "3");
    // A name the database's code page cannot hold, put there (typed, the
    // field refuses it).
    f->Edit2->setFocus();
    // Typed, the character is refused and the field stays empty, so setText puts it in directly.
    // The write then fails with a "Banco de Dados" message, nothing is stored, and all fields keep
    // their values.
    TypeText(f->Edit2, QStringLiteral("李"));
    EXPECT_TRUE(f->Edit2->text().isEmpty());
    f->Edit2->setText(QStringLiteral("李"));
    QTest::mouseClick(f->BitBtn4, Qt::LeftButton);
    EXPECT_EQ(messages.titles(), QStringList{QStringLiteral("Banco de Dados")});
    EXPECT_TRUE(Stored(db).isEmpty());
    EXPECT_EQ(f->MaskEdit1->text(), Shown(QDate::currentDate()));
    EXPECT_EQ(f->Edit1->text(), "000003");
    EXPECT_EQ(f->Edit2->text(), QStringLiteral("李"));
}
