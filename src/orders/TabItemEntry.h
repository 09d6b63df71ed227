#pragma once
// The item-entry fields of the order screen's tab page put to work: the
// product-code field Edit3 (its enter, Enter key and exit handlers), the
// quantity field Edit4 and its scale reading, the printer field Edit6, the
// free-complement field Edit44 and the complement grid DBGrid4 with its
// total Label77. The rules live in ItemEntry and Complements; this object
// only reads and fills the screen's fields. The screen makes one at its
// creation:
//
//     new TabItemEntry(this);
//
// and reaches it again with TabItemEntry::Of(form).
#include "orders/ItemEntry.h"

#include <QObject>
#include <optional>

class TFormBalcao;

namespace orders {
// Shows the pending complement list (the screen's Acompanha) in the
// complement grid DBGrid4: the mark "X" and the text of each row.
void ShowComplementRows(TFormBalcao *form);
} // namespace orders

class TabItemEntry : public QObject {
    Q_OBJECT
public:
    explicit TabItemEntry(TFormBalcao *form);
    // The one attached to the screen, or null.
    static TabItemEntry *Of(const TFormBalcao *form);

    // The handlers of the fields, by their names on the screen.
    void Edit3Enter();
    void Edit3KeyPress();
    void Edit3Exit();
    void Edit4Enter();
    void Edit4KeyPress();
    void Edit4Exit();
    void Edit6KeyPress();
    void Edit44Enter();
    void Edit44KeyPress();
    // "Incluir Complementos": the free text of Edit44 into the list.
    void SpeedButton30Click();
    // The complement total and the grid, from the list.
    void BotaoacompClick();
    // A complement button added its row to the list: an item sent to no
    // kitchen printer goes to printer 1, also when its code is read after.
    void ComplementButtonPressed();
    // The list emptied for the next item.
    void ClearComplements();
    // Double click (or Enter, space) on a grid row: marks or unmarks it.
    void DBGrid4DblClick(int row);

    // The product the code field read last (the scale and the sizes use it).
    const std::optional<orders::ProductInfo> &LastProduct() const { return lastProduct_; }

    // The code field holds the code it was last read as, leaving it: the
    // name, price, printer, "*", weighing, offers and sizes shown are that
    // code's. Entering the field again, or a code typed, pasted or put
    // over it, is a code not read.
    bool CodeRead() const;
    // Before the item is confirmed: a code not read is read now, as Enter in
    // the code field reads it (the cursor moving on as Enter moves it when
    // it is there). True when the item can be confirmed as it now stands;
    // false when the code was refused or could not be read (and the user
    // told), or its reading asks the user first: the product finder, the
    // flavours of a pizza, the kitchen command, a weight from the scale.
    bool ReadBeforeConfirming();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The fraction dialog for a code typed as "/": its code replaces the
    // typed one and the first flavour's offers are loaded.
    void AskFraction();
    // The chosen free text of Edit44 as a row; false when it is blank.
    bool AddFreeText();
    void LoadOffers(int group, const QString &code, bool fraction);

    TFormBalcao *form_;
    std::optional<orders::ProductInfo> lastProduct_;
    // The quantity came from a scale label: the label's weight stands, the
    // scale is not asked again.
    bool labelQuantity_ = false;
    // The code field's text as its last reading left it; empty when the code
    // in the field was not read.
    QString readCode_;
    // The last reading of the code asked the user something (a dialog, the
    // kitchen command) in place of reading an item.
    bool askedUser_ = false;
    // A reading made for a confirmation: the confirmation follows it, not
    // the automatic one.
    bool confirming_ = false;
    // A complement button added a row to the list of this item.
    bool buttonComplement_ = false;
};
