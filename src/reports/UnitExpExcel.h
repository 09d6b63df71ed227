#pragma once
// List export: the product, supplier or customer list written as a
// semicolon-separated text file under the data root that a spreadsheet
// opens (TFormExpExcel, "Exporta para Excel").
//
// The file: a header line with the column names, then one line per row;
// every field followed by ";", every line by CR LF, windows-1252, no
// byte-order mark. Numbers in general form (up to 15 significant digits, ","
// as decimal separator), integer codes as plain digits, dates "dd/mm/yy", a
// null as nothing. A field holding ";", a double quote or a line break is
// enclosed in double quotes with its quotes doubled, so every line keeps its
// number of fields; every other field is written as it is.
//
// The rows are read in one read-only transaction and written as they are
// fetched, so a long list never sits whole in memory. The file is replaced
// whole only when it was written whole: a failed write leaves the previous
// file.
// The customer list holds personal data (CPF, RG, birth date): its file is
// readable by its owner only, and the window asks for the customer
// register's right before writing it.
#include "platform/FbClient.h"

#include <QByteArray>
#include <QDialog>
#include <QString>
#include <functional>

class QProgressBar;
class QPushButton;

namespace reports {

enum class ExportList { Products, Suppliers, Customers };

// The file's name under the data root ("listproduto.csv", ...).
QString ExportFileName(ExportList list);
// The file's path under the data root.
QString ExportFilePath(ExportList list);

// The file's text for a result: header and rows, CR LF after every line.
// `progress` (may be empty) gets the per cent done after each row.
QString ComposeCsv(const fb::Result &result, const std::function<void(int)> &progress = {});
// One value as the file writes it (before quoting).
QString CsvValue(const QVariant &value);
// The value quoted when it holds ";", '"', CR or LF; else as it is.
QString CsvField(const QString &text);

struct ExportOutcome {
    bool written = false;
    QString path;
    QString error;  // Portuguese, when not written
};

// Reads the list and writes its file to `path` (ExportFilePath when empty).
// Database errors reach the caller as fb::Error and write nothing.
ExportOutcome ExportListFile(fb::Attachment &att, ExportList list, const QString &path = QString(),
                             const std::function<void(int)> &progress = {});

// The text of a written file (for the preview); empty when unreadable.
QString ReadExportFile(const QString &path);

// The message after a failed save.
QString ExportSaveFailedText();

} // namespace reports

class TFormExpExcel : public QDialog {
    Q_OBJECT
public:
    explicit TFormExpExcel(QWidget *parent = nullptr);

    QPushButton *BitBtn1;        // "Exportar Arquivo de Produtos"
    QPushButton *BitBtn2;        // "Exportar Arquivo de Fornecedores"
    QPushButton *BitBtn3;        // "Exportar Arquivo de Clientes"
    QPushButton *BitBtn4;        // "Retornar"
    QProgressBar *ProgressBar1;

    // One export button: writes the file, reports it and offers the text
    // preview. Answers whether the file was written.
    bool Export(reports::ExportList list);
};
