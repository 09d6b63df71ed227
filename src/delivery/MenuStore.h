#pragma once
// The digital menu's data. A web server outside the program serves the menu
// page; the program keeps what the page reads: which product groups
// (TIPOS.ATIVO) and products (PRODUTOS.ATIVO, PRODUTOS.DESCRICAO) are on it,
// the menu options (EMPRESA.CARDAPIO), the menu server's address and the
// guests' Wi-Fi network (EMPRESA.IP, WIFI, SENHA), and the pictures in the
// menu's image folder (webserver/www/cardapio/image under the data root).
//
// Every routine works on the connection it is given and commits its one
// statement; values are bound. A value longer than its column is refused
// with MenuRefused before anything is written; database errors reach the
// caller as fb::Error.
//
//     delivery::SetProductOnMenu(att, productId, description, true);
//     QString error;
//     if (!delivery::StoreMenuPicture(chosen, delivery::GroupPicturePath(7), delivery::kMenuPictureSize, &error))
//         msg::Warn(error);
#include "platform/FbClient.h"
#include "platform/Money.h"
#include "shell/Refusal.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <QVector>
#include <optional>
#include <stdexcept>

namespace delivery {

// A value the menu refuses to store, with its Portuguese message.
class MenuRefused : public Refusal {
public:
    explicit MenuRefused(const QString &message);
};

// ---- groups and products ---------------------------------------------------

// A product group (TIPOS) as the menu windows list it.
struct MenuGroup {
    int id = 0;
    std::optional<int> codigo;  // none when the group has no code
    QString nome;
    QString ativo;              // "S" while on the menu
};
// The groups, ordered by name.
QVector<MenuGroup> ReadMenuGroups(fb::Attachment &att);
// Puts the group on the menu when its ATIVO is not "S" (null included), else
// takes it off (ATIVO empty). Answers the new ATIVO; empty when no such group.
QString ToggleGroup(fb::Attachment &att, int groupId);

// A product as the menu window lists it.
struct MenuProduct {
    int id = 0;
    QString ativo;       // "S" while on the menu
    QString codigo;
    QString nome;
    int classe = 0;      // the group's CODIGO
    Money valor;
    QString descricao;
    QString groupName;   // of the group whose CODIGO is CLASSE; empty when none is
};
// The products of one group (CLASSE = the group's CODIGO), ordered by name.
QVector<MenuProduct> ReadMenuProducts(fb::Attachment &att, int groupCode);

constexpr int kDescriptionLength = 80;  // PRODUTOS.DESCRICAO
// Puts the product on the menu (ATIVO "S") or takes it off (ATIVO empty),
// and stores the description when it differs from `readDescription` (the one
// the window showed): then only while the stored one is still that, else
// rowcheck::RowChanged and nothing is written. MenuRefused for a description
// over 80 characters; rowcheck::RowChanged (gone) for a product deleted
// meanwhile.
void SetProductOnMenu(fb::Attachment &att, int productId, const QString &readDescription, const QString &description,
                      bool onMenu);

// ---- options, server and Wi-Fi --------------------------------------------

// EMPRESA.CARDAPIO bits.
constexpr int kMenuTakesOrders = 1;    // orders can be placed from the menu
constexpr int kMenuShowsConsumption = 2;  // the menu shows the table's consumption
// The option bits of EMPRESA.CARDAPIO (0 when null or no row).
int ReadMenuOptions(fb::Attachment &att);
// Stores the bits (0 to 3) in the one EMPRESA row.
void SaveMenuOptions(fb::Attachment &att, int bits);

// The menu server's address and the guests' Wi-Fi network, printed on the
// table cards for customers: the password is the guest network's, never a
// staff or administration network key.
struct MenuServer {
    QString ip;     // EMPRESA.IP, VARCHAR(30)
    QString wifi;   // EMPRESA.WIFI, VARCHAR(20)
    QString senha;  // EMPRESA.SENHA, VARCHAR(20)
    bool operator==(const MenuServer &) const = default;
};
MenuServer ReadMenuServer(fb::Attachment &att);
// Stores the three values as typed. MenuRefused, nothing stored, when one is
// longer than its column.
void SaveMenuServer(fb::Attachment &att, const MenuServer &server);

// ---- pictures ---------------------------------------------------------------

constexpr QSize kMenuPictureSize{180, 180};  // groups and products
constexpr QSize kLogoSize{430, 119};

// The menu's image folder under the data root.
QString MenuImageDir();
// "grupo<ID>.jpg" in that folder.
QString GroupPicturePath(int groupId);
// "card<CODIGO>.jpg" with the code exactly as stored; empty when the code
// cannot name a file (empty, a path separator, a leading dot, a character
// other than letters, digits, blank, '.', '-' and '_').
QString ProductPicturePath(const QString &code);
// "logo.jpg" in that folder.
QString LogoPath();

// Reads `source`, stretches it to exactly `size` whatever its shape and
// writes it as JPEG to `destination` through a temporary file in the same
// folder, which replaces the old picture only once it is written whole. False
// with the Portuguese reason when the source is no picture or nothing could
// be written; the old picture is then left as it was.
bool StoreMenuPicture(const QString &source, const QString &destination, const QSize &size,
                      QString *error = nullptr);
// The stored picture; null when missing or unreadable.
QImage LoadMenuPicture(const QString &path);

// ---- table cards ------------------------------------------------------------

// "http://" + address + "/cardapio.php?mesa=" + table, all as typed.
QString MenuAddress(const QString &ip, const QString &table);
// The QR code of the text (8-bit mode, so the text is kept exactly), black
// modules of `moduleSize` pixels on white, without a quiet zone. Null when
// the text cannot be encoded (too long for a QR code).
QImage MenuQrImage(const QString &text, int moduleSize = 8);

} // namespace delivery
