/*
 * Builds the text payload of an EPC credit-transfer QR code from a GiroCodeDaten, and draws any
 * byte payload as a monochrome QR image. epcPayload compacts and checks the IBAN, BIC, name and
 * amount, and returns an empty array when any check fails. qrCodeImage treats an empty array as
 * failure and returns a null image, so a caller can chain the two and test only the image. The two
 * functions share no state.
 */
#include "GiroCode.h"

#include "data/PartyIds.h"

#include <qrencode.h>

namespace zrv {

namespace {
// Line breaks would end a field early.
QString field(const QString& s, int max) {
    // simplified() turns line breaks and whitespace runs into single spaces and trims both ends,
    // so no field can split the newline-separated payload; the text is then cut to max characters.
    QString t = s.simplified();
    return t.left(max);
}
} // namespace

QByteArray epcPayload(const GiroCodeDaten& d) {
    const QString iban = compactId(d.iban);
    const QString bic = compactId(d.bic);
    const QString name = field(d.name, 70);
    // 99999999999 cents is 999,999,999.99 EUR; zero and negative amounts are refused as well.
    if (!ibanIsValid(iban) || name.isEmpty() || d.cents < 1 || d.cents > 99999999999LL)
        return {};
    // The BIC is optional: an empty one passes, but a non-empty one must be valid.
    if (!bic.isEmpty() && !bicIsValid(bic))
        return {};
    // Division and remainder give the euros and the cents, e.g. 123405 cents gives "EUR1234.05"
    // because the remainder 5 is padded to two digits.
    const QString amount = QStringLiteral("EUR%1.%2")
                               .arg(d.cents / 100)
                               .arg(d.cents % 100, 2, 10, QLatin1Char('0'));
    // The position in this list is the field's position in the payload; the two empty strings keep
    // the remittance text in its place.
    const QStringList lines = {QStringLiteral("BCD"),
                               QStringLiteral("002"),
                               QStringLiteral("1"),
                               QStringLiteral("SCT"),
                               bic,
                               name,
                               iban,
                               amount,
                               QString(), // purpose code
                               QString(), // structured reference
                               field(d.verwendungszweck, 140)};
    return lines.join(u'\n').toUtf8();
}

QImage qrCodeImage(const QByteArray& data, int moduleSize) {
    if (data.isEmpty() || moduleSize < 1)
        return {};
    // Version 0 lets the library pick the smallest symbol that fits the data.
    QRcode* code = QRcode_encodeData(int(data.size()),
                                     reinterpret_cast<const unsigned char*>(data.constData()), 0,
                                     QR_ECLEVEL_M);
    if (!code)
        return {};
    constexpr int quiet = 4;
    // A quiet zone of 4 modules lies on each side, e.g. width 25 with moduleSize 8 gives (25 + 8)
    // × 8 = 264 pixels square.
    const int modules = code->width + 2 * quiet;
    QImage img(modules * moduleSize, modules * moduleSize, QImage::Format_Mono);
    // Index 1 is set to white below, so filling with 1 makes a white canvas and only dark modules
    // are painted, with index 0.
    img.fill(1);
    img.setColor(0, qRgb(0, 0, 0));
    img.setColor(1, qRgb(255, 255, 255));
    for (int y = 0; y < code->width; ++y)
        for (int x = 0; x < code->width; ++x)
            if (code->data[y * code->width + x] & 1)
                for (int dy = 0; dy < moduleSize; ++dy)
                    for (int dx = 0; dx < moduleSize; ++dx)
                        img.setPixel((x + quiet) * moduleSize + dx, (y + quiet) * moduleSize + dy,
                                     0);
    // The code is freed only after every module was copied into the image; the early return above
    // has nothing to free.
    QRcode_free(code);
    return img;
}

} // namespace zrv
