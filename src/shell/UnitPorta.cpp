/*
 * Sends lines of text to one raw printer port and reports output failures. A print job calls
 * OpenPort, then WritePortLine for each line, then ClosePort; gPortFailed latches the first
 * failure, so later writes are refused and ClosePort can tell whether the whole job went through.
 * PrinterCode turns a selector into a printer code and PrinterCodePort turns that code into a port
 * name. ReportOutputError passes failures to the handler set through SetOutputErrorHandler, or to
 * msg::Warn when none is set.
 */
#include "shell/UnitPorta.h"
#include "shell/Messages.h"

#include "platform/AnsiText.h"
#include "platform/RawPort.h"

#include <QHash>

// Heading put above each port failure, followed by a newline and the error detail.
const QString kPrintErrorHeading = QStringLiteral("    Erro ao tentar imprimir     ");

namespace {

// The one port open at a time, and whether anything went wrong since it was
// opened.
rawport::RawPort gPort;
bool gPortFailed = false;

// A function-local static, so the handler exists before any caller sets it; it stays empty until
// SetOutputErrorHandler is called.
std::function<void(const QString &)> &Handler() {
    static std::function<void(const QString &)> handler;
    return handler;
}

void PortFailure(const QString &detail) {
    gPortFailed = true;
    ReportOutputError(kPrintErrorHeading + QLatin1Char('\n') + detail);
}

} // namespace

QString PrinterCode(const QString &selector) {
    static const QHash<QString, QString> codes = {
        {QStringLiteral("0"), QStringLiteral("VI")},   {QStringLiteral("1"), QStringLiteral("SM1")},
        {QStringLiteral("2"), QStringLiteral("SM2")},  {QStringLiteral("3"), QStringLiteral("S1")},
        {QStringLiteral("4"), QStringLiteral("S2")},   {QStringLiteral("5"), QStringLiteral("S3")},
        {QStringLiteral("6"), QStringLiteral("S4")},   {QStringLiteral("7"), QStringLiteral("S5")},
        {QStringLiteral("8"), QStringLiteral("S6")},   {QStringLiteral("9"), QStringLiteral("S7")},
        {QStringLiteral("10"), QStringLiteral("JT")},  {QStringLiteral("11"), QStringLiteral("JT")},
        {QStringLiteral("12"), QStringLiteral("VI")},  {QStringLiteral("13"), QStringLiteral("SM3")},
        {QStringLiteral("14"), QStringLiteral("SM4")}, {QStringLiteral("15"), QStringLiteral("MSP")},
    };
    // Unknown selectors fall back to VI, and selectors 10 and 11 share JT.
    return codes.value(selector, QStringLiteral("VI"));
}

QString PrinterCodePort(const QString &code) {
    static const QHash<QString, QString> ports = {
        {QStringLiteral("SM1"), QStringLiteral("LPT1")}, {QStringLiteral("SM2"), QStringLiteral("LPT2")},
        {QStringLiteral("SM3"), QStringLiteral("LPT3")}, {QStringLiteral("SM4"), QStringLiteral("LPT4")},
        {QStringLiteral("S1"), QStringLiteral("COM1")},  {QStringLiteral("S2"), QStringLiteral("COM2")},
        {QStringLiteral("S3"), QStringLiteral("COM3")},  {QStringLiteral("S4"), QStringLiteral("COM4")},
        {QStringLiteral("S5"), QStringLiteral("COM5")},  {QStringLiteral("S6"), QStringLiteral("COM6")},
        {QStringLiteral("S7"), QStringLiteral("COM7")},  {QStringLiteral("SU"), QStringLiteral("USB")},
    };
    // Codes without an entry, VI, JT and MSP among them, map to COM1.
    return ports.value(code, QStringLiteral("COM1"));
}

bool OpenPort(const QString &portName) {
    // A port still open is closed and the failure flag cleared, so each job starts fresh.
    gPort.close();
    gPortFailed = false;
    QString error;
    if (!gPort.open(portName, rawport::RawPort::Mode::Existing, &error)) {
        PortFailure(error);
        return false;
    }
    return true;
}

bool WritePortLine(const QString &text) {
    if (!gPort.isOpen() || gPortFailed)
        return false;
    // Each line is cut to 42 characters before encoding and ends with CR LF.
    QByteArray bytes = ansi::Encode(text.left(42));
    bytes += "\r\n";
    QString error;
    if (!gPort.write(bytes, &error)) {
        // A failed write closes the port; every later write then returns false at the first check.
        gPort.close();
        PortFailure(error);
        return false;
    }
    return true;
}

bool ClosePort() {
    const bool wasOpen = gPort.isOpen();
    QString error;
    // A close error is reported only when nothing failed before, so one job gives at most one
    // message.
    if (!gPort.close(&error) && !gPortFailed)
        PortFailure(error);
    // Never opened gives false, opened with every write good gives true, and any failure gives
    // false; the flag is then reset for the next job.
    const bool ok = wasOpen && !gPortFailed;
    gPortFailed = false;
    return ok;
}

void ReportOutputError(const QString &text) {
    if (Handler())
        Handler()(text);
    else
        msg::Warn(text);
}

void SetOutputErrorHandler(std::function<void(const QString &)> handler) { Handler() = std::move(handler); }
