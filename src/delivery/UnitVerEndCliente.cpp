/*
 * Read-only window with six captioned values taken from the current row of Logon()->Clientes. The
 * labels are filled once, in the constructor, so the query must sit on the wanted row before the
 * window is built. Showing the window only applies the theme and centres it. Retornar closes it
 * with accept.
 */
#include "delivery/UnitVerEndCliente.h"

#include "shell/FormKit.h"
#include "shell/LayoutHelpers.h"
#include "shell/UnitLogon.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace {
constexpr int kTitleHeight = 40;
}

TFormVerEndCliente::TFormVerEndCliente(QWidget *parent) : QDialog(parent) {
    const ThemedWindowFrame themed =
        OpenThemedWindow(this, "FormVerEndCliente", QStringLiteral(".: Cadastro do Cliente :."),
                         QStringLiteral(".: Cadastro do Cliente :."), QSize(520, 330), kTitleHeight);
    Panel1 = themed.frame;
    Panel2 = themed.title;
    Panel3 = FilledPanel(Panel1, "Panel3", themed.body);

    // With no logon, a closed query or the query at its end, every value stays empty; so does any
    // value whose column the query lacks. Present values are trimmed.
    const TQuery *q = Logon() ? Logon()->Clientes : nullptr;
    const bool any = q && q->Active() && !q->Eof();
    const auto value = [&](const char *field) {
        return any && q->HasField(QLatin1String(field)) ? q->FieldByName(QLatin1String(field)).AsString().trimmed()
                                                        : QString();
    };
    struct Row {
        QLabel **label;
        const char *name;
        const char *captionName;
        QString caption;
        const char *field;
    };
    // Each entry pairs a value label with its caption label, caption text and the column it shows;
    // the Fone caption shows the FAX column.
    const Row rows[] = {
        {&Label7, "Label7", "Label1", QStringLiteral("Nome"), "NOME"},
        {&Label8, "Label8", "Label2", QStringLiteral("Endereço"), "ENDERECO"},
        {&Label9, "Label9", "Label3", QStringLiteral("Cidade"), "CIDADE"},
        {&Label10, "Label10", "Label4", QStringLiteral("Estado"), "ESTADO"},
        {&Label11, "Label11", "Label5", QStringLiteral("Fone"), "FAX"},
        {&Label12, "Label12", "Label6", QStringLiteral("Referência"), "REF"},
    };
    // Rows are 34 pixels apart from y = 12, so the sixth row sits at 182.
    int y = 12;
    for (const Row &r : rows) {
        MakeLabel(Panel3, r.captionName, r.caption, QRect(12, y, 100, 24));
        *r.label = MakeLabel(Panel3, r.name, value(r.field), QRect(116, y, Panel3->width() - 128, 24));
        (*r.label)->setFont(PixelFont(14, true));
        y += 34;
    }
    // The button is anchored to Panel3's bottom-right corner, whatever the body size.
    BitBtn1 = MakeButton<QPushButton>(Panel3, "BitBtn1", QStringLiteral("&Retornar"),
                                      QRect(Panel3->width() - 152, Panel3->height() - 52, 140, 42), "go-previous");
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
}

// The values are not re-read here; a later show repeats what the constructor read.
void TFormVerEndCliente::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    ApplyTheme(Panel1, {Panel3}, Panel2);
    CenterOnMainWindow(this, parentWidget());
}
