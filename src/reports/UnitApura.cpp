/*
 * Window for "Apura Resultado". The constructor builds the cash range fields and a waiter list
 * read from VENDEDOR. Build turns the typed range and the chosen waiter into rows through
 * ResultRows and hands them to the page report. Build wraps BuildReport so that any exception
 * becomes a warning. closeAfterBuild starts false on every run and turns true only once the rows
 * are read, so the window closes only when a report went out.
 */
#include "reports/UnitApura.h"

#include "reportkit/ReportPages.h"
#include "reportkit/ReportText.h"
#include "shell/FormKit.h"
#include "shell/Guarded.h"
#include "shell/Messages.h"
#include "shell/UnitLogon.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace reports;

TFormApura::TFormApura(QWidget *parent)
    : ReportFrame(parent, "FormApura", QStringLiteral("Apura Resultado"), QStringLiteral("Apura Resultados"),
                  QSize(560, 260)) {
    cash = AddCashRange(QStringLiteral("Caixa de numeros "), 16, "Edit1", "Edit2", "SpeedButton1", "SpeedButton2",
                        false);
    Edit1 = cash.from;
    Edit2 = cash.to;
    Edit1->setText(QStringLiteral("0"));
    Edit2->setText(QStringLiteral("0"));
    MakeLabel(Panel1, "Label3", QStringLiteral("Garçom"), QRect(12, 60, 166, 28))->setFont(PixelFont(14, true));
    ComboBox1 = Child<QComboBox>(Panel1, "ComboBox1", QRect(182, 60, 320, 28));
    ComboBox1->addItem(QStringLiteral("00000 TODOS"), 0);
    msg::Guarded(this, [&] {
        const fb::Result r = ReadRows(Logon()->Connection(), QStringLiteral("select codigo, nome from vendedor order by codigo"));
        for (const auto &row : r.rows) {
            const int code = row.value(0).toInt();
            // Each item shows the code padded to five digits and carries the code as its data:
            // code 7 named ANA shows "00007 ANA" with data 7, which WaiterCode reads.
            ComboBox1->addItem(QString::number(code).rightJustified(5, u'0') + u' ' + row.value(1).toString(), code);
        }
    });
    ComboBox1->setCurrentIndex(0);
    ChainEnter({Edit1, Edit2});
}

int TFormApura::WaiterCode() const {
    return ComboBox1->currentIndex() < 0 ? 0 : ComboBox1->currentData().toInt();
}

void TFormApura::Build() {
    try {
        BuildReport();
    } catch (...) {
        // Reset here as well, because the exception may come after BuildReport already set it
        // true.
        closeAfterBuild = false;
        msg::Warn(QStringLiteral("|     Erro no relatório, verifique as datas     |"));
    }
}

void TFormApura::BuildReport() {
    // Cleared first so that the silent return below and any exception both leave the window open.
    closeAfterBuild = false;
    bool okFrom = false, okTo = false;
    const int first = Edit1->text().trimmed().toInt(&okFrom);
    const int last = Edit2->text().trimmed().toInt(&okTo);
    if (!okFrom || !okTo)
        return;
    // The fields are rewritten in their read form, so " 012" becomes "12" and the period text
    // matches them.
    Edit1->setText(QString::number(first));
    Edit2->setText(QString::number(last));
    fb::Attachment &att = Logon()->Connection();
    const QVector<ResultRow> rows = ResultRows(att, first, last, WaiterCode());
    Progress(1, 2);
    const QString period = QStringLiteral("Caixas de numeros ") + QString::number(first) + QStringLiteral(" a ") +
                           QString::number(last);
    // Set before ShowPages; if showing throws, Build clears it again.
    closeAfterBuild = true;
    reports::ShowPages(this, ResultPages(report::ReadCompany(att), period, ComboBox1->currentText()), ResultPageRows(rows));
}
