/*
 * Checks and reshapes account and tax identifiers. Every function first runs the text through
 * compactId, except leitwegIdIsValid, which only trims and upper-cases so that its dashes survive
 * for the pattern. The IBAN check, the IBAN built from a bank code and the Leitweg-ID check share
 * mod97 for their check digits.
 */
#include "PartyIds.h"

#include <QHash>
#include <QRegularExpression>

namespace zrv {

namespace {

// IBAN lengths of the SEPA countries.
const QHash<QString, int>& ibanLengths() {
    // Looked up by the first two letters of the compact IBAN; a country missing here yields 0 in
    // ibanIsValid.
    static const QHash<QString, int> lengths = {
        {"AD", 24}, {"AT", 20}, {"BE", 16}, {"BG", 22}, {"CH", 21}, {"CY", 28}, {"CZ", 24},
        {"DE", 22}, {"DK", 18}, {"EE", 20}, {"ES", 24}, {"FI", 18}, {"FR", 27}, {"GB", 22},
        {"GI", 23}, {"GR", 27}, {"HR", 21}, {"HU", 28}, {"IE", 22}, {"IS", 26}, {"IT", 27},
        {"LI", 21}, {"LT", 20}, {"LU", 20}, {"LV", 21}, {"MC", 27}, {"MT", 31}, {"NL", 18},
        {"NO", 15}, {"PL", 28}, {"PT", 25}, {"RO", 24}, {"SE", 24}, {"SI", 19}, {"SK", 24},
        {"SM", 27}, {"VA", 22}};
    return lengths;
}

// The remainder mod 97 of the number the text spells when letters count 10..35.
int mod97(const QString& text) {
    int rest = 0;
    for (const QChar c : text) {
        const int v = c.isDigit() ? c.digitValue() : c.unicode() - 'A' + 10;
        // A letter stands for two decimal digits and a digit for one, so the remainder is carried
        // forward step by step without building the large number. For "DE00": D=13 gives 13, E=14
        // gives 1314 mod 97 = 53, then 530 mod 97 = 45 and 450 mod 97 = 62.
        rest = v >= 10 ? (rest * 100 + v) % 97 : (rest * 10 + v) % 97;
    }
    return rest;
}

} // namespace

QString compactId(const QString& text) {
    QString s;
    for (const QChar c : text)
        if (!c.isSpace() && c != u'-' && c != u'.')
            s += c.toUpper();
    return s;
}

bool ibanIsValid(const QString& text, bool anyCountry) {
    const QString iban = compactId(text);
    static const QRegularExpression shape(QStringLiteral("^[A-Z]{2}[0-9]{2}[A-Z0-9]{11,30}$"));
    if (!shape.match(iban).hasMatch())
        return false;
    const int length = ibanLengths().value(iban.left(2), 0);
    // An unknown country passes this step only with anyCountry; a known country must have exactly
    // its listed length.
    if (length == 0 ? !anyCountry : iban.size() != length)
        return false;
    // The country code and check digits are moved to the end, and the text passes only when the
    // remainder is 1.
    return mod97(iban.mid(4) + iban.left(4)) == 1;
}

QString ibanFormatted(const QString& text) {
    const QString iban = compactId(text);
    QString out;
    // Steps in fours, so a 22-character IBAN gives five groups of four and a last group of two.
    for (int i = 0; i < iban.size(); i += 4) {
        if (!out.isEmpty())
            out += u' ';
        out += iban.mid(i, 4);
    }
    return out;
}

QString ibanAusBlzKonto(const QString& blzText, const QString& kontoText) {
    const QString blz = compactId(blzText);
    const QString konto = compactId(kontoText);
    static const QRegularExpression blzShape(QStringLiteral("^[0-9]{8}$"));
    static const QRegularExpression kontoShape(QStringLiteral("^[0-9]{1,10}$"));
    if (!blzShape.match(blz).hasMatch() || !kontoShape.match(konto).hasMatch())
        return {};
    const QString bban = blz + konto.rightJustified(10, u'0');
    // The check digits are computed with 00 in their place and then subtracted from 98; a
    // remainder of 96 gives 2, which is padded to 02.
    const int check = 98 - mod97(bban + QStringLiteral("DE00"));
    return QStringLiteral("DE") + QString::number(check).rightJustified(2, u'0') + bban;
}

bool bicIsValid(const QString& text) {
    static const QRegularExpression shape(
        QStringLiteral("^[A-Z]{4}[A-Z]{2}[A-Z0-9]{2}([A-Z0-9]{3})?$"));
    return shape.match(compactId(text)).hasMatch();
}

bool ustIdNrIsValid(const QString& text) {
    static const QHash<QString, QString> patterns = {
        {"AT", "U[0-9]{8}"},
        {"BE", "[01][0-9]{9}"},
        {"BG", "[0-9]{9,10}"},
        {"CY", "[0-9]{8}[A-Z]"},
        {"CZ", "[0-9]{8,10}"},
        {"DE", "[0-9]{9}"},
        {"DK", "[0-9]{8}"},
        {"EE", "[0-9]{9}"},
        {"EL", "[0-9]{9}"},
        {"ES", "[0-9A-Z][0-9]{7}[0-9A-Z]"},
        {"FI", "[0-9]{8}"},
        {"FR", "[0-9A-HJ-NP-Z]{2}[0-9]{9}"},
        {"HR", "[0-9]{11}"},
        {"HU", "[0-9]{8}"},
        {"IE", "([0-9]{7}[A-W][A-I]?|[0-9][A-Z+*][0-9]{5}[A-W])"},
        {"IT", "[0-9]{11}"},
        {"LT", "([0-9]{9}|[0-9]{12})"},
        {"LU", "[0-9]{8}"},
        {"LV", "[0-9]{11}"},
        {"MT", "[0-9]{8}"},
        {"NL", "[0-9]{9}B[0-9]{2}"},
        {"PL", "[0-9]{10}"},
        {"PT", "[0-9]{9}"},
        {"RO", "[1-9][0-9]{1,9}"},
        {"SE", "[0-9]{10}01"},
        {"SI", "[0-9]{8}"},
        {"SK", "[0-9]{10}"},
        {"XI", "([0-9]{9}|[0-9]{12}|GD[0-4][0-9]{2}|HA[5-9][0-9]{2})"}};
    const QString id = compactId(text);
    const QString pattern = patterns.value(id.left(2));
    if (pattern.isEmpty())
        return false;
    // Each pattern is grouped before anchoring, so every alternative inside it must match the
    // whole remainder after the prefix. An empty or unknown prefix has already returned false.
    const QRegularExpression re(QStringLiteral("^(?:%1)$").arg(pattern));
    return re.match(id.mid(2)).hasMatch();
}

bool leitwegIdIsValid(const QString& text) {
    const QString id = text.trimmed().toUpper();
    static const QRegularExpression shape(
        QStringLiteral("^([0-9]{2,12})(-[0-9A-Z]{1,30})?-([0-9]{2})$"));
    const QRegularExpressionMatch m = shape.match(id);
    // The length limit applies to the whole upper-cased text, dashes included.
    if (!m.hasMatch() || id.size() > 46)
        return false;
    QString body = m.captured(1) + m.captured(2);
    body.remove(u'-');
    // Dashes between the coarse and fine address are removed before the check, and 00 is appended
    // in place of the check digits, as in ibanAusBlzKonto.
    return 98 - mod97(body + QStringLiteral("00")) == m.captured(3).toInt();
}

} // namespace zrv
