/*
 * Fills the per-year archives of a generated office with the documents that issuing produces. Each
 * issued record gets a hand-built one-page PDF, and, where the e-invoice plan asks for one, an
 * XRechnung XML or a ZUGFeRD PDF built from the data file. writeIssuedDocuments hands out years to
 * threads through an atomic counter. Each writeYear opens its own connection, attaches that year's
 * archive and stores everything in one transaction. After the threads are joined, a recorded error
 * is rethrown. Otherwise the PDFs' archive IDs are written back to RechnungsKopf in one last
 * transaction, and the per-year counts are summed.
 */
#include "OfficeDocuments.h"

#include "data/Database.h"
#include "data/DbError.h"
#include "data/DocumentArchive.h"
#include "einvoice/DataCheck.h"
#include "einvoice/DocumentSource.h"
#include "einvoice/EInvoiceExport.h"
#include "einvoice/FacturXPdf.h"
#include "invoicing/BelegSpeichern.h"
#include "invoicing/RechnungsReferenz.h"
#include "reports/InvoiceTotals.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QtEndian>
#include <atomic>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <sqlite3.h>
#include <thread>

namespace zrv::office {

namespace {

// The padding: about what a real issued page carries besides its text (its
// embedded font subsets), so that a stand-in is as big as the real document.
constexpr int kPadWidth = 160, kPadHeight = 150;

// The small offset makes values stored just below a half round up. For example, 2.675 is held as
// 2.67499999…, and the offset lifts it to 268 cents instead of 267.
qint64 cents(double amount) {
    return std::llround((amount + 1e-9) * 100.0);
}

// Groups thousands with dots and uses a decimal comma. The sign is split off first, so grouping
// and the cents work on the magnitude. For example, -123456789 becomes -1.234.567,89.
QString money(qint64 c) {
    const bool negative = c < 0;
    c = std::abs(c);
    QString euros = QString::number(c / 100);
    for (int i = euros.size() - 3; i > 0; i -= 3)
        euros.insert(i, u'.');
    return (negative ? QStringLiteral("-") : QString()) + euros + u',' +
           QStringLiteral("%1").arg(c % 100, 2, 10, QLatin1Char('0'));
}

// Two decimals with a comma and no grouping, so 1234.5 becomes 1234,50.
QString number(double v) {
    QString s = QString::number(v, 'f', 2);
    s.replace(u'.', u',');
    return s;
}

// A PDF string in the standard fonts' WinAnsi encoding.
QByteArray pdfText(const QString& s) {
    QByteArray out;
    out.reserve(s.size() + 2);
    out += '(';
    for (QChar ch : s) {
        const char16_t u = ch.unicode();
        char c = '?';
        // Parentheses and backslash are escaped as PDF string syntax requires. Latin-1 characters
        // keep their code, the euro sign and the en dash get their single-byte WinAnsi codes, and
        // anything else, including U+0080 to U+009F, becomes '?'.
        if (u == u'(' || u == u')' || u == u'\\') {
            out += '\\';
            c = char(u);
        } else if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            c = char(u);
        } else if (u == 0x20AC) {
            c = char(0x80);
        } else if (u == 0x2013) {
            c = char(0x96);
        }
        out += c;
    }
    out += ')';
    return out;
}

// Collects the text operators of one page's content stream. Each call opens its own text block, so
// x and y place the text from the page origin, in points.
class Page {
  public:
    void text(const char* font, int size, double x, double y, const QString& s) {
        m_content += "BT /";
        m_content += font;
        m_content += ' ' + QByteArray::number(size) + " Tf " + QByteArray::number(x) + ' ' +
                     QByteArray::number(y) + " Td " + pdfText(s) + " Tj ET\n";
    }
    const QByteArray& content() const { return m_content; }

  private:
    QByteArray m_content;
};

// Numbers objects 1, 2, 3… in the order they are added and records each one's byte offset for the
// cross-reference table. Callers must add objects in the order their numbers are referenced.
class PdfFile {
  public:
    PdfFile() { m_bytes = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n"; }
    void object(const QByteArray& body) {
        m_offsets.append(m_bytes.size());
        m_bytes += QByteArray::number(m_offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
    }
    void stream(const QByteArray& dict, const QByteArray& data) {
        object("<< " + dict + " /Length " + QByteArray::number(data.size()) + " >>\nstream\n" +
               data + "\nendstream");
    }
    // The root is fixed as object 1, and info names the information object. The table starts with
    // the free entry 0, so Size is the object count plus one, and every offset is padded to ten
    // digits.
    QByteArray finish(int info) {
        const qsizetype xref = m_bytes.size();
        m_bytes +=
            "xref\n0 " + QByteArray::number(m_offsets.size() + 1) + "\n0000000000 65535 f \n";
        for (qsizetype o : m_offsets)
            m_bytes += QByteArray::number(o).rightJustified(10, '0') + " 00000 n \n";
        m_bytes += "trailer\n<< /Size " + QByteArray::number(m_offsets.size() + 1) +
                   " /Root 1 0 R /Info " + QByteArray::number(info) + " 0 R >>\nstartxref\n" +
                   QByteArray::number(xref) + "\n%%EOF\n";
        return m_bytes;
    }

  private:
    QByteArray m_bytes;
    QList<qsizetype> m_offsets;
};

// Random bytes in stored (not compressed) deflate blocks: a compressed stream
// to every reader, that nobody tries to compress again.
QByteArray padding(quint64 seed) {
    // Fills 160 × 150 = 24000 bytes, eight at a time, from a counter mixed by multiply and shift
    // steps. The result differs per seed but repeats for the same seed. 24000 is a multiple of 8,
    // so every byte is written.
    QByteArray b(kPadWidth * kPadHeight, Qt::Uninitialized);
    quint64 state = seed;
    for (qsizetype i = 0; i + 8 <= b.size(); i += 8) {
        quint64 z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        // Fixing the byte order gives the same bytes on every platform.
        z = qToLittleEndian(z);
        std::memcpy(b.data() + i, &z, 8);
    }
    return qCompress(b, 0).mid(4); // without Qt's length prefix: a zlib stream
}

QString artText(const IssuedRecord& r) {
    return r.credit ? QStringLiteral("Gutschrift") : QStringLiteral("Rechnung");
}

// The moment a document was issued: its day, during office hours.
QDateTime issueMoment(const IssuedRecord& r) {
    // Hours run from 8 to 16. For example, nr 25 gives 15:25, since 8 + 25 % 9 = 15 and 25 % 60 =
    // 25.
    return QDateTime(r.issued, QTime(8 + r.nr % 9, r.nr % 60));
}

// One worker's output for one year; the links are applied to the headers only after all threads
// have finished.
struct YearResult {
    QList<QPair<int, qint64>> links; // RechnungsNr, DokumentID of the PDF
    DocumentCounts counts;
};

// Throws a DbError when a record names a customer the generator did not supply. It returns the PDF
// links and the document counts for that year only.
YearResult writeYear(const QString& dataFile, const QString& password, const YearDocuments& y,
                     const QHash<int, const Customer*>& customers, const QString& company) {
    YearResult out;
    auto db = Database::open(dataFile, password);
    DocumentArchive::attach(*db, y.year, password);
    // Deferred: only the year's archive is written, so the years go side by side.
    Transaction t(*db);
    for (const IssuedRecord& r : y.issued) {
        const Customer* c = customers.value(r.customer);
        if (!c)
            throw DbError(Err::InvalidCall,
                          QStringLiteral("Kunde %1 fehlt im Generator.").arg(r.customer));
        // stamm is the file name stem shared by the PDF and its e-invoice, for example Rechnung_
        // followed by the invoice reference.
        const QString stamm = artText(r) + u'_' + RechnungsReferenz::text(r.year, r.nr);
        ArchivedDocument pdf;
        pdf.kind = QStringLiteral("Rechnung-PDF");
        pdf.refKind = DocumentArchive::kRefRechnung;
        pdf.refYear = r.year;
        pdf.refNumber = r.nr;
        pdf.fileName = stamm + QStringLiteral(".pdf");
        pdf.mimeType = QStringLiteral("application/pdf");
        pdf.content = standInPdf(r, *c, company);
        pdf.moment = issueMoment(r);
        pdf.user = QStringLiteral("Buero");
        // store returns the new document's ID, which is kept so the header can be linked to it
        // later.
        out.links.append({r.nr, DocumentArchive::store(*db, pdf)});
        ++out.counts.pdfs;

        // The e-invoice as issuing plans and makes it, from the data file.
        QElapsedTimer clock;
        clock.start();
        const ERechnungsPlan plan = eRechnungsPlan(*db, r.nr, r.year);
        // Without a planned e-invoice the PDF is the record's only document.
        if (!plan.erstellen)
            continue;
        QStringList fehlt;
        const einvoice::Document doc = einvoice::readDocument(*db, r.year, r.nr, &fehlt);
        // The format check runs only when reading the document found nothing missing, so fehlt
        // holds the findings of one step only.
        if (fehlt.isEmpty())
            fehlt = einvoice::missingData(doc, plan.format);
        if (!fehlt.isEmpty()) {
            // Issuing would have refused; the generator's data must not ask for that.
            if (plan.pflicht)
                throw DbError(Err::General, QStringLiteral("E-Rechnung zu %1 unvollständig: %2")
                                                .arg(RechnungsReferenz::text(r.year, r.nr),
                                                     fehlt.join(QStringLiteral("; "))));
            // When the e-invoice is not mandatory and data is missing, the record is skipped
            // without an error.
            continue;
        }
        // The e-invoice keeps the PDF's reference, moment and user; id is reset to 0 before it is
        // stored as a second document.
        ArchivedDocument e = pdf;
        e.id = 0;
        e.kind = eRechnungsArt(plan.format);
        if (plan.format == einvoice::Format::Zugferd) {
            // As the program's hybrid, at the moment of issue instead of now.
            einvoice::PdfMetadata meta;
            // The title says Rechnung or Gutschrift according to sellerIsPaid, followed by the
            // document number.
            meta.title =
                (doc.sellerIsPaid() ? QStringLiteral("Rechnung ") : QStringLiteral("Gutschrift ")) +
                doc.number;
            meta.author = doc.seller.name;
            meta.moment = pdf.moment;
            e.content = einvoice::makeFacturX(
                pdf.content, einvoice::xmlFor(doc, einvoice::Format::Zugferd), meta);
            e.fileName = stamm + QStringLiteral("_zugferd.pdf");
            ++out.counts.zugferd;
        } else {
            e.content = einvoice::xmlFor(doc, plan.format);
            e.mimeType = QStringLiteral("application/xml");
            e.fileName = stamm + (plan.format == einvoice::Format::XRechnungUbl
                                      ? QStringLiteral("_xrechnung-ubl.xml")
                                      : QStringLiteral("_xrechnung.xml"));
            ++out.counts.xrechnungen;
        }
        out.counts.eInvoiceSeconds += clock.nsecsElapsed() / 1e9;
        DocumentArchive::store(*db, e);
    }
    t.commit();
    return out;
}

} // namespace

// Lays out one A4 page in points: the sender line, the customer address, the title and dates, the
// head text, a monospaced position table, the totals per VAT rate and the closing lines. It then
// wraps the page in nine objects with fixed numbers.
QByteArray standInPdf(const IssuedRecord& r, const Customer& c, const QString& company) {
    Page p;
    p.text("F1", 7, 57, 790, company);
    const QString name = c.vorname.isEmpty() ? c.name : c.vorname + u' ' + c.name;
    p.text("F1", 10, 57, 760, name);
    p.text("F1", 10, 57, 747, c.strasse);
    p.text("F1", 10, 57, 734, c.plz + u' ' + c.ort);
    p.text("F2", 14, 57, 680, artText(r) + u' ' + RechnungsReferenz::text(r.year, r.nr));
    p.text("F1", 9, 57, 664,
           QStringLiteral("Rechnungsdatum: %1      Leistungsdatum: %2      Kundennummer: %3")
               .arg(r.issued.toString(QStringLiteral("dd.MM.yyyy")),
                    r.service.toString(QStringLiteral("dd.MM.yyyy")))
               .arg(r.customer));
    p.text("F1", 9, 57, 640, r.headText);

    // Table rows start at y 615 and each row lowers y by 12 points.
    double y = 615;
    auto row = [&](const QString& s) {
        p.text("F3", 8, 57, y, s);
        y -= 12;
    };
    row(QStringLiteral("%1 %2 %3 %4 %5 %6")
            .arg(QStringLiteral("Pos"), 3)
            .arg(QStringLiteral("Tätigkeit"), -44)
            .arg(QStringLiteral("Menge"), 7)
            .arg(QStringLiteral("Preis"), 9)
            .arg(QStringLiteral("Rabatt"), 7)
            .arg(QStringLiteral("Betrag €"), 11));
    // Net cents per rate, highest rate first because of std::greater. For example, 19 % is stored
    // as 1900.
    std::map<qint64, qint64, std::greater<>> netByRate; // rate in hundredths of a percent
    // Without VAT every amount goes under rate 0; a negative rate is counted as 19 %.
    auto rateOf = [&](double rate) {
        return !r.withVat ? 0 : std::llround((rate < 0 ? 19.0 : rate) * 100.0);
    };
    for (const PrintedPosition& pos : r.positions) {
        // For example, 3 × 24.50 with discount 5 gives 73.50 × 95 / 100 = 69.825, which becomes
        // 6983 cents.
        const qint64 amount = cents(pos.quantity * pos.price * (100.0 - pos.discount) / 100.0);
        netByRate[rateOf(pos.rate)] += amount;
        row(QStringLiteral("%1 %2 %3 %4 %5 %6")
                .arg(pos.position, 3)
                .arg(pos.text.left(44), -44)
                .arg(number(pos.quantity), 7)
                .arg(number(pos.price), 9)
                .arg(pos.discount > 0 ? ratePercentText(pos.discount) : QString(), 7)
                .arg(money(amount), 11));
    }
    if (r.trips > 0) {
        // Travel is charged at a fixed 0.30 per km and booked at 19 %, or at 0 without VAT. For
        // example, 2 trips × 40 km give 24.00.
        const qint64 amount = cents(r.trips * 0.30 * r.km);
        netByRate[rateOf(19.0)] += amount;
        row(QStringLiteral("%1 %2 %3 %4 %5 %6")
                .arg(QString(), 3)
                .arg(QStringLiteral("Fahrtkosten: %1 × %2 km").arg(r.trips).arg(number(r.km)), -44)
                .arg(number(r.trips * r.km), 7)
                .arg(number(0.30), 9)
                .arg(QString(), 7)
                .arg(money(amount), 11));
    }
    y -= 8;
    qint64 net = 0, vat = 0;
    for (const auto& [rate, n] : netByRate)
        net += n;
    row(QStringLiteral("%1 %2").arg(QStringLiteral("Nettobetrag"), -71).arg(money(net), 11));
    if (r.withVat)
        for (const auto& [rate, n] : netByRate) {
            // VAT is computed from each rate's summed net, not per position. For example, 2350
            // cents at 700 gives 164.5, which rounds to 165.
            const qint64 v = std::llround(double(n) * double(rate) / 10000.0 + 1e-7);
            vat += v;
            row(QStringLiteral("%1 %2")
                    .arg(QStringLiteral("USt %1 auf %2")
                             .arg(ratePercentText(rate / 100.0), money(n)),
                         -71)
                    .arg(money(v), 11));
        }
    row(QStringLiteral("%1 %2")
            .arg(r.credit ? QStringLiteral("Gutschriftsbetrag") : QStringLiteral("Rechnungsbetrag"),
                 -71)
            .arg(money(net + vat), 11));
    y -= 10;
    // Each closing line first lowers y by 12 and then draws at the new height.
    if (r.reverseCharge)
        p.text("F1", 9, 57, y -= 12,
               QStringLiteral("Steuerschuldnerschaft des Leistungsempfängers (§ 13b UStG)"));
    p.text("F1", 9, 57, y -= 12, QStringLiteral("Zahlungsbedingung: ") + r.terms);
    if (r.keepNotice)
        p.text("F1", 8, 57, y -= 12,
               QStringLiteral("Sie sind gesetzlich verpflichtet, diese Rechnung zwei Jahre lang "
                              "aufzubewahren (§ 14b Abs. 1 Satz 5 UStG)."));
    p.text("F1", 9, 57, y -= 12, QStringLiteral("Vielen Dank für Ihren Auftrag."));

    PdfFile f;
    // Objects are numbered in call order: 1 catalog, 2 page tree, 3 page, 4 content, 5 to 7 fonts,
    // 8 padding image, 9 info. This matches the references written inside them and finish(9).
    f.object("<< /Type /Catalog /Pages 2 0 R >>");
    f.object("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    f.object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595.28 841.89] /Contents 4 0 R "
             "/Resources << /Font << /F1 5 0 R /F2 6 0 R /F3 7 0 R >> "
             "/XObject << /Fx 8 0 R >> >> >>");
    f.stream("", p.content());
    f.object("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    f.object(
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>");
    f.object("<< /Type /Font /Subtype /Type1 /BaseFont /Courier /Encoding /WinAnsiEncoding >>");
    // The seed mixes year and number, so every document gets different padding bytes.
    f.stream("/Type /XObject /Subtype /Image /Width " + QByteArray::number(kPadWidth) +
                 " /Height " + QByteArray::number(kPadHeight) +
                 " /ColorSpace /DeviceGray /BitsPerComponent 8 /Filter /FlateDecode",
             padding(quint64(r.year) * 1000003ull + quint64(r.nr)));
    f.object("<< /Title " + pdfText(artText(r) + u' ' + RechnungsReferenz::text(r.year, r.nr)) +
             " /Producer " + pdfText(QStringLiteral("ZRV Tallmark Bürogenerator")) +
             " /CreationDate (D:" +
             issueMoment(r).toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + ") >>");
    return f.finish(9);
}

// A thread count below 1 counts as 1, and the calling thread is always one of the workers. Any
// error stops the final linking step.
DocumentCounts writeIssuedDocuments(const QString& dataFile, const QString& password,
                                    const QList<YearDocuments>& years,
                                    const QList<Customer>& customers, const QString& company,
                                    int threads) {
    QHash<int, const Customer*> byNr;
    for (const Customer& c : customers)
        byNr.insert(c.nr, &c);
    // Each result sits at its year's index, so every worker writes only its own slots and those
    // need no lock.
    std::vector<YearResult> results(size_t(years.size()));
    std::atomic<int> next{0};
    std::mutex errorMutex;
    std::optional<DbError> dbError;
    QString otherError;
    auto work = [&] {
        // next++ is atomic, so each year index is handed to exactly one thread.
        for (int i = next++; i < years.size(); i = next++) {
            try {
                results[size_t(i)] = writeYear(dataFile, password, years[i], byNr, company);
            } catch (const DbError& e) {
                std::lock_guard lock(errorMutex);
                // Only the first DbError is kept, while other exceptions keep the latest message.
                // When both kinds occur, the DbError is the one rethrown.
                if (!dbError)
                    dbError = e;
            } catch (const std::exception& e) {
                std::lock_guard lock(errorMutex);
                otherError = QString::fromUtf8(e.what());
            }
        }
    };
    std::vector<std::thread> pool;
    for (int i = 1; i < std::max(1, threads); ++i)
        pool.emplace_back(work);
    work();
    for (std::thread& t : pool)
        t.join();
    if (dbError)
        throw *dbError;
    if (!otherError.isEmpty())
        throw DbError(Err::General, otherError);

    // The links from the headers, as issuing records them.
    DocumentCounts total;
    auto db = Database::open(dataFile, password);
    Transaction t(*db, true);
    sqlite3_stmt* st = nullptr;
    // The update is prepared once and rebound for each link; resetting it after each step lets it
    // run again.
    if (sqlite3_prepare_v2(db->handle(),
                           "UPDATE RechnungsKopf SET ArchivDokumentID = ? WHERE RechnungsNr = ? "
                           "AND RechnungsJahr = ?",
                           -1, &st, nullptr) != SQLITE_OK)
        db->fail(sqlite3_errcode(db->handle()));
    for (size_t i = 0; i < results.size(); ++i) {
        for (const auto& [nr, id] : results[i].links) {
            sqlite3_bind_int64(st, 1, id);
            sqlite3_bind_int(st, 2, nr);
            // Index i pairs each result with the year it was made for, because results keep the
            // order of years.
            sqlite3_bind_int(st, 3, years[int(i)].year);
            const int rc = sqlite3_step(st);
            sqlite3_reset(st);
            // On a failed step the statement is finalized before db->fail is called with the
            // step's code.
            if (rc != SQLITE_DONE) {
                sqlite3_finalize(st);
                db->fail(rc);
            }
        }
        total.pdfs += results[i].counts.pdfs;
        total.xrechnungen += results[i].counts.xrechnungen;
        total.zugferd += results[i].counts.zugferd;
        total.eInvoiceSeconds += results[i].counts.eInvoiceSeconds;
    }
    sqlite3_finalize(st);
    t.commit();
    return total;
}

} // namespace zrv::office
