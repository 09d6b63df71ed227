/*
 * Provides the report preview: lines shown in the ticket font, printed to a chosen printer queue,
 * or saved as rich text under a ".doc" name. ShowPreview builds the dialog, fills the view through
 * ShownLines and runs it modally. FormCreate fills the printer list, preselects the pre-bill
 * destination from setup.INI and sets the receipt font size. Printing and saving both take the
 * view's lines and its font point size, so the output follows what is on screen.
 */
#include "shell/UnitVisao.h"

#include "platform/AnsiText.h"
#include "platform/DataPaths.h"
#include "platform/LineFile.h"
#include "platform/Printing.h"
#include "platform/QtPortuguese.h"
#include "shell/FormKit.h"
#include "shell/LayoutHelpers.h"
#include "shell/Messages.h"
#include "shell/Notice.h"
#include "shell/SettingsFiles.h"
#include "shell/TicketBuffer.h"
#include "shell/UnitPorta.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QShowEvent>
#include <QToolButton>

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 627;
constexpr int kTitleHeight = 43;  // Panel24
constexpr int kButtonSize = 35;

// A button of the title bar at x, centred in its height. The caption shows
// only where the icon theme lacks the icon.
QToolButton *TitleButton(QWidget *parent, const char *name, int x, const char *icon, const QString &tip) {
    // The 35 px button is centred in the 43 px bar: y = (43 - 35) / 2 = 4.
    const QRect place(x, (kTitleHeight - kButtonSize) / 2, kButtonSize, kButtonSize);
    auto *b = MakeButton<QToolButton>(parent, name, tip, place, icon);
    b->setIconSize(QSize(24, 24));
    b->setToolTip(tip);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

// Rich text of the lines: windows-1252 with every character outside ASCII
// escaped, one paragraph per line.
QByteArray RichText(const QStringList &lines, int pointSize) {
    QByteArray out;
    out += "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1046{\\fonttbl{\\f0\\fmodern\\fcharset0 ";
    out += printing::TicketFontFamily().toLatin1();
    out += ";}}\n\\viewkind4\\uc1\\pard\\f0\\fs";
    out += QByteArray::number((pointSize > 0 ? pointSize : 7) * 2);
    out += ' ';
    bool first = true;
    for (const QString &line : lines) {
        if (!first)
            out += "\\par\n";
        first = false;
        for (QChar c : line) {
            const char16_t u = c.unicode();
            if (u == '\\' || u == '{' || u == '}') {
                out += '\\';
                out += char(u);
            } else if (u == '\t') {
                out += "\\tab ";
            } else if (u >= 0x20 && u < 0x7F) {
                out += char(u);
            } else if (ansi::Representable(QString(c))) {
                out += "\\'" + ansi::Encode(QString(c)).toHex();
            } else {
                // \u takes a signed 16-bit value, then one fallback character.
                out += "\\u" + QByteArray::number(qint16(u)) + '?';
            }
        }
    }
    // Lines are joined by \par, and this last \par closes the final line.
    out += "\\par\n}\n";
    return out;
}

// Whether the line shows as it is: nothing a page printer leaves out (a
// control byte, the start of a printer command) and no paragraph separator
// (which ends a line on screen).
bool ShowsAsIs(const QString &line) {
    // The C0 controls include the tab, so a line with a tab also goes through printing::PageLines.
    for (const QChar c : line) {
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7F && u < 0xA0) || u == QChar::ParagraphSeparator)
            return false;
    }
    return true;
}

// The lines the preview shows: each line as a page printer draws it
// (printing::PageLines: a line of nothing but printer commands left out), a
// paragraph separator ending a line, and with newlineEnds a "\n" too. Lines
// that show as they are stay shared with the list given; when all do, the
// list itself is the answer.
QStringList ShownLines(const QStringList &lines, bool newlineEnds) {
    // The first scan finds the first line that needs work; lines before it are not tested again.
    // When none needs work, the same list is returned without building a new one.
    qsizetype first = 0;
    while (first < lines.size() && ShowsAsIs(lines.at(first)))
        ++first;
    if (first == lines.size())
        return lines;
    QStringList out;
    out.reserve(lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        if (i < first || ShowsAsIs(line)) {
            out.append(line);
            continue;
        }
        // Only ShowPreview asks for splitting at "\n"; ShowLines passes each line whole. One input
        // line can yield several shown lines, or none when PageLines drops it.
        const QStringList pieces = newlineEnds ? line.split(u'\n') : QStringList{line};
        for (const QString &page : printing::PageLines(pieces))
            out.append(page.split(QChar::ParagraphSeparator));
    }
    return out;
}

} // namespace

TFormVisao::TFormVisao(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormVisao"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint);
    resize(kWidth, kHeight);

    Panel3 = Child<QFrame>(this, "Panel3", QRect(0, 0, kWidth, kHeight));
    Panel24 = Child<QFrame>(Panel3, "Panel24", TitleBarRect(Panel3->size(), kTitleHeight));

    ComboBox2 = Child<QComboBox>(Panel24, "ComboBox2", QRect(6, (kTitleHeight - 25) / 2, 253, 25));
    ComboBox2->setFont(PixelFont(13, true));
    // The placeholder shows while no item is current, as when no printer is installed and the list
    // stays empty.
    ComboBox2->setPlaceholderText(QStringLiteral("VI - Video (Visualiza)"));

    constexpr int kPrintX = 265;
    SpeedButton2 = TitleButton(Panel24, "SpeedButton2", kPrintX, "document-print", QStringLiteral("Imprimir"));
    SpeedButton3 = TitleButton(Panel24, "SpeedButton3", kPrintX + kButtonSize + 4, "document-save-as",
                               QStringLiteral("Salvar"));

    Label1 = TitleBar(Panel24, "Label1", QStringLiteral("Visualizador Relatório "),
                      QRect(0, 0, Panel24->width(), kTitleHeight));
    // The title label spans the whole bar, so it is made transparent to the mouse and lowered
    // beneath the combo box and buttons created before it, which stay clickable.
    Label1->setAttribute(Qt::WA_TransparentForMouseEvents);
    Label1->lower();

    SpeedButton4 = TitleButton(Panel24, "SpeedButton4", Panel24->width() - kButtonSize - 4, "window-close",
                               QStringLiteral("Fechar"));

    implomva = Child<TextLinesView>(Panel3, "implomva", ContentRect(Panel3->size(), kTitleHeight));
    implomva->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    implomva->setFrameShape(QFrame::NoFrame);

    // The note appears only on success; failures are reported inside the click handlers.
    connect(SpeedButton2, &QToolButton::clicked, this, [this] {
        if (SpeedButton2Click())
            msg::Note(QStringLiteral("Enviado para a impressora."), this);
    });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] {
        if (SpeedButton3Click())
            msg::Note(QStringLiteral("Arquivo salvo."), this);
    });
    connect(SpeedButton4, &QToolButton::clicked, this, &TFormVisao::SpeedButton4Click);

    FormCreate();
}

QFileDialog *TFormVisao::SaveDialog1() {
    // Built on first use, parented to the form so it goes with it, and reused for later saves.
    if (!saveDialog_) {
        saveDialog_ = new QFileDialog(this);
        saveDialog_->setObjectName(QStringLiteral("SaveDialog1"));
        saveDialog_->setAcceptMode(QFileDialog::AcceptSave);
        saveDialog_->setFileMode(QFileDialog::AnyFile);
        saveDialog_->setNameFilter(QStringLiteral("Arquivo Word (*.doc *.Doc *.DOC)"));
        saveDialog_->setOption(QFileDialog::DontUseNativeDialog, true);
        saveDialog_->setWindowTitle(QStringLiteral("Salvar"));
        saveDialog_->setDirectory(UserDocumentsFolder());
    }
    return saveDialog_;
}

// The first printer is selected, then replaced by the printer named on the setup.INI pre-bill line
// when that trimmed name matches an entry exactly, case included. The monospace style hint picks a
// fixed-pitch fallback when the ticket family is not installed.
void TFormVisao::FormCreate() {
    ComboBox2->clear();
    ComboBox2->addItems(printing::Backend().printers());
    if (ComboBox2->count() > 0)
        ComboBox2->setCurrentIndex(0);
    const QString setup = setupini::Path();
    if (settings::Exists(setup)) {
        const QString wanted = settings::Line(setup, setupini::PreBillDestination).trimmed();
        if (!wanted.isEmpty()) {
            const int at = ComboBox2->findText(wanted, Qt::MatchExactly | Qt::MatchCaseSensitive);
            if (at >= 0)
                ComboBox2->setCurrentIndex(at);
        }
    }
    QFont font(printing::TicketFontFamily());
    font.setStyleHint(QFont::Monospace);
    font.setPointSize(TicketFontSize(TicketBuffer::Kind::Receipt));
    implomva->setFont(font);
}

void TFormVisao::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    FormShow();
}

void TFormVisao::FormShow() {
    ApplyTheme(Panel3, {implomva}, Panel24);
    CenterOnMainWindow(this, parentWidget());
}

// Lines are not split at "\n" here, unlike ShowPreview.
void TFormVisao::ShowLines(const QStringList &lines) { implomva->setLines(ShownLines(lines, false)); }

const QStringList &TFormVisao::Lines() const { return implomva->lines(); }

bool TFormVisao::SpeedButton2Click() {
    const int index = ComboBox2->currentIndex();
    // With no entry current, which happens only when the list is empty, the backend's default
    // printer is tried. An empty name ends as the "no printer" error.
    const QString queue = index >= 0 ? ComboBox2->itemText(index) : printing::Backend().defaultPrinter();
    QString error;
    bool ok = false;
    if (queue.isEmpty())
        error = QStringLiteral("Nenhuma impressora está instalada neste computador.");
    else
        ok = printing::PrintLines(queue, Lines(), implomva->font().pointSize(), &error);
    if (!ok)
        ReportOutputError(kPrintErrorHeading + QLatin1Char('\n') + error);
    return ok;
}

bool TFormVisao::SpeedButton3Click() {
    // A cancelled dialog or an empty selection answers false without any message.
    if (SaveDialog1()->exec() != QDialog::Accepted)
        return false;
    const QStringList chosen = SaveDialog1()->selectedFiles();
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return false;
    // A name typed with its ".doc" ending is kept as typed.
    QString path = chosen.first();
    // "relatorio" becomes "relatorio.doc", and "relatorio.DOC" is kept. The bytes are the rich
    // text from RichText whatever the ending.
    if (!path.endsWith(QStringLiteral(".doc"), Qt::CaseInsensitive))
        path += QStringLiteral(".doc");
    QString error;
    if (!SaveRichText(path, Lines(), implomva->font().pointSize(), &error)) {
        ReportOutputError(error);
        return false;
    }
    return true;
}

void TFormVisao::SpeedButton4Click() { close(); }

bool SaveRichText(const QString &path, const QStringList &lines, int pointSize, QString *error) {
    return settings::WriteBytes(path, RichText(lines, pointSize), error);
}

void ShowPreview(const QStringList &lines, QWidget *parent) {
    // The form is deleted right after the modal run, not when its parent goes. The QPointer turns
    // null if the parent is destroyed meanwhile, and deleting null does nothing.
    QPointer<TFormVisao> form = new TFormVisao(parent);
    form->implomva->setLines(ShownLines(lines, true));
    form->exec();
    delete form;  // already gone when its owner went while it was open
}

// A trailing "\n" gives an empty last line: "abc\n" becomes {"abc", ""}.
void ShowPreview(const QString &text, QWidget *parent) { ShowPreview(text.split(QLatin1Char('\n')), parent); }
