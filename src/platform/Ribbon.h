#pragma once
// A small ribbon for the main window: a strip of tabs in an accent colour,
// and under it the page of the current tab, a row of groups of large buttons
// (an icon of the icon theme over a caption of up to two lines), each group
// with its caption underneath and a thin line after it. A page wider than the
// window scrolls sideways with the mouse wheel or the arrows at its ends.
//
// The ribbon only lays out and paints; what a button does is connected by its
// owner to the button's clicked() signal.
//
// In a window that holds nothing else (SetInTabOrder) the keyboard reaches
// it too: the strip and the buttons take the focus by Tab, the window opens
// on the strip, and Alt pressed and released alone puts the focus on the
// strip (pressed so again, back where it was). On the strip, Left and Right
// change the tab and Down (or Enter) goes to the page's first button; on a
// button, Left and Right go to the buttons beside it, Up back to the strip,
// and Enter or Space press it. In a window with fields the ribbon is the
// mouse's: no key moves the focus to it (the window's commands have keys of
// their own), so Alt alone, or the Alt of a window moved by Alt+drag, leaves
// the focus and the field's text where they are.
//
//     Ribbon *ribbon = new Ribbon(window);
//     const int tab = ribbon->AddTab("Principal");
//     RibbonGroup *group = ribbon->AddGroup(tab, "Vendas");
//     RibbonButton *b = group->AddButton("Vendas Comandas", "accessories-calculator");
//     connect(b, &RibbonButton::clicked, ...);
//     ribbon->SetAccentByName("2");   // orange
#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QToolButton>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QTabBar;

// A large button: the icon (32 pixels) over its caption, which wraps into at
// most two lines. text() is the caption exactly as given.
class RibbonButton : public QToolButton {
    Q_OBJECT
public:
    static constexpr int kIconSize = 32;
    static constexpr int kHeight = 72;

    RibbonButton(const QString &caption, const QIcon &icon, QWidget *parent = nullptr);

    // The caption as painted: one line, or two split at the blank that makes
    // the button narrowest.
    QStringList CaptionLines() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
};

// A group of buttons on a ribbon page, its caption under them.
class RibbonGroup : public QWidget {
    Q_OBJECT
public:
    RibbonGroup(const QString &caption, QWidget *parent = nullptr);

    QString Caption() const { return caption_; }
    // Adds a button at the end of the group; its icon is the icon theme's
    // icon of that name.
    RibbonButton *AddButton(const QString &caption, const QString &iconName);
    QList<RibbonButton *> Buttons() const { return buttons_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString caption_;
    QLabel *captionLabel_;
    QHBoxLayout *row_;
    QList<RibbonButton *> buttons_;
};

class Ribbon : public QWidget {
    Q_OBJECT
public:
    // The accent colours of the tab strip and of the buttons under the mouse.
    enum class Accent { Blue, Green, Orange, Purple, Yellow };

    static constexpr int kHeight = 122;

    explicit Ribbon(QWidget *parent = nullptr);

    // Adds a tab at the end and answers its index.
    int AddTab(const QString &caption);
    // Adds a group at the end of the tab's page.
    RibbonGroup *AddGroup(int tab, const QString &caption);

    int Count() const;
    QString TabCaption(int tab) const;
    // The page of the tab (the widget that holds its groups).
    QWidget *TabPage(int tab) const;
    QList<RibbonGroup *> Groups(int tab) const;

    int CurrentIndex() const;
    void SetCurrentIndex(int tab);
    bool IsTabVisible(int tab) const;
    void SetTabVisible(int tab, bool visible);

    Accent CurrentAccent() const { return accent_; }
    void SetAccent(Accent accent);
    // "0" blue, "1" green, "2" orange, "3" purple, "4" yellow: sets that
    // accent and answers true. Any other text leaves the accent as it is and
    // answers false.
    bool SetAccentByName(const QString &name);
    // "blue", "green", "orange", "purple" or "yellow".
    static QString AccentName(Accent accent);
    static QColor AccentColor(Accent accent);

    // True while the current page is wider than the ribbon (its arrows show).
    bool PageScrolls() const;

    // The tab strip and the buttons (those added later too) join the
    // window's Tab order, and Alt alone reaches the strip: for a window that
    // holds nothing else.
    void SetInTabOrder(bool on);
    bool InTabOrder() const { return inTabOrder_; }
    // The focus on the tab strip (where the main window opens).
    void FocusTabs();

signals:
    void currentChanged(int tab);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ApplyColours();
    void UpdateArrows();
    void ScrollBy(int pixels);
    QScrollArea *ScrollOf(int tab) const;
    // The keyboard (see above): the Alt key in the window of a ribbon in the
    // Tab order, the arrows on the strip and on the buttons.
    bool KeyboardEvent(QObject *watched, QEvent *event);
    // The shown and enabled buttons of the current page, left to right.
    QList<RibbonButton *> PageButtons() const;
    bool Owns(const QWidget *w) const;

    bool inTabOrder_ = false;
    bool altAlone_ = false;         // Alt is down and no other key was pressed since
    QPointer<QWidget> before_;      // where the focus was when Alt put it on the strip

    QWidget *strip_;
    QTabBar *tabs_;
    QStackedWidget *pages_;
    QToolButton *left_;
    QToolButton *right_;
    QList<QScrollArea *> scrolls_;
    QList<QList<RibbonGroup *>> groups_;
    Accent accent_ = Accent::Blue;
};
