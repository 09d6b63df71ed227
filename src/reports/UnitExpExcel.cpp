/*
 * Exports the product, supplier or customer list to a semicolon-separated CSV file in the ANSI
 * code page. The window's three buttons call Export, which checks a register right for customers
 * and then runs ExportListFile. ExportListFile streams rows from a snapshot transaction through
 * CsvValue and CsvField into a save file while driving the progress bar; Export then offers to
 * show the result. ComposeCsv builds the same format in memory from a result already read. TableOf
 * and StatementOf must name the same table, since the row count that scales the bar comes from the
 * first and the rows from the second.
 */
#include "reports/UnitExpExcel.h"

#include "platform/AnsiText.h"
#include "platform/DataPaths.h"
#include "platform/FbCursor.h"
#include "platform/FbReads.h"
#include "shell/FormKit.h"
#include "shell/Guarded.h"
#include "shell/UnitAcessos.h"
#include "shell/UnitLogon.h"
#include "shell/UnitMensagem.h"
#include "shell/UnitVisao.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <algorithm>
#include <optional>

namespace reports {

namespace {

const char *const kProductsSql =
    "select codigo,nome,valor,classe as grupo,unidade,custo,medio from produtos order by codigo";
const char *const kSuppliersSql =
    "select codigo,nome,cidade,estado,cep,fone,fax,estadual,cnpj from fornecedor order by codigo";
const char *const kCustomersSql =
    "select codigo,nome,cidade,estado,cep,fone,fax,vededor,nasc,rg,cpf from clientes order by codigo";

const QString kCrlf = QStringLiteral("\r\n");

const char *TableOf(ExportList list) {
    // Customers breaks out of the switch, so it and any value outside the three cases fall to the
    // last return; the two switches below work the same way.
    switch (list) {
    case ExportList::Products:
        return "produtos";
    case ExportList::Suppliers:
        return "fornecedor";
    case ExportList::Customers:
        break;
    }
    return "clientes";
}

const char *StatementOf(ExportList list) {
    switch (list) {
    case ExportList::Products:
        return kProductsSql;
    case ExportList::Suppliers:
        return kSuppliersSql;
    case ExportList::Customers:
        break;
    }
    return kCustomersSql;
}

} // namespace

QString ExportFileName(ExportList list) {
    switch (list) {
    case ExportList::Products:
        return QStringLiteral("listproduto.csv");
    case ExportList::Suppliers:
        return QStringLiteral("listFornecedor.csv");
    case ExportList::Customers:
        break;
    }
    return QStringLiteral("listClientes.csv");
}

QString ExportFilePath(ExportList list) { return paths::RootFile(ExportFileName(list)); }

QString CsvValue(const QVariant &value) {
    if (!value.isValid() || value.isNull())
        return QString();
    // Values are formatted by their variant type; integers, text and every other type go through
    // toString.
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        if (d == 0.0)
            return QStringLiteral("0");
        // Up to 15 significant digits with a comma decimal: 2.5 gives "2,5", 1234.5678 gives
        // "1234,5678", and 1e20 gives "1e+20".
        return QString::number(d, 'g', 15).replace(u'.', u',');
    }
    case QMetaType::QDate:
        // Day, month and a two-digit year; date-times add the time to the second.
        return value.toDate().toString(QStringLiteral("dd/MM/yy"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("dd/MM/yy hh:mm:ss"));
    default:
        return value.toString();
    }
}

QString CsvField(const QString &text) {
    // Text without a separator, quote or line break goes out unchanged. Otherwise quotes are
    // doubled and the whole is wrapped, so ab"c becomes "ab""c".
    if (!text.contains(u';') && !text.contains(u'"') && !text.contains(u'\r') && !text.contains(u'\n'))
        return text;
    QString quoted = text;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

namespace {

QString HeaderLine(const QVector<fb::Column> &columns) {
    QString text;
    for (const fb::Column &c : columns)
        text += CsvField(c.name) + u';';
    return text + kCrlf;
}

void AppendRowLine(QString &text, const QVector<QVariant> &row) {
    for (const QVariant &v : row)
        text += CsvField(CsvValue(v)) + u';';
    text += kCrlf;
}

// Per cent of the last row's number; a single row leaves the bar.
void ReportRow(const std::function<void(int)> &progress, qint64 index, qint64 last) {
    if (progress && last > 0)
        progress(int(std::min(index, last) * 100 / last));
}

} // namespace

QString ComposeCsv(const fb::Result &result, const std::function<void(int)> &progress) {
    QString text = HeaderLine(result.columns);
    // With no rows, last is -1, the loop does not run, and only the header is returned.
    const qsizetype last = result.rows.size() - 1;
    for (qsizetype i = 0; i < result.rows.size(); ++i) {
        AppendRowLine(text, result.rows[i]);
        ReportRow(progress, i, last);
    }
    return text;
}

QString ExportSaveFailedText() {
    return QStringLiteral("Erro ao gravar, Arquivo aberto,\r\nfeche o arquivo e tente novamente");
}

ExportOutcome ExportListFile(fb::Attachment &att, ExportList list, const QString &path,
                             const std::function<void(int)> &progress) {
    ExportOutcome out;
    // An empty path selects the default file for the list, and its folder is created first.
    out.path = path.isEmpty() ? ExportFilePath(list) : path;
    QDir().mkpath(QFileInfo(out.path).absolutePath());
    // Written into a temporary file that replaces the old one only when
    // whole; left without commit() (a database error) it is thrown away.
    QSaveFile file(out.path);
    if (!file.open(QIODevice::WriteOnly)) {
        out.error = ExportSaveFailedText();
        return out;
    }
    // The customer file is limited to the owner's read and write permissions.
    if (list == ExportList::Customers)
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    // The rows are written as they are fetched, a chunk of lines at a time:
    // the list is never held whole. The count and the rows come from one
    // snapshot, so the bar ends at the last row.
    constexpr qsizetype kChunk = 64 * 1024;
    QString chunk;
    bool written = true;
    // Once a write falls short, written stays false and later flushes write nothing, so the final
    // check reports the failure.
    auto flush = [&] {
        if (chunk.isEmpty() || !written)
            return;
        // Each chunk is encoded to the ANSI code page, and the byte count written is compared with
        // its size.
        const QByteArray bytes = ansi::Encode(chunk);
        written = file.write(bytes) == bytes.size();
        chunk.clear();
    };
    {
        fb::SnapshotTransaction tra(att);
        const QString table = QString::fromLatin1(TableOf(list));
        // Minus one gives the last row's index for ReportRow, or -1 for an empty table, which
        // leaves the bar untouched.
        const qint64 last =
            att.execute(QStringLiteral("select count(*) from ") + table, {}, &tra).rows.value(0).value(0).toLongLong() -
            1;
        qint64 index = 0;
        fb::RowVisitor visit;
        // The header replaces the chunk's contents, so it becomes the first line of the file.
        visit.columns = [&](const QVector<fb::Column> &columns) { chunk = HeaderLine(columns); };
        visit.row = [&](const QVector<QVariant> &row) {
            AppendRowLine(chunk, row);
            // About 64K characters are gathered before each write, which keeps memory bounded for
            // large lists.
            if (chunk.size() >= kChunk)
                flush();
            ReportRow(progress, index++, last);
        };
        fb::ExecuteEach(att, QString::fromLatin1(StatementOf(list)), {}, tra, visit);
        tra.commit();
    }
    // Writes whatever is left below the chunk size, after the transaction has ended.
    flush();
    // A short write or a failed commit discards the temporary file and leaves any earlier export
    // at the path untouched.
    if (!written || !file.commit()) {
        file.cancelWriting();
        out.error = ExportSaveFailedText();
        return out;
    }
    // The saved file takes the temporary file's mode; set it again in case
    // the platform kept the old file's.
    if (list == ExportList::Customers)
        QFile::setPermissions(out.path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    out.written = true;
    return out;
}

QString ReadExportFile(const QString &path) {
    QFile file(path);
    // A file that cannot be opened reads as an empty string.
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return ansi::Decode(file.readAll());
}

} // namespace reports

using namespace reports;

TFormExpExcel::TFormExpExcel(QWidget *parent) : QDialog(parent) {
    const ThemedWindowFrame themed = OpenThemedWindow(this, "FormExpExcel", QStringLiteral("Exporta para Excel"),
                                                      QStringLiteral("Exportar Excel / CSV"), QSize(420, 330), 40);
    QFrame *frame = FilledPanel(themed.frame, "Panel3", themed.body);
    const QRect b = frame->rect();
    const int x = b.x() + 30;
    const int w = b.width() - 60;
    BitBtn1 = MakeButton<QPushButton>(frame, "BitBtn1", QStringLiteral("Exportar Arquivo de Produtos"),
                                      QRect(x, b.y() + 20, w, 45), "x-office-spreadsheet");
    BitBtn2 = MakeButton<QPushButton>(frame, "BitBtn2", QStringLiteral("Exportar Arquivo de Fornecedores"),
                                      QRect(x, b.y() + 75, w, 45), "x-office-address-book");
    BitBtn3 = MakeButton<QPushButton>(frame, "BitBtn3", QStringLiteral("Exportar Arquivo de Clientes"),
                                      QRect(x, b.y() + 130, w, 45), "office-address-book");
    ProgressBar1 = Child<QProgressBar>(frame, "ProgressBar1", QRect(x, b.y() + 185, w, 20));
    // The bar shows percent; Export returns it to 0 after each run.
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    BitBtn4 = MakeButton<QPushButton>(frame, "BitBtn4", QStringLiteral("Retornar"),
                                      QRect(x + w - 120, b.y() + 215, 120, 35), "go-previous");
    connect(BitBtn1, &QPushButton::clicked, this, [this] { Export(ExportList::Products); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { Export(ExportList::Suppliers); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { Export(ExportList::Customers); });
    connect(BitBtn4, &QPushButton::clicked, this, &QDialog::reject);
}

bool TFormExpExcel::Export(ExportList list) {
    // The customer list holds personal data: the customer register's right.
    std::optional<AuthorisationScope> allowed;
    if (list == ExportList::Customers) {
        // The scope is held in the optional until Export returns, so the right covers the whole
        // export. A refused right ends Export before any file is touched.
        allowed.emplace(Guard(GuardPattern::OwnRightElsePrompt, 8));
        if (!*allowed)
            return false;
    }
    ExportOutcome out;
    // When Guarded returns false, Export ends without showing anything further itself.
    const bool ran = msg::Guarded(this, [&] {
        out = ExportListFile(DataConnection(), list, QString(), [this](int pct) { ProgressBar1->setValue(pct); });
    });
    // The bar is reset whether or not the export ran.
    ProgressBar1->setValue(0);
    if (!ran)
        return false;
    if (!out.written) {
        AskUser(QStringLiteral("ATENÇÃO"), out.error, QStringLiteral("1"));
        return false;
    }
    const QString ask = QStringLiteral("Arquivo gravado com Sucesso\r\n") + QDir::toNativeSeparators(out.path) +
                        QStringLiteral("\r\nDeseja Visualizar?");
    // Only an "S" answer opens the preview. CRLF line ends are turned into single newlines before
    // the text is shown.
    if (AskUser(QStringLiteral("ATENÇÃO"), ask, QStringLiteral("S")) == QStringLiteral("S")) {
        QString shown = ReadExportFile(out.path);
        shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        ShowPreview(shown, this);
    }
    return true;
}
