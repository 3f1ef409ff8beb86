#pragma once
// Rows for report tests and reading printed PDFs back as text.
#include "Fixture.h"

#include <QDate>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace zrv::test {

struct InvoiceRow {
    int nr = 17;
    int year = 2026;
    // Printed before issued documents were kept: every run renders it from its data.
    // (An entered invoice, state 10, comes out as a draft.)
    int status = 20;
    bool credit = false;
    bool mwst = true;
    bool travel = false;
    int mandant = 1;
    int kunde = 1;
    int term = 1;
    int art = 1;
    QString kopf =
        QStringLiteral("Sehr geehrter Herr Brückner,\nfür unsere Arbeiten berechnen wir:");
    QString fuss = QStringLiteral("Vielen Dank für Ihren Auftrag.");
    QDate date = QDate(2026, 3, 3);
};

// Company 1 "Tischlerei Holzwurm" with bank, customer 1 "Brückner, Anna", one
// payment term and method.
inline void addOffice(const DatabasePtr& db, const QString& logo = {}) {
    db->exec(QStringLiteral(
        "INSERT OR IGNORE INTO BLZ (BLZ, Name) VALUES (37040044, 'Commerzbank Köln')"));
    db->exec(QStringLiteral(
                 "INSERT INTO Adressen (AdressenID, Name, Strasse, plz, Ort, Telefon, Telefax, "
                 "Internet, BLZ, Konto, UStNr, logo) VALUES (1, 'Tischlerei Holzwurm', "
                 "'Sägeweg 3', '50667', 'Köln', '0221 12345', '0221 12346', "
                 "'www.holzwurm.example', '37040044', '4711', '214/5555/0815', ?)"),
             {logo});
    db->exec(QStringLiteral("INSERT INTO Kunden (KundenNr, AnredeID, Name, Vorname, Strasse, plz, "
                            "Ort) VALUES (1, 1, 'Brückner', 'Anna', 'Lindenstraße 8', '50733', "
                            "'Köln'), (2, 3, 'O''Brien Bau GmbH', '', 'Hafenweg 1', '20457', "
                            "'Hamburg')"));
    db->exec(QStringLiteral("INSERT INTO Zahlungsbedingungen (ZahlungsbedingungID, "
                            "Zahlungsbedingung) VALUES (1, '14 Tage netto')"));
    db->exec(QStringLiteral("INSERT INTO Zahlungsarten (ZahlungsartID, Zahlungsart) VALUES "
                            "(1, 'Überweisung')"));
}

inline void addInvoice(const DatabasePtr& db, const InvoiceRow& r) {
    db->exec(QStringLiteral(
                 "INSERT INTO RechnungsKopf (RechnungsNr, RechnungsJahr, Monat, AdressenID, "
                 "KundenNr, ZahlungsbedingungID, ZahlungsartID, Kopftext, Fusstext, "
                 "FahrtkostenJN, MwStJN, GutschriftJN, Verarbeitungsstatus, DatumAnlage, "
                 "Anwender) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'Administrator')"),
             {r.nr, r.year, r.date.month(), r.mandant, r.kunde, r.term, r.art, r.kopf, r.fuss,
              r.travel, r.mwst, r.credit, r.status, r.date});
}

// rate: the position's own VAT rate in percent, or an invalid QVariant for a line
// typed by hand (taxed at the standard rate).
inline void addPosition(const DatabasePtr& db, int nr, int year, int pos, double qty, double price,
                        double discount, const QString& text, const QVariant& rate = {}) {
    db->exec(QStringLiteral("INSERT INTO RechnungsPositionen (RechnungsNr, RechnungsJahr, "
                            "Position, AnzahlStunden, Stundenlohn, Rabatt, Taetigkeit, MwSt) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
             {nr, year, pos, qty, price, discount, text, rate});
}

inline void addTravel(const DatabasePtr& db, int nr, int year, int trips, double perKm, double km,
                      const QString& text) {
    db->exec(QStringLiteral("INSERT INTO Fahrkosten (RechnungsNr, RechnungsJahr, AnzahlFahrten, "
                            "Kilometerbetrag, GefahreneKilometer, Positionstext) VALUES "
                            "(?, ?, ?, ?, ?, ?)"),
             {nr, year, trips, perKm, km, text});
}

// With ZRV_KEEP_DIR set, a copy of the PDF stays there to be looked at.
inline void keepForInspection(const QString& pdf, const QString& name) {
    const QString dir = qEnvironmentVariable("ZRV_KEEP_DIR");
    if (dir.isEmpty())
        return;
    QFile::remove(dir + u'/' + name);
    QFile::copy(pdf, dir + u'/' + name);
}

// The text of a PDF, with its layout kept; empty when the file is missing.
inline QString pdfText(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The text of one page, laid out and with whitespace runs as one blank.
inline QString pdfPageText(const QString& pdf, int page) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"),
            {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page),
             QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

// "Seite: 2 / 3" however the words were spaced.
inline bool hasPageNumber(const QString& text, int page, int pages) {
    return text.contains(
        QRegularExpression(QStringLiteral("Seite:\\s*%1\\s*/\\s*%2\\b").arg(page).arg(pages)));
}

// Whitespace runs become one blank, so that "Seite:   2 /  3" reads "Seite: 2 / 3".
inline QString simplified(const QString& s) {
    return s.simplified();
}

struct PdfWord {
    int page = 0;
    QRectF box;
    QString text;
};

inline QVector<PdfWord> pdfWords(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    QVector<PdfWord> words;
    QXmlStreamReader xml(p.readAllStandardOutput());
    int page = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("page")) {
            ++page;
        } else if (xml.name() == QLatin1String("word")) {
            const auto a = xml.attributes();
            const double x0 = a.value(QLatin1String("xMin")).toDouble();
            const double y0 = a.value(QLatin1String("yMin")).toDouble();
            const double x1 = a.value(QLatin1String("xMax")).toDouble();
            const double y1 = a.value(QLatin1String("yMax")).toDouble();
            words.append({page, QRectF(QPointF(x0, y0), QPointF(x1, y1)), xml.readElementText()});
        }
    }
    return words;
}

inline int pdfPageCount(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    p.waitForFinished(30000);
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                       .match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// Words on one page whose boxes overlap (shrunk a little: glyph boxes touch).
inline int overlappingWords(const QVector<PdfWord>& words) {
    int n = 0;
    for (int i = 0; i < words.size(); ++i)
        for (int j = i + 1; j < words.size(); ++j)
            if (words[i].page == words[j].page &&
                words[i]
                    .box.adjusted(0.6, 0.6, -0.6, -0.6)
                    .intersects(words[j].box.adjusted(0.6, 0.6, -0.6, -0.6)))
                ++n;
    return n;
}

} // namespace zrv::test
