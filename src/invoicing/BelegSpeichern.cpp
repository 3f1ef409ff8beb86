/*
 * Turns a stored invoice into its archived documents. belegSpeichern renders the PDF and asks
 * eRechnungsPlan whether an e-invoice goes with it and in which format. It builds that XML or
 * ZUGFeRD hybrid and stores both documents in the document archive, linking the PDF to the invoice
 * header. gespeicherteERechnung serves an e-invoice later: it returns the archived one if present,
 * otherwise it checks the invoice, builds the e-invoice the same way and archives it in its own
 * transaction. eRechnungsModell supplies the e-invoice data; for a cancellation invoice these come
 * from the invoice it cancels. An invoice without lines or missing mandatory data raises
 * AusstellungAbbruch.
 */
#include "BelegSpeichern.h"

#include "RechnungsReferenz.h"
#include "data/DocumentArchive.h"
#include "data/ErrorLog.h"
#include "einvoice/DataCheck.h"
#include "einvoice/DocumentSource.h"
#include "einvoice/EInvoiceExport.h"
#include "reports/IssuedInvoice.h"
#include "reports/ReportBranches.h"
#include "reports/ReportEngine.h"
#include "reports/ReportError.h"

#include <QSaveFile>

namespace zrv {

namespace {

// Cancellation is tested first, so a cancellation invoice is named "Stornorechnung" even when
// credit is set. The result starts every archived file name.
QString artText(const InvoiceIssue& issue) {
    if (issue.cancellation())
        return QStringLiteral("Stornorechnung");
    return issue.credit ? QStringLiteral("Gutschrift") : QStringLiteral("Rechnung");
}

// Renders the invoice or credit-note report as PDF bytes. It throws AusstellungAbbruch when no
// report was prepared, or when the report has no rows or an empty command, e.g. for an invoice
// without lines.
QByteArray pdfErzeugen(Database& db, int nr, int jahr, bool gutschrift) {
    ReportRequest req;
    req.strBericht = gutschrift ? QStringLiteral("rptGutschrift") : QStringLiteral("rptRechnung");
    req.intRechnungsNr = nr;
    req.intJahr = jahr;
    req.pdfArchival = true;
    req.ausstellung = true;
    std::optional<PreparedReport> p = prepareReport(db, req);
    if (!p || p->secondReadingRows == 0 || p->command.isEmpty())
        throw AusstellungAbbruch(
            QStringLiteral("Die Rechnung %1 hat keine Positionen und kann nicht ausgestellt "
                           "werden.")
                .arg(RechnungsReferenz::text(jahr, nr)));
    // Layout and command are moved out of the prepared report, which is not used after this.
    const ReportEngine engine(std::move(p->layout), std::move(p->command));
    return engine.pdf(true);
}

} // namespace

// Gives the archive kind per format. gespeicherteERechnung finds archived e-invoices by this
// string, so changing one would hide e-invoices already archived under the old text. Zugferd, and
// any value not listed, falls through to "ZUGFeRD-PDF".
QString eRechnungsArt(einvoice::Format f) {
    switch (f) {
    case einvoice::Format::XRechnungCii:
        return QStringLiteral("E-Rechnung-CII");
    case einvoice::Format::XRechnungUbl:
        return QStringLiteral("E-Rechnung-UBL");
    case einvoice::Format::Zugferd:
        break;
    }
    return QStringLiteral("ZUGFeRD-PDF");
}

// The default plan creates nothing. Examples: "XRechnung-UBL" gives created, mandatory, UBL. An
// empty format for a business customer gives ZUGFeRD, optional. An empty format for a private
// customer, or any other format text, gives none.
ERechnungsPlan eRechnungsPlan(Database& db, int nr, int jahr) {
    ERechnungsPlan plan;
    const QueryResult r = db.query(
        QStringLiteral("SELECT c.PrivatkundeJN, c.RechnungsFormat FROM RechnungsKopf k JOIN "
                       "Kunden c ON c.KundenNr = k.KundenNr WHERE k.RechnungsNr = ? AND "
                       "k.RechnungsJahr = ?"),
        {nr, jahr});
    // No matching header, or no joined customer, means nothing is planned.
    if (r.isEmpty())
        return plan;
    const bool privat = r.rows[0][0].toInt() != 0;
    const QString format = r.rows[0][1].toString();
    if (format == QLatin1String("XRechnung-CII") || format == QLatin1String("XRechnung-UBL")) {
        // The customer asked for it: without it the invoice is not delivered.
        plan.erstellen = plan.pflicht = true;
        plan.format = format.endsWith(QLatin1String("UBL")) ? einvoice::Format::XRechnungUbl
                                                            : einvoice::Format::XRechnungCii;
    } else if (format == QLatin1String("ZUGFeRD") || (format.isEmpty() && !privat)) {
        // Chosen or proposed for a business: kept when its data are complete.
        plan.erstellen = true;
        plan.format = einvoice::Format::Zugferd;
    }
    return plan;
}

// Throws AusstellungAbbruch when the invoice is missing, has no lines, or lacks data for a
// mandatory e-invoice. An optional e-invoice with gaps is skipped, and the gaps are returned in
// eRechnungFehlt.
GespeicherterBeleg belegSpeichern(Database& db, int nr, int jahr,
                                  const std::optional<einvoice::Document>& eRechnung) {
    const InvoiceIssue issue = readInvoiceIssue(db, nr, jahr);
    if (!issue.exists)
        throw AusstellungAbbruch(QStringLiteral("Die Rechnung %1 wurde nicht gefunden.")
                                     .arg(RechnungsReferenz::text(jahr, nr)));
    GespeicherterBeleg out;
    out.pdf = pdfErzeugen(db, nr, jahr, issue.credit);

    // The e-invoice, from the same data in the same transaction.
    ERechnungsPlan plan = eRechnungsPlan(db, nr, jahr);
    // A cancellation invoice's e-invoice is made from the invoice it cancels; one
    // that cancels a credit note has none.
    if (issue.cancellation() && !eRechnung)
        plan.erstellen = false;
    // xml stays empty when no e-invoice is made, and that also skips archiving it below.
    QByteArray xml;
    QString xmlName, xmlMime = QStringLiteral("application/xml");
    if (plan.erstellen) {
        QStringList fehlt;
        einvoice::Document doc;
        // A passed-in model is used as it is. readDocument may report gaps itself; only when it
        // reports none is the model checked against the format's requirements.
        if (eRechnung) {
            doc = *eRechnung;
        } else {
            doc = einvoice::readDocument(db, jahr, nr, &fehlt);
        }
        if (fehlt.isEmpty())
            fehlt = einvoice::missingData(doc, plan.format);
        if (!fehlt.isEmpty()) {
            if (plan.pflicht)
                throw AusstellungAbbruch(einvoice::missingDataMessage(fehlt, plan.format), fehlt);
            out.eRechnungFehlt = fehlt;
        } else if (plan.format == einvoice::Format::Zugferd) {
            // The XML is embedded into the PDF just rendered, so the hybrid is archived as a
            // second PDF next to the plain one.
            xml = einvoice::zugferdPdf(out.pdf, doc);
            xmlMime = QStringLiteral("application/pdf");
            xmlName = QStringLiteral("_zugferd.pdf");
        } else {
            xml = einvoice::xmlFor(doc, plan.format);
            xmlName = plan.format == einvoice::Format::XRechnungUbl
                          ? QStringLiteral("_xrechnung-ubl.xml")
                          : QStringLiteral("_xrechnung.xml");
        }
    }

    // Example: a credit note whose reference text is R gives the stem "Gutschrift_R". The files
    // are then "Gutschrift_R.pdf" and, for UBL, "Gutschrift_R_xrechnung-ubl.xml".
    const QString stamm = artText(issue) + u'_' + RechnungsReferenz::text(jahr, nr);
    ArchivedDocument pdf;
    pdf.kind = QStringLiteral("Rechnung-PDF");
    pdf.refKind = DocumentArchive::kRefRechnung;
    pdf.refYear = jahr;
    pdf.refNumber = nr;
    pdf.fileName = stamm + QStringLiteral(".pdf");
    pdf.mimeType = QStringLiteral("application/pdf");
    pdf.content = out.pdf;
    // The id returned by store is kept in the header column ArchivDokumentID.
    out.pdfId = DocumentArchive::store(db, pdf);
    db.exec(QStringLiteral("UPDATE RechnungsKopf SET ArchivDokumentID = ? WHERE RechnungsNr = ? "
                           "AND RechnungsJahr = ?"),
            {out.pdfId, nr, jahr});
    if (!xml.isEmpty()) {
        // The copy keeps the reference fields of the PDF record. id is set to 0 so that it is not
        // taken over from the PDF record.
        ArchivedDocument e = pdf;
        e.id = 0;
        e.kind = eRechnungsArt(plan.format);
        e.fileName = stamm + xmlName;
        e.mimeType = xmlMime;
        e.content = xml;
        out.eRechnungId = DocumentArchive::store(db, e);
    }
    return out;
}

// A normal invoice's model is read directly. For a cancellation, the cancelled invoice's model is
// read and turned into a cancellation carrying this invoice's reference and date. The date is
// Rechnungsdatum, or DatumAnlage when that is null, and fehlt then reports gaps of the cancelled
// invoice.
einvoice::Document eRechnungsModell(Database& db, int nr, int jahr, QStringList* fehlt) {
    const InvoiceIssue issue = readInvoiceIssue(db, nr, jahr);
    if (!issue.cancellation())
        return einvoice::readDocument(db, jahr, nr, fehlt);
    const QVariant am = db.scalar(QStringLiteral("SELECT COALESCE(Rechnungsdatum, DatumAnlage) "
                                                 "FROM RechnungsKopf WHERE RechnungsNr = ? AND "
                                                 "RechnungsJahr = ?"),
                                  {nr, jahr});
    const einvoice::Document original =
        einvoice::readDocument(db, issue.cancelsYear, issue.cancelsNr, fehlt);
    return einvoice::cancellationFor(original, RechnungsReferenz::text(jahr, nr), dateFromDb(am));
}

// QSaveFile writes to a temporary file and replaces the target only on commit, so a failed or
// short write leaves an existing file intact. Returns an empty string on success, otherwise the
// error text or a fixed fallback.
QString belegDateiSchreiben(const QByteArray& inhalt, const QString& datei) {
    QSaveFile file(datei);
    if (!file.open(QIODevice::WriteOnly) || file.write(inhalt) != inhalt.size() || !file.commit())
        return file.errorString().isEmpty() ? QStringLiteral("write failed") : file.errorString();
    return {};
}

// Returns the first archived document whose kind matches the format. Without one, it refuses a
// missing or unissued invoice and a cancellation marked as credit. Otherwise it builds the
// e-invoice and archives it, so the next call finds it. Outcomes come back as code and meldung,
// not as exceptions.
ERechnungAusArchiv gespeicherteERechnung(int nr, int jahr, einvoice::Format format) {
    ERechnungAusArchiv out;
    const QString ref = RechnungsReferenz::text(jahr, nr);
    const QString art = eRechnungsArt(format);
    try {
        for (const ArchivedDocument& d :
             DocumentArchive::list(DocumentArchive::kRefRechnung, jahr, nr))
            if (d.kind == art) {
                out.inhalt = DocumentArchive::read(jahr, d.id).content;
                out.dateiName = d.fileName;
                out.code = ERechnungAusArchiv::Fertig;
                return out;
            }
        auto db = OpenDataFile();
        const InvoiceIssue issue = readInvoiceIssue(*db, nr, jahr);
        if (!issue.exists) {
            out.code = ERechnungAusArchiv::NichtGefunden;
            out.meldung = QStringLiteral("Die Rechnung %1 gibt es nicht.").arg(ref);
            return out;
        }
        if (!issue.issued()) {
            out.code = ERechnungAusArchiv::NichtAusgestellt;
            out.meldung = QStringLiteral("Die Rechnung %1 ist noch nicht ausgestellt.").arg(ref);
            return out;
        }
        if (issue.cancellation() && issue.credit) {
            out.code = ERechnungAusArchiv::Unvollstaendig;
            out.meldung =
                QStringLiteral("Zur Stornorechnung %1 einer Gutschrift gibt es keine E-Rechnung.")
                    .arg(ref);
            return out;
        }
        QStringList fehlt;
        const einvoice::Document doc = eRechnungsModell(*db, nr, jahr, &fehlt);
        if (fehlt.isEmpty())
            fehlt = einvoice::missingData(doc, format);
        if (!fehlt.isEmpty()) {
            out.code = ERechnungAusArchiv::Unvollstaendig;
            out.meldung = einvoice::missingDataMessage(fehlt, format);
            return out;
        }
        QByteArray bytes;
        QString name, mime = QStringLiteral("application/xml");
        if (format == einvoice::Format::Zugferd) {
            // The hybrid carries the document the customer was given.
            const QByteArray pdf = issue.documentId > 0 ? issuedPdf(issue, jahr)
                                                        : pdfErzeugen(*db, nr, jahr, issue.credit);
            bytes = einvoice::zugferdPdf(pdf, doc);
            name = QStringLiteral("_zugferd.pdf");
            mime = QStringLiteral("application/pdf");
        } else {
            bytes = einvoice::xmlFor(doc, format);
            name = format == einvoice::Format::XRechnungUbl ? QStringLiteral("_xrechnung-ubl.xml")
                                                            : QStringLiteral("_xrechnung.xml");
        }
        // The year's archive is attached before the write transaction opens, and commit follows
        // only after store has returned.
        DocumentArchive::attach(*db, jahr);
        Transaction t(*db, true);
        ArchivedDocument e;
        e.kind = art;
        e.refKind = DocumentArchive::kRefRechnung;
        e.refYear = jahr;
        e.refNumber = nr;
        e.fileName = artText(issue) + u'_' + ref + name;
        e.mimeType = mime;
        e.content = bytes;
        DocumentArchive::store(*db, e);
        t.commit();
        out.inhalt = bytes;
        out.dateiName = e.fileName;
        out.code = ERechnungAusArchiv::Fertig;
    } catch (const AusstellungAbbruch& a) {
        out.code = ERechnungAusArchiv::Unvollstaendig;
        out.meldung = a.meldung;
    } catch (const DbError& e) {
        LogError(e, QStringLiteral("Fehler beim Bereitstellen der E-Rechnung"),
                 QStringLiteral("gespeicherteERechnung"));
        out.code = ERechnungAusArchiv::Fehler;
        out.meldung =
            QStringLiteral("Die E-Rechnung zu %1 konnte nicht bereitgestellt werden.").arg(ref);
    } catch (const ReportError& e) {
        LogError(e.number(), e.text(), QStringLiteral("Fehler beim Bereitstellen der E-Rechnung"),
                 QStringLiteral("gespeicherteERechnung"), QDateTime::currentDateTime(),
                 Session::CurrentUser);
        out.code = ERechnungAusArchiv::Fehler;
        out.meldung = QStringLiteral("Die E-Rechnung zu %1 konnte nicht erzeugt werden.").arg(ref);
    } catch (const std::exception& e) {
        LogError(Err::General, QString::fromUtf8(e.what()),
                 QStringLiteral("Fehler beim Bereitstellen der E-Rechnung"),
                 QStringLiteral("gespeicherteERechnung"), QDateTime::currentDateTime(),
                 Session::CurrentUser);
        out.code = ERechnungAusArchiv::Fehler;
        out.meldung = QStringLiteral("Die E-Rechnung zu %1 konnte nicht erzeugt werden.").arg(ref);
    }
    return out;
}

} // namespace zrv
