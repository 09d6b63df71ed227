#include "shell/UnitMensagem.h"

#include "shell/LayoutHelpers.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QTextOption>

namespace {

constexpr int kWidth = 495;
constexpr int kDesignHeight = 237;
constexpr int kFrameBorder = 8;     // Panel3's inner border
constexpr int kTitleHeight = 41;    // Panel4
constexpr int kLineHeight = 21;     // one line of Memo1
constexpr int kHeightOverLines = 160;
constexpr int kButtonsFromBottom = 60;  // buttons' top, from the bottom of Panel1

QFont PixelFont(const QStringList &families, int pixels, bool bold) {
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

} // namespace

TFormMensagem::TFormMensagem(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormMensagem"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    resize(kWidth, kDesignHeight);

    Panel3 = new QFrame(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setFrameShape(QFrame::NoFrame);

    Panel4 = new QLabel(Panel3);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setAlignment(Qt::AlignCenter);
    Panel4->setFont(PixelFont({"Arial", "Liberation Sans", "DejaVu Sans"}, 21, true));
    QPalette titlePalette = Panel4->palette();
    titlePalette.setColor(QPalette::WindowText, Qt::white);
    Panel4->setPalette(titlePalette);

    Panel1 = new QFrame(Panel3);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::NoFrame);

    Memo1 = new QTextEdit(Panel1);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(24, 21, 411, kLineHeight);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setReadOnly(true);
    Memo1->setAcceptRichText(false);
    Memo1->setFont(PixelFont({"Tahoma", "DejaVu Sans"}, 16, false));
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lines wrap at the memo's width whether or not it is on screen yet, so
    // the window's height can be worked out before it shows.
    Memo1->setLineWrapMode(QTextEdit::FixedPixelWidth);
    Memo1->setLineWrapColumnOrWidth(411);
    Memo1->document()->setDocumentMargin(0);
    QTextOption option = Memo1->document()->defaultTextOption();
    option.setAlignment(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    Memo1->document()->setDefaultTextOption(option);

    BitBtn2 = new QPushButton(Panel1);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setText(QStringLiteral("Não"));
    BitBtn1 = new QPushButton(Panel1);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setText(QStringLiteral("Sim"));
    for (QPushButton *button : {BitBtn1, BitBtn2}) {
        button->resize(140, 42);
        button->setAutoDefault(true);
    }
    setTabOrder(BitBtn1, BitBtn2);
    setTabOrder(BitBtn2, Memo1);

    connect(BitBtn1, &QPushButton::clicked, this, &TFormMensagem::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormMensagem::BitBtn2Click);
}

void TFormMensagem::resizeEvent(QResizeEvent *event) {
    QDialog::resizeEvent(event);
    // Panel3 fills the window; the title bar sits on top inside its border,
    // the content panel takes the rest; the buttons keep their distance from
    // the bottom edge.
    const int w = width();
    const int h = height();
    Panel3->setGeometry(0, 0, w, h);
    Panel4->setGeometry(kFrameBorder, kFrameBorder, w - 2 * kFrameBorder, kTitleHeight);
    Panel1->setGeometry(kFrameBorder, kFrameBorder + kTitleHeight, w - 2 * kFrameBorder,
                        h - 2 * kFrameBorder - kTitleHeight);
    const int buttonsTop = Panel1->height() - kButtonsFromBottom;
    BitBtn2->move(24, buttonsTop);
    BitBtn1->move(312, buttonsTop);
}

void TFormMensagem::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    FormShow();
}

int TFormMensagem::MessageLines() const {
    QTextDocument *document = Memo1->document();
    document->documentLayout()->documentSize();  // lays the whole text out
    int lines = 0;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        lines += block.layout() ? block.layout()->lineCount() : 1;
    return lines < 1 ? 1 : lines;
}

void TFormMensagem::FormShow() {
    ApplyTheme(Panel3, {Panel1, Memo1}, Panel4);

    Panel4->setText(Title.trimmed().toUpper());

    QString text = Message;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    Memo1->clear();
    Memo1->setPlainText(text);

    const int lines = MessageLines();
    Memo1->resize(Memo1->width(), kLineHeight * lines);
    resize(kWidth, kLineHeight * lines + kHeightOverLines);

    if (Kind == QLatin1String("1")) {
        BitBtn2->hide();
        BitBtn1->setText(QStringLiteral("Ok"));
    } else {
        BitBtn2->show();
        BitBtn1->setText(QStringLiteral("Sim"));
        BitBtn2->setText(QStringLiteral("Não"));
    }
    BitBtn1->setDefault(true);
    BitBtn1->setFocus(Qt::OtherFocusReason);
    PlaceOverMainWindow();
}

void TFormMensagem::PlaceOverMainWindow() {
    // Centred on the program's main window; without one on screen, on the
    // window that called, else on the screen.
    QRect anchor;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMainWindow *>(w) && w->isVisible()) {
            anchor = w->frameGeometry();
            break;
        }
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

void TFormMensagem::BitBtn1Click() {
    Answer = QStringLiteral("S");
    accept();
}

void TFormMensagem::BitBtn2Click() {
    Answer = QStringLiteral("N");
    reject();
}

QString AskUser(const QString &title, const QString &text, const QString &kind) {
    QWidget *caller = QApplication::activeModalWidget();
    if (!caller)
        caller = QApplication::activeWindow();
    QPointer<TFormMensagem> form = new TFormMensagem(caller);
    form->Title = title;
    form->Message = text;
    form->Kind = kind;
    form->exec();
    // Closed by anything but its buttons (or taken away with its caller), the
    // window answers "N".
    const QString answer = form ? form->Answer : QStringLiteral("N");
    delete form;
    return answer;
}
