/*
 * Builds the "Inicializa Arquivos" dialog, with five rows that each pair a caption from
 * reset::GroupCaption with a one-character field starting at "N", plus "Retornar" and "Confirmar"
 * buttons. A field reads "S" or "N" after it is left, and again when the dialog confirms.
 * Confirming collects the rows marked "S" and passes them to reset::RunDataReset on the data
 * module's connection inside msg::Guarded, under a wait cursor. On success the done message shows
 * and the dialog accepts; otherwise "Confirmar" is enabled again. Every close goes through done(),
 * which closes the shared queries first.
 */
#include "shell/UnitLimpa.h"

#include "shell/DataReset.h"
#include "shell/EntrySelection.h"
#include "shell/FormKit.h"
#include "shell/Guarded.h"
#include "shell/LayoutHelpers.h"
#include "shell/Messages.h"
#include "shell/UnitLogon.h"

#include <QApplication>
#include <QFrame>
#include <QEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

constexpr int kWidth = 428;
constexpr int kHeight = 301;
constexpr int kTitleHeight = 41;

// Row 1 maps to Edit2 and row 5 to Edit6, and the captions use the same numbering.
bool ValidRow(int row) { return row >= 1 && row <= reset::kGroupCount; }

// Throws NotConnected when there is no data module, so inside BitBtn3Click the failure reaches
// msg::Guarded rather than escaping.
fb::Attachment &Connection() {
    TLogon *dm = Logon();
    if (!dm)
        throw fb::Error(QStringLiteral("Banco de dados não conectado."), fb::Error::Kind::NotConnected);
    return dm->Connection();
}

} // namespace

TFormLimpa::TFormLimpa(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormLimpa"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("Inicializa Arquivos"));
    setFixedSize(kWidth, kHeight);

    Panel3 = Child<QFrame>(this, "Panel3", rect());
    Panel3->setFrameShape(QFrame::NoFrame);
    Panel7 = TitleBar(Panel3, "Panel7", QStringLiteral("Inicializa Arquivos"), TitleBarRect(size(), kTitleHeight));
    Panel1 = Child<QFrame>(Panel3, "Panel1", ContentRect(size(), kTitleHeight));
    Panel1->setFrameShape(QFrame::NoFrame);

    Label11 = MakeLabel(Panel1, "Label11", QStringLiteral("Marque  S para os arquivos que deseja zerar"),
                        QRect(16, 10, 380, 22));
    Label11->setFont(PixelFont(15, true));

    QLabel **labels[] = {&Label1, &Label2, &Label3, &Label4, &Label5};
    QLineEdit **fields[] = {&Edit2, &Edit3, &Edit4, &Edit5, &Edit6};
    const char *labelNames[] = {"Label1", "Label2", "Label3", "Label4", "Label5"};
    const char *fieldNames[] = {"Edit2", "Edit3", "Edit4", "Edit5", "Edit6"};
    for (int row = 1; row <= reset::kGroupCount; ++row) {
        // Rows sit 29 pixels apart from y 40: row 3 is at 40 + 2*29 = 98, with its label two
        // pixels lower at 100.
        const int y = 40 + (row - 1) * 29;
        QLabel *label = MakeLabel(Panel1, labelNames[row - 1], reset::GroupCaption(row), QRect(40, y + 2, 280, 22));
        label->setFont(PixelFont(14, true));
        *labels[row - 1] = label;

        QLineEdit *edit = Child<QLineEdit>(Panel1, fieldNames[row - 1], QRect(330, y, 36, 26));
        edit->setText(QStringLiteral("N"));
        edit->setMaxLength(1);
        edit->setAlignment(Qt::AlignCenter);
        edit->setFont(PixelFont(16, true));
        UpperCaseTyping(edit);
        edit->installEventFilter(this);
        // Leaving a field turns a blank or any other letter into "N" before anything reads it.
        OnFieldExit(edit, this, [this, edit] { EditExit(edit); });
        label->setBuddy(edit);
        *fields[row - 1] = edit;
    }
    // Enter moves down a row, and from the last row to "Confirmar"; it never
    // confirms by itself.
    for (int row = 1; row <= reset::kGroupCount; ++row) {
        // On the last row next is null, so Enter goes to "Confirmar".
        QWidget *next = row < reset::kGroupCount ? static_cast<QWidget *>(RowField(row + 1)) : nullptr;
        OnEnter(RowField(row), [this, next] { (next ? next : BitBtn3)->setFocus(Qt::TabFocusReason); });
    }

    const int buttonsTop = 192;
    BitBtn2 = MakeButton<QPushButton>(Panel1, "BitBtn2", QStringLiteral("Retornar"), QRect(16, buttonsTop, 140, 42),
                                      "go-previous");
    BitBtn3 = MakeButton<QPushButton>(Panel1, "BitBtn3", QStringLiteral("Confirmar"),
                                      QRect(Panel1->width() - 16 - 140, buttonsTop, 140, 42), "dialog-ok");
    for (QPushButton *button : {BitBtn2, BitBtn3})
        button->setFont(PixelFont(15, true));
    connect(BitBtn2, &QPushButton::clicked, this, &TFormLimpa::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormLimpa::BitBtn3Click);

    // From the bottom row up, then the buttons.
    QWidget *order[] = {Edit6, Edit5, Edit4, Edit3, Edit2, BitBtn2, BitBtn3};
    // Chains neighbours pairwise, with six setTabOrder calls for seven widgets: Edit6 to Edit5 and
    // on through Edit2, BitBtn2 and BitBtn3.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

QLineEdit *TFormLimpa::RowField(int row) const {
    QLineEdit *const fields[] = {Edit2, Edit3, Edit4, Edit5, Edit6};
    // An out-of-range row answers null.
    return ValidRow(row) ? fields[row - 1] : nullptr;
}

void TFormLimpa::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    FormShow();
}

void TFormLimpa::FormShow() {
    ApplyTheme(Panel3, {Panel1}, Panel7);
    CenterOnScreen(this);
    // Focus starts on the bottom row, where the tab order also begins.
    Edit6->setFocus(Qt::TabFocusReason);
}

bool TFormLimpa::eventFilter(QObject *watched, QEvent *event) {
    // The selectAll waits for a zero-delay timer so it runs after the field has finished handling
    // its own focus-in.
    if (auto *edit = qobject_cast<QLineEdit *>(watched)) {
        // The one character is replaced by typing, however the field was
        // entered from another control; a field the window gets the
        // keyboard back on keeps its cursor.
        if (event->type() == QEvent::FocusIn &&
            FocusMovedWithinWindow(static_cast<QFocusEvent *>(event)->reason()))
            QTimer::singleShot(0, edit, [edit] { edit->selectAll(); });
    }
    // The event is never consumed here, so the field still receives its focus.
    return QDialog::eventFilter(watched, event);
}

void TFormLimpa::EditExit(QLineEdit *edit) {
    const QString text = edit->text().trimmed();
    if (text != QLatin1String("S") && text != QLatin1String("N"))
        edit->setText(QStringLiteral("N"));
}

void TFormLimpa::BitBtn3Click() {
    // Disabled at once so a second click cannot start another reset while this one runs.
    BitBtn3->setEnabled(false);
    QList<int> rows;
    for (int row = 1; row <= reset::kGroupCount; ++row) {
        // Each field is normalised first. If none reads "S", rows stays empty and is still passed
        // to the reset and to DoneMessage.
        EditExit(RowField(row));
        if (RowField(row)->text() == QLatin1String("S"))
            rows << row;
    }

    // The RestoreCursor destructor undoes this whether the lambda returns or throws.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool done = msg::Guarded(this, [&] {
        // The cursor is back before any message shows.
        struct RestoreCursor {
            ~RestoreCursor() { QApplication::restoreOverrideCursor(); }
        } restore;
        reset::RunDataReset(Connection(), rows);
    });
    // Only when Guarded reports success does the dialog show the done message and close.
    if (done) {
        msg::Warn(reset::DoneMessage(rows));
        accept();
        return;
    }
    // Nothing was emptied: the marks stay for another try.
    BitBtn3->setEnabled(true);
}

void TFormLimpa::BitBtn2Click() { reject(); }

void TFormLimpa::done(int result) {
    // This runs on accept, on reject and on any other close, so the shared datasets are closed
    // after tables may have been emptied.
    CloseSharedQueries();
    QDialog::done(result);
}
