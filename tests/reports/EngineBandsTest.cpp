// Bands that carry more than a line: a barcode per row read back from the
// printed page, a wrapped text that grows its band and pushes what follows
// down and onto the next page.
#include "reportkit/engine/Barcode.h"
#include "reportkit/engine/Columns.h"

#include <QImage>
#include <gtest/gtest.h>
#include <zbar.h>

using namespace zbar;

using namespace report;

namespace {

// What zbar reads in a picture: "<kind>:<data>" of each symbol found.
QStringList Decode(const QImage &picture) {
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    QByteArray rows;
    for (int y = 0; y < grey.height(); ++y)
        rows.append(reinterpret_cast<const char *>(grey.constScanLine(y)), grey.width());
    zbar_image_scanner_t *scanner = zbar_image_scanner_create();
    zbar_image_scanner_set_config(scanner, ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
    zbar_image_scanner_set_config(scanner, ZBAR_EAN13, ZBAR_CFG_ENABLE, 1);
    zbar_image_scanner_set_config(scanner, ZBAR_CODE39, ZBAR_CFG_ENABLE, 1);
    zbar_image_t *image = zbar_image_create();
    zbar_image_set_format(image, zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(image, unsigned(grey.width()), unsigned(grey.height()));
    zbar_image_set_data(image, rows.constData(), unsigned(rows.size()), nullptr);
    QStringList found;
    if (zbar_scan_image(scanner, image) > 0)
        for (const zbar_symbol_t *s = zbar_image_first_symbol(image); s; s = zbar_symbol_next(s))
            found << QString::fromLatin1(zbar_get_symbol_name(zbar_symbol_get_type(s))) + ":" +
                         QString::fromUtf8(zbar_symbol_get_data(s), int(zbar_symbol_get_data_length(s)));
    zbar_image_destroy(image);
    zbar_image_scanner_destroy(scanner);
    return found;
}

struct Label {
    QString nome;
    QString codigo;
    QImage barras;
};

} // namespace

// A sheet of four labels, each with its own barcode in a 50 x 15 mm box:
// printed at 12 dots a millimetre, each box reads back as its code.
TEST(EngineBands, LabelBarcodesReadBack) {
    struct Case {
        Symbology symbology;
        const char *data;
        const char *read;
    };
    const Case cases[] = {{Symbology::Ean13, "789100031550", "EAN-13:7891000315507"},
                          {Symbology::Ean13, "4006381333931", "EAN-13:4006381333931"},
                          {Symbology::Code39, "PROD-0042", "CODE-39:PROD-0042"},
                          {Symbology::Code39, "12345", "CODE-39:12345"}};
    std::vector<Label> labels;
    for (const Case &c : cases) {
        QString error;
        const QImage bars = MakeBarcode(c.symbology, c.data, {50, 15}, &error);
        ASSERT_FALSE(bars.isNull()) << c.data << " " << error.toStdString();
        EXPECT_LE(bars.width(), 50 * 12);
        EXPECT_EQ(bars.height(), 15 * 12);
        labels.push_back({QStringLiteral("Produto ") + c.data, c.data, bars});
    }
    Form<Label> f;
    f.columns.rowHeightMm = 20;
    f.columns.add("NOME", "Produto", 60, &Label::nome);
    f.columns.add("BARRAS", "Código", 50, &Label::barras).at(70);
    f.definition.title = QStringLiteral("Etiquetas");
    f.definition.margins = {8, 7, 8, 7};
    f.columns.apply(f.definition);
    const Layout l = f.layout(labels);
    ASSERT_EQ(l.pageCount(), 1);
    const double dots = 12;
    const QImage page = RenderPage(l, 0, dots);
    int n = 0;
    for (const PlacedBand &b : l.pages[0].bands) {
        if (b.kind != BandKind::Detail)
            continue;
        const Placed *picture = nullptr;
        for (const Placed &p : b.items)
            if (p.kind == Item::Kind::Picture)
                picture = &p;
        ASSERT_NE(picture, nullptr);
        EXPECT_DOUBLE_EQ(picture->rect.left(), 8 + 70);
        const QRect box = QRectF(picture->rect.topLeft() * dots, picture->rect.size() * dots).toAlignedRect();
        // The box alone (the next label's bars start a millimetre under it),
        // with the white beside it as its quiet zone.
        EXPECT_EQ(Decode(page.copy(box.adjusted(-24, 0, 24, 0))), QStringList{QString::fromLatin1(cases[n].read)});
        ++n;
    }
    EXPECT_EQ(n, 4);

    // Codes that cannot be printed say why.
    for (const auto &[symbology, data] : {std::pair{Symbology::Ean13, "78910003155X"},
                                          std::pair{Symbology::Ean13, "7891000315508"},
                                          std::pair{Symbology::Code39, "minúsculas"}}) {
        QString error;
        EXPECT_TRUE(MakeBarcode(symbology, QString::fromUtf8(data), {50, 15}, &error).isNull()) << data;
        EXPECT_FALSE(error.isEmpty()) << data;
    }
    QString narrow;
    EXPECT_TRUE(MakeBarcode(Symbology::Ean13, "789100031550", {5, 15}, &narrow).isNull());
    EXPECT_TRUE(narrow.contains(QStringLiteral("estreito"))) << narrow.toStdString();
}

namespace {

struct Note {
    QString data;
    QString historico;
    QString obs;
};

} // namespace

// A history of several lines grows its detail band: the next band starts
// under it, the page break takes the grown height (a grown band never
// crosses the page's foot), and a short text keeps the band's own height.
TEST(EngineBands, WrappedTextGrowsItsBandAcrossPages) {
    Form<Note> f;
    f.columns.add("DATA", "Data", 20, &Note::data);
    f.columns.add("HISTORICO", "Histórico", 60, &Note::historico).fit(Fit::Wrap);
    f.columns.add("OBS", "Obs.", 30, &Note::obs);
    f.definition.title = QStringLiteral("Histórico");
    f.definition.pageFooter = {6, {PageOfPages({150, 1, 40, 4})}};
    f.columns.apply(f.definition);
    const QString longText = QStringLiteral("Cliente pediu troca do prato por outro sem glúten e sem lactose; "
                                            "a cozinha refez o pedido e o garçom levou à mesa com desconto. ")
                                 .repeated(3);
    std::vector<Note> notes;
    for (int i = 0; i < 60; ++i)
        notes.push_back({QString::number(i + 1), i % 5 == 2 ? longText : QStringLiteral("curto"), QStringLiteral("ok")});
    const Layout l = f.layout(notes);
    ASSERT_GE(l.pageCount(), 2);
    const double foot = l.paperMm.height() - kMarginMm - 6;
    int details = 0, grown = 0;
    for (int pi = 0; pi < l.pageCount(); ++pi) {
        const Page &page = l.pages[pi];
        for (int b = 0; b < page.bands.size(); ++b) {
            const PlacedBand &band = page.bands[b];
            if (b > 0)
                EXPECT_NEAR(page.bands[b - 1].topMm + page.bands[b - 1].heightMm, band.topMm,
                            band.kind == BandKind::PageFooter ? 300 : 1e-9);
            if (band.kind != BandKind::Detail)
                continue;
            const Note &note = notes[std::size_t(details++)];
            EXPECT_LE(band.topMm + band.heightMm, foot + 1e-9);
            const Placed &history = band.items[1];
            EXPECT_EQ(history.text, note.historico);
            if (note.historico == longText) {
                ++grown;
                // Several lines of 8-point text: the band and the text's box grew.
                EXPECT_GT(band.heightMm, 12);
                EXPECT_GE(history.rect.height(), WrappedHeightMm(longText, history.font, history.rect.width()) - 1e-6);
                EXPECT_LE(history.rect.bottom(), band.topMm + band.heightMm + 1e-9);
            } else {
                EXPECT_DOUBLE_EQ(band.heightMm, 5);
            }
        }
    }
    EXPECT_EQ(details, 60);
    EXPECT_EQ(grown, 12);
}
