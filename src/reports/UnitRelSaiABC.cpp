/*
 * Two ranking windows share one heading. TFormRelSaiABC takes typed dates and a waiter, reads the
 * best sellers and previews them, staying open when a date is wrong or nothing is found.
 * TFormKitVend takes its dates from calendars and always previews the kit ranking. Both turn their
 * rows into page rows with RankPageRows and show them with ShowPages.
 */
#include "reports/UnitRelSaiABC.h"

#include "platform/NumberText.h"
#include "reportkit/ReportText.h"
#include "shell/FormKit.h"
#include "shell/Guarded.h"
#include "shell/Messages.h"
#include "shell/UnitLogon.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

using namespace reports;

namespace {
const QString kHeading = QStringLiteral("Relatório de Saida (produtos mais vendidos)");
}

TFormRelSaiABC::TFormRelSaiABC(QWidget *parent)
    : ReportFrame(parent, "FormRelSaiABC", QStringLiteral("Produtos mais Vendidos"),
                  QStringLiteral("Produtos mais Vendidos"), QSize(560, 300)) {
    MakeLabel(Panel1, "Label3", kHeading, QRect(12, 8, Panel1->width() - 24, 24))->setFont(PixelFont(14, true));
    dates = AddDateFields(QStringLiteral("Periodo "), 44, "MaskEdit1", "MaskEdit2");
    MakeLabel(Panel1, "Label1", QStringLiteral("Garçon"), QRect(12, 88, 166, 28))->setFont(PixelFont(14, true));
    ComboBox1 = Child<QComboBox>(Panel1, "ComboBox1", QRect(182, 88, 320, 28));
    ComboBox1->addItem(QStringLiteral("00000  Todos"), 0);
    msg::Guarded(this, [&] {
        const fb::Result r =
            ReadRows(Logon()->Connection(), QStringLiteral("select codigo, nome from vendedor order by codigo"));
        for (const auto &row : r.rows) {
            const int code = row.value(0).toInt();
            ComboBox1->addItem(QString::number(code).rightJustified(5, u'0') + u' ' + row.value(1).toString(), code);
        }
    });
    ComboBox1->setCurrentIndex(0);
    ChainEnter({dates.fromField, dates.toField});
}

int TFormRelSaiABC::WaiterCode() const {
    return ComboBox1->currentIndex() < 0 ? 0 : ComboBox1->currentData().toInt();
}

void TFormRelSaiABC::Build() {
    // Reset on each run so the early returns below leave the window open; it turns true only just
    // before the report is shown.
    closeAfterBuild = false;
    QDate from, to;
    try {
        from = StrToDate(dates.fromField->text());
        to = StrToDate(dates.toField->text());
    } catch (const ConversionError &e) {
        msg::Warn(QStringLiteral("Erro em uma das datas: ") + e.message());
        dates.fromField->setFocus();
        return;
    }
    fb::Attachment &att = Logon()->Connection();
    const report::PreviewOptions pages = PagesLaidOut();
    const QVector<RankRow> rows =
        BestSellerRows(att, from, to, WaiterCode(), [this](int row, int count) { Progress(row, count); });
    if (rows.isEmpty()) {
        msg::Box(msg::Icon::Information, QApplication::applicationName(), QStringLiteral("Nenhum registro encontrado."),
                 this);
        return;
    }
    // The period line uses the fields as typed and the waiter entry's whole text, code included.
    const QString period = dates.fromField->text() + QStringLiteral(" a ") + dates.toField->text() +
                           QStringLiteral(" Garçom: ") + ComboBox1->currentText();
    closeAfterBuild = true;
    ShowPages(BestSellerPages(report::ReadCompany(att), period), RankPageRows(rows), PageOutput::Preview, pages);
}

TFormKitVend::TFormKitVend(QWidget *parent)
    : ReportFrame(parent, "FormKitVend", QStringLiteral("Relatorio de Saida"), QStringLiteral("Relatório saidas/kits"),
                  QSize(560, 260)) {
    MakeLabel(Panel1, "Label3", kHeading, QRect(12, 8, Panel1->width() - 24, 24))->setFont(PixelFont(14, true));
    dates = AddDateCalendars(QStringLiteral("Periodo "), 44, "MaskEdit1", "MaskEdit2");
    RequireDate(dates);
    closeAfterBuild = true;
}

void TFormKitVend::Build() {
    fb::Attachment &att = Logon()->Connection();
    // There is no empty check here: an empty ranking still goes to the preview.
    const QDate from = dates.from(), to = dates.to();
    const report::PreviewOptions pages = PagesLaidOut();
    const QVector<RankRow> rows = KitRows(att, from, to, [this](int row, int count) { Progress(row, count); });
    // The dates come from the calendars and are written with DateToStr for the header.
    ShowPages(KitPages(report::ReadCompany(att), DateToStr(from) + QStringLiteral(" a ") + DateToStr(to)),
              RankPageRows(rows), PageOutput::Preview, pages);
}
