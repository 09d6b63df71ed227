#pragma once
// The catalogue importer's window (TFormImporta, "Importar Dav"): the source
// database (a local file or host:path) with its own user and password, a
// progress bar, "&Confirma" and "Cancela". The import itself is
// catalog::ImportCatalog; the window gathers the input, moves the bar and
// tells the outcome. Offered to master users only.
#include <QDialog>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

class TFormImporta : public QDialog {
    Q_OBJECT
public:
    explicit TFormImporta(QWidget *parent = nullptr);

    QLineEdit *Edit1;        // source database: a local file or host:path
    QToolButton *SpeedButton1;  // picks a local file
    QLineEdit *Edit2;        // user of the source database
    QLineEdit *Edit3;        // its password (masked)
    QProgressBar *ProgressBar1;
    QPushButton *BitBtn1;    // "&Confirma"
    QPushButton *BitBtn2;    // "Cancela"

    // Runs the import; answers whether it was made (the window then closes).
    bool BitBtn1Click();
};
