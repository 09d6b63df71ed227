// Every date field of every window (the windows of the Enter tables, in each
// of their states) takes the date typed over the one it shows, after Tab or
// after Ctrl+A, the way the window kit's date field does. The selection
// windows of the reports are typed into by their own test.
#include "EnterKeys.h"

#include "support/DateTyping.h"
#include "support/OrderSeed.h"
#include "support/SavedGlobals.h"
#include "support/TestDatabase.h"
#include "support/WindowDriver.h"

#include <QApplication>
#include <QDialog>
#include <QSet>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

namespace enterkeys {
namespace {

class DateFieldsTest : public ::testing::Test {
protected:
    void SetUp() override {
        support::OrderSeed::RestaurantWithTabs(db);
        db.exec("insert into clientes (codigo, nome) values (1, 'MARIA SILVA')");
    }
    // Opens each window of the family in turn and types into its date
    // fields; `expected` are fields ("TFormX Field") that must be among
    // those typed into.
    void Drive(const Family &family, const QStringList &expected) {
        QStringList faults;
        QStringList typed;
        for (const Window &w : family) {
            const QString label = w.variant.isEmpty() ? w.name : w.name + QStringLiteral(" (") + w.variant + u')';
            QSet<QWidget *> before;
            for (QWidget *t : QApplication::topLevelWidgets())
                if (t->isVisible())
                    before.insert(t);
            support::MessageRecorder messages;
            {
                std::unique_ptr<QWidget> window(w.make());
                window->setAttribute(Qt::WA_DeleteOnClose, false);
                window->show();
                window->activateWindow();
                (void)QTest::qWaitForWindowActive(window.get());
                QApplication::processEvents();
                if (w.use)
                    w.use(window.get());
                QApplication::processEvents();
                for (QWidget *field : support::DateFields(window.get()))
                    typed << w.name + u' ' + field->objectName();
                faults << support::TypedDateFaults(window.get(), label);
                window->close();
            }
            for (QWidget *t : QApplication::topLevelWidgets())
                if (t->isVisible() && !before.contains(t)) {
                    if (auto *dialog = qobject_cast<QDialog *>(t))
                        dialog->reject();
                    else
                        t->close();
                }
            QApplication::processEvents();
        }
        for (const QString &field : expected)
            EXPECT_TRUE(typed.contains(field)) << field.toStdString() << " não foi digitado; digitados: "
                                               << typed.join(QStringLiteral(", ")).toStdString();
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    }

    support::SavedGlobals globals;
    TestDatabase db;
};

TEST_F(DateFieldsTest, Shell) { Drive(ShellWindows(), {}); }
TEST_F(DateFieldsTest, Orders) { Drive(OrderWindows(), {"TFormReserva MaskEdit1"}); }
TEST_F(DateFieldsTest, Closing) { Drive(ClosingWindows(), {"TFormVisComFec MaskEdit1", "TFormAbrFec MaskEdit1"}); }
TEST_F(DateFieldsTest, Delivery) { Drive(DeliveryWindows(), {}); }
TEST_F(DateFieldsTest, Catalog) {
    Drive(CatalogWindows(), {"TFormMovEst MaskEdit1", "TFormMovEst MaskEdit3", "TFormNFEntrada MaskEdit1",
                             "TFormAltLan MaskEdit1", "TFormCompras DBEdit1"});
}
TEST_F(DateFieldsTest, Finance) {
    // The customer account takes entries only while a cash period is open.
    support::OrderSeed::OpenCash(db);
    Drive(FinanceWindows(), {"TFormCadDup MaskEdit1", "TFormDebCreFunc DateTimePicker1", "TFormCadDupX MaskEdit1"});
}
TEST_F(DateFieldsTest, Reports) { Drive(ReportWindows(), {}); }

} // namespace
} // namespace enterkeys
