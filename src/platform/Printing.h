#pragma once
// Printers: the installed print queues (CUPS, through Qt), behind a small
// interface so that tests can put a recording stand-in in place of paper.
//
// A queue that is a raw queue (it passes bytes straight to the device) gets
// the ticket's exact bytes in windows-1252, every line ended by CR LF, control
// bytes included. Any other queue gets pages drawn in the monospaced ticket
// font at the size asked, without the printer commands, a new page when a line
// reaches the bottom. Printer names are CUPS queue names.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace printing {

// The monospaced font of tickets, receipts and the preview.
QString TicketFontFamily();

class PrinterBackend {
public:
    virtual ~PrinterBackend() = default;
    // Installed queues, in the order the print system reports them.
    virtual QStringList printers() = 0;
    // The default queue; empty when there is none.
    virtual QString defaultPrinter() = 0;
    // Why the last printers() or defaultPrinter() got no answer from the
    // print system (a Portuguese sentence); empty when it answered.
    virtual QString unavailable() { return {}; }
    virtual bool isRaw(const QString &queue) = 0;
    // One job holding exactly these bytes. False with a Portuguese *error.
    virtual bool sendRaw(const QString &queue, const QByteArray &bytes, QString *error) = 0;
    // One job of text pages, one line per printed line. False with a
    // Portuguese *error.
    virtual bool printText(const QString &queue, const QStringList &lines, int pointSize,
                           QString *error) = 0;
};

// The backend in use: the real print system unless a test put another one in
// place.
PrinterBackend &Backend();
// Puts a backend in place (not owned); nullptr puts the real one back.
void SetPrinterBackend(PrinterBackend *backend);

// The installed queue whose name equals `name` without regard to case (blanks
// around it ignored; failing that, blanks inside it standing for the "_" of a
// CUPS queue name); the default queue when none does; empty when neither
// exists, or when the print system did not answer (Backend().unavailable()
// then says so).
QString ResolvePrinter(const QString &name);

// The bytes a raw queue or a port receives for these lines: each line in
// windows-1252 followed by CR LF.
QByteArray LinesToBytes(const QStringList &lines);

// The lines as a page printer shows them: printer commands removed whole (ESC
// and GS commands with their parameter bytes, such as the drawer pulse ESC "v"
// "d", the PCL pitch ESC "(s10h", and control bytes such as the pitch bytes
// 0x0F, 0x0E, 0x12); a line that held only commands is left out. Lines
// without any are the lines given, shared, not copied.
QStringList PageLines(const QStringList &lines);

// Prints the lines on the queue: the exact bytes on a raw queue, the page
// lines (PageLines) in the ticket font at pointSize elsewhere; nothing when no
// page line is left. A queue that is missing, stopped or refusing jobs fails
// at once; every wait on the print system is bounded by a few seconds (a
// print system that does not answer is reported, never waited for). False
// with a Portuguese *error.
bool PrintLines(const QString &queue, const QStringList &lines, int pointSize, QString *error);

} // namespace printing
