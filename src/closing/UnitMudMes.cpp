/*
 * Order-screen helpers for moving tab lines, plus the TFormMudMes dialog. The helpers choose who
 * authorised a guarded command, offer the move ticket and run the items-move command. In the
 * dialog, Edit1 starts with the screen's tab. Leaving it, or entering Edit2, reads that tab's MESA
 * lines into Origem with an empty TQ column. A double click sets a line's TQ through
 * SetQuantityToMove, and leaving Edit2 checks the target and offers to open it. "Transferir"
 * collects every line with a positive TQ into a MoveItemsInput and calls closing::MoveItems. The
 * result goes into moved_ for the ticket, and the window then accepts. A LineChanged refusal
 * reloads the origin's lines instead.
 */
#include "closing/UnitMudMes.h"
#include "orders/OrderRibbonCommands.h"

#include "orders/OrderScreen.h"
#include "platform/FbReads.h"
#include "platform/NumberText.h"
#include "shell/EntrySelection.h"
#include "shell/FormKit.h"
#include "shell/Globals.h"
#include "shell/Guarded.h"
#include "shell/LayoutHelpers.h"
#include "shell/Messages.h"
#include "shell/RowsModel.h"
#include "shell/TicketBuffer.h"
#include "shell/UnitLogon.h"

#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <algorithm>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 520;
constexpr int kTitleHeight = 41;
constexpr int kFieldsHeight = 120;
constexpr int kButtonBarHeight = 50;
constexpr int kLabelLength = 30;  // CABMESA.MESA
// The OptionMaskB bit given to CommandAuthoriser for the items move.
constexpr int kWaiveTransfer = 4;

QString QuantityText(const QVariant &v) {
    // A null value gives an empty cell, so lines with no quantity chosen show a blank "A
    // Tranferir".
    return v.isNull() ? QString() : FormatFloat(QStringLiteral("0.##"), v.toDouble());
}

} // namespace

namespace closing {

QString CommandAuthoriser(int waiverBit) {
    // A bit test against OptionMaskB: with a mask of 12, bits 4 and 8 both give OperatorName; with
    // a mask of 0, every command uses AuthoriserName.
    return (OptionMaskB & waiverBit) != 0 ? OperatorName : AuthoriserName;
}

void OfferMoveTicket(const QStringList &lines, MoveKind kind, QWidget *parent) {
    // The two texts reported when the ticket does not print, chosen by whether items or whole tabs
    // were moved.
    const StoredCommandTicket command =
        kind == MoveKind::Items
            ? StoredCommandTicket{QStringLiteral("O comprovante da transferência de itens não foi impresso."),
                                  QStringLiteral("A transferência dos itens foi gravada.")}
            : StoredCommandTicket{QStringLiteral("O comprovante da troca de mesa não foi impresso."),
                                  QStringLiteral("A troca de mesa foi gravada.")};
    // A ticket not printed is told; the move is stored all the same, and the
    // question comes back so the ticket can be printed again.
    OfferStoredCommandTicket([&] {
        // Each run of the lambda builds a fresh buffer from the same lines, so printing again
        // repeats the ticket rather than appending to it.
        TicketBuffer buffer;
        for (const QString &l : lines)
            buffer.add(l);
        RouteOptions options;
        // The printer comes from the receipt port line and the setup line ReceiptDestination.
        options.portasLine = portasini::Receipt;
        options.parent = parent;
        return RouteStoredCommandTicket(buffer, SetupLine(setupini::ReceiptDestination), command, options);
    });
}

void MoveItemsCommand(orders::OrderScreen &screen) {
    // The screen stays on the tab it was on, whatever tabs the items left.
    const QString shown = MoveLabel(screen.TabLabel());
    {
        // The form lives in its own block, so the window is gone before the tablets' list is
        // refreshed.
        TFormMudMes form(screen.ScreenWindow(), screen.TabLabel(), CommandAuthoriser(kWaiveTransfer));
        form.exec();
    }
    // Tabs emptied by the move leave the tablets' list at once.
    orders::RefreshTablet(screen, shown);
}

} // namespace closing

TFormMudMes::TFormMudMes(QWidget *parent, const QString &origin, const QString &authoriser)
    : QDialog(parent), authoriser_(authoriser) {
    const ThemedWindowFrame themed =
        OpenThemedWindow(this, "FormMudMes", QStringLiteral("Mudança de Mesa"),
                         QStringLiteral("Transferir produto de mesa"), QSize(kWidth, kHeight), kTitleHeight);
    Panel1 = themed.frame;
    Panel2 = themed.title;
    const QRect &body = themed.body;

    Panel3 = FilledPanel(Panel1, "Panel3", QRect(body.x(), body.y(), body.width(), kFieldsHeight));
    Label1 = MakeLabel(Panel3, "Label1", QStringLiteral("| Mesa de Origem |"), QRect(12, 6, 180, 24));
    Edit1 = Child<QLineEdit>(Panel3, "Edit1", QRect(12, 30, 180, 28));
    Edit1->setPlaceholderText(QStringLiteral("Mesa/comanda"));
    Label2 = MakeLabel(Panel3, "Label2", QStringLiteral("| Mesa Destino |"), QRect(210, 6, 180, 24));
    Edit2 = Child<QLineEdit>(Panel3, "Edit2", QRect(210, 30, 180, 28));
    Edit2->setPlaceholderText(QStringLiteral("Mesa destino"));
    Label3 = MakeLabel(Panel3, "Label3", QStringLiteral("Motivo"), QRect(12, 62, 180, 24));
    Edit3 = Child<QLineEdit>(Panel3, "Edit3", QRect(12, 86, body.width() - 24, 28));
    for (QLabel *l : {Label1, Label2, Label3})
        l->setFont(PixelFont(14, true));
    for (QLineEdit *e : {Edit1, Edit2, Edit3}) {
        e->setFont(PixelFont(16, true));
        UpperCaseTyping(e);
    }
    Edit1->setMaxLength(kLabelLength);
    Edit2->setMaxLength(kLabelLength);
    Label1->setBuddy(Edit1);
    Label2->setBuddy(Edit2);
    Label3->setBuddy(Edit3);

    // One formatter is shared by QUANT and TQ, so both show quantities the same way.
    const auto quantity = [](const QVariant &v) { return QuantityText(v); };
    // Only five columns are shown. The query also returns VEND and ID, and BitBtn1Click reads ID
    // from each row to name the line being moved.
    Origem = new RowsModel({{QStringLiteral("CODIGO"), QStringLiteral("Codigo"), 14, {}},
                            {QStringLiteral("QUANT"), QStringLiteral("quant"), 0, quantity, Qt::AlignRight | Qt::AlignVCenter},
                            {QStringLiteral("NOMEP"), QStringLiteral("Produto"), 40, {}},
                            {QStringLiteral("VALOR"), QStringLiteral("Valor"), 0,
                             [](const QVariant &v) { return v.isNull() ? QString() : FormatFloat(QStringLiteral("0.00"), v.toDouble()); },
                             Qt::AlignRight | Qt::AlignVCenter},
                            {QStringLiteral("TQ"), QStringLiteral("A Tranferir"), 0, quantity, Qt::AlignRight | Qt::AlignVCenter}},
                           this);
    DBGrid1 = ReadOnlyList(Panel1, "DBGrid1",
                           QRect(body.x(), body.y() + kFieldsHeight, body.width(),
                                 body.height() - kFieldsHeight - kButtonBarHeight),
                           Origem);
    DBGrid1->setFont(PixelFont(14));

    Panel4 = FilledPanel(Panel1, "Panel4", BottomBarRect(body, kButtonBarHeight));
    BitBtn1 = MakeButton<QPushButton>(Panel4, "BitBtn1", QStringLiteral("Transferir"), QRect(6, 5, 150, 40), "go-next");
    BitBtn2 = MakeButton<QPushButton>(Panel4, "BitBtn2", QStringLiteral("Retornar"),
                                      QRect(Panel4->width() - 156, 5, 150, 40), "go-previous");
    for (QPushButton *b : {BitBtn1, BitBtn2}) {
        b->setFont(PixelFont(13, true));
        // With auto-default off, Enter in a field is not taken as a button click; the OnEnter
        // handlers move the focus instead.
        b->setAutoDefault(false);
    }

    // Enter goes from origin to target to the list, and from the reason to "Transferir"; no Enter
    // step leads into the reason field.
    OnEnter(Edit1, [this] { Edit2->setFocus(Qt::TabFocusReason); });
    OnEnter(Edit2, [this] { DBGrid1->setFocus(Qt::TabFocusReason); });
    OnEnter(Edit3, [this] { BitBtn1->setFocus(Qt::TabFocusReason); });
    OnFieldExit(Edit1, this, [this] { Edit1Exit(); });
    // Leaving the target for "Retornar" skips the target checks, so the window can close without
    // prompts.
    OnFieldExit(Edit2, this, [this] {
        if (!BitBtn2->hasFocus())
            Edit2Exit();
    });
    Edit2->installEventFilter(this);  // entering the target loads the origin again
    connect(DBGrid1, &QTableView::doubleClicked, this, [this](const QModelIndex &i) { DBGrid1DblClick(i.row()); });
    connect(BitBtn1, &QPushButton::clicked, this, &TFormMudMes::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormMudMes::BitBtn2Click);

    // Setting the text loads nothing; the lines are read when Edit1Exit runs on leaving Edit1 or
    // on entering Edit2.
    Edit1->setText(origin);
}

bool TFormMudMes::eventFilter(QObject *watched, QEvent *event) {
    const auto type = event->type();
    if (watched == Edit2 && type == QEvent::FocusIn) {
        // A message giving the keyboard back is not entering the field.
        if (FocusMovedWithinWindow(static_cast<QFocusEvent *>(event)->reason()))
            Edit1Exit();
    }
    // The event is never consumed; Edit2 still receives its focus.
    return QDialog::eventFilter(watched, event);
}

void TFormMudMes::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Unlike the picture window, this runs on every show; the columns are fitted once the list has
    // its real width.
    ApplyTheme(Panel1, {Panel3, Panel4}, Panel2);
    CenterOnMainWindow(this);
    FitColumns();
}

void TFormMudMes::Edit1Exit() {
    const QString label = closing::MoveLabel(Edit1->text());
    // The label is rewritten only when MoveLabel changed it.
    if (label != Edit1->text())
        Edit1->setText(label);
    // An empty origin reads nothing, and whatever lines were listed stay in the list.
    if (label.isEmpty())
        return;
    msg::Guarded(this, [&] {
        fb::Attachment &att = DataConnection();
        // An unknown tab empties the list and returns the focus to Edit1 after the warning.
        if (!closing::TabExists(att, label)) {
            Origem->Clear();
            msg::Warn(QStringLiteral("|     Não não localizada...     |"));
            Edit1->setFocus(Qt::OtherFocusReason);
            return;
        }
        // TQ is read as null for every line, so reloading the origin discards any quantities
        // already chosen; ordering by id keeps the lines in entry order.
        Origem->Fill(fb::Read(att,
                              QStringLiteral("select codigo, quant, nomep, valor, vend, id, "
                                             "cast(null as double precision) as tq from mesa where mesa = ? "
                                             "order by id"),
                              {label}));
        FitColumns();
    });
}

bool TFormMudMes::Edit2Exit() {
    const QString label = closing::MoveLabel(Edit2->text());
    if (label != Edit2->text())
        Edit2->setText(label);
    // This check comes before the empty check, so an empty target with an empty origin gets the
    // "same names" warning.
    if (label == Edit1->text().trimmed()) {
        msg::Warn(QStringLiteral("|  Mesa de Origem e Destinos com noms iguais    |"));
        Edit2->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // A target that MoveLabel turns into "000000" is refused with a request for the target.
    if (label == QLatin1String("000000")) {
        msg::Warn(QStringLiteral(" Informar a mesa destino   "));
        return false;
    }
    if (label.isEmpty())
        return false;
    bool exists = false;
    // A failed existence read returns false.
    if (!msg::Guarded(this, [&] { exists = closing::TabExists(DataConnection(), label); }))
        return false;
    if (exists)
        return true;
    // Declining to open the target warns and returns the focus to Edit2.
    if (!msg::Ask(QStringLiteral("Mesa não foi aberta, dejesa abrir?"))) {
        msg::Warn(QStringLiteral("|     Não localizada...     |"));
        Edit2->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return msg::Guarded(this, [&] { closing::OpenMoveTarget(DataConnection(), label); });
}

void TFormMudMes::SetQuantityToMove(int row, const QString &typed) {
    // Rows outside the list are ignored.
    if (row < 0 || row >= Origem->rowCount())
        return;
    double q = 0;
    // Text that does not parse counts as 0, which takes the line back out of the move.
    if (!TryStrToFloat(typed.trimmed(), &q))
        q = 0;
    const double stored = Origem->Value(row, QStringLiteral("QUANT")).toDouble();
    // The small tolerance lets a quantity equal to the stored one pass despite rounding. With 2
    // stored, typing 2 is kept, while typing 2.5 warns and stores 0.
    if (q > stored + 1e-9) {
        msg::Warn(QStringLiteral("   Quantidade  superior nao permitida   "));
        q = 0;
    } else if (q < 0) {
        msg::Warn(QStringLiteral("   Quantidade  negativa nao permitida   "));
        q = 0;
    }
    // A refused or zero quantity is stored as 0 rather than null; BitBtn1Click skips both.
    Origem->SetValue(row, QStringLiteral("TQ"), q);
    FitColumns();
}

void TFormMudMes::FitColumns() {
    // After the common fit, each number column short of room takes it from the product column. If
    // "quant" needs 60 but has 45, it grows by 15 and "Produto" shrinks by 15, never below 0.
    FitGridColumns(DBGrid1);
    // The number columns get room for their values, taken from the
    // product's name.
    constexpr int kProduct = 2;
    QHeaderView *header = DBGrid1->horizontalHeader();
    const QAbstractItemView *view = DBGrid1;  // what each column's values need
    // Columns 1, 3 and 4 are "quant", "Valor" and "A Tranferir".
    for (int c : {1, 3, 4}) {
        const int missing = view->sizeHintForColumn(c) - header->sectionSize(c);
        if (missing <= 0)
            continue;
        header->resizeSection(c, header->sectionSize(c) + missing);
        header->resizeSection(kProduct, std::max(header->sectionSize(kProduct) - missing, 0));
    }
}

void TFormMudMes::DBGrid1DblClick(int row) {
    if (row < 0 || row >= Origem->rowCount())
        return;
    QInputDialog box(this);
    box.setWindowTitle(QStringLiteral("Transferir Produto"));
    box.setLabelText(QStringLiteral("Quantidade a Transferir "));
    // The box always starts empty, whatever quantity the line already has.
    box.setTextValue(QString());
    box.setInputMode(QInputDialog::TextInput);
    // Cancelling leaves the line's quantity as it was.
    if (box.exec() != QDialog::Accepted)
        return;
    SetQuantityToMove(row, box.textValue());
}

void TFormMudMes::BitBtn1Click() {
    // The target field is normalised on screen before it is read; the origin is normalised only in
    // the input.
    Edit2->setText(closing::MoveLabel(Edit2->text()));
    closing::MoveItemsInput in;
    in.origin = closing::MoveLabel(Edit1->text());
    in.target = Edit2->text().trimmed();
    in.reason = Edit3->text();
    in.authoriser = authoriser_;
    // Only lines with a positive TQ are moved; null and 0 lines are left out.
    for (int r = 0; r < Origem->rowCount(); ++r) {
        const QVariant tq = Origem->Value(r, QStringLiteral("TQ"));
        if (!tq.isNull() && tq.toDouble() > 0)
            in.items.append({Origem->Value(r, QStringLiteral("ID")).toInt(), tq.toDouble()});
    }
    bool linesChanged = false;
    // The catch only records whether the refusal was LineChanged and rethrows, so Guarded still
    // reports it and returns false.
    if (!msg::Guarded(this, [&] {
            try {
                moved_ = closing::MoveItems(DataConnection(), in);
            } catch (const closing::MoveRefused &r) {
                linesChanged = r.reason() == closing::MoveRefused::Reason::LineChanged;
                throw;
            }
        })) {
        // Lines changed at another workstation: show them as they are now.
        if (linesChanged)
            Edit1Exit();
        return;
    }
    // A ticket is offered only when MoveItems reported moved lines; the window accepts either way.
    if (!moved_.lines.isEmpty())
        closing::OfferMoveTicket(closing::MoveItemsTicket(in, moved_), closing::MoveKind::Items, this);
    accept();
}

void TFormMudMes::BitBtn2Click() { reject(); }
