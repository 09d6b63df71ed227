#include "shell/UnitMensagem.h"

#include "shell/EntrySelection.h"
#include "shell/FormKit.h"
#include "shell/LayoutHelpers.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QTextOption>
#include <QWindow>

namespace {

constexpr int kWidth = 495;
constexpr int kDesignHeight = 237;
constexpr int kTitleHeight = 41;    // Panel4
constexpr int kLineHeight = 21;     // one line of Memo1
constexpr int kHeightOverLines = 160;
constexpr int kButtonsFromBottom = 60;  // buttons' top, from the bottom of Panel1

} // namespace

TFormMensagem::TFormMensagem(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormMensagem"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    resize(kWidth, kDesignHeight);

    // The panels and the buttons' places follow the window's size (resizeEvent).
    Panel3 = Child<QFrame>(this, "Panel3", QRect());
    Panel4 = TitleBar(Panel3, "Panel4", QString(), QRect());
    Panel1 = Child<QFrame>(Panel3, "Panel1", QRect());

    Memo1 = Child<QTextEdit>(Panel1, "Memo1", QRect(24, 21, 411, kLineHeight));
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setReadOnly(true);
    Memo1->setAcceptRichText(false);
    Memo1->setFont(PixelFont(16, false, Face::Tahoma));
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

    BitBtn2 = MakeButton<QPushButton>(Panel1, "BitBtn2", QStringLiteral("Não"), QRect(0, 0, 140, 42));
    BitBtn1 = MakeButton<QPushButton>(Panel1, "BitBtn1", QStringLiteral("Sim"), QRect(0, 0, 140, 42));
    // Enter presses the button that has the focus: "Sim" (or "Ok") when the
    // window opens. Enter in the text answers nothing.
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
    Panel3->setGeometry(rect());
    Panel4->setGeometry(TitleBarRect(size(), kTitleHeight));
    Panel1->setGeometry(ContentRect(size(), kTitleHeight));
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
    BitBtn1->setFocus(Qt::OtherFocusReason);
    CenterOnMainWindow(this, Caller ? Caller.data() : parentWidget());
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
    // A window of its own, not a child of the caller: a child would take the
    // style sheet of the window it is raised over and look different over
    // each. It stays above the caller, centred on it, and goes with it.
    QPointer<TFormMensagem> form = new TFormMensagem;
    form->Caller = caller;
    if (caller) {
        form->winId();
        if (QWindow *over = caller->window()->windowHandle())
            form->windowHandle()->setTransientParent(over);
        QObject::connect(caller, &QObject::destroyed, form, [f = form.data()] { f->reject(); });
    }
    form->Title = title;
    form->Message = text;
    form->Kind = kind;
    MessageComesUp();
    form->exec();
    // Closed by anything but its buttons (or taken away with its caller), the
    // window answers "N".
    const QString answer = form ? form->Answer : QStringLiteral("N");
    delete form;
    return answer;
}

void ShowDatabaseError(const QString &message) {
    AskUser(QStringLiteral("Banco de Dados"), message, QStringLiteral("1"));
}
