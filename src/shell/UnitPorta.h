#pragma once
// Raw output to a port named by the user (LPT1, COM1, USB or a path), one
// line at a time, and the legacy numeric printer selectors.
#include <QString>
#include <functional>

// Legacy printer selector ("0".."15") -> destination code: "VI" preview, a
// code beginning with "J" the printer, "S..." a raw port, "MSP" nothing. Any
// other text gives "VI".
QString PrinterCode(const QString &selector);
// The port a code beginning with "S" stands for: "SM1".."SM4" LPT1..LPT4,
// "S1".."S7" COM1..COM7, "SU" USB, any other code COM1.
QString PrinterCodePort(const QString &code);

// Opens the port for the lines that follow (one port at a time; a port left
// open is closed first). The port must exist. On failure shows the reason,
// naming the port, and answers false; the writes and the close that follow
// then do nothing.
bool OpenPort(const QString &portName);
// Writes the first 42 characters of the text and CR LF, in windows-1252. On
// the first failure (the device stopped taking bytes, was unplugged, a full
// disk) shows the reason once; later lines are skipped. Answers whether the
// line went out.
bool WritePortLine(const QString &text);
// Closes the port. Answers true only when the port opened and every line went
// out, so a caller can tell a printed ticket from a lost one.
bool ClosePort();

// Shows a failure of printing, saving or port output to the user: the message
// window with title "ATENÇÃO" and one Ok button. Tests put a handler in place
// to collect the texts instead; an empty handler puts the window back.
void ReportOutputError(const QString &text);
void SetOutputErrorHandler(std::function<void(const QString &)> handler);

// The first line of every printing failure message.
extern const QString kPrintErrorHeading;  // "    Erro ao tentar imprimir     "
