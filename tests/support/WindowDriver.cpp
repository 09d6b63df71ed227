#include "support/WindowDriver.h"

#include "shell/UnitMensagem.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace support {

bool ShowActive(QWidget *window) {
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

void Retype(QLineEdit *edit, const QString &text, bool activate) {
    if (activate) {
        edit->window()->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(edit->window()));
    }
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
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
