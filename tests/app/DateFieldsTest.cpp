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
#include <utility>

namespace enterkeys {
namespace {

class DateFieldsTest : public ::testing::Test {
protected:
    void SetUp() override {
        support::OrderSeed::RestaurantWithTabs(db);
        db.exec("insert into clientes (codigo, nome) values (1, 'MARIA SILVA')");
    }
    support::SavedGlobals globals;
    TestDatabase db;
};

TEST_F(DateFieldsTest, EveryDateFieldTakesTheDateTyped) {
    QStringList faults;
    QStringList typed;
    for (const Family &family : AllFamilies()) {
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
                    typed << label + u' ' + field->objectName();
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
    }
    // The windows with a date field of either kind are among those typed into.
    const std::pair<const char *, const char *> expected[] = {
        {"TFormMovEst", "MaskEdit1"}, {"TFormNFEntrada", "MaskEdit1"}, {"TFormDebCreFunc", "DateTimePicker1"},
        {"TFormCadDup", "MaskEdit1"},
    };
    for (const auto &[window, field] : expected) {
        const bool found = std::any_of(typed.cbegin(), typed.cend(), [&](const QString &t) {
            return t.startsWith(QLatin1String(window)) && t.endsWith(u' ' + QLatin1String(field));
        });
        EXPECT_TRUE(found) << window << " " << field << " não foi digitado; digitados: "
                           << typed.join(QStringLiteral(", ")).toStdString();
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

} // namespace
} // namespace enterkeys
