// The window kit: fonts that resolve on this system, capitals as typed, Enter
// moving on, and where windows are placed.
#include "shell/FormKit.h"

#include <QDialog>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

TEST(FormKit, EveryFaceHasAFamilyThisSystemHas) {
    const QStringList installed = QFontDatabase::families();
    struct Case {
        Face face;
        const char *asked;  // the family the windows were drawn with
    };
    const Case cases[] = {{Face::Arial, "Arial"},
                          {Face::SegoeUI, "Segoe UI"},
                          {Face::Tahoma, "Tahoma"},
                          {Face::Mono, "DejaVu Sans Mono"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.asked);
        const QFont font = PixelFont(17, true, c.face);
        EXPECT_EQ(font.families().value(0), c.asked);
        EXPECT_EQ(font.pixelSize(), 17);
        EXPECT_TRUE(font.bold());
        bool found = false;
        for (const QString &family : font.families())
            found = found || installed.contains(family);
        EXPECT_TRUE(found) << font.families().join(", ").toStdString();
    }
    EXPECT_FALSE(PixelFont(12).bold());
}

TEST(FormKit, UpperCaseTypingKeepsTheCursorAfterWhatWasTyped) {
    QLineEdit edit;
    UpperCaseTyping(&edit);
    edit.setText(QStringLiteral("gerente"));  // put in by the program: left alone
    EXPECT_EQ(edit.text(), "gerente");

    edit.clear();
    edit.setFocus();
    QTest::keyClicks(&edit, "stra");
    // "ß" becomes "SS": what is typed next goes after both letters.
    edit.insert(QStringLiteral("ß"));
    QTest::keyClicks(&edit, "e");
    EXPECT_EQ(edit.text(), "STRASSE");
    EXPECT_EQ(edit.cursorPosition(), 7);

    // Typing inside the text keeps the cursor where the user is typing.
    edit.setCursorPosition(2);
    QTest::keyClicks(&edit, "x");
    EXPECT_EQ(edit.text(), "STXRASSE");
    EXPECT_EQ(edit.cursorPosition(), 3);

    // The longer capital does not overflow the field.
    QLineEdit shortField;
    shortField.setMaxLength(3);
    UpperCaseTyping(&shortField);
    QTest::keyClicks(&shortField, "ab");
    shortField.insert(QStringLiteral("ß"));
    EXPECT_EQ(shortField.text(), "ABS");
}

TEST(FormKit, UpperCaseAlwaysTakesTheProgramsTextToo) {
    QLineEdit edit;
    UpperCaseAlways(&edit);
    edit.setText(QStringLiteral("maria"));
    EXPECT_EQ(edit.text(), "MARIA");
    edit.clear();
    QSignalSpy changes(&edit, &QLineEdit::textChanged);
    QTest::keyClicks(&edit, "jo");
    EXPECT_EQ(edit.text(), "JO");
    EXPECT_EQ(changes.count(), 2);  // once a keystroke
}

TEST(FormKit, EnterRunsTheActionInPlaceOfTheKey) {
    QDialog window;
    auto *first = new QLineEdit(&window);
    auto *second = new QLineEdit(&window);
    auto *ok = new QPushButton(&window);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &window, &QDialog::accept);
    int ran = 0;
    OnEnter(first, [&] {
        ++ran;
        second->setFocus();
    });
    QSignalSpy returnPressed(first, &QLineEdit::returnPressed);
    window.show();
    first->setFocus();

    QTest::keyClicks(first, "ab");
    EXPECT_EQ(first->text(), "ab");  // other keys type as usual
    QTest::keyClick(first, Qt::Key_Return);
    QTest::keyClick(first, Qt::Key_Enter);  // the keypad's
    EXPECT_EQ(ran, 2);
    EXPECT_EQ(returnPressed.count(), 0);
    EXPECT_TRUE(window.isVisible());  // the key never reached the dialog's default button
    // Elsewhere Enter keeps its own use.
    QTest::keyClick(second, Qt::Key_Return);
    EXPECT_EQ(ran, 2);
    EXPECT_FALSE(window.isVisible());
}

TEST(FormKit, WindowsAreCentredOnTheMainWindowTheCallerOrTheScreen) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const auto centre = [](const QWidget &w) { return w.geometry().center(); };

    QDialog caller;
    caller.setGeometry(screen.x() + 20, screen.y() + 30, 301, 201);
    caller.show();
    QDialog window(&caller);
    window.resize(101, 51);

    // No main window on screen: over the caller, else over the screen.
    CenterOnMainWindow(&window, &caller);
    EXPECT_EQ(centre(window), caller.frameGeometry().center());
    CenterOnMainWindow(&window);
    EXPECT_EQ(centre(window), screen.center());
    CenterOnScreen(&window);
    EXPECT_EQ(centre(window), screen.center());

    // A visible main window wins over the caller; a hidden one does not count.
    QMainWindow main;
    main.setGeometry(screen.x() + 100, screen.y() + 80, 501, 401);
    CenterOnMainWindow(&window, &caller);
    EXPECT_EQ(centre(window), caller.frameGeometry().center());
    main.show();
    CenterOnMainWindow(&window, &caller);
    EXPECT_EQ(centre(window), main.frameGeometry().center());
}
