/*
 * Turns a fixed table of rows into Qt menus and actions in one pass, and returns two lookups by
 * object name: every created entry, and every submenu. A row's parent is found among the submenus
 * already built, so the table's order matters: each parent must come before its children. Chosen
 * items report through one shared callback that receives their object name, so the caller can
 * dispatch on names instead of connecting each action itself.
 */
#include "MainMenu.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

namespace zrv {

namespace {
// What a row becomes: a submenu (Menu), a selectable action (Item) or a separator (Line).
enum Kind { Menu, Item, Line };

// One row of the menu table. Parent and name are object names. Caption is UTF-8 text in which &
// marks the access key.
struct Row {
    const char* parent;
    const char* name;
    const char* caption;
    Kind kind;
    // Rows given with only four values keep Key_unknown and get no shortcut; in the table only the
    // F11 and F12 rows set one.
    Qt::Key key = Qt::Key_unknown;
};

// The menu tree in its order. A parent of nullptr is the menu bar.
const Row kRows[] = {
    {nullptr, "mDatei", "&Datei", Menu},
    {"mDatei", "mnuPrinterSetup", "&Druckereinrichtung", Item},
    {"mDatei", "mnuProgrammSperren", "&Sperren", Item},
    {"mDatei", "mnuWiederherstellen", "Datensicherung &wiederherstellen ...", Item},
    {"mDatei", "mnuBeenden", "&Beenden", Item},

    {nullptr, "mStammdaten", "&Stammdaten", Menu},
    {"mStammdaten", "mAnreden", "&Anreden", Menu},
    {"mAnreden", "mnuAnredeErstellen", "&Erstellen", Item},
    {"mAnreden", "mnuAnredeBearbeiten", "&Bearbeiten", Item},
    {"mStammdaten", "mnuBanken", "&Banken", Menu},
    {"mnuBanken", "mnuBankErstellen", "&Erstellen", Item},
    {"mnuBanken", "mnuBankenBearbeiten", "&Bearbeiten", Item},
    {"mStammdaten", "mBranchen", "&Branchen", Menu},
    {"mBranchen", "mnuBranchenAnlegen", "&Erstellen", Item},
    {"mBranchen", "mnuBranchenBearbeiten", "&Bearbeiten", Item},
    {"mStammdaten", "mFirmenstamm", "&Mandanten", Menu},
    {"mFirmenstamm", "mnuFirmenstammErstellen", "&Erstellen", Item},
    {"mFirmenstamm", "mnuFirmenstammBearbeiten", "&Bearbeiten", Item},
    {"mFirmenstamm", "mnuMandantEmail", "E-&Mail-Versand …", Item},
    {"mStammdaten", "mLeistungen", "&Leistungen", Item},
    {"mStammdaten", "mnuKunden", "&Kunden", Item},
    {"mStammdaten", "mnuKopfFussZeileBearbeiten", "Kopf und Fußzeile", Item},
    {"mStammdaten", "mnuMahnstufen", "&Mahnstufen", Item},
    {"mStammdaten", "mnuPostleitzahlen", "&Postleitzahlen", Menu},
    {"mnuPostleitzahlen", "mnuPlzErstellen", "&Erstellen", Item},
    {"mnuPostleitzahlen", "mnuPlzBearbeiten", "&Bearbeiten", Item},
    {"mStammdaten", "mZahlungKonditionen", "&Zahlungen / Konditionen", Menu},
    {"mZahlungKonditionen", "mMwSt", "Mehrwertsteuer", Menu},
    {"mMwSt", "mnuUstanlegen", "&Erstellen", Item},
    {"mMwSt", "mnuUstBearbeiten", "&Bearbeiten", Item},
    {"mZahlungKonditionen", "mZahlungsarten", "Z&ahlungsarten", Menu},
    {"mZahlungsarten", "mnuZahlungsartenAnlegen", "&Erstellen", Item},
    {"mZahlungsarten", "mnuZahlungsartenBearbeiten", "&Bearbeiten", Item},
    {"mZahlungKonditionen", "mZahlungskonditionen", "&Zahlungskonditionen", Menu},
    {"mZahlungskonditionen", "mnuZahlungskonditionenAnlegen", "&Erstellen", Item},
    {"mZahlungskonditionen", "mnuZahlungskonditionenBearbeiten", "&Bearbeiten", Item},
    {"mZahlungKonditionen", "mErloeskonten", "&Erlöskonten", Menu},
    {"mErloeskonten", "mnuErloeskontenAnlegen", "&Erstellen", Item},
    {"mErloeskonten", "mnuErloeskontenBearbeiten", "Bearbeiten", Item},

    {nullptr, "mnuRechnung", "&Rechnung", Menu},
    {"mnuRechnung", "mnuRechnungAusgang", "&Ausgang", Menu},
    {"mnuRechnungAusgang", "mnuRechnungErstellen", "&Erstellen", Item},
    {"mnuRechnungAusgang", "mnuRechnungBearbeiten", "&Bearbeiten", Item},
    {"mnuRechnungAusgang", "mnuRechnungStornieren", "Stornieren", Item},
    {"mnuRechnungAusgang", "mLine", "-", Line},
    {"mnuRechnungAusgang", "mnuRechnungGesamtuebersicht", "&Gesamtübersicht / Nachdruck", Item},
    {"mnuRechnungAusgang", "mLine20", "-", Line},
    {"mnuRechnungAusgang", "mnuRechnungBuchen", "&Buchen", Item},
    {"mnuRechnung", "mnuRechnungEingang", "&Eingang", Menu},
    {"mnuRechnungEingang", "mnuBuchungsjournalErstellen", "&Erstellen", Item},
    {"mnuRechnungEingang", "mnuBuchungsjournalBearbeiten", "&Bearbeiten", Item},
    {"mnuRechnungEingang", "mnuEingangsrechnungEinlesen", "E-Rechnung &einlesen …", Item},

    {nullptr, "mMahnung", "&Mahnung", Menu},
    {"mMahnung", "mnuMahnungErstellen", "&Erstellen", Item},

    {nullptr, "mTermine", "&Termine", Menu},
    {"mTermine", "mnuTermineErstellen", "&Erstellen", Item},
    {"mTermine", "mnuTermineBearbeiten", "&Bearbeiten", Item},

    {nullptr, "mFenster", "Fenster", Menu},

    {nullptr, "mStatstik", "&Statistik", Menu},
    {"mStatstik", "mnuGesamtumsatz", "&Rechnungs-Statistik", Item},

    {nullptr, "mAnsicht", "An&sicht", Menu},
    {"mAnsicht", "mnuSymbolleiste", "&Symbolleiste", Item},
    {"mAnsicht", "mnuStatuszeile", "Sta&tuszeile", Item},

    {nullptr, "mOptionen", "&Optionen", Menu},
    {"mOptionen", "mnuAnwender", "&Anwender", Item},
    {"mOptionen", "mnuDatensicherung", "&Datensicherung", Item, Qt::Key_F12},
    {"mOptionen", "mnuDatenbankkennwort", "Datenbankkennwort ändern…", Item},
    {"mOptionen", "mnuNummerkreiseBearbeiten", "&Nummernkreise", Item},
    {"mOptionen", "mStartbildAnzeigen", "&Startbild anzeigen", Item},
    {"mOptionen", "mnuTaschenrechnerStarten", "&Taschenrechner", Item, Qt::Key_F11},

    {nullptr, "mHilfe", "&?", Menu},
    {"mHilfe", "mnuInfo", "&Info", Item},
    {"mHilfe", "mnuEMailSenden", "E-Mail senden...", Item},
    {"mHilfe", "mnuZRVImWebBesuchen", "ZRV im Web besuchen", Item},
};
} // namespace

// Builds into the given bar and returns the lookups by value. The menus and actions are children
// of the bar and of their menus in Qt's object tree, so the hashes hold plain pointers that they
// do not own.
MainMenu buildMainMenu(QMenuBar* bar, const std::function<void(const QString&)>& onEntry) {
    MainMenu m;
    for (const Row& r : kRows) {
        const QString name = QString::fromLatin1(r.name);
        const QString caption = QString::fromUtf8(r.caption);
        // The parent is looked up among the submenus built earlier in this loop. value() gives
        // nullptr for an unknown name, and the Menu case treats nullptr as the bar.
        QMenu* parent = r.parent ? m.menus.value(QString::fromLatin1(r.parent)) : nullptr;
        switch (r.kind) {
        case Menu: {
            auto* menu = parent ? parent->addMenu(caption) : bar->addMenu(caption);
            menu->setObjectName(name);
            m.menus.insert(name, menu);
            // A submenu is stored under its menuAction(), so disabling that entry greys out the
            // whole submenu in its parent, e.g. "mOptionen" in the bar.
            m.entries.insert(name, menu->menuAction());
            break;
        }
        case Line:
            // Separators are stored and named too, so "mLine" and "mLine20" can be found by name
            // like any other entry.
            m.entries.insert(name, parent->addSeparator());
            m.entries[name]->setObjectName(name);
            break;
        case Item: {
            QAction* a = parent->addAction(caption);
            a->setObjectName(name);
            // ApplicationShortcut makes F11 and F12 work whichever window of the application has
            // focus, not only when the menu's own window is active.
            if (r.key != Qt::Key_unknown) {
                a->setShortcut(QKeySequence(r.key));
                a->setShortcutContext(Qt::ApplicationShortcut);
            }
            // The lambda keeps its own copy of name, and the action is the connection's context,
            // so the connection ends when the action is destroyed. For example, choosing
            // "&Datensicherung" calls onEntry("mnuDatensicherung").
            QObject::connect(a, &QAction::triggered, a, [onEntry, name] { onEntry(name); });
            m.entries.insert(name, a);
            break;
        }
        }
    }
    return m;
}

} // namespace zrv
