#include "support/WindowDriver.h"
#include "support/SystemKeys.h"
#include "support/Wait.h"
#include "support/XServer.h"

#include "shell/UnitMensagem.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

namespace support {

bool ShowActive(QWidget *window) {
    window->show();
    window->activateWindow();
    return WaitActive(window);
}

void CloseBox(QWidget *window) {
    if (OnXServer()) {
        // Alt+F4 goes to the window the window manager has active: to no
        // other one (a message left open over it) when this one is not.
        window->activateWindow();
        if (!WaitActive(window)) {
            ADD_FAILURE() << "not active, not closed: " << window->metaObject()->className();
            return;
        }
        if (KeysThroughServer(QStringLiteral("alt+F4"))) {
            EXPECT_TRUE(SettleWithWindowManager());
        }
        return;
    }
    QWindow *native = window->windowHandle();
    if (!native) {
        window->close();
        return;
    }
    QCloseEvent request;
    QCoreApplication::sendEvent(native, &request);
}

void Click(QWidget *control) {
    if (!OnXServer()) {
        QTest::mouseClick(control, Qt::LeftButton);
        return;
    }
    if (ClickThroughServer(control)) {
        EXPECT_TRUE(SettleWithWindowManager());
    }
}

bool WaitGivenBack(QWidget *window) {
    if (OnXServer()) {
        EXPECT_TRUE(SettleWithWindowManager());
    } else {
        window->activateWindow();
    }
    return WaitActive(window);
}

void Retype(QLineEdit *edit, const QString &text, bool activate) {
    if (activate) {
        edit->window()->activateWindow();
        EXPECT_TRUE(WaitActive(edit->window()));
    }
    edit->setFocus();
    SendKey(edit, Qt::Key_A, Qt::ControlModifier);
    SendKey(edit, Qt::Key_Delete);
    SendKeys(edit, text);
}

BlindTypist::BlindTypist(const QString &text) : rest_(text) {
    timer_.setInterval(0);
    QObject::connect(&timer_, &QTimer::timeout, [this]() {
        if (rest_.isEmpty()) {
            timer_.stop();
            return;
        }
        QWidget *focus = QApplication::focusWidget();
        if (!focus)
            return;
        const QChar key = rest_.front();
        rest_.remove(0, 1);
        QTest::keyClick(focus, key.toLatin1());
    });
    timer_.start();
}

bool BlindTypist::Finish() { return WaitUntil([this] { return rest_.isEmpty(); }); }

bool FillNewRecord(QAbstractButton *novo, const std::vector<std::pair<QLineEdit *, QString>> &fields,
                   QAbstractButton *save) {
    const auto click = [](QWidget *w) {
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(6, w->height() / 2));
        QApplication::processEvents();
    };
    click(novo);
    bool typed = true;
    for (const auto &[field, text] : fields) {
        BlindTypist typist(text);
        click(field);
        typed = typist.Finish() && typed;
    }
    click(save);
    return typed;
}

MessageRecorder::MessageRecorder(std::function<bool(const QString &text)> answerYes)
    : answerYes_(std::move(answerYes)) {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this]() {
        const auto windows = QApplication::topLevelWidgets();
        for (QWidget *w : windows) {
            auto *m = qobject_cast<TFormMensagem *>(w);
            if (!m || !m->isVisible() || m->property("answered").toBool())
                continue;
            m->setProperty("answered", true);
            seen.push_back({m->Title, m->Message});
            if (!answerYes_ || answerYes_(m->Message))
                m->BitBtn1->click();
            else
                m->BitBtn2->click();
        }
    });
    timer_.start();
}

QStringList MessageRecorder::texts() const {
    QStringList out;
    for (const Seen &s : seen)
        out << s.text;
    return out;
}

QStringList MessageRecorder::titles() const {
    QStringList out;
    for (const Seen &s : seen)
        out << s.title;
    return out;
}

} // namespace support
