/*
 * Builds the catalogue importer window and runs one import. The constructor lays out the source,
 * user and password fields, a bar and two buttons. BitBtn1Click hands the three texts to
 * catalog::ImportCatalog over DataConnection(), and the progress callback moves the bar as it
 * goes. When msg::Guarded answers false, the bar drops back to zero and the window stays open for
 * another try. On success it shows the counts the import returned and closes with accept().
 */
#include "catalog/UnitImporta.h"

#include "catalog/CatalogImport.h"
#include "shell/FormKit.h"
#include "shell/Guarded.h"
#include "shell/Messages.h"
#include "shell/UnitLogon.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

TFormImporta::TFormImporta(QWidget *parent) : QDialog(parent) {
    const ThemedWindowFrame themed = OpenThemedWindow(this, "FormImporta", QStringLiteral("Importador "),
                                                      QStringLiteral("Importar Dav"), QSize(460, 300), 40);
    QFrame *frame = FilledPanel(themed.frame, "Panel3", themed.body);
    const QRect b = frame->rect();
    // x and w leave a 20-pixel margin on each side of the frame. Example: a frame 420 wide gives x
    // = 20 and w = 380, so Edit1 is 346 wide and SpeedButton1 starts at 370, flush with the right
    // margin.
    const int x = b.x() + 20;
    const int w = b.width() - 40;
    MakeLabel(frame, "Label1", QStringLiteral("Banco de dados de origem (arquivo ou servidor:caminho)"),
              QRect(x, b.y() + 12, w, 20));
    Edit1 = Child<QLineEdit>(frame, "Edit1", QRect(x, b.y() + 34, w - 34, 24));
    SpeedButton1 = Child<QToolButton>(frame, "SpeedButton1", QRect(x + w - 30, b.y() + 34, 30, 24));
    SpeedButton1->setText(QStringLiteral("..."));
    SpeedButton1->setToolTip(QStringLiteral("Escolher o arquivo do banco"));
    MakeLabel(frame, "Label2", QStringLiteral("Usuário"), QRect(x, b.y() + 68, 150, 20));
    Edit2 = Child<QLineEdit>(frame, "Edit2", QRect(x, b.y() + 90, 150, 24));
    MakeLabel(frame, "Label3", QStringLiteral("Senha"), QRect(x + 170, b.y() + 68, 150, 20));
    Edit3 = Child<QLineEdit>(frame, "Edit3", QRect(x + 170, b.y() + 90, 150, 24));
    Edit3->setEchoMode(QLineEdit::Password);
    ProgressBar1 = Child<QProgressBar>(frame, "ProgressBar1", QRect(x, b.y() + 130, w, 20));
    // The bar's range is 0..100 because the import's callback hands over a percentage.
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    BitBtn1 = MakeButton<QPushButton>(frame, "BitBtn1", QStringLiteral("&Confirma"),
                                      QRect(x + w - 250, b.y() + 166, 120, 35), "dialog-ok");
    BitBtn2 = MakeButton<QPushButton>(frame, "BitBtn2", QStringLiteral("Cancela"),
                                      QRect(x + w - 120, b.y() + 166, 120, 35), "dialog-cancel");

    connect(SpeedButton1, &QToolButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Banco de dados de origem"), QString(),
                                                          QStringLiteral("Banco Firebird (*.fdb *.FDB *.gdb *.GDB);;"
                                                                         "Todos os arquivos (*)"));
        // A cancelled file dialog returns an empty name, so whatever was typed in Edit1 stays.
        if (!file.isEmpty())
            Edit1->setText(file);
    });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    // Enter walks the fields in order and ends on "&Confirma", giving it focus without pressing
    // it.
    OnEnter(Edit1, [this] { Edit2->setFocus(); });
    OnEnter(Edit2, [this] { Edit3->setFocus(); });
    OnEnter(Edit3, [this] { BitBtn1->setFocus(); });
}

bool TFormImporta::BitBtn1Click() {
    catalog::CatalogImportInput in;
    in.database = Edit1->text();
    in.user = Edit2->text();
    in.password = Edit3->text();
    // Both buttons stay disabled while the import runs, and are enabled again whether it worked or
    // not.
    BitBtn1->setEnabled(false);
    BitBtn2->setEnabled(false);
    catalog::CatalogImportResult result;
    // The bar is painted as it moves; the user's keys and clicks wait.
    const bool imported = msg::Guarded(this, [&] {
        result = catalog::ImportCatalog(DataConnection(), in, [this](int percent) {
            ProgressBar1->setValue(percent);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    });
    BitBtn1->setEnabled(true);
    BitBtn2->setEnabled(true);
    if (!imported) {
        // After a failure the bar is reset, so it never shows a partial run as progress.
        ProgressBar1->setValue(0);
        return false;
    }
    msg::Warn(QStringLiteral("Importação concluída: %1 produtos lidos, %2 novos, %3 atualizados, %4 grupos criados.")
                  .arg(result.sourceRows)
                  .arg(result.inserted)
                  .arg(result.updated)
                  .arg(result.groupsCreated));
    accept();
    return true;
}
