#pragma once
// The workstation's line-indexed settings files, named once. Each file's path
// comes from its function here (resolved under the data folders without
// regard to case), and each line that more than one place reads or writes has
// its name, so no reader spells a file name or a bare line number again.
// Every reader asks for the file at the moment it needs a value, so a change
// made in a settings window shows on the next ticket; a file unchanged since
// it was last read is not read again (settings::ReadLines).
#include <QString>

// setup.INI (rizav): charges, print switches and print destinations, written
// whole by the print settings window (TFormSetCom).
namespace setupini {
QString Path();
enum Entry : int {
    ServiceCaption = 0,       // caption of the service charge ("Tx Opcional")
    ServicePercent = 1,       // service charge percentage, regional decimal ("10")
    CoverPerPerson = 2,       // cover charge per person, regional decimal ("5,00")
    PrintPreBill = 3,         // "S": print the pre-bill
    KitchenTickets = 4,       // "N": no kitchen tickets at all
    KitchenEachItem = 5,      // "S": each confirmed item goes to the kitchen at once
    PrintReceipt = 6,         // "S": print the payment receipt
    PreviewTab = 7,           // carried over by the settings window only
    Pitch = 8,                // printer pitch: "0" none, "1" compressed, "2" expanded, "3" normal
    FeedLines = 9,            // paper feed lines after a ticket ("7")
    Thanks = 10,              // always "Obrigado"
    ComeBack = 11,            // always "Volte Sempre"
    PreBillDestination = 12,  // pre-bill and cash-period tickets
    Kitchen1Destination = 13, // kitchen printer 1
    Kitchen2Destination = 14, // kitchen printer 2
    ReceiptDestination = 15,  // payment receipt, cash and closing reports
    DrawerEnabled = 16,       // "S": drawer command on
    DrawerCommand = 17,       // the drawer command text, carried over
    Kitchen3Destination = 18, // kitchen printer 3
    Kitchen4Destination = 19, // kitchen printer 4
    BlockDelivery = 20,       // "S" / "N", carried over
    ForceLineSkip = 21,       // "S" / "N", read without effect
    CoverCaption = 22,        // caption of the cover charge ("Couver/Outros")
    Count = 23                // lines the settings window writes
};
// The line as stored (blanks kept); empty when the file or the line is missing.
QString Line(Entry k);
} // namespace setupini

// portas.INI (rizav): the port a ticket is written to when its destination in
// setup.INI is "Informa porta".
namespace portasini {
QString Path();
enum Entry : int {
    PreBill = 0,   // for setupini::PreBillDestination (pre-bill and cash tickets)
    Receipt = 1,   // for setupini::ReceiptDestination
    Kitchen1 = 2,  // for setupini::Kitchen1Destination
    Kitchen2 = 3,  // for setupini::Kitchen2Destination
    Kitchen3 = 4,  // for setupini::Kitchen3Destination
    Kitchen4 = 5,  // for setupini::Kitchen4Destination
    Count = 6
};
} // namespace portasini

// fonte.INI (rizav): font sizes of the text printed through the ticket buffer.
namespace fonteini {
QString Path();
enum Entry : int {
    ReceiptSize = 0,  // receipts, cash tickets, reports and the preview
    KitchenSize = 1,  // kitchen tickets
    Count = 2
};
} // namespace fonteini

// junta.INI (rizav): line 0 "S" / "N", merge equal items of a tab; carried
// over by the print settings window.
namespace juntaini {
QString Path();
enum Entry : int { MergeItems = 0 };
} // namespace juntaini

// MensagemCupom.INI (rizav): the closing message of the pre-bill and of the
// payment receipt, any number of lines.
namespace mensagemcupomini {
QString Path();
// Lines the receipts print (0 to 4, each only when not blank).
constexpr int kPrintedLines = 5;
} // namespace mensagemcupomini

// pagamento.INI (rizav): the payment window's S/N switches, one a line.
namespace pagamentoini {
QString Path();
} // namespace pagamentoini

// Consumacao.INI (rizav): line 0 the minimum consumption of a tab.
namespace consumacaoini {
QString Path();
enum Entry : int { MinimumConsumption = 0 };
} // namespace consumacaoini

// fechasim.INI (rizav): line 0 "S" when tabs close through the simple closing.
namespace fechasimini {
QString Path();
enum Entry : int { SimpleClosing = 0 };
} // namespace fechasimini

// ingred.INI (rizav): line 0 the last text of the simple closing's note field.
namespace ingredini {
QString Path();
enum Entry : int { Note = 0 };
} // namespace ingredini

// pedido.INI (rizav): line 0 the next kitchen order number.
namespace pedidoini {
QString Path();
enum Entry : int { NextOrder = 0 };
} // namespace pedidoini

// SetupRede.ini (rizav): the database server address and the remote flag.
namespace setupredeini {
QString Path();
enum Entry : int { ServerAddress = 0, Remote = 1 };
} // namespace setupredeini

// banco.INI (rizav): line 0 the database administrator's password of this
// installation; optional.
namespace bancoini {
QString Path();
enum Entry : int { DbaPassword = 0 };
} // namespace bancoini

// AVULSO.INI (rizav): line 0 the number of the walk-in customer's tab.
namespace avulsoini {
QString Path();
enum Entry : int { WalkInNumber = 0 };
// The walk-in label of a number: "AV" and the number with six digits.
QString Label(int number);
// The file rewritten with `number` as its only line (settings::WriteFirstLine),
// the one way the counter writes it: at a sale's first item and at its
// closing. False, with the Portuguese message naming the file, when it could
// not be written.
bool Write(int number, QString *error);
} // namespace avulsoini

// Senha.INI (rizav): line 0 the counter's ticket number as the ticket field
// last showed it (after a sale: the next number).
namespace senhaini {
QString Path();
enum Entry : int { Ticket = 0 };
// The file rewritten with `ticket` as its only line, as avulsoini::Write:
// the one way the counter writes it, from the ticket field and at a sale's
// closing.
bool Write(const QString &ticket, QString *error);
} // namespace senhaini

// primeiro.INI (rizav): the first master user of an unattended installation,
// taken off the disk when read.
namespace primeiroini {
QString Path();
enum Entry : int { UserName = 0, Password = 1 };
} // namespace primeiroini

// terminal.ini (program folder): line 0 this workstation's number.
namespace terminalini {
QString Path();
enum Entry : int { TerminalNumber = 0 };
} // namespace terminalini

// templogo.ini (rizav): line 0 the picture shown in the main window.
namespace templogoini {
QString Path();
enum Entry : int { Picture = 0 };
} // namespace templogoini

// contdeli.INI (rizav): line 0 the last delivery control number issued on
// this workstation, six digits.
namespace contdeliini {
QString Path();
enum Entry : int { LastControl = 0 };
} // namespace contdeliini

// Entregador.INI (rizav): line 0 the delivery fee of the last confirmed tab
// delivery, as typed ("5,00").
namespace entregadorini {
QString Path();
enum Entry : int { LastFee = 0 };
} // namespace entregadorini

// etiqueta3.INI (salao folder of the data root): the address labels' height
// (report pixels, 1/96 inch) and the page's top margin (millimetres), written
// whole by the address label window.
namespace etiqueta3ini {
QString Path();
enum Entry : int { LabelHeight = 0, TopMargin = 1, Count = 2 };
} // namespace etiqueta3ini

// A number counted on from a settings file (the walk-in number of AVULSO.INI,
// the ticket number of Senha.INI).
namespace counterfile {
// The largest number a counter reaches before it starts again at 1 (six
// digits, the widest the tickets and the walk-in label print).
constexpr int kMax = 999999;
// The number after `stored`: stored + 1 when `stored` is a whole number from
// 0 to kMax - 1; 1 for anything else (a damaged file, 2147483647, 1e300, a
// negative number), so a counter never prints a negative or runaway number.
int Next(const QString &stored);
// `stored` as a whole number from 0 to kMax; `fallback` for anything else.
int Read(const QString &stored, int fallback);
} // namespace counterfile
