#pragma once
// The text side of the report windows: the header block every text report
// begins with, the rows a report reads, and the two ways its lines leave the
// window: routed by setup.INI line 15 (the preview, nothing, the port of
// portas.INI line 1 or a printer) or always into the text preview.
#include "platform/FbClient.h"
#include "platform/Rows.h"
#include "shell/TicketBuffer.h"

#include <QString>
#include <QVariantList>
#include <functional>

class QWidget;

namespace reports {

// The drawer pulse sent after a routed report on a printer (never on a port):
// GS F9 blank NUL, ESC "t" 8, ESC "v" 140.
QByteArray DrawerSequence();

// Appends the title, a rule of `ruleWidth` "=" and the company block: name,
// address, and city + " Estado.:" + state.
void AddTitleAndCompany(TicketBuffer &text, const QString &title, int ruleWidth);

struct RoutedText {
    // The drawer pulse follows the text on a printer when setup.INI line 16,
    // trimmed, is "S" or "s".
    bool drawer = false;
    QWidget *parent = nullptr;
};

// Sends a composed report to the destination of setup.INI line 15:
// "Visualizar" (blanks around allowed) the preview; "Nao Imprimir" nothing;
// exactly "Informa porta" the port of portas.INI line 1 (no pitch byte, no
// drawer pulse); anything else, the empty value and " Informa porta"
// included, the printer of that name or the default printer, after the pitch
// byte of setup.INI line 8. False, with the reason shown to the user and in
// *error, when the text did not reach its destination.
bool SendRouted(const TicketBuffer &text, const RoutedText &options = {}, QString *error = nullptr);

// Shows the lines in the text preview, whatever setup.INI says.
void SendToPreview(const TicketBuffer &text, QWidget *parent = nullptr);
// The same for lines composed at a font size of their own.
void SendToPreview(const QStringList &lines, int pointSize, QWidget *parent = nullptr);

// "Visualizar" or "Imprimir" of a desk report: the text preview, or the
// destination of the pre-bill (its setup.INI line, portas.INI line).
void PreviewOrPrintAsPreBill(const TicketBuffer &text, bool preview, QWidget *parent);

// Reads the rows of one select at once in a read-only transaction (read
// committed, record version): it sees what other workstations committed and
// holds nothing an order being taken would wait on. Database errors reach
// the caller as fb::Error.
fb::Result ReadRows(fb::Attachment &att, const QString &sql, const QVariantList &params = {});

// The per cent a report shows after copying row `row` (0-based) of `rows`:
// row * 10000 div ((rows - 1) * 100). -1 when it cannot be computed (one row
// or none), which leaves the bar where it is.
int ProgressPercent(int row, int rows);

// Moves a report window's progress bar: called with (row, rows) after each
// row the report copies (see ProgressPercent). May be empty.
using ProgressFn = std::function<void(int row, int rows)>;

// Hands the rows of a result to `visit` one by one, in order, as fb::Row,
// and moves `progress` after each: the bar follows the rows as the report
// copies them, whatever `visit` keeps of them.
template <class Visit>
void EachRow(const fb::Result &result, const ProgressFn &progress, Visit &&visit) {
    const int count = int(result.rows.size());
    for (int i = 0; i < count; ++i) {
        visit(fb::Row(result, i));
        if (progress)
            progress(i, count);
    }
}

} // namespace reports
