/*
 * Loyalty-points redemption: a dialog picks a customer, shows their name and points, and previews
 * a redemption slip before the points are deducted. LoyaltyCommand checks the right through Guard
 * and runs the dialog modally. Picking goes through pick::Customer and ShowCustomer, which loads
 * the customer row into points_ and the labels. Resgatar composes the slip into implomva, shows
 * it, subtracts points_ through RedeemPoints and reloads the customer. Label5 holds the loaded
 * code and points_ the value read; both feed the deduction.
 */
#include "closing/UnitFidelidade.h"
#include "shell/Guarded.h"
#include "shell/Pickers.h"
#include "shell/Messages.h"

#include "platform/NumberText.h"
#include "shell/FormKit.h"
#include "shell/Globals.h"
#include "shell/LayoutHelpers.h"
#include "shell/UnitAcessos.h"
#include "shell/UnitLogon.h"
#include "shell/UnitVisao.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <cmath>

namespace {

constexpr int kWidth = 520;
constexpr int kHeight = 300;
constexpr int kTitleHeight = 41;
constexpr int kCentre = 18;            // the company name is centred on this column
// This is the number of blank lines ComposeTicket appends after the signature line.
constexpr int kTrailingLines = 6;
constexpr int kLoyaltyRight = 16;      // " Abrir Caixa/Sangria/Reforço"

} // namespace

namespace closing {

// Both values are bound parameters. With code "0" and points 0, as left by a failed lookup, the
// update subtracts nothing.
void RedeemPoints(const QString &code, double points) {
    // Off by what was read and printed, not set to zero: points a payment
    // added meanwhile are kept. With nothing added the result is exactly 0.
    RunSql(QStringLiteral("atualiza"),
           QStringLiteral("update clientes set fidelidade = coalesce(fidelidade, 0) - ? where codigo = ?"),
           QStringLiteral("exec"), {points, code});
}

void LoyaltyCommand(QWidget *parent) {
    // The dialog is created and run only when Guard's result is truthy; otherwise this function
    // shows nothing itself.
    if (auto allowed = Guard(GuardPattern::PromptForRight, kLoyaltyRight,
                             QStringLiteral("       Acesso não autorizado         "))) {
        TFormFidelidade form(parent);
        form.exec();
    }
}

} // namespace closing

TFormFidelidade::TFormFidelidade(QWidget *parent) : QDialog(parent) {
    const ThemedWindowFrame themed =
        OpenThemedWindow(this, "FormFidelidade", QStringLiteral("Ponto Fedelidade"), QStringLiteral("Ponto Fedelidade"),
                         QSize(kWidth, kHeight), kTitleHeight);
    Panel1 = themed.frame;
    Panel2 = themed.title;
    // The title bar's close button is connected to the same slot as "&Retorna", so both reject the
    // dialog.
    SpeedButton1 = MakeButton<QToolButton>(Panel2, "SpeedButton1", QString(),
                                           QRect(Panel2->width() - 40, 4, 34, 34), "window-close");
    SpeedButton1->setAutoRaise(true);
    Panel3 = FilledPanel(Panel1, "Panel3", themed.body);

    const QFont labelFont = PixelFont(15, true);
    const QFont valueFont = PixelFont(18, true);
    Label1 = MakeLabel(Panel3, "Label1", QStringLiteral("Nome do Cliente"), QRect(16, 16, 170, 28));
    Label3 = MakeLabel(Panel3, "Label3", QString(), QRect(190, 16, 230, 28));
    SpeedButton2 = MakeButton<QToolButton>(Panel3, "SpeedButton2", QStringLiteral("Pesquisa"),
                                           QRect(Panel3->width() - 96, 12, 80, 36), "edit-find");
    SpeedButton2->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    Label2 = MakeLabel(Panel3, "Label2", QStringLiteral("Pontos Fidelidade "), QRect(16, 60, 170, 28));
    Label4 = MakeLabel(Panel3, "Label4", QString(), QRect(190, 60, 160, 28));
    // Label5 is hidden and holds the code of the loaded customer, "0" when none is loaded.
    // RedeemPoints and the reload after a redemption both read it.
    Label5 = MakeLabel(Panel3, "Label5", QStringLiteral("0"), QRect(360, 60, 60, 28));
    Label5->hide();
    for (QLabel *l : {Label1, Label2})
        l->setFont(labelFont);
    for (QLabel *l : {Label3, Label4})
        l->setFont(valueFont);

    BitBtn1 = MakeButton<QPushButton>(Panel3, "BitBtn1", QStringLiteral("&Retorna"),
                                      QRect(16, Panel3->height() - 56, 160, 44), "go-previous");
    BitBtn1->setToolTip(QStringLiteral("Retornar ao menu principal"));
    BitBtn2 = MakeButton<QPushButton>(Panel3, "BitBtn2", QStringLiteral("Resgatar"),
                                      QRect(Panel3->width() - 176, Panel3->height() - 56, 160, 44), "emblem-favorite");
    for (QPushButton *b : {BitBtn1, BitBtn2})
        b->setFont(PixelFont(13, true));

    connect(SpeedButton1, &QToolButton::clicked, this, &TFormFidelidade::BitBtn1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TFormFidelidade::SpeedButton2Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormFidelidade::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormFidelidade::BitBtn2Click);
}

void TFormFidelidade::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TFormFidelidade::FormShow() {
    ApplyTheme(Panel1, {Panel3}, Panel2);
    CenterOnScreen(this);
}

void TFormFidelidade::SpeedButton2Click() {
    // SelectedCode is read after the picker returns, whatever the picker did; an empty or
    // non-numeric code clears the display.
    pick::Customer(this);
    ShowCustomer(SelectedCode);
}

void TFormFidelidade::ShowCustomer(const QString &typed) {
    // Blank text is treated as "0". Only a whole-number code is queried, so text like "A1" skips
    // the database and clears the fields.
    const QString code = typed.trimmed().isEmpty() ? QStringLiteral("0") : typed.trimmed();
    bool whole = false;
    code.toLongLong(&whole);
    bool found = false;
    if (whole) {
        msg::Guarded(this, [&] {
            RunSql(QStringLiteral("pesquisa"), QStringLiteral("select * from clientes where codigo = ?"),
                   QStringLiteral("open"), {code});
            const TQuery *q = Logon()->Pesquisa;
            if (!q->IsEmpty()) {
                found = true;
                // points_ keeps the exact value read, while Label4 shows it with the "0" format.
                // The deduction uses points_, not the shown text.
                points_ = q->FieldByName(QStringLiteral("FIDELIDADE")).AsFloat();
                Label5->setText(code);
                Label3->setText(q->FieldByName(QStringLiteral("NOME")).AsString());
                Label4->setText(FormatFloat(QStringLiteral("0"), points_));
            }
        });
    }
    // This branch is reached for a non-numeric code, for no matching row, or for a failed query,
    // since Guarded catches the failure and found stays false.
    if (!found) {
        points_ = 0;
        Label5->setText(QStringLiteral("0"));
        Label3->clear();
        Label4->clear();
    }
}

int TFormFidelidade::CompanyIndent(const QString &companyName) {
    // For example, a 10-character name gives half 5 and indent 13, so the name spans columns 13 to
    // 22 around kCentre. Names of 35 or more characters get no indent.
    const auto half = static_cast<int>(std::floor(companyName.trimmed().size() / 2.0 + 0.5));
    return std::max(0, kCentre - half);
}

void TFormFidelidade::ComposeTicket(TicketBuffer &buffer, const QString &name, const QString &points,
                                    const QDate &day) {
    // The buffer is cleared first, so a second redemption does not append to the previous slip.
    buffer.clear();
    buffer.add(QStringLiteral("          PONTO FIDELIDADE"));
    buffer.add(QStringLiteral("*******     R E S G A T E     ********"));
    buffer.add(QString(CompanyIndent(CompanyName), QLatin1Char(' ')) + CompanyName.trimmed());
    buffer.add(QString(37, QLatin1Char('-')));
    buffer.add(QString());
    buffer.add(QStringLiteral("CLIENTE:"));
    buffer.add(name);
    buffer.add(QString());
    buffer.add(QStringLiteral("PONTOS:"));
    buffer.add(points);
    buffer.add(QString());
    buffer.add(QStringLiteral("DATA.:") + DateToStr(day));
    for (int i = 0; i < 3; ++i)
        buffer.add(QString());
    buffer.add(QString(27, QLatin1Char('-')));
    buffer.add(QStringLiteral("ASS CLIENTE"));
    for (int i = 0; i < kTrailingLines; ++i)
        buffer.add(QString());
}

void TFormFidelidade::BitBtn2Click() {
    // The slip takes the label texts, so it shows the formatted points, while the deduction below
    // uses points_.
    ComposeTicket(implomva, Label3->text(), Label4->text(), QDate::currentDate());
    // Always the preview, whatever the print destinations say.
    ShowPreview(implomva.text(), this);
    // When the update fails, GuardedWrite is given the message that the points were not zeroed,
    // and the customer display is not reloaded.
    if (!msg::GuardedWrite(this, QStringLiteral("Os pontos não foram zerados."),
                           [&] { closing::RedeemPoints(Label5->text(), points_); }, QStringLiteral("\n\n")))
        return;
    // What is left is what was earned since the customer was read.
    ShowCustomer(Label5->text());
}

void TFormFidelidade::BitBtn1Click() { reject(); }
