/*
 * Reads and writes the digital menu's rows in TIPOS, PRODUTOS and EMPRESA on the given
 * fb::Attachment, builds the file paths of the menu pictures, stores and loads those pictures, and
 * draws the QR codes of the table cards. Lengths are checked by CheckLength before any statement
 * runs, so a MenuRefused leaves the database untouched. SetProductOnMenu locks the product row and
 * compares its description with the one the window read, inside fb::RetryOnConflict.
 * StoreMenuPicture reads, stretches and writes through QSaveFile, so each failure returns false
 * with a reason and keeps the old file.
 */
#include "delivery/MenuStore.h"
#include "platform/Rows.h"
#include "platform/FbReads.h"

#include "platform/DataPaths.h"
#include "platform/FileErrors.h"
#include "platform/Retry.h"
#include "shell/LayoutHelpers.h"
#include "shell/RowCheck.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>
#include <algorithm>
#include <qrencode.h>

namespace delivery {

namespace {

// Column widths of EMPRESA.IP, WIFI and SENHA, enforced by CheckLength in SaveMenuServer.
constexpr int kIpLength = 30;
constexpr int kWifiLength = 20;
constexpr int kSenhaLength = 20;
constexpr int kJpegQuality = 90;

// Callers may pass no error string; the text is then dropped and only the false result remains.
void SetError(QString *error, const QString &text) {
    if (error)
        *error = text;
}

// Throws rather than truncating, so an over-long value stops the whole save. For example, a
// 25-character Wi-Fi name against the limit of 20 gives "O nome da rede WIFI tem 25 caracteres; o
// máximo é 20."
void CheckLength(const QString &value, int length, const QString &what) {
    if (value.size() > length)
        throw MenuRefused(QStringLiteral("%1 tem %2 caracteres; o máximo é %3.").arg(what).arg(value.size()).arg(length));
}

} // namespace

MenuRefused::MenuRefused(const QString &message) : Refusal(message) {}

QVector<MenuGroup> ReadMenuGroups(fb::Attachment &att) {
    return fb::RowsAs<MenuGroup>(
        fb::Read(att, QStringLiteral("select ID, CODIGO, NOME, ATIVO from TIPOS order by NOME")),
        [](const fb::Row &row) {
            MenuGroup g;
            g.id = row.integer("ID");
            // A null CODIGO leaves the optional empty, so a group without a code differs from a
            // group whose code is 0.
            if (!row.isNull("CODIGO"))
                g.codigo = row.integer("CODIGO");
            g.nome = row.text("NOME");
            g.ativo = row.text("ATIVO");
            return g;
        });
}

QString ToggleGroup(fb::Attachment &att, int groupId) {
    fb::Transaction tra(att);
    // Two bare literals of a CASE meet as CHAR(1), which would store '' as a
    // blank: each is cast to the column's VARCHAR.
    att.execute(QStringLiteral("update TIPOS set ATIVO = case when ATIVO = 'S' then cast('' as varchar(1)) "
                               "else cast('S' as varchar(1)) end where ID = ?"),
                {groupId}, &tra);
    // The value is read back in the same transaction as the update, so the answer is exactly what
    // was stored. No row means no such ID, which gives the empty string.
    const fb::Result r = att.execute(QStringLiteral("select ATIVO from TIPOS where ID = ?"), {groupId}, &tra);
    tra.commit();
    return r.rows.isEmpty() ? QString() : r.rows[0][0].toString();
}

// The subquery takes the first group with that CODIGO, so NOMEGRUPO is null, and groupName empty,
// when no group has the product's CLASSE.
QVector<MenuProduct> ReadMenuProducts(fb::Attachment &att, int groupCode) {
    return fb::RowsAs<MenuProduct>(
        fb::Read(att,
                 QStringLiteral("select p.ID, p.ATIVO, p.CODIGO, p.NOME, p.CLASSE, p.VALOR, p.DESCRICAO, "
                                "(select first 1 t.NOME from TIPOS t where t.CODIGO = p.CLASSE) as NOMEGRUPO "
                                "from PRODUTOS p where p.CLASSE = ? order by p.NOME"),
                 {groupCode}),
        [](const fb::Row &row) {
            MenuProduct p;
            p.id = row.integer("ID");
            p.ativo = row.text("ATIVO");
            p.codigo = row.text("CODIGO");
            p.nome = row.text("NOME");
            p.classe = row.integer("CLASSE");
            p.valor = row.money("VALOR");
            p.descricao = row.text("DESCRICAO");
            p.groupName = row.text("NOMEGRUPO");
            return p;
        });
}

void SetProductOnMenu(fb::Attachment &att, int productId, const QString &readDescription, const QString &description,
                      bool onMenu) {
    CheckLength(description, kDescriptionLength, QStringLiteral("A descrição do produto"));
    // Off the menu is stored as an empty string, matching ToggleGroup, not as null.
    const QString ativo = onMenu ? QStringLiteral("S") : QString("");
    // The comparison is made once, outside the retried block, so every retry checks against the
    // same typed text.
    const bool newDescription = description != readDescription;
    // Each attempt opens its own transaction and takes a row lock with "with lock". A conflict
    // with another workstation reruns the whole block.
    fb::RetryOnConflict([&] {
        fb::Transaction tra(att);
        const fb::Result now = att.execute(
            QStringLiteral("select DESCRICAO from PRODUTOS where ID = ? with lock"), {productId}, &tra);
        // Missing row: the true flag marks the product as gone rather than changed.
        if (now.rows.isEmpty())
            throw rowcheck::RowChanged(true, QStringLiteral("Este produto não existe mais: foi excluído em outra "
                                                            "estação.\nNada foi gravado."));
        // A description typed here goes in only over the one the window
        // showed: another workstation's since then is not written over.
        if (newDescription && fb::FirstRow(now).text(0) != readDescription)
            throw rowcheck::RowChanged(false, rowcheck::ChangedText(QStringLiteral("Este produto")));
        // An unchanged description is not rewritten, so only ATIVO changes and another
        // workstation's newer description survives.
        if (newDescription)
            att.execute(QStringLiteral("update PRODUTOS set DESCRICAO = ?, ATIVO = ? where ID = ?"),
                        {description, ativo, productId}, &tra);
        else
            att.execute(QStringLiteral("update PRODUTOS set ATIVO = ? where ID = ?"), {ativo, productId}, &tra);
        tra.commit();
    });
}

int ReadMenuOptions(fb::Attachment &att) {
    const fb::Result r = fb::Read(att, QStringLiteral("select first 1 CARDAPIO from EMPRESA"));
    // No EMPRESA row gives 0, meaning no option set.
    return r.rows.isEmpty() ? 0 : r.rows[0][0].toInt();
}

// Only the two known bits are kept, so a value of 7 is stored as 3.
void SaveMenuOptions(fb::Attachment &att, int bits) {
    att.execute(QStringLiteral("update EMPRESA set CARDAPIO = ?"),
                {bits & (kMenuTakesOrders | kMenuShowsConsumption)});
}

// No EMPRESA row gives three empty strings.
MenuServer ReadMenuServer(fb::Attachment &att) {
    const fb::Result r = fb::Read(att, QStringLiteral("select first 1 IP, WIFI, SENHA from EMPRESA"));
    if (r.rows.isEmpty())
        return {};
    return {r.rows[0][0].toString(), r.rows[0][1].toString(), r.rows[0][2].toString()};
}

void SaveMenuServer(fb::Attachment &att, const MenuServer &server) {
    CheckLength(server.ip, kIpLength, QStringLiteral("O IP do servidor"));
    CheckLength(server.wifi, kWifiLength, QStringLiteral("O nome da rede WIFI"));
    CheckLength(server.senha, kSenhaLength, QStringLiteral("A senha da rede WIFI"));
    att.execute(QStringLiteral("update EMPRESA set IP = ?, WIFI = ?, SENHA = ?"),
                {server.ip, server.wifi, server.senha});
}

QString MenuImageDir() { return paths::MapPath(QStringLiteral("C:\\Quorvel\\webserver\\www\\cardapio\\image")); }

QString GroupPicturePath(int groupId) {
    return MenuImageDir() + QStringLiteral("/grupo%1.jpg").arg(groupId);
}

// Empty and dot-led codes are refused first. A leading dot would give a hidden or relative-looking
// file name.
QString ProductPicturePath(const QString &code) {
    if (code.isEmpty() || code.startsWith(QLatin1Char('.')))
        return QString();
    // Every character must be a letter, digit, blank, '.', '-' or '_'. This also rules out '/' and
    // '\\', so the code can never leave the image folder.
    const bool ok = std::all_of(code.begin(), code.end(), [](QChar c) {
        return c.isLetterOrNumber() || c == QLatin1Char(' ') || c == QLatin1Char('.') || c == QLatin1Char('-') ||
               c == QLatin1Char('_');
    });
    // For example, code "12-A" gives MenuImageDir() + "/card12-A.jpg", while "12/A" gives an empty
    // path.
    return ok ? MenuImageDir() + QStringLiteral("/card") + code + QStringLiteral(".jpg") : QString();
}

QString LogoPath() { return MenuImageDir() + QStringLiteral("/logo.jpg"); }

bool StoreMenuPicture(const QString &source, const QString &destination, const QSize &size, QString *error) {
    // An empty destination is what ProductPicturePath answers for an unusable code, so that case
    // gets its own message.
    if (destination.isEmpty()) {
        SetError(error, QStringLiteral("Código inválido para nome de imagem."));
        return false;
    }
    QImageReader reader(source);
    // Applies the orientation stored in the file, so a rotated photo is stretched the way it is
    // seen.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull()) {
        SetError(error, QStringLiteral("O arquivo \"%1\" não pôde ser lido como imagem. A imagem atual não foi "
                                       "alterada.")
                            .arg(QFileInfo(source).fileName()));
        return false;
    }
    // The picture is stretched to the exact size without keeping its shape. For example, a 400×200
    // photo becomes 180×180 at kMenuPictureSize.
    const QImage stretched = ResizeGraphic(image, size.width(), size.height());
    const QString failure = QStringLiteral("Não foi possível gravar a imagem em \"%1\".")
                                .arg(QDir::toNativeSeparators(destination));
    if (stretched.isNull()) {
        SetError(error, QStringLiteral("Não foi possível redimensionar a imagem."));
        return false;
    }
    // Creates the image folder and any missing parents. Failing here means nothing could be
    // written at all.
    if (!QDir().mkpath(QFileInfo(destination).absolutePath())) {
        SetError(error, failure);
        return false;
    }
    // QSaveFile writes a temporary file beside the destination and renames
    // it over the old picture on commit.
    QSaveFile file(destination);
    // Nothing has touched the old picture yet, so returning here leaves it as it was.
    if (!file.open(QIODevice::WriteOnly)) {
        SetError(error, failure + QLatin1Char('\n') + fileerror::Reason(file));
        return false;
    }
    QImageWriter writer(&file, "jpg");
    writer.setQuality(kJpegQuality);
    if (!writer.write(stretched)) {
        // Discards the temporary file so that the later destruction of QSaveFile cannot replace
        // the old picture with a partial one.
        file.cancelWriting();
        SetError(error, failure + QLatin1Char('\n') + fileerror::Reason(writer));
        return false;
    }
    // The rename over the old picture happens only here; when it fails, the old file stays.
    if (!file.commit()) {
        SetError(error, failure + QLatin1Char('\n') + fileerror::Reason(file));
        return false;
    }
    return true;
}

// An empty path, as ProductPicturePath answers for a bad code, gives a null image without touching
// the disk.
QImage LoadMenuPicture(const QString &path) {
    if (path.isEmpty())
        return QImage();
    QImageReader reader(path);
    // The format is taken from the bytes, not the ".jpg" suffix, so a picture saved under that
    // name in another format still loads.
    reader.setDecideFormatFromContent(true);
    return reader.read();
}

QString MenuAddress(const QString &ip, const QString &table) {
    return QStringLiteral("http://") + ip + QStringLiteral("/cardapio.php?mesa=") + table;
}

// The text is encoded as UTF-8 bytes in 8-bit mode, so characters such as "ç" survive as typed.
QImage MenuQrImage(const QString &text, int moduleSize) {
    const QByteArray bytes = text.toUtf8();
    // Version 0 lets the library pick the smallest QR version that fits, at medium error
    // correction. A null result means the data does not fit in any version.
    QRcode *code = QRcode_encodeData(int(bytes.size()), reinterpret_cast<const unsigned char *>(bytes.constData()), 0,
                                     QR_ECLEVEL_M);
    if (!code)
        return QImage();
    // For example, a 21-module code with moduleSize 8 gives a 168×168 image.
    const int side = code->width;
    // A moduleSize of 0 or below is drawn as 1 pixel per module, so the image never has zero size.
    const int scale = std::max(1, moduleSize);
    QImage image(side * scale, side * scale, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The painter lives in its own scope so that it ends before the image is returned.
        QPainter painter(&image);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                if (code->data[y * side + x] & 1)
                    painter.fillRect(x * scale, y * scale, scale, scale, Qt::black);
    }
    // The libqrencode structure is freed by hand after drawing; nothing above returns between its
    // creation and here except the null case.
    QRcode_free(code);
    return image;
}

} // namespace delivery
