#include "platform/Printing.h"

#include "platform/AnsiText.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <cups/cups.h>
#include <dlfcn.h>

namespace printing {
namespace {

const QString kJobName = QStringLiteral("Garfio 26 plus");

// libcups is loaded when the first raw job goes out: the program needs it
// only for raw queues, and a machine without it still prints pages through Qt.
struct Cups {
    decltype(&cupsCreateJob) createJob = nullptr;
    decltype(&cupsStartDocument) startDocument = nullptr;
    decltype(&cupsWriteRequestData) writeRequestData = nullptr;
    decltype(&cupsFinishDocument) finishDocument = nullptr;
    decltype(&cupsLastErrorString) lastErrorString = nullptr;
    bool loaded = false;

    static const Cups &Get() {
        static const Cups cups = Load();
        return cups;
    }

private:
    static Cups Load() {
        Cups c;
        void *lib = dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!lib)
            return c;
        c.createJob = reinterpret_cast<decltype(c.createJob)>(dlsym(lib, "cupsCreateJob"));
        c.startDocument = reinterpret_cast<decltype(c.startDocument)>(dlsym(lib, "cupsStartDocument"));
        c.writeRequestData =
            reinterpret_cast<decltype(c.writeRequestData)>(dlsym(lib, "cupsWriteRequestData"));
        c.finishDocument = reinterpret_cast<decltype(c.finishDocument)>(dlsym(lib, "cupsFinishDocument"));
        c.lastErrorString =
            reinterpret_cast<decltype(c.lastErrorString)>(dlsym(lib, "cupsLastErrorString"));
        c.loaded = c.createJob && c.startDocument && c.writeRequestData && c.finishDocument &&
                   c.lastErrorString;
        return c;
    }
};

QString CupsError(const Cups &cups) {
    const char *text = cups.lastErrorString ? cups.lastErrorString() : nullptr;
    return text && *text ? QString::fromUtf8(text) : QStringLiteral("erro desconhecido");
}

// Control bytes (the pitch byte, the drawer pulse) mean nothing on a page.
QString Printable(const QString &line) {
    QString out;
    out.reserve(line.size());
    for (QChar c : line)
        if (c.unicode() >= 0x20 && !(c.unicode() >= 0x7F && c.unicode() < 0xA0))
            out.append(c);
    return out;
}

class SystemPrinters final : public PrinterBackend {
public:
    QStringList printers() override { return QPrinterInfo::availablePrinterNames(); }
    QString defaultPrinter() override { return QPrinterInfo::defaultPrinterName(); }

    bool isRaw(const QString &queue) override {
        const QPrinterInfo info = QPrinterInfo::printerInfo(queue);
        return !info.isNull() && info.makeAndModel().contains(QLatin1String("raw"), Qt::CaseInsensitive);
    }

    bool sendRaw(const QString &queue, const QByteArray &bytes, QString *error) override {
        auto fail = [&](const QString &text) {
            if (error)
                *error = text;
            return false;
        };
        const Cups &cups = Cups::Get();
        if (!cups.loaded)
            return fail(QStringLiteral("O sistema de impressão (CUPS) não está disponível para "
                                       "imprimir em \"%1\".")
                            .arg(queue));
        const QByteArray name = queue.toUtf8();
        const QByteArray title = kJobName.toUtf8();
        const int job = cups.createJob(CUPS_HTTP_DEFAULT, name.constData(), title.constData(), 0, nullptr);
        if (job <= 0)
            return fail(QStringLiteral("Não foi possível imprimir em \"%1\": %2.").arg(queue, CupsError(cups)));
        if (cups.startDocument(CUPS_HTTP_DEFAULT, name.constData(), job, title.constData(), CUPS_FORMAT_RAW,
                               1) != HTTP_STATUS_CONTINUE ||
            cups.writeRequestData(CUPS_HTTP_DEFAULT, bytes.constData(), size_t(bytes.size())) !=
                HTTP_STATUS_CONTINUE) {
            const QString why = CupsError(cups);
            cups.finishDocument(CUPS_HTTP_DEFAULT, name.constData());
            return fail(QStringLiteral("Não foi possível imprimir em \"%1\": %2.").arg(queue, why));
        }
        if (cups.finishDocument(CUPS_HTTP_DEFAULT, name.constData()) > IPP_STATUS_OK_EVENTS_COMPLETE)
            return fail(QStringLiteral("Não foi possível imprimir em \"%1\": %2.").arg(queue, CupsError(cups)));
        return true;
    }

    bool printText(const QString &queue, const QStringList &lines, int pointSize, QString *error) override {
        auto fail = [&](const QString &text) {
            if (error)
                *error = text;
            return false;
        };
        const QPrinterInfo info = QPrinterInfo::printerInfo(queue);
        if (info.isNull())
            return fail(QStringLiteral("A impressora \"%1\" não está instalada neste computador.").arg(queue));
        QPrinter printer(info, QPrinter::HighResolution);
        printer.setDocName(kJobName);
        QPainter painter;
        if (!painter.begin(&printer))
            return fail(QStringLiteral("Não foi possível iniciar a impressão em \"%1\".").arg(queue));
        QFont font(TicketFontFamily());
        font.setStyleHint(QFont::Monospace);
        font.setPointSize(pointSize > 0 ? pointSize : 7);
        painter.setFont(font);
        const QFontMetrics metrics(font, &printer);
        const int lineHeight = metrics.lineSpacing();
        const int pageHeight = printer.pageLayout().paintRectPixels(printer.resolution()).height();
        int y = 0;
        for (const QString &line : lines) {
            if (y > 0 && y + lineHeight > pageHeight) {
                if (!printer.newPage()) {
                    painter.end();
                    return fail(QStringLiteral("A impressão em \"%1\" foi interrompida.").arg(queue));
                }
                y = 0;
            }
            painter.drawText(0, y + metrics.ascent(), Printable(line));
            y += lineHeight;
        }
        if (!painter.end() || printer.printerState() == QPrinter::Error)
            return fail(QStringLiteral("A impressão em \"%1\" falhou.").arg(queue));
        return true;
    }
};

PrinterBackend *gOverride = nullptr;

} // namespace

QString TicketFontFamily() { return QStringLiteral("DejaVu Sans Mono"); }

PrinterBackend &Backend() {
    static SystemPrinters system;
    return gOverride ? *gOverride : system;
}

void SetPrinterBackend(PrinterBackend *backend) { gOverride = backend; }

QString ResolvePrinter(const QString &name) {
    PrinterBackend &b = Backend();
    const QString wanted = name.trimmed();
    const QStringList all = b.printers();
    for (const QString &p : all)
        if (p.compare(wanted, Qt::CaseInsensitive) == 0)
            return p;
    return b.defaultPrinter();
}

QByteArray LinesToBytes(const QStringList &lines) {
    QByteArray out;
    qsizetype size = 0;
    for (const QString &l : lines)
        size += l.size() + 2;
    out.reserve(size);
    for (const QString &l : lines) {
        out += ansi::Encode(l);
        out += "\r\n";
    }
    return out;
}

bool PrintLines(const QString &queue, const QStringList &lines, int pointSize, QString *error) {
    PrinterBackend &b = Backend();
    if (b.isRaw(queue))
        return b.sendRaw(queue, LinesToBytes(lines), error);
    return b.printText(queue, lines, pointSize, error);
}

} // namespace printing
