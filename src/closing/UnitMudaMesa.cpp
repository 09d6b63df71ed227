/*
 * The "Troca de Mesa" command and its window, which move up to five source tabs into one target.
 * MoveTabsCommand opens TFormMudaMesa with the screen's tab as the first source. After exec it
 * reads MovedTo, so the screen refreshes on the target when something moved. Leaving a field
 * normalises its label. The first source is also checked for existence, and the target is checked
 * for being open, with an offer to open it. "Confirmar" normalises every label, sends all five
 * sources and the target to closing::MoveTabs, and records the target. It then offers the ticket
 * and accepts; a failure leaves the window open.
 */
#include "closing/UnitMudaMesa.h"
#include "orders/OrderRibbonCommands.h"

#include "closing/TabMoves.h"
#include "closing/UnitMudMes.h"
#include "orders/OrderScreen.h"
#include "shell/FormKit.h"
#include "shell/Guarded.h"
#include "shell/LayoutHelpers.h"
#include "shell/Messages.h"
#include "shell/UnitLogon.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int kWidth = 560;
constexpr int kHeight = 420;
constexpr int kTitleHeight = 41;
constexpr int kButtonBarHeight = 50;
constexpr int kLabelLength = 30;  // CABMESA.MESA
// The OptionMaskB bit given to CommandAuthoriser for the tab move.
constexpr int kWaiveMove = 8;

} // namespace

namespace closing {

void MoveTabsCommand(orders::OrderScreen &screen) {
    // The screen shows the target the tabs went to; with nothing moved, the
    // tab it was on.
    QString shown = MoveLabel(screen.TabLabel());
    {
        TFormMudaMesa form(screen.ScreenWindow(), screen.TabLabel(), CommandAuthoriser(kWaiveMove));
        form.exec();
        // MovedTo is read before the form is destroyed. It stays empty when the window was closed
        // or the move failed, which keeps the original tab.
        if (!form.MovedTo().isEmpty())
            shown = form.MovedTo();
    }
    // Tabs emptied by the move leave the tablets' list at once.
    orders::RefreshTablet(screen, shown);
}

} // namespace closing

TFormMudaMesa::TFormMudaMesa(QWidget *parent, const QString &firstSource, const QString &authoriser)
    : QDialog(parent), authoriser_(authoriser) {
    const ThemedWindowFrame themed =
        OpenThemedWindow(this, "FormMudaMesa", QStringLiteral(": Troca de Mesa :"),
                         QStringLiteral("Troca de mesa / Transfere todos os itens"), QSize(kWidth, kHeight),
                         kTitleHeight);
    Panel1 = themed.frame;
    Panel2 = themed.title;
    const QRect &body = themed.body;
    Panel3 = FilledPanel(Panel1, "Panel3", AboveBottomBar(body, kButtonBarHeight));
    Label5 = MakeLabel(Panel3, "Label5", QStringLiteral("Troca de mesa / Transfere todos os itens e Pagtos Antecipados"),
                       QRect(12, 6, body.width() - 24, 24));
    Label5->setFont(PixelFont(14, true));

    // Each field gets a caption 24 pixels above it, used as its buddy, and upper-case typing.
    const auto field = [this](const char *name, const char *labelName, const QString &caption, const QRect &at) {
        QLabel *l = MakeLabel(Panel3, labelName, caption, QRect(at.x(), at.y() - 24, at.width(), 22));
        l->setFont(PixelFont(13, true));
        QLineEdit *e = Child<QLineEdit>(Panel3, name, at);
        e->setFont(PixelFont(16, true));
        UpperCaseTyping(e);
        l->setBuddy(e);
        return e;
    };
    Edit1 = field("Edit1", "Label1", QStringLiteral("Mesa/comanda 1"), QRect(12, 62, 160, 28));
    Edit4 = field("Edit4", "Label4", QStringLiteral("Mesa/comanda 2"), QRect(190, 62, 160, 28));
    Edit5 = field("Edit5", "Label6", QStringLiteral("Mesa/comanda 3"), QRect(368, 62, 160, 28));
    Edit6 = field("Edit6", "Label7", QStringLiteral("Mesa/comanda 4"), QRect(12, 126, 160, 28));
    Edit7 = field("Edit7", "Label8", QStringLiteral("Mesa/comanda 5"), QRect(190, 126, 160, 28));
    Edit2 = field("Edit2", "Label2", QStringLiteral("Mesa destino"), QRect(12, 190, 160, 28));
    Edit3 = field("Edit3", "Label3", QStringLiteral("Motivo"), QRect(12, 254, body.width() - 24, 28));
    // The reason field has no length limit; only the labels are held to the tab label's length.
    for (QLineEdit *e : {Edit1, Edit4, Edit5, Edit6, Edit7, Edit2})
        e->setMaxLength(kLabelLength);

    Panel4 = FilledPanel(Panel1, "Panel4", BottomBarRect(body, kButtonBarHeight));
    BitBtn1 = MakeButton<QPushButton>(Panel4, "BitBtn1", QStringLiteral("Confirmar"), QRect(6, 5, 150, 40), "dialog-ok");
    BitBtn4 = MakeButton<QPushButton>(Panel4, "BitBtn4", QStringLiteral("&2-Retornar"),
                                      QRect(Panel4->width() - 156, 5, 150, 40), "go-previous");
    for (QPushButton *b : {BitBtn1, BitBtn4}) {
        b->setFont(PixelFont(13, true));
        b->setAutoDefault(false);
    }

    const QList<QWidget *> chain{Edit1, Edit4, Edit5, Edit6, Edit7, Edit2, Edit3, BitBtn1};
    // Enter and Tab both follow the same chain, ending at "Confirmar".
    for (int i = 0; i + 1 < chain.size(); ++i) {
        QWidget *next = chain[i + 1];
        OnEnter(chain[i], [next] { next->setFocus(Qt::TabFocusReason); });
        setTabOrder(chain[i], next);
    }
    // A field left for another control runs its exit; not for "Retornar".
    for (QLineEdit *e : {Edit1, Edit4, Edit5, Edit6, Edit7, Edit2})
        OnFieldExit(e, this, [this, e] {
            // Leaving a field for "Retornar" skips its checks, so the window can close without
            // warnings.
            if (BitBtn4->hasFocus())
                return;
            // Only the first source and the target are checked against the database; sources 2 to
            // 5 are only normalised.
            if (e == Edit1)
                Edit1Exit();
            else if (e == Edit2)
                Edit2Exit();
            else
                SourceExit(e);
        });
    // "Confirmar" follows the target field as it is typed.
    connect(Edit2, &QLineEdit::textChanged, this, &TFormMudaMesa::Timer1Timer);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormMudaMesa::BitBtn1Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TFormMudaMesa::BitBtn4Click);

    Edit1->setText(firstSource);
    // The initial call sets the "Confirmar" button's state for the starting empty target, so it is
    // disabled.
    Timer1Timer();
}

void TFormMudaMesa::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    ApplyTheme(Panel1, {Panel3, Panel4}, Panel2);
    CenterOnMainWindow(this);
}

// "Confirmar" is enabled only while the trimmed target is non-empty.
void TFormMudaMesa::Timer1Timer() { BitBtn1->setEnabled(!Edit2->text().trimmed().isEmpty()); }

void TFormMudaMesa::SourceExit(QLineEdit *edit) {
    const QString label = closing::MoveLabel(edit->text());
    // The text is rewritten only when MoveLabel changed it.
    if (label != edit->text())
        edit->setText(label);
}

void TFormMudaMesa::Edit1Exit() {
    SourceExit(Edit1);
    // An empty first source is not looked up.
    if (Edit1->text().isEmpty())
        return;
    msg::Guarded(this, [&] {
        // An unknown first source only warns and takes back the focus; its text stays.
        if (!closing::TabExists(DataConnection(), Edit1->text())) {
            msg::Warn(QStringLiteral("|     Não não localizada...     |"));
            Edit1->setFocus(Qt::OtherFocusReason);
        }
    });
}

bool TFormMudaMesa::Edit2Exit() {
    SourceExit(Edit2);
    const QString label = Edit2->text();
    // Only the first source is compared with the target, not sources 2 to 5.
    if (label == Edit1->text().trimmed()) {
        msg::Warn(QStringLiteral("|  Mesa de Origem e Destinos com noms iguais    |"));
        Edit2->setFocus(Qt::OtherFocusReason);
        return false;
    }
    if (label.isEmpty())
        return false;
    bool open = false;
    // A database error inside leaves open false.
    msg::Guarded(this, [&] {
        fb::Attachment &att = DataConnection();
        if (closing::TabExists(att, label)) {
            open = true;
            return;
        }
        if (!msg::Ask(QStringLiteral("Mesa não foi aberta, dejesa abrir?"))) {
            msg::Warn(QStringLiteral("|     Não localizada...     |"));
            Edit2->setFocus(Qt::OtherFocusReason);
            return;
        }
        closing::OpenMoveTarget(att, label);
        open = true;
    });
    return open;
}

void TFormMudaMesa::BitBtn1Click() {
    // This repeats the enabled check for calls that do not come from the button.
    if (Edit2->text().trimmed().isEmpty())
        return;
    // Fields never left were never normalised, so every label is normalised here before it is
    // read.
    for (QLineEdit *e : {Edit1, Edit4, Edit5, Edit6, Edit7, Edit2})
        SourceExit(e);
    closing::MoveTabsInput in;
    // All five source texts go in field order, empty ones included.
    for (QLineEdit *e : {Edit1, Edit4, Edit5, Edit6, Edit7})
        in.sources << e->text();
    in.target = Edit2->text();
    in.reason = Edit3->text();
    in.authoriser = authoriser_;
    // On failure the window stays open and movedTo_ stays empty.
    if (!msg::Guarded(this, [&] { closing::MoveTabs(DataConnection(), in); }))
        return;
    // The target is recorded only after MoveTabs succeeded, trimmed as the command compares it.
    movedTo_ = in.target.trimmed();
    closing::OfferMoveTicket(closing::MoveTabsTicket(in), closing::MoveKind::Tabs, this);
    accept();
}

void TFormMudaMesa::BitBtn4Click() { reject(); }
