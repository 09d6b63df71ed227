/*
 * Dialog that edits this workstation's single pre-bill switch in fechasim.INI. The constructor
 * builds the layout and fills Edit1 from closing::PreBillRequired. Each show applies the theme,
 * centres the window and selects the field. The confirm button writes the chosen value and closes
 * only when the write succeeded.
 */
#include "closing/UnitFechaSim.h"
#include "shell/Messages.h"

#include "closing/ClosingRules.h"
#include "platform/DataPaths.h"
#include "platform/LineFile.h"
#include "shell/FormKit.h"
#include "shell/LayoutHelpers.h"
#include "shell/SettingsFiles.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int kWidth = 360;
constexpr int kHeight = 220;
constexpr int kTitleHeight = 41;

} // namespace

TFormFechasim::TFormFechasim(QWidget *parent) : QDialog(parent) {
    const ThemedWindowFrame themed =
        OpenThemedWindow(this, "FormFechasim", QStringLiteral("Força fechamento"), QStringLiteral("Pre Conta"),
                         QSize(kWidth, kHeight), kTitleHeight);
    Panel1 = themed.frame;
    Panel2 = themed.title;
    Panel3 = FilledPanel(Panel1, "Panel3", themed.body);

    Label1 = MakeLabel(Panel3, "Label1", QStringLiteral("Forçar imprimir pre conta de"), QRect(16, 10, 300, 22));
    Label2 = MakeLabel(Panel3, "Label2", QStringLiteral("fechamento "), QRect(16, 32, 300, 22));
    for (QLabel *label : {Label1, Label2})
        label->setFont(PixelFont(16, true));
    Label3 = MakeLabel(Panel3, "Label3", QStringLiteral("Forçar imprimir"), QRect(16, 68, 140, 28));
    Label3->setFont(PixelFont(15, true));
    Edit1 = Child<QLineEdit>(Panel3, "Edit1", QRect(164, 68, 40, 28));
    Edit1->setFont(PixelFont(16, true));
    UpperCaseTyping(Edit1);
    Label3->setBuddy(Edit1);
    Label4 = MakeLabel(Panel3, "Label4", QStringLiteral("S/N"), QRect(212, 68, 40, 28));
    Label4->setFont(PixelFont(13));
    BitBtn1 = MakeButton<QPushButton>(Panel3, "BitBtn1", QStringLiteral("&1-Confirmar"),
                                      QRect(Panel3->width() - 156, Panel3->height() - 50, 140, 40), "dialog-ok");
    BitBtn1->setFont(PixelFont(13, true));

    // Enter moves focus to the confirm button rather than confirming directly.
    OnEnter(Edit1, [this] { BitBtn1->setFocus(Qt::TabFocusReason); });
    connect(BitBtn1, &QPushButton::clicked, this, &TFormFechasim::BitBtn1Click);

    // The starting value comes from closing::PreBillRequired; the file is not read here.
    Edit1->setText(closing::PreBillRequired() ? QStringLiteral("S") : QStringLiteral("N"));
}

void TFormFechasim::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // FormShow runs on every show, so each time the dialog opens it is centred again and Edit1's
    // text is selected for overtyping.
    FormShow();
}

void TFormFechasim::FormShow() {
    ApplyTheme(Panel1, {Panel3}, Panel2);
    CenterOnScreen(this);
    Edit1->setFocus(Qt::OtherFocusReason);
    Edit1->selectAll();
}

void TFormFechasim::BitBtn1Click() {
    // Only an exact "N" after trimming stores N; empty text or any other text stores S.
    const QString value = Edit1->text().trimmed() == QLatin1String("N") ? QStringLiteral("N") : QStringLiteral("S");
    QString error;
    if (!settings::WriteLines(fechasimini::Path(), {value}, &error)) {
        msg::Warn(QStringLiteral("Não foi possível gravar a opção da pré-conta.\n") + error);
        return;
    }
    accept();
}
