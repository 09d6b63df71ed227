#include "reports/UnitFecha.h"

#include "platform/DataPaths.h"
#include "platform/LineFile.h"
#include "platform/NumberText.h"
#include "reportkit/ReportText.h"
#include "shell/FormKit.h"
#include "shell/Globals.h"
#include "shell/SettingsFiles.h"
#include "shell/UnitLogon.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

using namespace reports;

namespace {

// Rizav.INI: a file nothing writes. Its line 2, when it holds anything but
// "S" or "N", keeps the report on the open cash period.
QString RizavIniPath() { return paths::RizavFile(QStringLiteral("Rizav.INI")); }
constexpr int kCashPeriodLockLine = 2;

} // namespace

TFormFecha::TFormFecha(QWidget *parent)
    : ReportFrame(parent, "FormFecha", QStringLiteral("Fechamento Movimento do Caixa"),
                  QStringLiteral("Fechamento do Caixa"), QSize(560, 430)) {
    QLabel *heading = MakeLabel(Panel1, "Label3", QStringLiteral("Movimento do Caixa - Não Fiscal"),
                                QRect(12, 8, Panel1->width() - 24, 24));
    heading->setFont(PixelFont(14, true));
    const CashRange cash = AddCashRange(QStringLiteral("Numero do caixa"), 44, "Edit1", nullptr, "SpeedButton1",
                                        nullptr, true);
    Edit1 = cash.from;
    SpeedButton1 = cash.pickFrom;
    Edit17 = AddField(QStringLiteral("Terminal"), 80, "Edit17", 80);

    RadioGroup2 = Child<QGroupBox>(Panel1, "RadioGroup2", QRect(12, 118, Panel1->width() - 24, 52));
    RadioGroup2->setTitle(QStringLiteral("Tipo de Relatório"));
    auto *row = new QHBoxLayout(RadioGroup2);
    Resumido = new QRadioButton(QStringLiteral("Resumido"), RadioGroup2);
    Completo = new QRadioButton(QStringLiteral("Completo"), RadioGroup2);
    Resumido->setObjectName(QStringLiteral("RadioItem0"));
    Completo->setObjectName(QStringLiteral("RadioItem1"));
    row->addWidget(Resumido);
    row->addWidget(Completo);
    Resumido->setChecked(true);

    const int w = Panel1->width() - 24;
    CheckBox1 = Child<QCheckBox>(Panel1, "CheckBox1", QRect(12, 180, w, 26));
    CheckBox1->setText(QStringLiteral("Forçar Visualizar"));
    CheckBox2 = Child<QCheckBox>(Panel1, "CheckBox2", QRect(12, 208, w, 26));
    CheckBox2->setText(QStringLiteral("Incluir Cod/Vlr Unitário (2 lin p/prod)"));
    CheckBox3 = Child<QCheckBox>(Panel1, "CheckBox3", QRect(12, 236, w, 26));
    CheckBox3->setText(QStringLiteral("Incaluir listagem Cancelamento"));
    for (QCheckBox *c : {CheckBox1, CheckBox2, CheckBox3})
        c->setFont(PixelFont(14, true));

    // A hidden field placed off the panel. It only carries the mode read from Rizav.INI.
    Edit6 = Child<QLineEdit>(Panel1, "Edit6", QRect(-200, -200, 40, 20));
    Edit6->hide();

    ChainEnter({Edit1});

    Edit17->setText(TerminalNumber);
    const QString lock = settings::Line(RizavIniPath(), kCashPeriodLockLine).trimmed();
    // An empty or missing line becomes "S", which leaves the cash period field editable.
    Edit6->setText(lock.isEmpty() ? QStringLiteral("S") : lock);
    Edit1->setText(QString::number(SuggestedCashPeriod()));
}

void TFormFecha::showEvent(QShowEvent *event) {
    // The base handler runs first, and then the field states are set from the mode.
    ReportFrame::showEvent(event);
    const QString mode = Edit6->text();
    // Only "S" or "N" unlock the field: "X" leaves it disabled, holding the suggested period. The
    // picker additionally needs HasCashPeriodPicker.
    const bool unlocked = mode == QStringLiteral("S") || mode == QStringLiteral("N");
    Edit1->setEnabled(unlocked);
    SpeedButton1->setEnabled(unlocked && HasCashPeriodPicker());
}

cashclosing::ClosingRequest TFormFecha::Request() {
    cashclosing::ClosingRequest r;
    bool ok = false;
    r.terminal = Edit17->text().trimmed().toInt(&ok);
    // A terminal that is not a whole number is replaced in the field by this workstation's number,
    // which is then parsed for use.
    if (!ok) {
        Edit17->setText(TerminalNumber);
        r.terminal = TerminalNumber.trimmed().toInt();
    }
    r.terminalText = Edit17->text();
    r.cashNumber = Edit1->text().trimmed().toInt(&ok);
    if (!ok)
        throw ConversionError(QStringLiteral("Número do caixa inválido: informe somente números."));
    // The cancellations choice goes into both the request and the layout.
    r.cancellations = CheckBox3->isChecked();
    return r;
}

cashclosing::ClosingLayout TFormFecha::Layout() const {
    cashclosing::ClosingLayout l;
    l.kind = Completo->isChecked() ? cashclosing::ClosingKind::Complete : cashclosing::ClosingKind::Summary;
    l.codeAndUnitPrice = CheckBox2->isChecked();
    l.cancellations = CheckBox3->isChecked();
    return l;
}

void TFormFecha::Build() {
    const cashclosing::ClosingRequest request = Request();
    cashclosing::ClosingFigures figures;
    try {
        figures = cashclosing::GatherClosing(Logon()->Connection(), request);
    } catch (const MoneyOverflow &e) {
        throw ConversionError(e.userMessage());
    } catch (const cashclosing::ClosingRefused &e) {
        Edit1->setFocus(Qt::OtherFocusReason);
        throw ConversionError(e.message());
    }
    Progress(1, 2);
    implomva.clear();
    cashclosing::ComposeClosing(implomva, figures, Layout(), QString::fromLatin1(NormalPitch));
    // The setting must equal "Visualizar" exactly after trimming, including its letter case, to
    // force the preview.
    if (CheckBox1->isChecked() ||
        setupini::Line(setupini::ReceiptDestination).trimmed() == QStringLiteral("Visualizar")) {
        SendToPreview(implomva, this);
        return;
    }
    RoutedText route;
    route.parent = this;
    SendRouted(implomva, route);
}
