/*
 * Lists every tab in CABMESA with its number of people and the house total, and stores a corrected
 * number for one tab. Refresh reads the total and then the list through the shared Pesquisa query
 * and fills CDSMesa. A double click on a grid row copies that row into Edit1 and Edit2. Confirma
 * normalises both fields, writes through SetPeople and reads everything again. Each showing
 * refreshes too, so the counts follow changes made elsewhere while the window was hidden.
 */
#include "closing/UnitCliMesa.h"
#include "shell/Guarded.h"
#include "shell/HeaderLock.h"
#include "shell/Messages.h"

#include "closing/ClosingRules.h"
#include "platform/NumberText.h"
#include "shell/FormKit.h"
#include "shell/LayoutHelpers.h"
#include "shell/RowsModel.h"
#include "shell/UnitLogon.h"

#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QToolButton>

namespace {

// Window size and the heights the body is split by: the grid takes what is left after the fields
// panel and the button bar. kLabelLength caps both the label field and the grid's label column.
constexpr int kWidth = 420;
constexpr int kHeight = 520;
constexpr int kTitleHeight = 41;
constexpr int kFieldsHeight = 110;
constexpr int kButtonBarHeight = 50;
constexpr int kLabelLength = 30;  // CABMESA.MESA

// A whole number of the text (32-bit), blanks around allowed.
bool WholeNumber(const QString &text, int *value) {
    // Only digits with an optional sign pass, so "12a" or "1.5" fail before toInt is tried.
    static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]+$"));
    const QString t = text.trimmed();
    bool ok = false;
    // A value beyond 32 bits passes the pattern but toInt reports failure, so the result is false
    // and *value keeps what the caller put there.
    if (digits.match(t).hasMatch())
        *value = t.toInt(&ok);
    return ok;
}

} // namespace

namespace closing {

QString PeopleTotalLine() {
    // The sum runs on the shared Pesquisa query and is read from it at once, before any other
    // statement replaces its result.
    RunSql(QStringLiteral("pesquisa"), QStringLiteral("select sum(climesa) as clientemesa from cabmesa "),
           QStringLiteral("open"));
    const TQuery *q = Logon()->Pesquisa;
    // A result with no row gives 0; the total is shown in "0" format, so 14.0 shows as "14".
    const double total = q->IsEmpty() ? 0 : q->FieldByName(QStringLiteral("CLIENTEMESA")).AsFloat();
    return QStringLiteral("Total de Clientes  ") + FormatFloat(QStringLiteral("0"), total);
}

int SetPeople(const QString &label, int people) {
    // The parameters follow the placeholders: the count first, then the label. The affected count
    // is narrowed to int; 0 means no tab has that label.
    return int(locks::OnHeader(QStringLiteral("update cabmesa set climesa = ? where mesa = ?"), {people, label})
                   .affected);
}

} // namespace closing

TFormCliMesa::TFormCliMesa(QWidget *parent) : QDialog(parent) {
    const ThemedWindowFrame themed =
        OpenThemedWindow(this, "FormCliMesa", QStringLiteral(": Numero de Clientes por mesa :"),
                         QStringLiteral("Clientes p/mesa"), QSize(kWidth, kHeight), kTitleHeight);
    Panel1 = themed.frame;
    Panel2 = themed.title;
    SpeedButton2 = MakeButton<QToolButton>(Panel2, "SpeedButton2", QString(),
                                           QRect(Panel2->width() - 35, 0, 35, kTitleHeight), "window-close");
    SpeedButton2->setAutoRaise(true);
    SpeedButton2->setFocusPolicy(Qt::NoFocus);
    SpeedButton2->setToolTip(QStringLiteral("Fechar"));

    const QRect &body = themed.body;
    // The CLIMESA formatter leaves a null count blank and shows any other count in "0" format, so
    // 3.0 appears as "3".
    CDSMesa = new RowsModel(
        {{QStringLiteral("MESA"), QStringLiteral("MESA"), kLabelLength, {}},
         {QStringLiteral("CLIMESA"), QStringLiteral("CLIMESA"), 0,
          [](const QVariant &people) {
              return people.isNull() ? QString() : FormatFloat(QStringLiteral("0"), TField(QString(), people).AsFloat());
          }}},
        this);
    DBGrid1 = Child<QTableView>(Panel1, "DBGrid1",
                                QRect(body.x(), body.y(), body.width(),
                                      body.height() - kFieldsHeight - kButtonBarHeight));
    DBGrid1->setModel(CDSMesa);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->setFont(PixelFont(14));

    Panel3 = FilledPanel(Panel1, "Panel3",
                       QRect(body.x(), DBGrid1->geometry().bottom() + 1, body.width(), kFieldsHeight));
    Label1 = MakeLabel(Panel3, "Label1", QStringLiteral("Mesa"), QRect(12, 8, 120, 24));
    Edit1 = Child<QLineEdit>(Panel3, "Edit1", QRect(12, 32, 180, 28));
    Edit1->setMaxLength(kLabelLength);
    Label2 = MakeLabel(Panel3, "Label2", QStringLiteral("Num. Clientes"), QRect(204, 8, 120, 24));
    Edit2 = Child<QLineEdit>(Panel3, "Edit2", QRect(204, 32, 100, 28));
    for (QLabel *label : {Label1, Label2})
        label->setFont(PixelFont(14, true));
    for (QLineEdit *edit : {Edit1, Edit2})
        edit->setFont(PixelFont(16, true));
    Label1->setBuddy(Edit1);
    Label2->setBuddy(Edit2);
    Label4 = MakeLabel(Panel3, "Label4", QString(), QRect(12, 70, body.width() - 24, 28));
    Label4->setFont(PixelFont(16, true));

    Panel4 = FilledPanel(Panel1, "Panel4", BottomBarRect(body, kButtonBarHeight));
    BitBtn1 = MakeButton<QPushButton>(Panel4, "BitBtn1", QStringLiteral("Confirma"),
                                      QRect(Panel4->width() - 156, 5, 150, 40), "dialog-ok");
    BitBtn1->setFont(PixelFont(13, true));
    BitBtn1->setAutoDefault(false);

    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, BitBtn1);
    OnEnter(Edit1, [this] { Edit2->setFocus(Qt::TabFocusReason); });
    OnEnter(Edit2, [this] { BitBtn1->setFocus(Qt::TabFocusReason); });
    connect(BitBtn1, &QPushButton::clicked, this, &TFormCliMesa::BitBtn1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TFormCliMesa::SpeedButton2Click);
    connect(DBGrid1, &QTableView::doubleClicked, this,
            [this](const QModelIndex &index) { DBGrid1DblClick(index.row()); });

    Refresh();
    Edit1->clear();
    Edit2->clear();
}

void TFormCliMesa::Refresh() {
    // The list is emptied before the read, so a failed read does not leave the previous rows on
    // show.
    CDSMesa->Clear();
    msg::Guarded(this, [&] {
        // The total runs before the list because both use Pesquisa, and Fill must see the list's
        // rows, not the sum.
        Label4->setText(closing::PeopleTotalLine());
        RunSql(QStringLiteral("pesquisa"), QStringLiteral("select mesa, climesa from cabmesa order by mesa"),
               QStringLiteral("open"));
        CDSMesa->Fill(*Logon()->Pesquisa);
    });
}

void TFormCliMesa::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // There is no first-show guard, so each showing reapplies the theme, recentres the window and
    // reads the tabs again.
    FormShow();
}

void TFormCliMesa::FormShow() {
    ApplyTheme(Panel1, {Panel3, Panel4}, Panel2);
    FitGridColumns(DBGrid1);
    CenterOnScreen(this);
    Refresh();
    Edit1->clear();
    Edit2->clear();
    Edit1->setFocus(Qt::OtherFocusReason);
}

void TFormCliMesa::DBGrid1DblClick(int row) {
    if (row < 0 || row >= CDSMesa->rowCount())
        return;
    Edit1->setText(CDSMesa->Text(row, QStringLiteral("MESA")));
    // The count is taken from column 1's shown text; when that text is empty, it goes into the
    // field as "0".
    const QString people = CDSMesa->data(CDSMesa->index(row, 1)).toString();
    Edit2->setText(people.isEmpty() ? QStringLiteral("0") : people);
}

void TFormCliMesa::BitBtn1Click() {
    // A count that is not a whole number becomes 1: "abc" or "2,5" store 1, and " 12 " stores 12.
    // The field is then rewritten to show the value stored.
    int people = 1;
    if (!WholeNumber(Edit2->text(), &people))
        people = 1;
    Edit2->setText(QString::number(people));
    // The label is normalised by TabLabel and shown that way; an empty result stops here with
    // nothing written.
    Edit1->setText(closing::TabLabel(Edit1->text()));
    if (Edit1->text().isEmpty())
        return;
    // Not stored (the tab held past its wait at another workstation, the
    // database refusing): the count typed stays, to be confirmed again.
    if (!msg::Guarded(this, [&] { closing::SetPeople(Edit1->text(), people); })) {
        Edit2->setFocus(Qt::OtherFocusReason);
        Edit2->selectAll();
        return;
    }
    // Once stored, the list and the total are read again and the fields are emptied for the next
    // tab.
    Refresh();
    Edit1->clear();
    Edit2->clear();
    Edit1->setFocus(Qt::OtherFocusReason);
}

// Closes as a rejection; nothing is pending, because each change was stored when it was confirmed.
void TFormCliMesa::SpeedButton2Click() { reject(); }
