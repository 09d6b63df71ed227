#include "orders/MonitorCozinha.h"
#include "shell/Guarded.h"
#include "shell/Messages.h"

#include "orders/UnitBalcao.h"
#include "shell/LayoutHelpers.h"
#include "shell/UnitAcessos.h"
#include "shell/UnitLogon.h"

#include <QLayout>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

namespace orders {

namespace {

const QString kQueueSql = QStringLiteral("select * from Cozinha2 order by id");
// The grid's columns, in order, and the role that keeps each row's ID.
const char *const kColumns[] = {"MESA", "HORA", "GARCOM", "PRODUTO", "QUANT"};
constexpr int kIdRole = Qt::UserRole + 1;

QStandardItemModel *QueueModel(const TFormBalcao *form) {
    return qobject_cast<QStandardItemModel *>(form->DBGrid2->model());
}

// Puts the rows of the Monitor dataset into the grid, the first one selected.
void ShowQueue(TFormBalcao *form, const TQuery *monitor) {
    QStandardItemModel *model = QueueModel(form);
    if (!model)
        return;
    model->removeRows(0, model->rowCount());
    const int rows = monitor ? monitor->RecordCount() : 0;
    for (int r = 0; r < rows; ++r) {
        QList<QStandardItem *> cells;
        for (const char *column : kColumns) {
            auto *cell = new QStandardItem(TField(QString(), monitor->Value(r, QLatin1String(column))).AsString());
            cell->setEditable(false);
            cells << cell;
        }
        cells[0]->setData(monitor->Value(r, QStringLiteral("ID")).toInt(), kIdRole);
        model->appendRow(cells);
    }
    if (rows > 0)
        form->DBGrid2->setCurrentIndex(model->index(0, 0));
}

// Close Monitor, give it the queue's statement, open it, show it.
void ReloadQueue(TFormBalcao *form) {
    TLogon *dm = Logon();
    if (!dm)
        return;
    TQuery *monitor = dm->Monitor;
    if (!msg::Guarded(form, [&] {
            monitor->Close();
            monitor->SetSql(kQueueSql);
            monitor->Open(dm->Connection(), dm->CurrentTransaction());
        })) {
        monitor->Close();
        ShowQueue(form, nullptr);
        return;
    }
    ShowQueue(form, monitor);
}

// A deletion on Atualiza whose failure is not reported: the reload that
// follows shows the queue as it really is.
void DeleteQuietly(const QString &sql, const QVariantList &params = {}) {
    try {
        RunSql(QStringLiteral("atualiza"), sql, QStringLiteral("exec"), params);
    } catch (const fb::Error &) {
        // Not told: the reload that follows shows what is really queued.
    }
}

} // namespace

void AttachMonitorPage(TFormBalcao *form) {
    QObject::connect(form->BitBtn8, &QPushButton::clicked, form, [form] { BitBtn8Click(form); });
    QObject::connect(form->BitBtn12, &QPushButton::clicked, form, [form] { BitBtn12Click(form); });
}

void TabSheet7Enter(TFormBalcao *form) {
    ReloadQueue(form);
    // The screen fits the grid's columns when it is shown, while this page is
    // hidden and the grid has no size yet: fitted then, the product column
    // gets no width at all. Fit them again now that the grid has its size.
    if (form->DBGrid2->isVisible()) {
        if (QLayout *layout = form->TabSheet7->layout())
            layout->activate();
        FitGridColumns(form->DBGrid2);
    }
}

void TabSheet7Exit(TFormBalcao *) {
    TLogon *dm = Logon();
    if (!dm)
        return;
    dm->Monitor->Close();
    dm->Cozinha->Close();
}

int SelectedMonitorId(const TFormBalcao *form) {
    const QStandardItemModel *model = QueueModel(form);
    if (!model || model->rowCount() == 0)
        return 0;
    const QModelIndex current = form->DBGrid2->currentIndex();
    const int row = current.isValid() ? current.row() : 0;
    return model->index(row, 0).data(kIdRole).toInt();
}

void BitBtn8Click(TFormBalcao *form) {
    if (!msg::Ask(QStringLiteral("Deseja Excluir Este Registro ?")))
        return;
    const int id = SelectedMonitorId(form);
    if (id != 0)
        DeleteQuietly(QStringLiteral("delete from cozinha2 where id = ?"), {id});
    ReloadQueue(form);
}

void BitBtn12Click(TFormBalcao *form) {
    if (!msg::Ask(QStringLiteral("Deseja Excluir todos os Registros ?")))
        return;
    // A master must authorise it, a logged-in master included.
    auto allowed = Guard(GuardPattern::PromptForMaster, 0, kNotAuthorisedText);
    if (!allowed)
        return;
    DeleteQuietly(QStringLiteral("delete from cozinha2 "));
    ReloadQueue(form);
}

} // namespace orders
