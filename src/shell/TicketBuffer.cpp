/*
 * Gathers a ticket's lines and sends them where a destination value points. Text goes in through
 * ansi::TicketLine, one entry per line break, while raw bytes go in through ansi::Decode as they
 * are. The font size is read from fonte.INI at construction and again on each clear. RouteTicket
 * classifies the destination, then previews it, drops it, writes its bytes to a port or prints it
 * through a queue, giving a reason when it fails. RouteWhereSet first refuses a workstation
 * without setup.INI, and RouteStoredCommandTicket puts that reason into the longer stored-command
 * message, with ReasonAlone keeping the sentence on where printers are set from appearing twice.
 */
#include "shell/TicketBuffer.h"

#include "platform/AnsiText.h"
#include "platform/DataPaths.h"
#include "platform/LineFile.h"
#include "platform/Printing.h"
#include "platform/RawPort.h"
#include "platform/WaitBounds.h"
#include "shell/Messages.h"
#include "shell/SettingsFiles.h"
#include "shell/UnitPorta.h"
#include "shell/UnitVisao.h"
#include "shell/WaitNotice.h"

#include <QRegularExpression>
#include <algorithm>
#include <memory>

namespace {

// The text is trimmed first, so " 12 " gives 12; on failure *value is left as it was, so the
// caller's starting value stays.
bool WholeNumber(const QString &text, int *value) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (ok)
        *value = v;
    return ok;
}

} // namespace

TicketBuffer::TicketBuffer(Kind kind) : kind_(kind), fontSize_(TicketFontSize(kind)) {}

void TicketBuffer::clear() {
    lines_.clear();
    // The size is read again so that a size given by setFontSize lasts only until the next clear.
    fontSize_ = TicketFontSize(kind_);
}

namespace {

// A text as the lines it prints on: a line of its own after each line
// break it holds, none with a control character.
void AppendText(QStringList &lines, const QString &text) {
    // A text with no CR or LF is a single line, so the split is skipped.
    if (!text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'))) {
        lines.append(ansi::TicketLine(text));
        return;
    }
    // "\r\n" comes first in the alternation, so "a\r\nb" gives "a","b" and not "a","","b"; a
    // trailing break gives an empty last line, as "a\n" gives "a","".
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    for (const QString &line : text.split(breaks))
        lines.append(ansi::TicketLine(line));
}

} // namespace

void TicketBuffer::add(const QString &line) { AppendText(lines_, line); }

void TicketBuffer::addLines(const QStringList &lines) {
    const bool plain = std::none_of(lines.begin(), lines.end(), [](const QString &l) { return ansi::HasControl(l); });
    // The list is taken whole only when the buffer is still empty and no entry needs filtering;
    // assigning a QStringList shares its data instead of copying the lines.
    if (plain && lines_.isEmpty()) {
        lines_ = lines;
        return;
    }
    // The reservation counts one line per entry; entries that hold line breaks add more lines than
    // reserved.
    lines_.reserve(lines_.size() + lines.size());
    for (const QString &line : lines)
        AppendText(lines_, line);
}

// Unlike add, nothing here removes control characters, so the bytes reach the printer as decoded.
void TicketBuffer::addBytes(const QByteArray &bytes) { lines_.append(ansi::Decode(bytes)); }

void TicketBuffer::addAfterBytes(const QByteArray &bytes, const QString &line) {
    // Only the text part is filtered; the byte prefix keeps its control characters.
    lines_.append(ansi::Decode(bytes) + ansi::TicketLine(line));
}

int TicketFontSize(TicketBuffer::Kind kind) {
    const bool kitchen = kind == TicketBuffer::Kind::Kitchen;
    int size = 0;
    // Only a whole number from 1 up is taken: "0", "-3" or "abc" fall back to 14 for kitchen
    // tickets and 7 otherwise.
    if (WholeNumber(settings::Line(fonteini::Path(), kitchen ? fonteini::KitchenSize : fonteini::ReceiptSize), &size) &&
        size >= 1)
        return size;
    return kitchen ? 14 : 7;
}

const QString kWhereToSetPrinters = QStringLiteral(
    "Configure as impressoras em \"Configura Impr. Comanda\" (aba Configuração da tela de comandas).");

QString MissingPrintSettings() {
    // An empty answer means the settings exist; callers test isEmpty.
    if (settings::Exists(setupini::Path()))
        return {};
    return QStringLiteral("Nenhuma impressora foi configurada neste terminal: o arquivo setup.INI não foi "
                          "encontrado. ")
           + kWhereToSetPrinters;
}

QString SetupLine(int k) { return settings::Line(setupini::Path(), k); }

QString PortName(int k) {
    const QString file = portasini::Path();
    // Only a missing file gives "LPT1"; an existing file with a blank or missing line k gives an
    // empty name, which SendTicket reports as no port informed.
    if (!settings::Exists(file))
        return QStringLiteral("LPT1");
    return settings::Line(file, k).trimmed();
}

QByteArray PitchBytes(const QString &setupLine8) {
    const QString v = setupLine8.trimmed();
    // Values are compared exactly after trimming, so " 2 " matches but "02" gives no bytes.
    if (v == QLatin1String("1"))
        return QByteArray(1, '\x0F');
    if (v == QLatin1String("2"))
        return QByteArray(1, '\x0E');
    if (v == QLatin1String("3"))
        return QByteArray(1, '\x12');
    return {};
}

DestinationKind ClassifyDestination(const QString &value, bool kitchen) {
    const QString v = value.trimmed();
    if (v == QLatin1String("Visualizar"))
        return DestinationKind::Preview;
    if (v == QLatin1String("Nao Imprimir"))
        return DestinationKind::Discard;
    if (v == QLatin1String("Informa porta"))
        return DestinationKind::Port;
    // Outside kitchen routing "Monitor Cozinha" falls through to Printer and is looked up as a
    // printer name.
    if (kitchen && v == QLatin1String("Monitor Cozinha"))
        return DestinationKind::KitchenMonitor;
    return DestinationKind::Printer;
}

namespace {

// The send of RouteTicket. To a port or a printer it is a ticket's whole
// send (bounds::WholeSend), the notice that the printer is waited for shown
// past a moment and closed as it ends.
bool SendTicket(const TicketBuffer &buffer, const QString &destination, const RouteOptions &options, QString &why) {
    const DestinationKind kind = ClassifyDestination(destination, options.kitchen);
    if (kind == DestinationKind::Preview)
        ShowPreview(buffer.lines(), options.parent);
    // Preview, Discard and KitchenMonitor return true here, before any waiting is set up, so they
    // never count as failures.
    if (kind != DestinationKind::Port && kind != DestinationKind::Printer)
        return true;
    // The notice is made on the first callback past kPrinterNoticeDelayMs, so a quick send shows
    // none. Because send is declared after notice, send is destroyed first, and its callback can
    // never reach a notice already gone.
    std::unique_ptr<WaitNotice> notice;
    const bounds::WholeSend send([&notice](int elapsedMs) {
        if (elapsedMs < kPrinterNoticeDelayMs)
            return;
        if (!notice)
            notice = WaitNotice::ForPrinter();
        notice->Waiting();
    });
    bool ok = true;
    switch (kind) {
    // These cases cannot be reached after the early return; they are listed so that the switch
    // names every enumerator.
    case DestinationKind::Preview:
    case DestinationKind::Discard:
    case DestinationKind::KitchenMonitor:
        break;
    case DestinationKind::Port: {
        const QString port = PortName(options.portasLine);
        if (port.isEmpty()) {
            // The field is named by portasLine: 2 gives "Imp Cozinha N.1", and a line outside
            // 0..portasini::Count-1 gives "Portas".
            static const char *const fields[] = {"Imp Conferência", "Imp Pagamento", "Imp Cozinha N.1",
                                                 "Imp Cozinha N.2", "Imp Cozinha N.3", "Imp Cozinha N.4"};
            const int k = options.portasLine;
            ok = false;
            why = QStringLiteral("Nenhuma porta foi informada em \"%1\" na Configuração da Comanda.")
                      .arg(k >= 0 && k < portasini::Count ? QString::fromUtf8(fields[k]) : QStringLiteral("Portas"))
                  + QLatin1Char(' ') + kWhereToSetPrinters;
            break;
        }
        // The port path sends only the buffer's lines; the pitch line is never written to a port.
        ok = rawport::WriteAll(port, printing::LinesToBytes(buffer.lines()), &why);
        break;
    }
    case DestinationKind::Printer: {
        const QString queue = printing::ResolvePrinter(destination);
        if (queue.isEmpty()) {
            ok = false;
            // A non-empty unavailable() text from the backend becomes the reason, prefixed with
            // the printer's name when one was given; otherwise the message depends on whether the
            // destination was blank.
            const QString silent = printing::Backend().unavailable();
            if (!silent.isEmpty()) {
                why = destination.trimmed().isEmpty()
                          ? silent
                          : QStringLiteral("Impressora \"%1\": %2").arg(destination.trimmed(), silent);
                break;
            }
            why = destination.trimmed().isEmpty()
                      ? QStringLiteral("Nenhuma impressora foi configurada para este documento e não há "
                                       "impressora padrão neste computador. ")
                            + kWhereToSetPrinters
                      : QStringLiteral("A impressora \"%1\" não está instalada e não há impressora padrão "
                                       "neste computador.")
                            .arg(destination.trimmed());
            break;
        }
        QStringList lines;
        // The pitch bytes become a line of their own ahead of the buffer's lines.
        if (!options.pitch.isEmpty())
            lines.append(ansi::Decode(options.pitch));
        lines += buffer.lines();
        ok = printing::PrintLines(queue, lines, buffer.fontSize(), &why);
        break;
    }
    }
    return ok;
}

} // namespace

bool RouteTicket(const TicketBuffer &buffer, const QString &destination, const RouteOptions &options,
                 QString *error) {
    QString why;
    const bool ok = SendTicket(buffer, destination, options, why);
    // On success *error is left untouched and nothing is shown.
    if (!ok) {
        if (error)
            *error = why;
        if (options.showMessage)
            ReportOutputError(kPrintErrorHeading + QLatin1Char('\n') + why);
    }
    return ok;
}

QString ReasonAlone(const QString &why) {
    const QString reason = why.trimmed();
    if (!reason.endsWith(kWhereToSetPrinters))
        return reason;
    // Only a trailing copy of the sentence is cut, and trimming afterwards drops the space that
    // joined it: "X. " plus the sentence gives "X.".
    return reason.left(reason.size() - kWhereToSetPrinters.size()).trimmed();
}

QString TicketNotPrinted(const StoredCommandTicket &command, const QString &why) {
    // The message ends with where printing is set, once.
    QString reason = ReasonAlone(why);
    // A period is added so that the sentences join cleanly, as "x" becomes "x.".
    if (!reason.isEmpty() && !reason.endsWith(QLatin1Char('.')))
        reason += QLatin1Char('.');
    QStringList sentences{command.notPrinted};
    if (!reason.isEmpty())
        sentences << reason;
    // The order is fixed: what was not printed, the reason when there is one, what was stored,
    // then where printing is set.
    sentences << command.stored << kWhereToSetPrinters;
    return kPrintErrorHeading + QLatin1Char('\n') + sentences.join(QLatin1Char(' '));
}

bool RouteWhereSet(const TicketBuffer &buffer, const QString &destination, const RouteOptions &options,
                   QString *error) {
    // This check comes before the destination is classified, so even "Visualizar" is refused
    // without setup.INI.
    if (const QString unset = MissingPrintSettings(); !unset.isEmpty()) {
        if (error)
            *error = unset;
        return false;
    }
    return RouteTicket(buffer, destination, options, error);
}

bool RouteStoredCommandTicket(const TicketBuffer &buffer, const QString &destination,
                              const StoredCommandTicket &command, RouteOptions options, QString *message) {
    const bool show = options.showMessage;
    // options is a copy, so the caller's value is unchanged; turning showMessage off keeps
    // RouteTicket from showing the short reason, and the full message is shown once below instead.
    options.showMessage = false;
    QString why;
    if (RouteWhereSet(buffer, destination, options, &why))
        return true;
    const QString text = TicketNotPrinted(command, why);
    if (message)
        *message = text;
    if (show)
        ReportOutputError(text);
    return false;
}

void OfferStoredCommandTicket(const std::function<bool()> &print) {
    // Each "Sim" calls print again after a failure, and a decline ends the loop; print is expected
    // to have already told the user why it failed.
    while (msg::Ask(QStringLiteral("Deseja imprimir comprovante ?"))) {
        if (print())
            return;
    }
}
