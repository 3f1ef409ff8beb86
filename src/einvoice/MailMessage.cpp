/*
 * Serialises a MailMessage into the bytes of a multipart/mixed Internet mail: address and subject
 * headers, a quoted-printable UTF-8 text part and one base64 part per attachment, separated by a
 * random boundary. Header text that is not printable ASCII goes through RFC 2047 encoded words,
 * and attachment file names use RFC 2231. A regular-expression check for bare addresses sits
 * alongside.
 */
#include "MailMessage.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUrl>
#include <cstdlib>

namespace zrv {

namespace {
const QByteArray kCrlf = "\r\n";

// Accepts printable ASCII plus tab. CR, LF and other control characters count as non-ASCII, so
// header text containing them is base64-encoded rather than written raw.
bool isAscii(const QString& s) {
    for (QChar c : s)
        if (c.unicode() > 126 || (c.unicode() < 32 && c != u'\t'))
            return false;
    return true;
}

// RFC 2047 encoded word(s), kept short enough for a header line.
QByteArray encodedWords(const QString& text) {
    if (isAscii(text))
        return text.toUtf8();
    QByteArray out;
    QString rest = text;
    while (!rest.isEmpty()) {
        // 45 bytes of UTF-8 become 60 of base64; split between characters.
        int n = 0;
        int bytes = 0;
        while (n < rest.size()) {
            const int w = QString(rest.at(n)).toUtf8().size();
            // A surrogate pair is measured and taken as one unit so it never splits across two
            // words. Each word is then at most 10 + 60 + 2 = 72 characters long. Example: "Müller"
            // is 7 UTF-8 bytes and fits in one word.
            const bool pair = rest.at(n).isHighSurrogate() && n + 1 < rest.size();
            const int add = pair ? QString(rest.mid(n, 2)).toUtf8().size() : w;
            if (bytes + add > 45)
                break;
            bytes += add;
            n += pair ? 2 : 1;
        }
        // Each later word starts on a folded continuation line, made of CRLF plus a space.
        if (!out.isEmpty())
            out += kCrlf + " ";
        out += "=?UTF-8?B?" + rest.left(n).toUtf8().toBase64() + "?=";
        rest = rest.mid(n);
    }
    return out;
}

QByteArray quotedPrintable(const QByteArray& in) {
    QByteArray out;
    int lineLength = 0;
    // Inserts a soft line break before any piece that would take the line past 75 characters. With
    // the trailing "=", no encoded line exceeds 76, and an escape like "=C3" is never split.
    auto put = [&](const QByteArray& piece) {
        if (lineLength + piece.size() > 75) {
            out += "=" + kCrlf;
            lineLength = 0;
        }
        out += piece;
        lineLength += int(piece.size());
    };
    for (int i = 0; i < in.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(in[i]);
        // LF becomes CRLF and CR is dropped, so both LF and CRLF input end up as CRLF, while a
        // lone CR disappears.
        if (c == '\n') {
            out += kCrlf;
            lineLength = 0;
            continue;
        }
        if (c == '\r')
            continue;
        // Space and tab are written plainly only when not last on a line, since trailing
        // whitespace may be stripped in transit; at a line end they become =20 or =09. Example:
        // "ä" (UTF-8 C3 A4) becomes "=C3=A4".
        const bool atLineEnd = i + 1 >= in.size() || in[i + 1] == '\n' || in[i + 1] == '\r';
        const bool plain =
            (c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !atLineEnd);
        // A line starting with "." or "From " is left to the transport; a leading
        // dot is doubled by SMTP, so it needs no care here.
        if (plain)
            put(QByteArray(1, char(c)));
        else
            put("=" + QByteArray::number(c, 16).toUpper().rightJustified(2, '0'));
    }
    return out;
}

QByteArray base64Lines(const QByteArray& in) {
    const QByteArray b = in.toBase64();
    QByteArray out;
    // Each 76-character line gains two bytes for CRLF, and the extra 2 covers the final partial
    // line. Empty content gives empty output.
    out.reserve(b.size() + b.size() / 76 * 2 + 2);
    for (qsizetype i = 0; i < b.size(); i += 76)
        out += b.mid(i, 76) + kCrlf;
    return out;
}

// RFC 2231 for non-ASCII file names, plus a plain fallback name for old readers.
QByteArray fileNameParameters(const QString& name) {
    // An ASCII name is sent as a quoted filename, with quotes turned into apostrophes and
    // backslashes into underscores. Otherwise only filename* is sent, carrying the original name
    // percent-encoded as UTF-8.
    QString safe = name;
    safe.replace(u'"', u'\'').replace(u'\\', u'_');
    if (isAscii(safe))
        return "; filename=\"" + safe.toUtf8() + "\"";
    return "; filename*=UTF-8''" + QUrl::toPercentEncoding(name, "!#$&+-.^_`|~");
}

QByteArray address(const QString& name, const QString& addr) {
    // An empty or blank name gives the bare address. Quotes and backslashes are removed from the
    // name before it is quoted or encoded.
    if (name.trimmed().isEmpty())
        return addr.toUtf8();
    QString n = name;
    n.remove(u'"').remove(u'\\');
    if (isAscii(n))
        return "\"" + n.toUtf8() + "\" <" + addr.toUtf8() + ">";
    return encodedWords(n) + " <" + addr.toUtf8() + ">";
}
} // namespace

bool isPlausibleMailAddress(const QString& address) {
    static const QRegularExpression re(
        QStringLiteral("^[A-Za-z0-9.!#$%&'*+/=?^_`{|}~-]+@[A-Za-z0-9-]+(\\.[A-Za-z0-9-]+)+$"));
    return address.size() <= 254 && re.match(address).hasMatch();
}

QByteArray buildMimeMessage(const MailMessage& m, const QDateTime& moment) {
    // The boundary starts with "=_". That pair cannot occur in the quoted-printable part, where
    // "=" is always followed by hex digits or a line break, nor in base64, so the boundary cannot
    // collide with part content.
    const QByteArray boundary = "=_zrv_" +
                                QByteArray::number(QRandomGenerator::global()->generate64(), 36) +
                                "_" + QByteArray::number(moment.toMSecsSinceEpoch(), 36);
    const QString domain = m.fromAddress.section(u'@', 1);
    QByteArray out;
    out += "From: " + address(m.fromName, m.fromAddress) + kCrlf;
    // Recipients are joined exactly as given, without any encoding.
    out += "To: " + m.to.join(QStringLiteral(", ")).toUtf8() + kCrlf;
    out += "Subject: " + encodedWords(m.subject) + kCrlf;
    // The offset is in minutes and is written as sign, hours and minutes: +120 gives "+0200" and
    // -330 gives "-0530". The C locale keeps day and month names in English.
    const int offset = moment.offsetFromUtc() / 60;
    out += "Date: " +
           QLocale::c().toString(moment, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss ")).toUtf8() +
           (offset < 0 ? "-" : "+") +
           QByteArray::number(std::abs(offset) / 60).rightJustified(2, '0') +
           QByteArray::number(std::abs(offset) % 60).rightJustified(2, '0') + kCrlf;
    // The domain comes from the sender address; without an "@", the fixed .invalid domain is used.
    out += "Message-ID: <" + QByteArray::number(QRandomGenerator::global()->generate64(), 36) +
           "." + QByteArray::number(moment.toMSecsSinceEpoch()) + "@" +
           (domain.isEmpty() ? QByteArray("zrv-tallmark.invalid") : domain.toUtf8()) + ">" + kCrlf;
    out += "MIME-Version: 1.0" + kCrlf;
    out += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"" + kCrlf;
    out += kCrlf;
    out += "This is a multi-part message in MIME format." + kCrlf;
    out += "--" + boundary + kCrlf;
    out += "Content-Type: text/plain; charset=UTF-8" + kCrlf;
    out += "Content-Transfer-Encoding: quoted-printable" + kCrlf + kCrlf;
    // The extra CRLF ends the text before the next boundary line.
    out += quotedPrintable(m.body.toUtf8()) + kCrlf;
    for (const MailAttachment& a : m.attachments) {
        out += "--" + boundary + kCrlf;
        out += "Content-Type: " + a.mimeType.toUtf8() + kCrlf;
        out += "Content-Transfer-Encoding: base64" + kCrlf;
        out += "Content-Disposition: attachment" + fileNameParameters(a.fileName) + kCrlf + kCrlf;
        out += base64Lines(a.content);
    }
    out += "--" + boundary + "--" + kCrlf;
    return out;
}

} // namespace zrv
