// Bands that carry more than a line: a barcode per row read back from the
// printed page (drawn when the page is painted, or beforehand), a wrapped text that grows its band and pushes what follows
// down and onto the next page.
#include "reportkit/engine/Barcode.h"
#include "reportkit/engine/Columns.h"

#include <QImage>
#include <gtest/gtest.h>
#include <zbar.h>

#include <thread>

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

struct LazyLabel {
    QString nome;
    BarcodePicture barras;
};

// The sheet of LabelBarcodesReadBack, for rows of pictures or of barcodes.
template <class RowT>
Layout LabelPage(const std::vector<RowT> &rows) {
    Form<RowT> f;
    f.columns.rowHeightMm = 20;
    f.columns.add("NOME", "Produto", 60, &RowT::nome);
    f.columns.add("BARRAS", "Código", 50, &RowT::barras).at(70);
    f.definition.title = QStringLiteral("Etiquetas");
    f.definition.margins = {8, 7, 8, 7};
    f.columns.apply(f.definition);
    return f.layout(rows);
}

} // namespace

// Barcode cells carry their codes into the layout and are drawn when the
// page is painted: the page is the one drawn from pictures made beforehand,
// and painting it again, or from two threads at once, draws no code twice.
// A code libzint refuses at that point leaves its box empty.
TEST(EngineBands, BarcodesDrawnWhenPaintedMatchPicturesMadeBefore) {
    const QSizeF box(50, 15);
    const std::pair<Symbology, QString> codes[] = {{Symbology::Ean13, "789100031550"},
                                                   {Symbology::Ean13, "4006381333931"},
                                                   {Symbology::Code39, "PROD-0042"},
                                                   {Symbology::Code39, "12345"},
                                                   {Symbology::Ean13, "7891000315508"}};  // refused: check digit
    std::vector<Label> made;
    const auto lazyRows = [&] {
        std::vector<LazyLabel> rows;
        for (const auto &[symbology, data] : codes)
            rows.push_back({data, BarcodePicture(symbology, data, box)});
        return rows;
    };
    for (const auto &[symbology, data] : codes)
        made.push_back({data, data, MakeBarcode(symbology, data, box)});
    ASSERT_TRUE(made.back().barras.isNull());
    const QImage want = RenderPage(LabelPage(made), 0, 12);

    const std::vector<LazyLabel> rows = lazyRows();
    quint64 before = BarcodesEncoded();
    const Layout lazy = LabelPage(rows);
    EXPECT_EQ(BarcodesEncoded(), before);  // laid out, nothing drawn yet
    for (const LazyLabel &r : rows)
        EXPECT_FALSE(r.barras.made());
    const QImage page = RenderPage(lazy, 0, 12);
    EXPECT_EQ(page, want);
    EXPECT_EQ(BarcodesEncoded() - before, 5u);
    EXPECT_EQ(Decode(page).size(), 4) << Decode(page).join(u' ').toStdString();
    EXPECT_EQ(RenderPage(lazy, 0, 12), want);  // painted again: nothing drawn anew
    EXPECT_EQ(BarcodesEncoded() - before, 5u);
    for (const PlacedBand &b : lazy.pages[0].bands)
        for (const Placed &p : b.items)
            if (p.kind == Item::Kind::Picture && p.value.value<BarcodePicture>().data() == codes[4].second) {
                EXPECT_TRUE(p.picture().isNull());
            }

    // The preview and a print job paint the same page at the same time.
    const std::vector<LazyLabel> shared = lazyRows();
    const Layout twice = LabelPage(shared);
    before = BarcodesEncoded();
    QImage painted[2];
    std::thread other([&] { painted[1] = RenderPage(twice, 0, 12); });
    painted[0] = RenderPage(twice, 0, 12);
    other.join();
    EXPECT_EQ(painted[0], want);
    EXPECT_EQ(painted[1], want);
    EXPECT_EQ(BarcodesEncoded() - before, 5u);
}

// Whether a code can be drawn is told without drawing it; each case is
// also drawn by libzint, which must agree.
TEST(EngineBands, DrawableCodesToldWithoutDrawingThem) {
    const QSizeF label(161 * 25.4 / 96, 17 * 25.4 / 96);  // 511 dots at 12 a millimetre
    const QSizeF wide(100, 15);
    struct Case {
        Symbology symbology;
        QString data;
        QSizeF box;
        double dotsPerMm;
        bool drawable;
    };
    const Case cases[] = {
        {Symbology::Ean13, "7891234567895", label, 12, true},
        {Symbology::Ean13, " 7891234567895 ", label, 12, true},
        {Symbology::Ean13, "7891234567890", label, 12, false},  // wrong check digit
        {Symbology::Ean13, "0000000000000", label, 12, true},
        {Symbology::Ean13, "789123456789", label, 12, true},    // twelve: the check digit is added
        {Symbology::Ean13, "78912345678", label, 12, false},
        {Symbology::Ean13, "78912345678950", label, 12, false},
        {Symbology::Ean13, "78910003155X", label, 12, false},
        {Symbology::Ean13, "", label, 12, false},
        {Symbology::Ean13, "   ", label, 12, false},
        {Symbology::Ean13, "7891234567895", {9.4, 15}, 12, false},  // 112 dots for 113 modules
        {Symbology::Ean13, "7891234567895", {9.5, 15}, 12, true},
        {Symbology::Ean13, "7891234567895", {28.2, 15}, 4, false},
        {Symbology::Ean13, "7891234567895", {28.25, 15}, 4, true},
        {Symbology::Code39, "000123", label, 12, true},
        {Symbology::Code39, "abc", label, 12, true},  // printed as capitals
        {Symbology::Code39, "A B-C.$/+%", label, 12, true},
        {Symbology::Code39, "A*B", label, 12, false},
        {Symbology::Code39, "A_B", label, 12, false},
        {Symbology::Code39, "A\tB", label, 12, false},
        {Symbology::Code39, QStringLiteral("preço"), label, 12, false},
        {Symbology::Code39, QStringLiteral("€1"), label, 12, false},
        {Symbology::Code39, "", label, 12, false},
        {Symbology::Code39, QString(35, u'A'), label, 12, true},
        {Symbology::Code39, QString(36, u'A'), label, 12, false},  // wider than the label's box
        {Symbology::Code39, QString(85, u'7'), wide, 12, true},
        {Symbology::Code39, QString(86, u'7'), wide, 12, false},   // past libzint's longest
    };
    const auto agree = [](const Case &c) {
        SCOPED_TRACE(::testing::Message() << int(c.symbology) << " [" << c.data.toStdString() << "] "
                                          << c.box.width() << " mm at " << c.dotsPerMm);
        QString why;
        const bool told = CanMakeBarcode(c.symbology, c.data, c.box, &why, c.dotsPerMm);
        EXPECT_EQ(told, !MakeBarcode(c.symbology, c.data, c.box, nullptr, c.dotsPerMm).isNull());
        EXPECT_EQ(why.isEmpty(), told) << why.toStdString();
        return told;
    };
    for (const Case &c : cases)
        EXPECT_EQ(agree(c), c.drawable);
    // Every Latin-1 character inside a Code 39, every length in both boxes,
    // every check digit of an EAN-13.
    for (int ch = 0; ch < 256; ++ch)
        agree({Symbology::Code39, QStringLiteral("1") + QChar(ch) + QStringLiteral("1"), label, 12, false});
    for (int n = 1; n <= 90; ++n)
        for (const QSizeF &box : {label, wide})
            agree({Symbology::Code39, QString(n, u'Z'), box, 12, false});
    for (int check = 0; check <= 9; ++check)
        agree({Symbology::Ean13, QStringLiteral("789100031550") + QString::number(check), label, 12, false});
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
            if (b > 0) {
                EXPECT_NEAR(page.bands[b - 1].topMm + page.bands[b - 1].heightMm, band.topMm,
                            band.kind == BandKind::PageFooter ? 300 : 1e-9);
            }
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
