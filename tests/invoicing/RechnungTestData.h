/*
 * Seeds a fixed set of companies, customers, payment terms and catalogue services, reads the
 * invoice number counter, and wraps an invoice editor so that tests can fill it by control name.
 * EditorDriver holds the window through a QPointer and looks up every control with c, which ends
 * the run when a name is not found. Its typing helpers set a field's text and then send a
 * focus-out event, so the editor reacts as if the user had tabbed away. position fills quantity,
 * price, discount and text in that order, then clicks the button that adds the line.
 */
#pragma once
#include "Fixture.h"
#include "invoicing/frmRechnung.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

namespace zrv::test {

// A small office: two companies (with address and tax number), three customers (the third locked), two
// payment terms and methods, and a catalogue with a main service of three sub
// services (7 %), one without sub services (no rate of its own) and one more
// with five sub services (19 %).
inline void addOffice(Fixture& f) {
    // Both companies carry what an invoice must name of its issuer, so that the
    // check before issuing passes; tests of the check take items away.
    f.exec("INSERT INTO Adressen (AdressenID, Name, Strasse, plz, Ort, UStNr) VALUES "
           "(1, 'Malerbetrieb Tallmark', 'Farbweg 1', '50667', 'Köln', '214/5555/0815'), "
           "(2, 'Tallmark Ausbau GmbH', 'Farbweg 2', '50667', 'Köln', '214/5555/0816')");
    // Term 1 has a single discount step; term 2 adds a second step with its own number of days.
    f.exec("INSERT INTO Zahlungsbedingungen (ZahlungsbedingungID, Zahlungsbedingung, Skontotage, "
           "Skonto1, Skonto2, Skonto2Tage) VALUES (1, '14 Tage netto', 14, 2, 0, NULL), "
           "(2, '30 Tage netto', 30, 3, 1.5, 20)");
    f.exec("INSERT INTO Zahlungsarten (ZahlungsartID, Zahlungsart) VALUES (1, 'Überweisung'), "
           "(2, 'Bar')");
    // The doubled quote is SQL escaping, so customer 1 is stored as O'Brien; customer 3 has
    // SperreJN set.
    f.exec("INSERT INTO Kunden (KundenNr, AnredeID, Name, Vorname, Strasse, plz, Ort, "
           "ZahlungsbedingungID, ZahlungsartID, SperreJN) VALUES "
           "(1, 1, 'O''Brien', 'Jan', 'Rheinweg 3', '50667', 'Köln', 2, 2, 0), "
           "(2, 1, 'Brückner', 'Eva', 'Domstr. 1', '50668', 'Köln', 1, 1, 0), "
           "(3, 1, 'Gesperrt', 'Gerd', 'Weg 9', '50669', 'Köln', 1, 1, 1)");
    // Service 200 has NULL as its rate, and 400 is locked with SperreJN.
    f.exec("INSERT INTO Hauptleistungen (VorgangsNr, Hauptleistung, HauptleistungsPreis, MwSt, "
           "Menge, HauptleistungsRabatt, SperreJN) VALUES "
           "('100', 'Wand streichen', 300, 7, 2, 10, 0), "
           "('200', 'Beratung', 80, NULL, 3, 0, 0), "
           "('300', 'Fassade', 1000, 19, 1, 0, 0), "
           "('400', 'Gesperrte Leistung', 1, 19, 1, 0, 1)");
    // VorgangsNr ties each sub service to its main service: ids 1 to 3 belong to 100, ids 4 to 8
    // to 300.
    f.exec("INSERT INTO Teilleistungen (TeilleistungsID, VorgangsNr, Teilleistung, "
           "TeilleistungsPreis, Menge, TeilleistungsRabatt) VALUES "
           "('1', '100', 'Abdecken', 100, 1, 10), ('2', '100', 'Grundieren', 50, 2, 0), "
           "('3', '100', 'Streichen', 20, 1, 50), "
           "('4', '300', 'Gerüst', 200, 1, 0), ('5', '300', 'Reinigen', 150, 1, 0), "
           "('6', '300', 'Spachteln', 120, 2, 5), ('7', '300', 'Grundierung', 90, 1, 0), "
           "('8', '300', 'Anstrich', 300, 1, 0)");
}

inline int reAus(Fixture& f) {
    // Returns the stored value of the counter under the key 'ReAus'; toInt gives 0 when no row
    // exists.
    return f.scalar("SELECT Wert FROM NummernKreise WHERE Schluessel = 'ReAus'").toInt();
}

// Driving the editor by its control names.
struct EditorDriver {
    // QPointer turns null when the window is deleted, so the driver never holds a dangling
    // pointer.
    QPointer<frmRechnung> w;

    // Finds a child by object name. qFatal ends the whole test process, not only the current test,
    // when the name is unknown.
    template <class T = QWidget> T* c(const QString& name) const {
        T* found = w->findChild<T*>(name);
        if (!found)
            qFatal("control %s missing", qPrintable(name));
        return found;
    }
    QLineEdit* pos(int i) const { return c<QLineEdit>(QString("txtRechnungsposition_%1").arg(i)); }
    // Field 6 is a QPlainTextEdit, so pos(6), which looks for a QLineEdit, would stop the run.
    QPlainTextEdit* taetigkeit() const { return c<QPlainTextEdit>("txtRechnungsposition_6"); }
    QCheckBox* eig(int i) const { return c<QCheckBox>(QString("chkEingenschaften_%1").arg(i)); }
    QTabWidget* tabs() const { return c<QTabWidget>("ssTab"); }
    QPushButton* button(const QString& name) const { return c<QPushButton>(name); }
    QString nr() const { return c<QLineEdit>("txtRechnungsNr")->text(); }
    int jahr() const { return c<QLineEdit>("txtRechnungsJahr")->text().toInt(); }

    // Unlike the free choose, this does not emit activated. A missing entry fails through
    // QVERIFY2, which returns from this helper only, so the caller goes on.
    void choose(const QString& combo, const QString& text) const {
        auto* box = c<QComboBox>(combo);
        const int i = box->findText(text);
        QVERIFY2(i >= 0, qPrintable(text));
        box->setCurrentIndex(i);
    }
    void header(const QString& kunde = "1", const QString& mandant = "1") const {
        choose("cmbMandant", mandant);
        choose("cmbKunde", kunde);
    }
    // setText alone does not tell the editor that the field was left, so a focus-out event is sent
    // after it.
    void type(int box, const QString& text) const {
        pos(box)->setText(text);
        leave(pos(box));
    }
    static void leave(QWidget* field) {
        // sendEvent delivers the event before it returns, so the editor has finished reacting by
        // the time the next field is typed.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(field, &out);
    }
    // Box 1 takes the quantity, box 2 the price and box 4 the discount. A null QString skips its
    // box while an empty one clears it: position("2", QString(), "x") keeps whatever box 2 already
    // holds, while passing "" types an empty price.
    void position(const QString& menge, const QString& preis, const QString& text,
                  const QString& rabatt = QString()) const {
        type(1, menge);
        if (!preis.isNull())
            type(2, preis);
        if (!rabatt.isNull())
            type(4, rabatt);
        taetigkeit()->setPlainText(text);
        button("cmdNew")->click();
    }
    // Works like runFunction, but a missing list or button stops the run through c.
    void run(const QString& function) const {
        auto* list = c<QComboBox>("cmbFunktion");
        list->setCurrentIndex(list->findText(function));
        button("cmdAusfuehren")->click();
    }
};

} // namespace zrv::test
