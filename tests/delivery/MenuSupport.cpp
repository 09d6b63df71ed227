/*
 * Shared test helpers. SeedMenu empties the product and group tables and inserts two fixed groups
 * and four products, one of them in a class that no group has. DecodeQr copies a Qt image into a
 * white-bordered greyscale buffer and runs zbar with only QR codes enabled, returning the first
 * symbol found.
 */
#include "delivery/MenuSupport.h"

#include <QByteArray>
#include <zbar.h>

namespace menu {

using namespace zbar;

void SeedMenu(TestDatabase &db) {
    // Products are deleted before groups.
    db.exec("delete from produtos");
    db.exec("delete from tipos");
    db.exec("insert into tipos (id, codigo, nome) values (7, 20, 'PIZZAS')");
    db.exec("insert into tipos (id, codigo, nome) values (8, 30, 'BEBIDAS')");
    const struct {
        int id;
        const char *code, *name;
        int group;
        double price;
    } products[] = {
        {101, "000101", "PIZZA MUSSARELA", 20, 40.5},
        {102, "000102", "PIZZA CALABRESA", 20, 42},
        {103, "000103", "REFRIGERANTE 2L", 30, 12},
        {104, "000104", "AVULSO", 99, 1},
    };
    for (const auto &p : products)
        db.exec("insert into produtos (id, codigo, nome, classe, valor) values (?, ?, ?, ?, ?)",
                {p.id, p.code, p.name, p.group, p.price});
}

QString DecodeQr(const QImage &picture) {
    // zbar reads 8-bit grey rows without padding; a white border gives the
    // code the quiet zone a printed card has around it.
    const int border = 40;
    // A 40-pixel border on each side turns, for example, a 200 x 200 picture into 280 x 280.
    QImage grey(picture.width() + 2 * border, picture.height() + 2 * border, QImage::Format_Grayscale8);
    grey.fill(255);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            grey.setPixel(x + border, y + border, qGray(picture.pixel(x, y)) * 0x010101 | 0xff000000);
    // Scan lines are padded to 4 bytes, so copying only width bytes per row builds the unpadded
    // Y800 buffer. A 281-pixel-wide row, for example, drops its 3 padding bytes.
    QByteArray rows;
    for (int y = 0; y < grey.height(); ++y)
        rows.append(reinterpret_cast<const char *>(grey.constScanLine(y)), grey.width());

    zbar_image_scanner_t *scanner = zbar_image_scanner_create();
    // All symbologies are turned off, then QR alone is turned on, in binary mode so the raw bytes
    // come back unconverted for fromUtf8.
    zbar_image_scanner_set_config(scanner, ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
    zbar_image_scanner_set_config(scanner, ZBAR_QRCODE, ZBAR_CFG_ENABLE, 1);
    zbar_image_scanner_set_config(scanner, ZBAR_QRCODE, ZBAR_CFG_BINARY, 1);
    zbar_image_t *image = zbar_image_create();
    zbar_image_set_format(image, zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(image, unsigned(grey.width()), unsigned(grey.height()));
    // No cleanup handler is needed: rows belongs to this function and outlives the zbar image
    // destroyed below.
    zbar_image_set_data(image, rows.constData(), unsigned(rows.size()), nullptr);
    QString text;
    // Only the first symbol is used; with none found the text stays empty.
    if (zbar_scan_image(scanner, image) > 0) {
        const zbar_symbol_t *symbol = zbar_image_first_symbol(image);
        text = QString::fromUtf8(zbar_symbol_get_data(symbol), int(zbar_symbol_get_data_length(symbol)));
    }
    zbar_image_destroy(image);
    zbar_image_scanner_destroy(scanner);
    return text;
}

} // namespace menu
