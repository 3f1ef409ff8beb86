/*
 * Fills drop-down lists from the Listen reference data and shows customer and invoice data in a
 * window. Every filler goes through fill, which ignores a null list. Large postal-code and bank
 * lists first get a size policy that does not measure every entry. They are then filled inside a
 * FrozenLists scope, which disables the lists and their redrawing and restores the earlier state
 * when the scope ends, even when an exception ends it. WaitCursor keeps the hourglass the same
 * way. Logged fillers run their work inside runLoggedVoid or runLogged, while the others let
 * errors reach the caller. KundeAnzeigen also writes the customer into Session.
 */
#include "ListFillers.h"

#include "data/ErrorLog.h"
#include "data/Lookups.h"
#include "data/Session.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>

namespace zrv {

namespace {
void fill(QComboBox* list, const QStringList& items, bool clearFirst)
{
    if (!list)
        return;
    if (clearFirst)
        list->clear();
    list->addItems(items);
}

class WaitCursor {
  public:
    // Shows the hourglass while it exists and restores the cursor on every exit from its scope,
    // including an exception.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Disables the lists and their redrawing while they are filled; restores both
// even when the fill fails.
class FrozenLists {
  public:
    explicit FrozenLists(std::initializer_list<QComboBox*> lists)
    {
        for (QComboBox* l : lists)
            if (l) {
                // The earlier state is recorded before disabling, so a list that was already
                // disabled stays disabled afterwards.
                m_lists.append({l, l->isEnabled(), l->updatesEnabled()});
                l->setEnabled(false);
                l->setUpdatesEnabled(false);
            }
    }
    ~FrozenLists()
    {
        for (const auto& s : m_lists) {
            s.list->setUpdatesEnabled(s.updates);
            s.list->setEnabled(s.enabled);
        }
    }
    FrozenLists(const FrozenLists&) = delete;
    FrozenLists& operator=(const FrozenLists&) = delete;

  private:
    struct State {
        QComboBox* list;
        bool enabled, updates;
    };
    QList<State> m_lists;
};

// Refills the list and shows again the text it showed before.
void refillKeepingText(QComboBox* list, const QStringList& items)
{
    if (!list)
        return;
    // The text is taken before clear(), because clearing the list empties its current text.
    const QString shown = list->currentText();
    FrozenLists frozen{list};
    list->clear();
    list->addItems(items);
    // Looks for an exact, case-sensitive match. Example: the list showed "12345" and the new items
    // lack it, so i = -1, nothing is selected, and an editable list gets "12345" back as its edit
    // text.
    const int i = list->findText(shown, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    list->setCurrentIndex(i);
    if (i < 0 && list->isEditable())
        list->setEditText(shown);
}
} // namespace

void prepareLargeList(QComboBox* list, int minimumChars)
{
    if (!list)
        return;
    // This policy sizes the list from minimumContentsLength instead of measuring every item.
    // Uniform item sizes let the view skip measuring each row.
    list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // A minimum length the window has already set is kept.
    if (list->minimumContentsLength() == 0)
        list->setMinimumContentsLength(minimumChars);
    if (auto* view = qobject_cast<QListView*>(list->view()))
        view->setUniformItemSizes(true);
}

void setControlText(QWidget* control, const QString& text)
{
    // Only the first matching type is set. Any other widget is left unchanged.
    if (auto* l = qobject_cast<QLabel*>(control))
        l->setText(text);
    else if (auto* e = qobject_cast<QLineEdit*>(control))
        e->setText(text);
    else if (auto* c = qobject_cast<QComboBox*>(control))
        c->setCurrentText(text);
    else if (auto* b = qobject_cast<QAbstractButton*>(control))
        b->setText(text);
}

bool AnredenAnzeigen(QComboBox* list)
{
    // The list is cleared outside the logged block, so it is empty even when reading the
    // salutations fails.
    if (list)
        list->clear();
    return runLoggedVoid(QStringLiteral("AnredenAnzeigen"),
                         QStringLiteral("Fehler beim ermitteln der Anredetexte."),
                         [&] { fill(list, Listen::anreden(), false); });
}

void ZahlungsbedingungenAnzeigen(QComboBox* list)
{
    if (list)
        list->clear();
    fill(list, Listen::zahlungsbedingungen(), false);
}

void ZahlungsartenAnzeigen(QComboBox* list)
{
    if (list)
        list->clear();
    fill(list, Listen::zahlungsarten(), false);
}

void KundenAnzeigen(QComboBox* list)
{
    if (list)
        list->clear();
    fill(list, Listen::kundenNummern(), false);
}

void MandantenAnzeigen(QComboBox* list)
{
    if (list)
        list->clear();
    fill(list, Listen::mandanten(), false);
}

void MandantenIDsAnzeigen(QComboBox* list)
{
    if (list)
        list->clear();
    fill(list, Listen::mandantenIDs(), false);
}

void MwStAnzeigen(QComboBox* list)
{
    if (list)
        list->clear();
    fill(list, Listen::mwst(), false);
}

// The appending fillers do not clear, so calling one twice lists every entry twice.
void MwStAnfuegen(QComboBox* list)
{
    fill(list, Listen::mwst(), false);
}
void ErloeskontenAnfuegen(QComboBox* list)
{
    fill(list, Listen::erloeskonten(), false);
}
void LaenderAnfuegen(QComboBox* list)
{
    fill(list, Listen::laendercodes(), false);
}

bool BLZAnzeigen(QComboBox* list)
{
    return runLoggedVoid(QStringLiteral("modFunktion.BLZAnzeigen"),
                         QStringLiteral("Fehler beim BLZ Anzeigen"), [&] {
                             // The items are read before the list is prepared or frozen, so a
                             // failed read appends nothing.
                             const QStringList items = Listen::blz();
                             prepareLargeList(list, 8);
                             FrozenLists frozen{list};
                             fill(list, items, false);
                         });
}

bool PLZAnzeigen(QComboBox* list)
{
    // The hourglass stays for the whole logged call, including the handling of a failure.
    WaitCursor wait;
    return runLoggedVoid(QStringLiteral("modFunktionen.PLZAnzeigen"),
                         QStringLiteral("Fehler beim Anzeigen der Postleitzahlen."), [&] {
                             const QStringList items = Listen::plzGruppiert();
                             prepareLargeList(list, 5);
                             FrozenLists frozen{list};
                             fill(list, items, false);
                         });
}

bool PLZOrt(QComboBox* plz, QComboBox* ort)
{
    WaitCursor wait;
    return runLoggedVoid(QStringLiteral("PLZOrt"),
                         QStringLiteral("Fehler beim Ermitteln der Postleitzahlen und Orte."), [&] {
                             prepareLargeList(plz, 5);
                             prepareLargeList(ort, 20);
                             // Each list is refilled under its own freeze, one after the other,
                             // and each keeps its own text.
                             refillKeepingText(plz, Listen::plz());
                             refillKeepingText(ort, Listen::orteGruppiert());
                         });
}

void PLZOrtEinlesen(QComboBox* plz1, QComboBox* plz2, QComboBox* ort1, QComboBox* ort2)
{
    // All the data is read before any list is touched, so a failed read leaves all four lists as
    // they were. Both lists of each pair get the same items.
    const Listen::PlzUndOrte data = Listen::plzUndOrteGruppiert();
    for (QComboBox* l : {plz1, plz2})
        prepareLargeList(l, 5);
    for (QComboBox* l : {ort1, ort2})
        prepareLargeList(l, 20);
    FrozenLists frozen{plz1, plz2, ort1, ort2};
    // Unlike the other fillers, these lists are cleared before they are filled.
    fill(plz1, data.plz, true);
    fill(plz2, data.plz, true);
    fill(ort1, data.orte, true);
    fill(ort2, data.orte, true);
}

void KundeAnzeigen(int& KundenNr, QWidget* adresse, QComboBox* zahlungsbedingung,
                   QComboBox* zahlungsart)
{
    const std::optional<KundenAdresse> k = kundenAdresseLesen(KundenNr);
    // For an unknown customer only the six Session texts are emptied; KundenNr and the widgets
    // stay as they were.
    if (!k) {
        Session::KundeAnrede.clear();
        Session::KundeName.clear();
        Session::KundeVorname.clear();
        Session::KundeStrasse.clear();
        Session::KundePlz.clear();
        Session::KundeOrt.clear();
        return;
    }
    KundenNr = k->KundenNr;
    Session::KundeAnrede = k->Anrede;
    Session::KundeName = k->Name;
    Session::KundeVorname = k->Vorname;
    Session::KundeStrasse = k->Strasse;
    Session::KundePlz = k->plz;
    Session::KundeOrt = k->Ort;
    // A term or method the list does not hold leaves the list as it was.
    if (zahlungsbedingung)
        zahlungsbedingung->setCurrentText(k->Zahlungsbedingung);
    if (zahlungsart)
        zahlungsart->setCurrentText(k->Zahlungsart);
    // The caption joins the name parts and the postal code and town with spaces, and separates the
    // three parts with "; ".
    setControlText(adresse, k->Anrede + QLatin1Char(' ') + k->Name + QLatin1Char(' ') + k->Vorname +
                                QStringLiteral("; ") + k->Strasse + QStringLiteral("; ") + k->plz +
                                QLatin1Char(' ') + k->Ort);
}

bool RechnungAnzeigen(const QString& referenz, QWidget* window)
{
    return runLogged(
        QStringLiteral("RechnungAnzeigen"), QStringLiteral("Fehler bei Rechnung Anzeigen"), false,
        [&] {
            bool nrOk = false, jahrOk = false;
            // The first four characters give the year, and the number comes from index 5 on; the
            // character at index 4 is not checked.
            const int nr = referenz.mid(5).trimmed().toInt(&nrOk);
            const int jahr = referenz.left(4).toInt(&jahrOk);
            if (!nrOk || !jahrOk)
                throw DbError(Err::InvalidCall,
                              QStringLiteral("Ungültige Rechnungsnummer '%1'.").arg(referenz));
            const auto r = rechnungsKundeLesen(nr, jahr);
            // If no invoice is found the answer is false and no label is changed.
            if (!r)
                return false;
            const QString texts[8] = {r->KundenNr, r->Anrede, r->Name,   r->Vorname,
                                      r->Strasse,  r->plz,    QString(), r->Ort};
            for (int i = 0; i < 8; ++i) {
                // Label 6 keeps its text. Without a window nothing is set, but the answer is still
                // true.
                if (i == 6 || !window)
                    continue;
                if (auto* l = window->findChild<QLabel*>(QStringLiteral("lblKunde_%1").arg(i)))
                    l->setText(texts[i]);
            }
            return true;
        });
}

void FindeMandantName(int AdressenID, QWidget* target)
{
    // If no name is found the target keeps its text.
    if (const auto name = mandantNameLesen(AdressenID))
        setControlText(target, *name);
}

} // namespace zrv
