// Enter in the report selection windows: in no field of any of them does it
// close the window or press a button the focus is not on; it walks the
// fields in each window's own order to "Imprimir", or, in the windows whose
// fields have no key handling, leaves the focus where it is. The list of
// windows is checked against the sources, so a new selection window is
// driven too.
#include "finance/CashBookReports.h"
#include "finance/ClientAccountReport.h"
#include "finance/ClientIssues.h"
#include "finance/ClientMovement.h"
#include "finance/PayablesReports.h"
#include "finance/ReceivablesReports.h"
#include "reportkit/ReportFrame.h"
#include "reports/StockReports.h"
#include "reports/UnitApura.h"
#include "reports/UnitComGar.h"
#include "reports/UnitComissao.h"
#include "reports/UnitEntCom.h"
#include "reports/UnitFecAnalitico.h"
#include "reports/UnitFecDiaPag.h"
#include "reports/UnitFecMes.h"
#include "reports/UnitFecha.h"
#include "reports/UnitFicMov2.h"
#include "reports/UnitImpRap.h"
#include "reports/UnitListAber.h"
#include "reports/UnitRelAniCas.h"
#include "reports/UnitRelCan.h"
#include "reports/UnitRelCli.h"
#include "reports/UnitRelDesp.h"
#include "reports/UnitRelFor.h"
#include "reports/UnitRelSaiABC.h"
#include "reports/UnitRelVenGar.h"
#include "reports/UnitValeFic.h"
#include "reports/UnitVenDia.h"
#include "reports/UnitVenDiaDely.h"
#include "reports/UnitVendaCancelada.h"
#include "ReportFixture.h"
#include "support/DateTyping.h"
#include "support/WindowDriver.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <functional>
#include <iostream>
#include <memory>

namespace {

struct EnterWalk {
    const char *window;  // the class, as the sources name it
    std::function<reports::ReportFrame *()> make;
    // From the first field named, where each Enter goes, to "BitBtn2"; empty
    // when the window has no field, or its fields have no key handling (then
    // Enter stays in every field).
    QStringList walk;
    bool stays = false;
    // The input the window opens on when it is not the first of the walk.
    const char *first = nullptr;
};

template <class W>
std::function<reports::ReportFrame *()> Make() {
    return [] { return new W; };
}

const std::vector<EnterWalk> &Windows() {
    static const std::vector<EnterWalk> windows = {
        // subsystem 5
        {"TFormVenda", Make<TFormVenda>(), {"ComboBox1", "BitBtn2"}},
        {"TFormBalMen", Make<TFormBalMen>(), {"ComboBox1", "MaskEdit1", "MaskEdit2", "BitBtn2"}},
        {"TFormEstMin", Make<TFormEstMin>(), {"ComboBox1", "DateTimePicker1", "BitBtn2"}},
        {"TFormEntrada", Make<TFormEntrada>(), {"Edit1", "MaskEdit1", "MaskEdit2", "BitBtn2"}},
        {"TFormRelSai", Make<TFormRelSai>(), {"Edit1", "Edit2", "MaskEdit1", "MaskEdit2", "BitBtn2"}},
        // subsystem 6
        {"TFormFecha", Make<TFormFecha>(), {"Edit1", "BitBtn2"}},
        {"TFormFecMes", Make<TFormFecMes>(), {"Edit1", "Edit2", "BitBtn2"}},
        {"TFormFecDiaPag", Make<TFormFecDiaPag>(), {"Edit1", "BitBtn2"}},
        {"TFormVenDia", Make<TFormVenDia>(), {"Edit1", "BitBtn2"}},
        {"TFormComissao", Make<TFormComissao>(), {"Edit1", "Edit2", "BitBtn2"}},
        {"TFormApura", Make<TFormApura>(), {"Edit1", "Edit2", "BitBtn2"}},
        {"TFormRelBaixa", Make<TFormRelBaixa>(), {"RadioItem1", "BitBtn2"}},
        {"TFormRelEmi", Make<TFormRelEmi>(), {"Edit1", "BitBtn2"}},
        {"TFormRelBaixaX", Make<TFormRelBaixaX>(), {"DateTimePicker1", "DateTimePicker2", "RadioItem1", "BitBtn2"}},
        {"TFormRelPeriodoX", Make<TFormRelPeriodoX>(),
         {"Edit1", "DateTimePicker1", "DateTimePicker2", "RadioState0", "RadioItem1", "BitBtn2"}},
        {"TFormRelPorCliX", Make<TFormRelPorCliX>(),
         {"Edit1", "DateTimePicker1", "DateTimePicker2", "RadioState0", "RadioItem1", "BitBtn2"}},
        {"TFormRelEmiX", Make<TFormRelEmiX>(), {"Edit1", "DateTimePicker1", "DateTimePicker2", "RadioItem1", "BitBtn2"}},
        {"TFormImp", Make<TFormImp>(), {"ComboBox1", "DateTimePicker1", "DateTimePicker2", "BitBtn2"}},
        {"TFormMedia", [] { return new TFormMedia(QStringLiteral("CONTA : 00001 - CAIXA")); },
         {"DateTimePicker1", "DateTimePicker2", "CheckBox1", "BitBtn2"}},
        {"TFormValeFic", Make<TFormValeFic>(), {"DBLookupComboBox1", "DateTimePicker1", "RadioItem0", "BitBtn2"}},
        // subsystem 7
        {"TFormComGar", Make<TFormComGar>(), {"Edit2", "Edit3", "BitBtn2"}},
        {"TFormRelCou", Make<TFormRelCou>(), {"Edit1", "Edit2", "BitBtn2"}},
        {"TFormFicCli", Make<TFormFicCli>(), {"Edit3", "Edit1", "Edit2", "ComboBox1", "BitBtn2"}},
        {"TFormRelSaiABC", Make<TFormRelSaiABC>(), {"MaskEdit1", "MaskEdit2", "BitBtn2"}},
        {"TFormKitVend", Make<TFormKitVend>(), {"MaskEdit1", "MaskEdit2", "BitBtn2"}},
        {"TFormRelVenGar", Make<TFormRelVenGar>(), {"ComboBox1", "Edit1", "Edit2", "Edit3", "BitBtn2"}},
        {"TFormVendGarcom", Make<TFormVendGarcom>(),
         {"DBLookupComboBox2", "DBLookupComboBox1", "DBLookupComboBox3", "DBLookupComboBox4", "BitBtn2"}},
        // The customer list first: its Enter goes to "Imprimir".
        {"TFormBalCli", Make<TFormBalCli>(), {"MaskEdit1", "MaskEdit2", "RadioItem0", "BitBtn2"}, false, "ComboBox1"},
        {"TFormVendaCancelada", Make<TFormVendaCancelada>(), {"RadioItem0", "BitBtn2"}},
        {"TFormRelDesp", Make<TFormRelDesp>(), {}, true},
        {"TFormRelCli", Make<TFormRelCli>(), {}},
        {"TFormRelFor", Make<TFormRelFor>(), {}},
        {"TFormRelAniCas", Make<TFormRelAniCas>(), {"MaskEdit1", "MaskEdit2", "BitBtn2"}},
        {"TFormListGeral", Make<TFormListGeral>(), {"ComboBox1", "BitBtn2"}},
        {"TFormDatValid", Make<TFormDatValid>(), {"MaskEdit1", "RadioItem0", "BitBtn2"}},
        {"TFormBalCen", Make<TFormBalCen>(), {"MaskEdit1", "MaskEdit2", "ComboBox1", "BitBtn2"}},
        {"TFormEstFor", Make<TFormEstFor>(), {"MaskEdit1", "MaskEdit2", "ComboBox1", "BitBtn2"}},
        {"TFormImpRap", Make<TFormImpRap>(),
         {"ComboBox1", "Video/Impressora", "Valor de venda", "Somente com estoque", "BitBtn2"}},
        {"TFormFicMov2", Make<TFormFicMov2>(), {"Edit1", "MaskEdit1", "MaskEdit2", "BitBtn2"}},
        {"TFormDeb", Make<TFormDeb>(), {"Edit1", "MaskEdit1", "MaskEdit2", "ComboBox1", "BitBtn2"}},
        {"TFormFecAnalitico", Make<TFormFecAnalitico>(), {"Edit1", "Edit2", "BitBtn2"}},
        {"TFormListAber", Make<TFormListAber>(), {"Edit1", "Edit2", "RadioItem0", "BitBtn2"}},
        {"TFormListSang", Make<TFormListSang>(), {"Edit1", "Edit2", "BitBtn2"}},
        {"TFormRelCan", Make<TFormRelCan>(), {"Edit1", "BitBtn2"}},
        // the delivery reports
        {"TFormEntCom", Make<TFormEntCom>(), {"DBLookupComboBox1", "DBLookupComboBox2", "DBLookupComboBox3", "BitBtn2"}},
        {"TFormVenDiaDely", Make<TFormVenDiaDely>(), {"DBLookupComboBox1", "RadioItem0", "RadioItem0", "BitBtn2"}},
    };
    return windows;
}

// The inputs a user can put the focus in: every field, list, date, check
// box and choice of the window's panel.
QList<QWidget *> Inputs(const reports::ReportFrame &form) {
    QList<QWidget *> out;
    for (QWidget *w : form.Panel1->findChildren<QWidget *>()) {
        const bool input = qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) ||
                           qobject_cast<QAbstractSpinBox *>(w) || qobject_cast<QCheckBox *>(w) ||
                           qobject_cast<QRadioButton *>(w);
        bool inner = false;
        for (QWidget *p = w->parentWidget(); p && p != form.Panel1; p = p->parentWidget())
            inner = inner || qobject_cast<QComboBox *>(p) || qobject_cast<QAbstractSpinBox *>(p);
        if (input && !inner && w->isVisible() && w->isEnabled() && w->focusPolicy() != Qt::NoFocus)
            out << w;
    }
    return out;
}

// A control by its name, or by its caption when it has none.
QString Name(const QWidget *w) {
    if (!w)
        return QStringLiteral("(none)");
    return w->objectName().isEmpty() ? w->property("text").toString() : w->objectName();
}

using ReportEnterKeyTest = reporttest::ReportTest;

// Enter in every input of every window: the window stays, "Retornar" is
// never reached, and the focus goes on to an input or "Imprimir" - or stays,
// where the fields have no key handling. Then the walk from the first field.
TEST_F(ReportEnterKeyTest, EnterWalksTheFieldsAndNeverClosesTheWindow) {
    db.exec("insert into clientes (codigo, nome) values (1, 'MARIA SILVA')");
    for (const EnterWalk &c : Windows()) {
        SCOPED_TRACE(c.window);
        std::unique_ptr<reports::ReportFrame> form(c.make());
        ASSERT_TRUE(support::ShowActive(form.get()));
        support::MessageRecorder messages;
        const QList<QWidget *> inputs = Inputs(*form);
        for (QWidget *input : inputs) {
            SCOPED_TRACE(Name(input).toStdString());
            input->setFocus();
            QTest::keyClick(input, Qt::Key_Return);
            ASSERT_TRUE(form->isVisible());
            QWidget *now = form->focusWidget();
            EXPECT_NE(now, form->BitBtn3);
            if (c.stays) {
                EXPECT_EQ(now, input);
            } else {
                EXPECT_TRUE(now == form->BitBtn2 || inputs.contains(now)) << Name(now).toStdString();
            }
        }
        if (c.walk.isEmpty())
            continue;
        QWidget *at = form->findChild<QWidget *>(c.walk.first());
        ASSERT_TRUE(at) << c.walk.first().toStdString();
        at->setFocus();
        QStringList walked{Name(at)};
        while (at != form->BitBtn2 && walked.size() <= c.walk.size()) {
            QTest::keyClick(at, Qt::Key_Return);
            ASSERT_TRUE(form->isVisible());
            at = form->focusWidget();
            walked << Name(at);
        }
        EXPECT_EQ(walked, c.walk);
    }
}

// Every window opens with the focus on its first field (the first of its
// walk), on "Imprimir" where it has none: the first Enter moves on to the
// next field, never closing the window ("Retornar" first in the focus chain
// closed it without a word).
TEST_F(ReportEnterKeyTest, EveryWindowOpensOnItsFirstField) {
    for (const EnterWalk &c : Windows()) {
        SCOPED_TRACE(c.window);
        std::unique_ptr<reports::ReportFrame> form(c.make());
        ASSERT_TRUE(support::ShowActive(form.get()));
        // A field whose leaving reads what it holds may tell it is not
        // found, as its window's description says.
        support::MessageRecorder messages;
        QWidget *first = form->focusWidget();
        const QList<QWidget *> inputs = Inputs(*form);
        const QString expected = c.first                ? QString::fromLatin1(c.first)
                                 : !c.walk.isEmpty()    ? c.walk.first()
                                 : inputs.isEmpty()     ? QStringLiteral("BitBtn2")
                                                        : Name(inputs.first());
        ASSERT_EQ(Name(first), expected);
        if (first == form->BitBtn2)
            continue;  // Enter prints: the report's own tests
        QTest::keyClick(first, Qt::Key_Return);
        ASSERT_TRUE(form->isVisible());
        if (c.stays)
            EXPECT_EQ(form->focusWidget(), first);
        else if (!c.first && c.walk.size() > 1)
            EXPECT_EQ(Name(form->focusWidget()), c.walk.at(1));
        else
            EXPECT_TRUE(form->focusWidget() == form->BitBtn2 || inputs.contains(form->focusWidget()));
    }
}

// A window closed with a field half typed closes at once and shows nothing
// on the way: by its close box, or "Retornar" clicked (on an X server Alt+F4
// to the window manager and a click through the server). Leaving the window
// is not leaving the field for another control ("Cliente não Localizado",
// "| Não Localizado |" showed as the window closed). A field that does not
// stay half typed is told, never passed over.
TEST_F(ReportEnterKeyTest, ClosingWithAFieldHalfTypedShowsNothing) {
    const std::pair<const char *, std::function<void(reports::ReportFrame &)>> closings[] = {
        {"close box", [](reports::ReportFrame &f) { support::CloseBox(&f); }},
        {"Retornar clicked", [](reports::ReportFrame &f) { support::Click(f.BitBtn3); }},
    };
    QStringList faults;
    int closed = 0;
    for (const EnterWalk &c : Windows()) {
        QStringList fields;
        {
            std::unique_ptr<reports::ReportFrame> probe(c.make());
            support::MessageRecorder messages;
            EXPECT_TRUE(support::ShowActive(probe.get())) << c.window;
            for (QWidget *input : Inputs(*probe))
                if (auto *edit = qobject_cast<QLineEdit *>(input); edit && !edit->isReadOnly())
                    fields << Name(input);
        }
        for (const QString &field : fields) {
            for (const auto &[how, close] : closings) {
                const QString where = QStringLiteral("%1 / %2, %3: ").arg(QLatin1String(c.window), field, QLatin1String(how));
                std::unique_ptr<reports::ReportFrame> form(c.make());
                support::MessageRecorder messages;
                EXPECT_TRUE(support::ShowActive(form.get())) << c.window;
                auto *edit = form->findChild<QLineEdit *>(field);
                // The field left on the way may tell something (its code not
                // found): answered, the window active again.
                edit->setFocus(Qt::TabFocusReason);
                form->activateWindow();
                EXPECT_TRUE(support::WaitActive(form.get())) << c.window;
                messages.seen.clear();
                QTest::keyClicks(edit, QStringLiteral("12"));
                if (!messages.seen.empty() || !edit->hasFocus()) {
                    faults << where + QStringLiteral("não conferido: digitar \"12\" mostrou \"%1\", o foco em %2")
                                          .arg(messages.texts().join(u'|'), Name(QApplication::focusWidget()));
                    continue;
                }
                ++closed;
                close(*form);
                QApplication::processEvents();
                (void)support::Answered([&] { return !form->isVisible() || !messages.seen.empty(); },
                                        "the window to close, or to show why it stays");
                if (form->isVisible())
                    faults << where + QStringLiteral("não fechou");
                if (!messages.seen.empty())
                    faults << where + QStringLiteral("mostrou %1").arg(messages.texts().join(u'|'));
            }
        }
    }
    std::cout << "janelas fechadas com um campo digitado: " << closed << "\n";
    EXPECT_GT(closed, 0);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

// A customer's code is checked each time its field is left for another
// control, typed in or not: the "0" the window opens with, or a code typed,
// on Tab, on Enter and on a click into the next field (on an X server
// through the server, under a window manager); a code no customer
// has is told each time the field is left with it, once, and where the
// window puts the focus back on it the field is not left. A customer's code
// then moves on without a word.
TEST_F(ReportEnterKeyTest, ACustomerCodeIsCheckedEachTimeItsFieldIsLeft) {
    db.exec("insert into clientes (codigo, nome) values (1, 'MARIA SILVA')");
    struct Case {
        const char *window;
        std::function<reports::ReportFrame *()> make;
        const char *field;
        const char *typed;  // empty: the code the window opens with
        const char *message;
        bool focusBack;  // the window puts the focus back on the code
    };
    const Case cases[] = {
        {"TFormDeb", Make<TFormDeb>(), "Edit1", "", "|      Não Localizado       |", false},
        {"TFormRelEmi", Make<TFormRelEmi>(), "Edit1", "", "|      Não Localizado       |", false},
        {"TFormFicCli", Make<TFormFicCli>(), "Edit3", "99", "       Cliente não Localizado        ", true},
    };
    using Leave = std::function<void(reports::ReportFrame &, QLineEdit *)>;
    const std::pair<const char *, Leave> leavings[] = {
        {"Tab", [](reports::ReportFrame &, QLineEdit *field) { support::PressKey(field, Qt::Key_Tab); }},
        {"Enter", [](reports::ReportFrame &, QLineEdit *field) { support::PressKey(field, Qt::Key_Return); }},
        {"a click on the next field",
         [](reports::ReportFrame &f, QLineEdit *field) { support::Click(f.NextField(field)); }},
    };
    for (const Case &c : cases) {
        for (const auto &[how, leave] : leavings) {
            SCOPED_TRACE(std::string(c.window) + ", " + how);
            std::unique_ptr<reports::ReportFrame> form(c.make());
            ASSERT_TRUE(support::ShowActive(form.get()));
            auto *field = form->findChild<QLineEdit *>(QLatin1String(c.field));
            ASSERT_TRUE(field);
            ASSERT_TRUE(field->hasFocus());
            support::MessageRecorder messages;
            if (*c.typed)
                support::Retype(field, QString::fromLatin1(c.typed));
            QStringList told;
            for (int round = 1; round <= 2; ++round) {
                SCOPED_TRACE(round);
                if (!field->hasFocus())
                    field->setFocus(Qt::BacktabFocusReason);
                // The message is shown, and answered, as the field is left.
                leave(*form, field);
                told << QString::fromUtf8(c.message);
                (void)support::Answered([&] { return messages.seen.size() >= std::size_t(round); }, "the code's message");
                ASSERT_EQ(messages.texts(), told);
                ASSERT_TRUE(support::WaitGivenBack(form.get()));
                EXPECT_EQ(field->hasFocus(), c.focusBack);
            }
            field->setFocus(Qt::BacktabFocusReason);
            support::Retype(field, QStringLiteral("1"));
            leave(*form, field);
            EXPECT_TRUE(support::Answered([&] { return !field->hasFocus(); }, "the field to be left"));
            EXPECT_EQ(messages.texts(), told);
        }
    }
}

// Every date field of every selection window takes a date typed over the one
// it shows, after Tab or after Ctrl+A, as the window kit's date field does
// (a calendar that kept its old date, or read "14/12/1", fails).
TEST_F(ReportEnterKeyTest, EveryDateFieldTakesTheDateTyped) {
    QStringList faults;
    int fields = 0;
    for (const EnterWalk &c : Windows()) {
        std::unique_ptr<reports::ReportFrame> form(c.make());
        ASSERT_TRUE(support::ShowActive(form.get())) << c.window;
        support::MessageRecorder messages;
        fields += int(support::DateFields(form.get()).size());
        faults << support::TypedDateFaults(form.get(), QString::fromLatin1(c.window));
    }
    EXPECT_GT(fields, 0);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

// Every selection window of the sources is in the list above: the classes
// deriving, directly or through another, from the frame, less those others.
TEST(ReportEnterKeyList, EverySelectionWindowIsDriven) {
    const QRegularExpression derives(
        QStringLiteral(R"(class\s+(\w+)\s*:\s*public\s+(?:reports::)?(\w+))"));
    QHash<QString, QString> baseOf;
    QDirIterator it(QStringLiteral(GARFIO_SOURCE_DIR "/src"), {QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        for (auto m = derives.globalMatch(text); m.hasNext();) {
            const auto match = m.next();
            baseOf.insert(match.captured(1), match.captured(2));
        }
    }
    auto isFrame = [&](QString name) {
        for (int depth = 0; depth < 8 && baseOf.contains(name); ++depth) {
            name = baseOf.value(name);
            if (name == QStringLiteral("ReportFrame"))
                return true;
        }
        return false;
    };
    QSet<QString> bases;
    for (auto i = baseOf.cbegin(); i != baseOf.cend(); ++i)
        bases.insert(i.value());
    QStringList windows;
    for (auto i = baseOf.cbegin(); i != baseOf.cend(); ++i)
        if (isFrame(i.key()) && !bases.contains(i.key()))
            windows << i.key();
    QStringList listed;
    for (const EnterWalk &c : Windows())
        listed << QString::fromLatin1(c.window);
    windows.sort();
    listed.sort();
    EXPECT_EQ(windows, listed);
}

} // namespace
