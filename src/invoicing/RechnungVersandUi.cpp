/*
 * Runs two actions on an issued invoice from the windows: saving its e-invoice to a file and
 * sending it by mail. Both first call ausgestellt, which reads the invoice and, where allowed,
 * offers to issue it through the issuing step. The mail is built by rechnungsMailVorbereiten,
 * confirmed by the user, prepared by prepareInvoiceMail and then delivered on a worker thread. The
 * set from unterwegs keeps the invoice marked from just before that thread starts until its
 * finished handler runs on the application's thread.
 */
#include "RechnungVersandUi.h"

#include "BelegSpeichern.h"
#include "RechnungAusstellenUi.h"
#include "RechnungVersand.h"
#include "RechnungsReferenz.h"
#include "data/ErrorLog.h"
#include "reports/IssuedInvoice.h"
#include "ui/DialogService.h"

#include <QCoreApplication>
#include <QDir>
#include <QPair>
#include <QPointer>
#include <QSet>
#include <QThread>
#include <memory>

namespace zrv {

namespace {
// Invoices whose mail is on its way from this program: a second window (or a
// second click in another one) must not send the same documents again.
QSet<QPair<int, int>>& unterwegs() {
    // Keys are year, then number. The set is only touched on the application's thread: it is
    // filled before the worker starts and emptied in the finished handler, whose context object is
    // the application.
    static QSet<QPair<int, int>> s;
    return s;
}

bool wirdGesendet(QWidget* parent, int nr, int jahr) {
    // Only mails delivered from here are entered; a job that is not ready is never marked.
    if (!unterwegs().contains({jahr, nr}))
        return false;
    msgInfo(QStringLiteral("Die %1 %2 wird gerade gesendet. Bitte warten Sie die Meldung über "
                           "den Versand ab.")
                .arg(belegArtText(nr, jahr), RechnungsReferenz::text(jahr, nr)),
            kMsgTitle, parent);
    return true;
}

// Whether the invoice is issued; where `anbieten`, the user may issue it now
// through the issuing step.
bool ausgestellt(QWidget* parent, int nr, int jahr, bool anbieten, const QString& wozu) {
    const QString ref = RechnungsReferenz::text(jahr, nr);
    InvoiceIssue issue;
    try {
        auto db = OpenDataFile();
        issue = readInvoiceIssue(*db, nr, jahr);
    } catch (const DbError& e) {
        LogError(e, QStringLiteral("Fehler beim Lesen der Rechnung"),
                 QStringLiteral("ausgestellt"));
        msgError(QStringLiteral("Die Rechnung %1 kann nicht gelesen werden.").arg(ref), kMsgTitle,
                 parent);
        return false;
    }
    if (!issue.exists) {
        msgError(QStringLiteral("Die Rechnung %1 gibt es nicht.").arg(ref), kMsgTitle, parent);
        return false;
    }
    if (issue.issued())
        return true;
    const QString art = belegArtText(nr, jahr);
    // %1 occurs twice and both places take the kind, so "Gutschrift" fills both; wozu names the
    // action that is refused.
    const QString text = QStringLiteral("Die %1 %2 ist noch nicht ausgestellt. %3 gibt es erst "
                                        "für eine ausgestellte %1.")
                             .arg(art, ref, wozu);
    if (!anbieten) {
        msgWarning(text + QStringLiteral("\n\nBitte stellen Sie sie zuerst im Rechnungsfenster "
                                         "aus (Drucken oder PDF speichern)."),
                   kMsgTitle, parent);
        return false;
    }
    // Declining keeps the draft and cancels the action. Yes runs the full issuing step with its
    // own check and dialogs, which also returns true if the invoice was issued meanwhile.
    if (!askYesNo(text + QStringLiteral("\n\nSoll sie jetzt ausgestellt werden? Danach lässt sie "
                                        "sich nicht mehr ändern."),
                  kMsgTitle, parent))
        return false;
    return rechnungAusstellenMitMeldungen(parent, nr, jahr);
}

void versandMelden(const InvoiceMailResult& r, QWidget* parent) {
    if (r.outcome == InvoiceMailResult::Outcome::Failed)
        msgError(r.message, kMsgTitle, parent);
    else
        msgInfo(r.message, kMsgTitle, parent);
}

} // namespace

void eRechnungSpeichernFenster(QWidget* parent, int nr, int jahr, bool ausstellenAnbieten) {
    if (!ausgestellt(parent, nr, jahr, ausstellenAnbieten, QStringLiteral("Eine E-Rechnung")))
        return;
    const QString ref = RechnungsReferenz::text(jahr, nr);
    ERechnungsPlan plan;
    try {
        auto db = OpenDataFile();
        plan = eRechnungsPlan(*db, nr, jahr);
    } catch (const DbError& e) {
        LogError(e, QStringLiteral("Fehler beim Lesen des Rechnungsformats"),
                 QStringLiteral("eRechnungSpeichern"));
        msgError(QStringLiteral("Die Rechnung %1 kann nicht gelesen werden.").arg(ref), kMsgTitle,
                 parent);
        return;
    }
    einvoice::Format format = plan.format;
    // Without a planned format, the user picks one of the three; cancelling gives a negative index
    // and ends here.
    if (!plan.erstellen) {
        const QList<einvoice::Format> formate{einvoice::Format::Zugferd,
                                              einvoice::Format::XRechnungCii,
                                              einvoice::Format::XRechnungUbl};
        QStringList namen;
        for (einvoice::Format f : formate)
            namen << einvoice::formatTitle(f);
        const int i = DialogService::instance().chooseItem(
            parent, QStringLiteral("E-Rechnung speichern"),
            QStringLiteral("Für diesen Kunden ist kein E-Rechnungsformat eingetragen.\nIn welchem "
                           "Format soll die E-Rechnung gespeichert werden?"),
            namen, 0);
        if (i < 0 || i >= formate.size())
            return;
        format = formate[i];
    }
    const ERechnungAusArchiv e = gespeicherteERechnung(nr, jahr, format);
    // Fehler is shown as an error; any other result that is not finished is shown as a warning
    // with its own message.
    if (e.code != ERechnungAusArchiv::Fertig) {
        if (e.code == ERechnungAusArchiv::Fehler)
            msgError(e.meldung, kMsgTitle, parent);
        else
            msgWarning(e.meldung, kMsgTitle, parent);
        return;
    }
    // Only ZUGFeRD is saved as PDF; both XRechnung syntaxes are XML.
    const bool pdf = format == einvoice::Format::Zugferd;
    const QString endung = pdf ? QStringLiteral(".pdf") : QStringLiteral(".xml");
    QString datei = DialogService::instance().saveFileName(
        parent, QStringLiteral("E-Rechnung speichern (%1)").arg(einvoice::formatTitle(format)),
        QDir(QDir::homePath()).filePath(e.dateiName),
        pdf ? QStringLiteral("PDF-Dateien (*.pdf)") : QStringLiteral("XML-Dateien (*.xml)"));
    if (datei.isEmpty())
        return;
    // The extension is added only when missing, ignoring case: "beleg.XML" stays, and "beleg"
    // becomes "beleg.xml".
    if (!datei.endsWith(endung, Qt::CaseInsensitive))
        datei += endung;
    // A non-empty return is the failure text; it is logged, and the user gets a German message
    // instead.
    if (const QString fehler = belegDateiSchreiben(e.inhalt, datei); !fehler.isEmpty()) {
        LogError(Err::General, fehler, QStringLiteral("E-Rechnung nicht gespeichert"),
                 QStringLiteral("eRechnungSpeichern"), QDateTime::currentDateTime(),
                 Session::CurrentUser);
        msgError(QStringLiteral("Die Datei %1 konnte nicht geschrieben werden; die E-Rechnung "
                                "wurde nicht gespeichert.\n\nBitte wählen Sie einen anderen Ort.")
                     .arg(QDir::toNativeSeparators(datei)),
                 kMsgTitle, parent);
        return;
    }
    msgInfo(QStringLiteral("Die E-Rechnung (%1) wurde gespeichert:\r\n%2")
                .arg(einvoice::formatTitle(format), QDir::toNativeSeparators(datei)),
            kMsgTitle, parent);
}

void perEmailSendenFenster(QWidget* parent, int nr, int jahr, bool ausstellenAnbieten,
                           const std::function<void(bool)>& beschaeftigt) {
    // This is checked before anything is read, so a second click only gets the notice.
    if (wirdGesendet(parent, nr, jahr))
        return;
    if (!ausgestellt(parent, nr, jahr, ausstellenAnbieten, QStringLiteral("Den E-Mail-Versand")))
        return;
    const RechnungsMail mail = rechnungsMailVorbereiten(nr, jahr);
    if (!mail.ok) {
        if (mail.fehler)
            msgError(mail.meldung, kMsgTitle, parent);
        else
            msgWarning(mail.meldung, kMsgTitle, parent);
        return;
    }
    QStringList dateien;
    for (const MailAttachment& a : mail.anfrage.attachments)
        dateien << a.fileName;
    QString frage = QStringLiteral("Die %1 %2 an %3 senden?\n\nFormat: %4\nAnhang: %5")
                        .arg(belegArtText(nr, jahr), mail.anfrage.values.nummer, mail.anfrage.to,
                             mail.formatText, dateien.join(QStringLiteral(", ")));
    if (!mail.hinweis.isEmpty())
        frage += QStringLiteral("\n\n") + mail.hinweis;
    if (!askYesNo(frage, kMsgTitle, parent))
        return;

    // The question may have waited while another window started the same mail.
    if (wirdGesendet(parent, nr, jahr))
        return;
    // A job that is not ready was refused or handed to the mail program. Its result is reported at
    // once, and the invoice is not marked as under way.
    const InvoiceMailJob job = prepareInvoiceMail(mail.anfrage);
    if (!job.ready) { // refused, or handed to the mail program
        versandMelden(job.result, parent);
        return;
    }
    if (beschaeftigt)
        beschaeftigt(true);
    // The worker writes the result into shared storage, and it is read only after finished, so
    // neither side depends on this stack frame.
    auto gesendet = std::make_shared<SmtpResult>();
    QThread* t = QThread::create([job, gesendet] { *gesendet = deliverInvoiceMail(job); });
    // The window may close while the mail travels; the QPointer then becomes null, and the report
    // is shown without a parent.
    const QPointer<QWidget> fenster(parent);
    unterwegs().insert({jahr, nr});
    QObject::connect(t, &QThread::finished, QCoreApplication::instance(),
                     [t, job, gesendet, fenster, beschaeftigt, nr, jahr] {
                         t->deleteLater();
                         // The mark is removed before the result is recorded, so the invoice can
                         // be sent again once this handler has run.
                         unterwegs().remove({jahr, nr});
                         // Recorded even when the window was closed meanwhile.
                         const InvoiceMailResult r = finishInvoiceMail(job, *gesendet);
                         // The busy callback is reset only while its window still exists.
                         if (fenster && beschaeftigt)
                             beschaeftigt(false);
                         versandMelden(r, fenster);
                     });
    t->start();
}

} // namespace zrv
