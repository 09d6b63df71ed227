#include "shell/UnitVisao.h"

#include "platform/AnsiText.h"
#include "platform/DataPaths.h"
#include "platform/LineFile.h"
#include "platform/Printing.h"
#include "shell/LayoutHelpers.h"
#include "shell/TicketBuffer.h"
#include "shell/UnitPorta.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QSaveFile>
#include <QScreen>
#include <QShowEvent>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 627;
constexpr int kFrameBorder = 8;   // Panel3's inner border
constexpr int kTitleHeight = 43;  // Panel24
constexpr int kButtonSize = 35;

QFont PixelFont(const QStringList &families, int pixels, bool bold) {
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

QToolButton *TitleButton(QWidget *parent, const char *name, const char *icon, const QString &tip) {
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setIcon(QIcon::fromTheme(QLatin1String(icon)));
    b->setIconSize(QSize(24, 24));
    b->setText(tip);  // shown only where the icon theme lacks the icon
    b->setToolTip(tip);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::TabFocus);
    b->resize(kButtonSize, kButtonSize);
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
    out += "\\par\n}\n";
    return out;
}

} // namespace

TFormVisao::TFormVisao(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormVisao"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint);
    resize(kWidth, kHeight);

    Panel3 = new QFrame(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setFrameShape(QFrame::NoFrame);
    Panel3->setGeometry(0, 0, kWidth, kHeight);

    Panel24 = new QFrame(Panel3);
    Panel24->setObjectName(QStringLiteral("Panel24"));
    Panel24->setFrameShape(QFrame::NoFrame);
    Panel24->setGeometry(kFrameBorder, kFrameBorder, kWidth - 2 * kFrameBorder, kTitleHeight);

    ComboBox2 = new QComboBox(Panel24);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->setFont(PixelFont({"Arial", "Liberation Sans", "DejaVu Sans"}, 13, true));
    ComboBox2->setPlaceholderText(QStringLiteral("VI - Video (Visualiza)"));
    ComboBox2->setGeometry(6, (kTitleHeight - 25) / 2, 253, 25);

    SpeedButton2 = TitleButton(Panel24, "SpeedButton2", "document-print", QStringLiteral("Imprimir"));
    SpeedButton2->move(265, (kTitleHeight - kButtonSize) / 2);
    SpeedButton3 = TitleButton(Panel24, "SpeedButton3", "document-save-as", QStringLiteral("Salvar"));
    SpeedButton3->move(265 + kButtonSize + 4, (kTitleHeight - kButtonSize) / 2);

    Label1 = new QLabel(QStringLiteral("Visualizador Relatório "), Panel24);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setFont(PixelFont({"Arial", "Liberation Sans", "DejaVu Sans"}, 21, true));
    QPalette titlePalette = Label1->palette();
    titlePalette.setColor(QPalette::WindowText, Qt::white);
    Label1->setPalette(titlePalette);
    Label1->setGeometry(0, 0, Panel24->width(), kTitleHeight);
    Label1->setAttribute(Qt::WA_TransparentForMouseEvents);
    Label1->lower();

    SpeedButton4 = TitleButton(Panel24, "SpeedButton4", "window-close", QStringLiteral("Fechar"));
    SpeedButton4->move(Panel24->width() - kButtonSize - 4, (kTitleHeight - kButtonSize) / 2);

    implomva = new QTextEdit(Panel3);
    implomva->setObjectName(QStringLiteral("implomva"));
    implomva->setReadOnly(true);
    implomva->setAcceptRichText(false);
    implomva->setLineWrapMode(QTextEdit::NoWrap);
    implomva->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    implomva->setFrameShape(QFrame::NoFrame);
    implomva->setGeometry(kFrameBorder, kFrameBorder + kTitleHeight, kWidth - 2 * kFrameBorder,
                          kHeight - 2 * kFrameBorder - kTitleHeight);

    SaveDialog1 = new QFileDialog(this);
    SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));
    SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog1->setFileMode(QFileDialog::AnyFile);
    SaveDialog1->setNameFilter(QStringLiteral("Arquivo Word (*.doc *.Doc *.DOC)"));
    SaveDialog1->setOption(QFileDialog::DontUseNativeDialog, true);
    SaveDialog1->setWindowTitle(QStringLiteral("Salvar"));

    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
    connect(SpeedButton4, &QToolButton::clicked, this, &TFormVisao::SpeedButton4Click);

    FormCreate();
}

void TFormVisao::FormCreate() {
    ComboBox2->clear();
    ComboBox2->addItems(printing::Backend().printers());
    if (ComboBox2->count() > 0)
        ComboBox2->setCurrentIndex(0);
    const QString setup = paths::RizavFile(QStringLiteral("setup.INI"));
    if (settings::Exists(setup)) {
        const QString wanted = settings::Line(setup, 12).trimmed();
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
    implomva->document()->setDefaultFont(font);
}

void TFormVisao::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    FormShow();
}

void TFormVisao::FormShow() {
    ApplyTheme(Panel3, {implomva}, Panel24);
    // Centred on the program's main window; without one, on the caller or the
    // screen.
    QRect anchor;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow *>(w) && w->isVisible()) {
            anchor = w->frameGeometry();
            break;
        }
    if (anchor.isNull() && parentWidget())
        anchor = parentWidget()->window()->frameGeometry();
    if (anchor.isNull()) {
        QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
        if (screen)
            anchor = screen->availableGeometry();
    }
    if (!anchor.isNull())
        move(anchor.center() - QPoint(width() / 2, height() / 2));
}

QStringList TFormVisao::Lines() const {
    QStringList lines;
    for (QTextBlock b = implomva->document()->begin(); b.isValid(); b = b.next())
        lines.append(b.text());
    return lines;
}

bool TFormVisao::SpeedButton2Click() {
    const int index = ComboBox2->currentIndex();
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
    if (SaveDialog1->exec() != QDialog::Accepted)
        return false;
    const QStringList chosen = SaveDialog1->selectedFiles();
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return false;
    const QString path = chosen.first() + QStringLiteral(".doc");
    QString error;
    if (!SaveRichText(path, Lines(), implomva->font().pointSize(), &error)) {
        ReportOutputError(error);
        return false;
    }
    return true;
}

void TFormVisao::SpeedButton4Click() { close(); }

bool SaveRichText(const QString &path, const QStringList &lines, int pointSize, QString *error) {
    const QByteArray bytes = RichText(lines, pointSize);
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        if (error)
            *error = QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                         .arg(QDir::toNativeSeparators(path), f.errorString());
        f.cancelWriting();
        return false;
    }
    return true;
}

void ShowPreview(const QString &text, QWidget *parent) {
    QPointer<TFormVisao> form = new TFormVisao(parent);
    form->implomva->setPlainText(text);
    form->exec();
    delete form;  // already gone when its owner went while it was open
}
