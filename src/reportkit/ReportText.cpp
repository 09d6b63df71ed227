/*
 * Composes and sends the text reports. The header block goes into a TicketBuffer, and SendRouted
 * reads the receipt destination from setup: it either passes the text straight to RouteTicket or,
 * for a printer, adds the pitch and possibly the drawer pulse first. The preview functions ignore
 * setup entirely. ReadRows wraps one select in a transaction that is committed before the rows are
 * returned, ProgressPercent turns a row index into the bar's per cent, and ReadCompany uses
 * ReadRows to fill the engine's company block.
 */
#include "reportkit/ReportText.h"

#include "reportkit/engine/Report.h"
#include <QPointer>

#include "shell/Globals.h"
#include "shell/SettingsFiles.h"
#include "shell/UnitBiblioteca.h"
#include "shell/UnitVisao.h"

namespace reports {

QByteArray DrawerSequence() {
    // The bytes sit in a sized array and the QByteArray is built from sizeof of it, so the zero
    // byte inside is kept rather than ending the sequence.
    static const char bytes[] = {'\x1D', '\xF9', '\x20', '\x00', '\x1B', '\x74', '\x08', '\x1B', '\x76', '\x8C'};
    return QByteArray(bytes, int(sizeof(bytes)));
}

void AddTitleAndCompany(TicketBuffer &text, const QString &title, int ruleWidth) {
    text.add(title);
    text.add(RepeatChar(QStringLiteral("="), ruleWidth));
    text.add(CompanyName);
    text.add(CompanyAddress);
    text.add(CompanyCity + QStringLiteral(" Estado.:") + CompanyState);
}

bool SendRouted(const TicketBuffer &text, const RoutedText &options, QString *error) {
    const QString destination = setupini::Line(setupini::ReceiptDestination);
    RouteOptions route;
    route.portasLine = portasini::Receipt;
    route.parent = options.parent;
    DestinationKind kind = ClassifyDestination(destination);
    QString target = destination;
    // Only the exact keyword names the port; with blanks around it the value
    // is a printer name, and no printer is called that.
    if (kind == DestinationKind::Port && destination != QStringLiteral("Informa porta")) {
        kind = DestinationKind::Printer;
        target = QString();
    }
    // The preview, no-print and exact-port kinds leave here with neither pitch nor drawer bytes.
    if (kind != DestinationKind::Printer)
        return RouteTicket(text, target, route, error);

    route.pitch = PitchBytes(setupini::Line(setupini::Pitch));
    const QString drawer = setupini::Line(setupini::DrawerEnabled).trimmed();
    if (options.drawer && (drawer == QStringLiteral("S") || drawer == QStringLiteral("s"))) {
        // The pulse is added to a copy, so the caller's buffer is left unchanged.
        TicketBuffer withDrawer = text;
        withDrawer.addBytes(DrawerSequence());
        return RouteTicket(withDrawer, target, route, error);
    }
    return RouteTicket(text, target, route, error);
}

void SendToPreview(const TicketBuffer &text, QWidget *parent) {
    ShowPreview(text.lines(), parent);
}

void SendToPreview(const QStringList &lines, int pointSize, QWidget *parent) {
    QPointer<TFormVisao> form = new TFormVisao(parent);
    // Only the point size changes; the view's own family and style stay.
    QFont font = form->implomva->font();
    font.setPointSize(pointSize);
    form->implomva->setFont(font);
    form->ShowLines(lines);
    form->exec();
    delete form;  // already gone when its owner went while it was open
}

fb::Result ReadRows(fb::Attachment &att, const QString &sql, const QVariantList &params) {
    fb::Transaction tra(att, true);
    fb::Result rows = att.execute(sql, params, &tra);
    tra.commit();
    return rows;
}

int ProgressPercent(int row, int rows) {
    // With one row, rows - 1 would be zero in the divisor; a negative row has no place on the bar.
    if (rows <= 1 || row < 0)
        return -1;
    // qint64 keeps row * 10000 from overflowing int past about 214000 rows. Example: row 2 of 5
    // gives 20000 / 400 = 50, and the last row, 4, gives 40000 / 400 = 100.
    return int(qint64(row) * 10000 / (qint64(rows - 1) * 100));
}

void PreviewOrPrintAsPreBill(const TicketBuffer &text, bool preview, QWidget *parent) {
    if (preview) {
        SendToPreview(text, parent);
        return;
    }
    RouteOptions options;
    options.portasLine = portasini::PreBill;
    options.parent = parent;
    // Uses the pre-bill's setup and portas lines instead of the receipt's.
    RouteTicket(text, SetupLine(setupini::PreBillDestination), options);
}

} // namespace reports

namespace report {

// The engine takes the company block as a value; it is read here, with the
// report's rows, in a read-only transaction.
Company ReadCompany(fb::Attachment &attachment) {
    // Only the first row is read, its columns in select order; with no row in EMPRESA every field
    // stays empty.
    Company c;
    const fb::Result r = reports::ReadRows(
        attachment, QStringLiteral("select first 1 EMPRESA, ENDERECO, CIDADE, ESTADO, CNPJ from EMPRESA"));
    if (!r.rows.isEmpty()) {
        const auto &row = r.rows.first();
        c.empresa = row.value(0).toString();
        c.endereco = row.value(1).toString();
        c.cidade = row.value(2).toString();
        c.estado = row.value(3).toString();
        c.cnpj = row.value(4).toString();
    }
    return c;
}

} // namespace report
