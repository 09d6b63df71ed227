/*
 * Maintains table reservations (RESERVA) in a dialog that lists every row and edits one at a time.
 * The list is loaded on construction and after each write. A double click copies a row's table,
 * customer and ID into the fields and records its listed values in read_. "Confirmar" inserts when
 * the hidden Edit3 holds no ID; otherwise it updates only the changed columns, checked against the
 * row having changed or vanished elsewhere. "Excluir Reserva" deletes the current row by ID, and
 * ReservationTable normalizes typed table labels.
 */
#include "orders/UnitReserva.h"
#include "shell/Messages.h"
#include "shell/RowCheck.h"

#include "platform/NumberText.h"
#include "platform/Retry.h"
#include "shell/DateField.h"
#include "shell/FormKit.h"
#include "shell/LayoutHelpers.h"
#include "shell/Guarded.h"
#include "shell/RowsModel.h"
#include "shell/UnitBiblioteca.h"
#include "shell/UnitLogon.h"

#include <QDate>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>

namespace {

constexpr int kWidth = 600;
constexpr int kHeight = 480;
constexpr int kTitleHeight = 49;
constexpr int kFieldsHeight = 112;
constexpr int kButtonBarHeight = 48;
constexpr int kLabelLength = 30;     // RESERVA.MESA
constexpr int kCustomerLength = 30;  // RESERVA.CLIENTE

const QString kBadDate = QStringLiteral("Data da reserva inválida.\n"
                                        "Digite o dia, o mês e o ano da reserva (dd/mm/aa).");
const QString kReservationGone = QStringLiteral("Esta reserva não existe mais: foi excluída em outro terminal "
                                                "ou quando a mesa foi aberta.\n"
                                                "Confirme de novo para gravá-la como uma nova reserva.");

// Runs a statement of the data module's Atualiza query; answers the rows it
// touched.
qint64 Execute(const QString &sql, const QVariantList &params) {
    TLogon *dm = Logon();
    TQuery *q = dm->Atualiza;
    // The query is closed first because the same query object serves other statements.
    q->Close();
    q->SetSql(sql, params);
    return q->ExecSql(dm->Connection(), dm->CurrentTransaction());
}

} // namespace

// A whole number within int range goes through PadLeftNumber with the "000000" mask and width 14,
// then is trimmed. Text that is not a whole number, or a number too large for int, comes back only
// trimmed.
QString ReservationTable(const QString &typed) {
    const QString text = typed.trimmed();
    static const QRegularExpression wholeNumber(QStringLiteral("^[+-]?[0-9]+$"));
    if (wholeNumber.match(text).hasMatch()) {
        bool inRange = false;
        const int n = text.toInt(&inRange);
        if (inRange)
            return PadLeftNumber(QStringLiteral("000000"), 14, n).trimmed();
    }
    return text;
}

TFormReserva::TFormReserva(QWidget *parent) : QDialog(parent) {
    const ThemedWindowFrame themed =
        OpenThemedWindow(this, "FormReserva", QStringLiteral("Reserva de Mesas"), QStringLiteral("Reserva de Mesas"),
                         QSize(kWidth, kHeight), kTitleHeight);
    Panel1 = themed.frame;
    Panel2 = themed.title;
    const QRect &body = themed.body;

    // The fields.
    Panel3 = FilledPanel(Panel1, "Panel3", QRect(body.x(), body.y(), body.width(), kFieldsHeight));
    const QFont labelFont = PixelFont(15, true);
    const QFont fieldFont = PixelFont(16, true);
    Label1 = MakeLabel(Panel3, "Label1", QStringLiteral("Data"), QRect(12, 10, 70, 28));
    MaskEdit1 = Child<QLineEdit>(Panel3, "MaskEdit1", QRect(90, 10, 100, 28));
    // Day, month and year, typed with or without the separators.
    MakeDateField(MaskEdit1);
    Label2 = MakeLabel(Panel3, "Label2", QStringLiteral("Mesa"), QRect(12, 42, 70, 28));
    Edit1 = Child<QLineEdit>(Panel3, "Edit1", QRect(90, 42, 200, 28));
    Edit1->setMaxLength(kLabelLength);
    Label3 = MakeLabel(Panel3, "Label3", QStringLiteral("Cliente"), QRect(12, 74, 70, 28));
    Edit2 = Child<QLineEdit>(Panel3, "Edit2", QRect(90, 74, 400, 28));
    Edit2->setMaxLength(kCustomerLength);
    for (QLabel *label : {Label1, Label2, Label3})
        label->setFont(labelFont);
    for (QLineEdit *edit : {MaskEdit1, Edit1, Edit2})
        edit->setFont(fieldFont);
    Label1->setBuddy(MaskEdit1);
    Label2->setBuddy(Edit1);
    Label3->setBuddy(Edit2);
    UpperCaseTyping(Edit1);
    UpperCaseTyping(Edit2);
    // Edit3 is hidden and holds the ID of the reservation picked in the list. When it is empty or
    // zero, "Confirmar" inserts a new reservation.
    Edit3 = new QLineEdit(Panel3);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    Edit3->hide();

    // The list.
    // The date counts as its eight characters, so that it is never cut.
    CDSReserva = new RowsModel({{QStringLiteral("DATA"), QStringLiteral("DATA"), 8, {}},
                                {QStringLiteral("MESA"), QStringLiteral("MESA"), 14, {}},
                                {QStringLiteral("CLIENTE"), QStringLiteral("CLIENTE"), kCustomerLength, {}}},
                               this);
    DBGrid1 = ReadOnlyList(Panel1, "DBGrid1",
                           QRect(body.x(), body.y() + kFieldsHeight, body.width(),
                                 body.height() - kFieldsHeight - kButtonBarHeight),
                           CDSReserva);

    // The buttons.
    Panel4 = FilledPanel(Panel1, "Panel4", BottomBarRect(body, kButtonBarHeight));
    // The button bar is split into quarters. The first three buttons take the left three slots and
    // "Retornar" takes the last; for example, a body 580 wide gives 145-pixel slots.
    const int buttonWidth = body.width() / 4;
    BitBtn1 = MakeButton<QPushButton>(Panel4, "BitBtn1", QStringLiteral("Nova Reserva"),
                                      QRect(4, 4, buttonWidth - 8, 40), "document-new");
    BitBtn3 = MakeButton<QPushButton>(Panel4, "BitBtn3", QStringLiteral("Excluir Reserva"),
                                      QRect(buttonWidth, 4, buttonWidth - 4, 40), "edit-delete");
    BitBtn4 = MakeButton<QPushButton>(Panel4, "BitBtn4", QStringLiteral("Confirmar"),
                                      QRect(2 * buttonWidth, 4, buttonWidth - 4, 40), "document-save");
    BitBtn5 = MakeButton<QPushButton>(Panel4, "BitBtn5", QStringLiteral("Retornar"),
                                      QRect(body.width() - buttonWidth, 4, buttonWidth - 4, 40), "go-previous");
    for (QPushButton *button : {BitBtn1, BitBtn3, BitBtn4, BitBtn5})
        button->setFont(PixelFont(13, true));

    // The tab order follows the Enter chain below and ends on "Confirmar".
    setTabOrder(MaskEdit1, Edit1);
    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, BitBtn4);

    connect(BitBtn1, &QPushButton::clicked, this, &TFormReserva::BitBtn1Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormReserva::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TFormReserva::BitBtn4Click);
    connect(BitBtn5, &QPushButton::clicked, this, &TFormReserva::BitBtn5Click);
    connect(DBGrid1, &QTableView::doubleClicked, this,
            [this](const QModelIndex &index) { DBGrid1DblClick(index.row()); });
    OnEnter(MaskEdit1, [this] { Edit1->setFocus(Qt::TabFocusReason); });
    OnEnter(Edit1, [this] { Edit2->setFocus(Qt::TabFocusReason); });
    OnEnter(Edit2, [this] { BitBtn4->setFocus(Qt::TabFocusReason); });
    OnFieldExit(Edit1, this, [this] { Edit1Exit(); });

    // The list is loaded at construction, before the first show.
    LoadList();
}

void TFormReserva::LoadList() {
    RowsModel *rows = CDSReserva;
    if (!msg::Guarded(this, [&] {
            // There is no order by, so rows appear in whatever order the database returns them.
            RunSql(QStringLiteral("pesquisa"), QStringLiteral("select * from reserva "), QStringLiteral("open"));
            rows->Fill(*Logon()->Pesquisa);
        }))
        rows->Clear();
    if (rows->rowCount() > 0)
        DBGrid1->setCurrentIndex(rows->index(0, 0));
}

QString TFormReserva::CurrentId() const {
    const QModelIndex current = DBGrid1->currentIndex();
    // ID is read from the model even though the grid lists only DATA, MESA and CLIENTE. The result
    // is empty when no row is current.
    return current.isValid() ? CDSReserva->Text(current.row(), QStringLiteral("ID")) : QString();
}

void TFormReserva::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Runs on every show, so each showing refits the columns, recentres the window and puts focus
    // back on the date.
    FormShow();
}

void TFormReserva::FormShow() {
    ApplyTheme(Panel1, {Panel3, Panel4, DBGrid1}, Panel2);
    FitGridColumns(DBGrid1);
    CenterOnScreen(this);
    FocusDate();
}

void TFormReserva::FocusDate() {
    MaskEdit1->setFocus(Qt::OtherFocusReason);
    MaskEdit1->setCursorPosition(0);
}

void TFormReserva::ClearFields() {
    MaskEdit1->clear();
    Edit1->clear();
    Edit2->clear();
    Edit3->clear();
    // read_ is reset with the fields, so no later comparison uses the values of a reservation that
    // is no longer being edited.
    read_ = {};
    FocusDate();
}

void TFormReserva::Edit1Exit() {
    const QString kept = ReservationTable(Edit1->text());
    // setText runs only on a real change, so leaving an already normalized field does not move its
    // cursor or emit edit signals.
    if (kept != Edit1->text())
        Edit1->setText(kept);
}

void TFormReserva::DBGrid1DblClick(int row) {
    if (row < 0 || row >= CDSReserva->rowCount())
        return;
    // The date is typed again for a change.
    Edit1->setText(CDSReserva->Text(row, QStringLiteral("MESA")));
    Edit2->setText(CDSReserva->Text(row, QStringLiteral("CLIENTE")));
    Edit3->setText(CDSReserva->Text(row, QStringLiteral("ID")));
    // What the change checks the row against.
    read_ = {};
    for (const QString &column : {QStringLiteral("MESA"), QStringLiteral("DATA"), QStringLiteral("CLIENTE")}) {
        read_.columns << column;
        read_.values << CDSReserva->Value(row, column);
    }
}

void TFormReserva::BitBtn1Click() { ClearFields(); }

void TFormReserva::BitBtn4Click() {
    Edit1Exit();  // "Confirmar" pressed by its key leaves the table as typed
    bool isNumber = false;
    // An empty or non-numeric Edit3 leaves isNumber false, which selects the insert path below.
    const int id = Edit3->text().trimmed().toInt(&isNumber);
    QDate day;
    // The date is checked before anything is written; a bad date warns and puts focus back on the
    // date field.
    if (const auto typed = FieldDate(MaskEdit1)) {
        day = *typed;
    } else {
        msg::Warn(kBadDate);
        FocusDate();
        return;
    }
    const QString table = Edit1->text();
    const QString customer = Edit2->text();
    bool gone = false;
    bool changedElsewhere = false;
    if (!msg::Guarded(this, [&] {
            // On insert, the new ID comes from the RESERVA generator on the server, and read_
            // plays no part.
            if (!isNumber || id == 0) {
                Execute(QStringLiteral("insert into reserva (id,data,mesa,cliente) values (Gen_ID(RESERVA,1),?,?,?)"),
                        {day, table, customer});
                return;
            }
            // Only what differs from the reservation as listed, and only
            // while it is still so.
            QVector<rowcheck::Change> changes;
            for (const rowcheck::Change &c : {rowcheck::Change{QStringLiteral("MESA"), table},
                                              rowcheck::Change{QStringLiteral("DATA"), day},
                                              rowcheck::Change{QStringLiteral("CLIENTE"), customer}})
                if (!rowcheck::SameValue(read_.value(c.column), c.value))
                    changes.push_back(c);
            fb::Attachment &att = Logon()->Connection();
            try {
                // The transaction is retried on a write conflict, each try in a fresh transaction.
                // rowcheck::RowChanged leaves the retry and reaches the handler below.
                fb::RetryOnConflict([&] {
                    fb::Transaction tra(att);
                    rowcheck::WriteChanged(att, tra, QStringLiteral("RESERVA"), QStringLiteral("ID"), id, read_,
                                           changes, {rowcheck::ChangedText(QStringLiteral("Esta reserva"), true), {}});
                    tra.commit();
                });
            } catch (const rowcheck::RowChanged &r) {
                // A vanished row is caught here, so Guarded sees success and the gone branch below
                // reports it. Any other change is rethrown, so Guarded reports it and returns
                // false.
                if (r.gone())
                    gone = true;  // told below
                else {
                    changedElsewhere = true;
                    throw;
                }
            }
        })) {
        // Nothing was stored: the fields keep what was typed, or show the
        // reservation as it is now.
        LoadList();
        // After a change elsewhere, the row with the same ID is picked again. This refills table,
        // customer and read_ from the stored values, while the typed date stays.
        if (changedElsewhere)
            for (int r = 0; r < CDSReserva->rowCount(); ++r)
                if (CDSReserva->Value(r, QStringLiteral("ID")).toInt() == id)
                    DBGrid1DblClick(r);
        return;
    }
    if (gone) {
        // Deleted meanwhile: what is in the fields becomes a new one on the next "Confirmar".
        Edit3->clear();
        LoadList();
        msg::Warn(kReservationGone);
        BitBtn4->setFocus(Qt::OtherFocusReason);
        return;
    }
    // After a successful write, the list is reloaded and the fields are emptied for the next
    // reservation.
    LoadList();
    ClearFields();
}

void TFormReserva::BitBtn3Click() {
    const QString id = CurrentId();
    // When no row is current, nothing is deleted.
    if (id.trimmed().isEmpty())
        return;
    msg::Guarded(this, [&] { Execute(QStringLiteral("delete FROM reserva where id = ?"), {id.toInt()}); });
    // The list is reloaded whether or not the delete succeeded.
    LoadList();
}

void TFormReserva::BitBtn5Click() { reject(); }
