/*
 * Builds the head-text and foot-text tabs of the invoice window and writes both texts back to the
 * invoice record. One builder serves both tabs, chosen by the fuss flag, and keeps the created
 * memo in m_fusstext or m_kopftext. Leaving either memo, or taking a text chosen in the texts
 * window, leads to saveTexts. saveTexts always writes head and foot together. It does nothing for
 * an invoice without a number, a frozen one, or one whose stored status has reached printed.
 */
#include "frmRechnung.h"

#include "data/ErrorLog.h"
#include "data/Session.h"
#include "data/SharedOps.h"
#include "masterdata/frmKopfFusstexte.h"
#include "ui/EditWindow.h"
#include "ui/FormBuilder.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zrv {

QWidget* frmRechnung::buildTextTab(bool fuss) {
    auto* page = new QWidget;
    auto* frame =
        makeFrame(page, fuss ? QStringLiteral("FrameFusstext") : QStringLiteral("FrameKopftext"),
                  fuss ? QStringLiteral("Fusstext...") : QStringLiteral("Kopftext..."));
    auto* v = new QVBoxLayout(frame);
    auto* box = makeMemo(frame, fuss ? QStringLiteral("txtFußtext") : QStringLiteral("txtKopftext"),
                         fuss ? QStringLiteral("Fusstext der Rechnung")
                              : QStringLiteral("Kopftext der Rechnung"));
    auto* change = makeButton(
        frame, fuss ? QStringLiteral("cmdFusstextAendern") : QStringLiteral("cmdKopfTextAendern"),
        QStringLiteral("Ändern"));
    v->addWidget(box, 1);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(change);
    v->addLayout(row);
    (fuss ? m_fusstext : m_kopftext) = box;
    onFieldLeft(box, [this, fuss] { fuss ? txtFusstext_LostFocus() : txtKopftext_LostFocus(); });
    connect(change, &QPushButton::clicked, this, [this, fuss] {
        // The text window hands its choice to the document that asked for it,
        // whichever window was opened or closed since this one was activated.
        Session::ActiveDocument = QStringLiteral("Rechnung");
        InvoiceTextTarget::setCurrent(this);
        singleWindow<frmKopfFusstexte>()->Aufruf(fuss ? QStringLiteral("Fusstexte")
                                                      : QStringLiteral("Kopftexte"));
    });
    auto* outer = new QVBoxLayout(page);
    outer->addWidget(frame);
    return page;
}

void frmRechnung::saveTexts() {
    // Without a number there is no invoice to hold the texts yet; a printed one
    // keeps the texts it was printed with.
    if (!hatNummer() || m_frozen)
        return;
    runLoggedVoid(QStringLiteral("SaveHeaderFooterText"),
                  QStringLiteral("Fehler beim Speichern der Kopf- und Fusstexte"), [&] {
                      auto db = OpenDataFile();
                      // The status is read again from the database rather than relying on m_frozen
                      // alone, so an invoice printed elsewhere after loading is not rewritten.
                      if (RechnungsDaten::status(*db, nummer(), jahr()) >= kStatusGedruckt)
                          return;
                      // Head and foot are written in one call, so a change in one memo also
                      // rewrites the other with whatever it currently holds.
                      SaveHeaderFooterText(QStringLiteral("RechnungsKopf"), nummer(),
                                           m_kopftext->toPlainText(), m_fusstext->toPlainText(),
                                           QStringLiteral("RechnungsNr"),
                                           QStringLiteral("RechnungsJahr"), jahr());
                  });
}

void frmRechnung::txtKopftext_LostFocus() {
    saveTexts();
}
void frmRechnung::txtFusstext_LostFocus() {
    saveTexts();
}
// setPlainText causes no focus loss, so the save is triggered here directly.
void frmRechnung::takeKopftext(const QString& text) {
    m_kopftext->setPlainText(text);
    txtKopftext_LostFocus();
}
void frmRechnung::takeFusstext(const QString& text) {
    m_fusstext->setPlainText(text);
    txtFusstext_LostFocus();
}

} // namespace zrv
