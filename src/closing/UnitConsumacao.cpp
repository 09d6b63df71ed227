/*
 * Edits this workstation's minimum consumption and stores it in the file named by ConsumacaoFile.
 * The constructor reads the stored line into Edit1. Typing a "." turns it into the decimal comma,
 * and Enter moves to Confirmar. Confirmar normalises the text, writes it as the file's only line
 * and closes on success.
 */
#include "closing/UnitConsumacao.h"
#include "shell/Messages.h"

#include "closing/ClosingRules.h"
#include "platform/LineFile.h"
#include "platform/NumberText.h"
#include "shell/FormKit.h"
#include "shell/LayoutHelpers.h"
#include "shell/SettingsFiles.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int kWidth = 420;
constexpr int kHeight = 230;
constexpr int kTitleHeight = 41;

// The text as stored: a number as typed, anything else "0".
QString ValueOrZero(const QString &text) {
    // TryStrToFloat only tests the text: a number is kept as typed, not reformatted, so "12,50"
    // stays "12,50" and "abc" becomes "0".
    double value = 0;
    return TryStrToFloat(text, &value) ? text : QStringLiteral("0");
}

} // namespace

TFormConsumacao::TFormConsumacao(QWidget *parent) : QDialog(parent) {
    const ThemedWindowFrame themed =
        OpenThemedWindow(this, "FormConsumacao", QStringLiteral(":: Consumação Minima ::"),
                         QStringLiteral("Consumo Minimo"), QSize(kWidth, kHeight), kTitleHeight);
    Panel1 = themed.frame;
    Panel2 = themed.title;
    Panel3 = FilledPanel(Panel1, "Panel3", themed.body);

    Label1 = MakeLabel(Panel3, "Label1", QStringLiteral("Informar Valor da Consumação Minima"), QRect(16, 12, 370, 24));
    Label1->setFont(PixelFont(16, true));
    Label2 = MakeLabel(Panel3, "Label2", QStringLiteral("Valor"), QRect(16, 48, 60, 28));
    Label2->setFont(PixelFont(15, true));
    Edit1 = Child<QLineEdit>(Panel3, "Edit1", QRect(80, 48, 140, 28));
    Edit1->setFont(PixelFont(16, true));
    Edit1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label2->setBuddy(Edit1);
    Label3 = MakeLabel(Panel3, "Label3", QStringLiteral("Deixe o valor 0 (zero) para não cobrar consumação"),
                       QRect(16, 84, 380, 22));
    Label3->setFont(PixelFont(12));
    BitBtn1 = MakeButton<QPushButton>(Panel3, "BitBtn1", QStringLiteral("&Confirmar"),
                                      QRect(Panel3->width() - 156, Panel3->height() - 50, 140, 40), "dialog-ok");
    BitBtn1->setFont(PixelFont(13, true));

    // A typed "." is the decimal comma.
    connect(Edit1, &QLineEdit::textEdited, Edit1, [this](const QString &text) {
        // textEdited fires only for user edits, so the setText below does not re-enter this
        // handler.
        if (!text.contains(QLatin1Char('.')))
            return;
        // setText moves the cursor to the end; the swap keeps the length the same, so the saved
        // position still fits.
        const int cursor = Edit1->cursorPosition();
        Edit1->setText(QString(text).replace(QLatin1Char('.'), QLatin1Char(',')));
        Edit1->setCursorPosition(cursor);
    });
    OnEnter(Edit1, [this] { BitBtn1->setFocus(Qt::TabFocusReason); });
    connect(BitBtn1, &QPushButton::clicked, this, &TFormConsumacao::BitBtn1Click);

    const QString file = closing::ConsumacaoFile();
    // The file is read once, here; showing the window again does not read it again.
    Edit1->setText(settings::Exists(file) ? ValueOrZero(settings::Line(file, consumacaoini::MinimumConsumption)) : QStringLiteral("0"));
}

void TFormConsumacao::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    FormShow();
}

void TFormConsumacao::FormShow() {
    ApplyTheme(Panel1, {Panel3}, Panel2);
    CenterOnScreen(this);
    Edit1->setFocus(Qt::OtherFocusReason);
    // The value is selected so that typing replaces it.
    Edit1->selectAll();
}

void TFormConsumacao::BitBtn1Click() {
    // The text is normalised before writing, so the field shows what is stored.
    Edit1->setText(ValueOrZero(Edit1->text()));
    QString error;
    // The value becomes the file's single line; the error text from WriteLines is appended to the
    // warning.
    if (!settings::WriteLines(closing::ConsumacaoFile(), {Edit1->text()}, &error)) {
        msg::Warn(QStringLiteral("Não foi possível gravar a consumação mínima.\n") + error);
        return;
    }
    accept();
}
