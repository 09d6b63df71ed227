/*
 * Builds and runs the payment confirmation window. The constructor lays out the tab field, the two
 * charge flags and six hidden joined-tab fields, and wires Enter to move focus and leaving a field
 * to rewrite its label. Each show clears the joined fields, loads the workstation's cover and
 * service values from setup.INI into two hidden fields, and proposes the flags: from the tab's
 * header when STATUS is "1", otherwise from whether those values are zero. ReadTab leaves its row
 * in the shared Logon()->CabMesa query, which LoadFlagsWhenPreBilled reads afterwards, so ReadTab
 * must run first. Confirming rewrites the labels again, writes the flags on the header, and only
 * then fills the list and accepts.
 */
#include "closing/UnitRecDin.h"
#include "shell/Guarded.h"
#include "shell/Messages.h"

#include "closing/ClosingRules.h"
#include "platform/DataPaths.h"
#include "platform/LineFile.h"
#include "platform/NumberText.h"
#include "shell/FormKit.h"
#include "shell/HeaderLock.h"
#include "shell/Globals.h"
#include "shell/LayoutHelpers.h"
#include "shell/SettingsFiles.h"
#include "shell/UnitBiblioteca.h"
#include "shell/UnitLogon.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int kWidth = 460;
constexpr int kHeight = 290;
constexpr int kTitleHeight = 41;
constexpr int kButtonBarHeight = 54;
constexpr int kLabelLength = 30;  // CABMESA.MESA
constexpr int kFixedCharges = 32; // OptionMaskB: "Não permitir alterar (couvert/TX Servico no pagamento)"

// A number of a setup.INI line formatted with the mask; `otherwise` when the
// line is not a number.
QString SetupNumber(const QString &line, const QString &mask, const QString &otherwise) {
    // Any line that TryStrToFloat rejects gives `otherwise`, so FormShow treats an unreadable line
    // the same as a missing file.
    double value = 0;
    return TryStrToFloat(line, &value) ? FormatFloat(mask, value) : otherwise;
}

// Text that does not parse counts as zero, so an unreadable charge proposes "N" just as a real 0
// does.
bool IsZero(const QString &text) {
    double value = 0;
    return !TryStrToFloat(text, &value) || value == 0;
}

} // namespace

namespace closing {

// TabLabel does the formatting; the only change here is that an empty result becomes "0", so a
// cleared field still names a tab.
QString PaidTabLabel(const QString &typed) {
    const QString label = TabLabel(typed);
    return label.isEmpty() ? QStringLiteral("0") : label;
}

// Service goes to TAXA and cover goes to COUVER, so callers pass the service flag (Edit13) before
// the cover flag (Edit12). The result is the affected count reported by locks::OnHeader.
int WriteCharges(const QString &label, const QString &service, const QString &cover) {
    return int(locks::OnHeader(QStringLiteral("update cabmesa set taxa = ?, couver = ? where mesa = ?"),
                               {service, cover, label})
                   .affected);
}

} // namespace closing

// juntaMesa_ keeps the caller's pointer as given; BitBtn14Click checks it for null before
// appending.
TFormRecDin::TFormRecDin(QWidget *parent, QStringList *joinedTabs) : QDialog(parent), juntaMesa_(joinedTabs) {
    const ThemedWindowFrame themed =
        OpenThemedWindow(this, "FormRecDin", QStringLiteral("Recebimentos"),
                         QStringLiteral("Fechamento Comanda / Pagamento"), QSize(kWidth, kHeight), kTitleHeight);
    Panel1 = themed.frame;
    Panel2 = themed.title;
    const QRect &body = themed.body;
    // Panel3 takes the body minus the bottom bar; Panel4 below takes exactly that bar, so both use
    // kButtonBarHeight.
    Panel3 = FilledPanel(Panel1, "Panel3", AboveBottomBar(body, kButtonBarHeight));

    const QFont labelFont = PixelFont(15, true);
    const QFont fieldFont = PixelFont(17, true);
    Label7 = MakeLabel(Panel3, "Label7", QStringLiteral("Comanda/Mesa"), QRect(16, 16, 190, 30));
    Edit7 = Child<QLineEdit>(Panel3, "Edit7", QRect(210, 16, 200, 30));
    Edit7->setMaxLength(kLabelLength);
    Label12 = MakeLabel(Panel3, "Label12", QStringLiteral("Confirma Couver"), QRect(16, 62, 190, 30));
    Edit12 = Child<QLineEdit>(Panel3, "Edit12", QRect(210, 62, 40, 30));
    Label14 = MakeLabel(Panel3, "Label14", QStringLiteral("S/N"), QRect(258, 62, 40, 30));
    Label13 = MakeLabel(Panel3, "Label13", QStringLiteral("Confirma Tx Serviço"), QRect(16, 108, 190, 30));
    Edit13 = Child<QLineEdit>(Panel3, "Edit13", QRect(210, 108, 40, 30));
    Label15 = MakeLabel(Panel3, "Label15", QStringLiteral("S/N"), QRect(258, 108, 40, 30));
    for (QLabel *label : {Label7, Label12, Label13, Label14, Label15})
        label->setFont(labelFont);
    for (QLineEdit *edit : {Edit7, Edit12, Edit13})
        edit->setFont(fieldFont);
    Label7->setBuddy(Edit7);
    Label12->setBuddy(Edit12);
    Label13->setBuddy(Edit13);
    // One character, as CABMESA.TAXA and COUVER hold.
    for (QLineEdit *flag : {Edit12, Edit13}) {
        flag->setMaxLength(1);
        UpperCaseTyping(flag);
        // Both flags start disabled; FormShow enables them unless the fixed-charges right is set.
        flag->setEnabled(false);
    }

    // The joined tabs: laid out beyond the window's edge and hidden.
    Label16 = MakeLabel(Panel3, "Label16", QStringLiteral("Outras mesas juntas"), QRect(kWidth + 16, 16, 190, 24));
    Label16->hide();
    // These pointer-to-pointer arrays let one loop create and store the six caption/field pairs.
    // For example, i = 0 gives Label17, Edit16 and "Mesa 2" at y 44, and i = 5 gives Label22,
    // Edit21 and "Mesa 7" at y 204.
    QLabel **captions[] = {&Label17, &Label18, &Label19, &Label20, &Label21, &Label22};
    QLineEdit **fields[] = {&Edit16, &Edit17, &Edit18, &Edit19, &Edit20, &Edit21};
    for (int i = 0; i < 6; ++i) {
        const QByteArray labelName = "Label" + QByteArray::number(17 + i);
        const QByteArray editName = "Edit" + QByteArray::number(16 + i);
        *captions[i] = MakeLabel(Panel3, labelName.constData(), QStringLiteral("Mesa %1").arg(2 + i),
                                 QRect(kWidth + 16, 44 + 32 * i, 70, 28));
        *fields[i] = Child<QLineEdit>(Panel3, editName.constData(), QRect(kWidth + 90, 44 + 32 * i, 140, 28));
        (*fields[i])->setMaxLength(kLabelLength);
        (*captions[i])->hide();
        (*fields[i])->hide();
        // Copied to a local so that each lambda captures its own field, not the array slot.
        QLineEdit *joined = *fields[i];
        OnFieldExit(joined, this, [this, joined] { JoinedFieldExit(joined); });
    }

    // These are 10×10 hidden holders for the setup.INI service percentage (Edit3) and cover charge
    // (Edit5); FormShow fills them and IsZero reads them.
    Edit3 = Child<QLineEdit>(Panel3, "Edit3", QRect(0, 0, 10, 10));
    Edit5 = Child<QLineEdit>(Panel3, "Edit5", QRect(0, 0, 10, 10));
    Edit3->hide();
    Edit5->hide();

    Panel4 = FilledPanel(Panel1, "Panel4", BottomBarRect(body, kButtonBarHeight));
    BitBtn14 = MakeButton<QPushButton>(Panel4, "BitBtn14", QStringLiteral("&Confirma"),
                                       QRect(Panel4->width() - 176, 6, 170, 42), "dialog-ok");
    BitBtn14->setFont(PixelFont(14, true));
    BitBtn14->setAutoDefault(false);

    setTabOrder(Edit7, Edit12);
    setTabOrder(Edit12, Edit13);
    setTabOrder(Edit13, BitBtn14);
    // Enter on the tab field goes straight to Confirma and skips the flags; Enter on the service
    // flag also ends there.
    OnEnter(Edit7, [this] { BitBtn14->setFocus(Qt::TabFocusReason); });
    OnEnter(Edit12, [this] { Edit13->setFocus(Qt::TabFocusReason); });
    OnEnter(Edit13, [this] { BitBtn14->setFocus(Qt::TabFocusReason); });
    // Each joined field's Enter moves to the next field; the sixth (i = 5) gets a null next and
    // falls through to Confirma.
    for (int i = 0; i < 6; ++i) {
        QLineEdit *next = i < 5 ? JoinedField(i + 1) : nullptr;
        OnEnter(JoinedField(i), [this, next] {
            if (next)
                next->setFocus(Qt::TabFocusReason);
            else
                BitBtn14->setFocus(Qt::TabFocusReason);
        });
    }
    OnFieldExit(Edit7, this, [this] { Edit7Exit(); });
    connect(BitBtn14, &QPushButton::clicked, this, &TFormRecDin::BitBtn14Click);
}

// Index 0..5 maps to Edit16..Edit21; callers keep i inside that range.
QLineEdit *TFormRecDin::JoinedField(int i) const {
    QLineEdit *const fields[] = {Edit16, Edit17, Edit18, Edit19, Edit20, Edit21};
    return fields[i];
}

// FormShow runs on every show, so showing the same object again clears the joined fields and
// proposes the flags again.
void TFormRecDin::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    FormShow();
}

bool TFormRecDin::ReadTab(const QString &label) {
    RunSql(QStringLiteral("cabmesa"), QStringLiteral("select * from CabMesa where mesa = ?"), QStringLiteral("open"),
           {label});
    // The row found, if any, stays in the shared query for the caller to read.
    return !Logon()->CabMesa->IsEmpty();
}

void TFormRecDin::LoadFlagsWhenPreBilled() {
    const TQuery *header = Logon()->CabMesa;
    // Only a header with STATUS exactly "1" overrides the flags; an empty result or any other
    // status leaves them unchanged.
    if (header->IsEmpty() || header->FieldByName(QStringLiteral("STATUS")).AsString() != QLatin1String("1"))
        return;
    Edit12->setText(header->FieldByName(QStringLiteral("COUVER")).AsString());
    Edit13->setText(header->FieldByName(QStringLiteral("TAXA")).AsString());
}

void TFormRecDin::FormShow() {
    ApplyTheme(Panel1, {Panel3, Panel4}, Panel2);
    CenterOnScreen(this);
    joined_.clear();
    for (int i = 0; i < 6; ++i)
        JoinedField(i)->clear();

    // The charges of this workstation; a missing file charges nothing.
    const QString setup = setupini::Path();
    const bool hasSetup = settings::Exists(setup);
    // The fallbacks "0,00" and "0" match the missing-file case.
    Edit5->setText(hasSetup ? SetupNumber(settings::Line(setup, setupini::CoverPerPerson), QStringLiteral("#0.00"), QStringLiteral("0,00"))
                            : QStringLiteral("0,00"));
    Edit3->setText(hasSetup ? SetupNumber(settings::Line(setup, setupini::ServicePercent), QStringLiteral("#0"), QStringLiteral("0"))
                            : QStringLiteral("0"));

    // An empty label becomes "0" before the read, the same value PaidTabLabel would keep.
    if (Edit7->text().isEmpty())
        Edit7->setText(QStringLiteral("0"));
    bool preBilled = false;
    // If a database error occurs, it is shown and preBilled stays false, so the flags fall back to
    // the setup-based proposal.
    msg::Guarded(this, [&] {
        preBilled = ReadTab(Edit7->text()) &&
                    Logon()->CabMesa->FieldByName(QStringLiteral("STATUS")).AsString() == QLatin1String("1");
    });
    if (preBilled) {
        LoadFlagsWhenPreBilled();
    } else {
        // For example, a service percentage of 10 gives Edit13 "S", and a cover charge of 0 gives
        // Edit12 "N".
        Edit13->setText(IsZero(Edit3->text()) ? QStringLiteral("N") : QStringLiteral("S"));
        Edit12->setText(IsZero(Edit5->text()) ? QStringLiteral("N") : QStringLiteral("S"));
    }
    // This runs after both branches, so a phone label forces "N"/"N" even over the choices made at
    // the pre-bill.
    if (closing::IsPhoneLabel(Edit7->text())) {
        Edit12->setText(QStringLiteral("N"));
        Edit13->setText(QStringLiteral("N"));
    }
    // HasRight answers text; only "S" locks both flags, making the proposal final.
    const bool fixed = HasRight(OptionMaskB, kFixedCharges) == QLatin1String("S");
    Edit12->setEnabled(!fixed);
    Edit13->setEnabled(!fixed);
    // Selecting the label means the first keystroke replaces it.
    Edit7->setFocus(Qt::OtherFocusReason);
    Edit7->selectAll();
}

// The field is rewritten only when the label changes. The header is then read again: a pre-billed
// tab's stored flags replace the current ones, and otherwise the flags stay as they are.
void TFormRecDin::Edit7Exit() {
    const QString label = closing::PaidTabLabel(Edit7->text());
    if (label != Edit7->text())
        Edit7->setText(label);
    msg::Guarded(this, [&] {
        if (ReadTab(label))
            LoadFlagsWhenPreBilled();
    });
}

// This uses TabLabel rather than PaidTabLabel, so an empty result does not become "0"; such a
// field is then skipped when the list is built.
void TFormRecDin::JoinedFieldExit(QLineEdit *field) {
    const QString label = closing::TabLabel(field->text());
    if (label != field->text())
        field->setText(label);
}

void TFormRecDin::BitBtn14Click() {
    // "&Confirma" pressed by its key while a field still holds the label as typed.
    if (closing::PaidTabLabel(Edit7->text()) != Edit7->text())
        Edit7Exit();
    // Leaving a field may not have happened, so every joined field is rewritten here too.
    for (int i = 0; i < 6; ++i)
        JoinedFieldExit(JoinedField(i));

    // The paid tab comes first. Fields whose trimmed text is empty are skipped, and the kept ones
    // are added as they stand. For example, Edit7 "000007" and Edit16 "000012", with the rest
    // empty, give {"000007", "000012"}.
    QStringList joined{Edit7->text()};
    for (int i = 0; i < 6; ++i)
        if (!JoinedField(i)->text().trimmed().isEmpty())
            joined << JoinedField(i)->text();

    // Flags are written only when the tab exists, but a missing tab still counts as confirmed. On
    // a database error, nothing below runs: joined_, the caller's list and confirmed_ stay
    // unchanged and the window stays open.
    if (!msg::Guarded(this, [&] {
            if (ReadTab(Edit7->text()))
                closing::WriteCharges(Edit7->text(), Edit13->text(), Edit12->text());
        }))
        return;
    joined_ = joined;
    // Appended, not replaced, so the caller's list grows with each confirmation.
    if (juntaMesa_)
        *juntaMesa_ << joined;
    confirmed_ = true;
    accept();
}
