#pragma once
#include <QPointer>
#include <QString>

class QAbstractButton;
class QWidget;

namespace zrv {

// The mode texts editing windows are opened with.
inline const QString kErstellen = QStringLiteral("Erstellen");
inline const QString kBearbeiten = QStringLiteral("Bearbeiten");

// Messages the editing windows share (title "ZRV Tallmark...").
inline const QString kStammdatenPflegen = QStringLiteral("Bitte pflegen Sie Ihre Stammdaten!");
inline const QString kDatenGeaendert = QStringLiteral("Daten erfolgreich geändert!");
inline const QString kDatenGespeichert = QStringLiteral("Daten erfolgreich gespeichert!");
inline const QString kNurNummerisch = QStringLiteral("Es sind nur nummerische Werte erlaubt!");

// Error box "Bitte pflegen Sie Ihre Stammdaten!": shown wherever a window needs
// a current record and has none.
void msgStammdatenPflegen(QWidget* parent = nullptr);
void msgDatenGeaendert(QWidget* parent = nullptr);
void msgDatenGespeichert(QWidget* parent = nullptr);

// Makes w a child window with a fixed border and no minimise or maximise
// button: caption, object name, deleted on close, and the status bar cleared
// to a single blank when it goes away.
void setupChildWindow(QWidget* w, const QString& objectName, const QString& caption);
// Shows the window in the main window's MDI area (fixed frame there too) and
// centres it the first time.
void showFixedChildWindow(QWidget* w);

// Windows that exist once: the open one, or a new one when none is open.
template <class W> W* singleWindow() {
    static QPointer<W> window;
    if (!window)
        window = new W;
    return window;
}

// A button whose caption tells whether an add or edit is under way
// ("&Hinzufügen" / "&Speichern", "&Bearbeiten" / "&Fertigstellen").
class CaptionToggle {
  public:
    CaptionToggle() = default;
    CaptionToggle(QAbstractButton* button, QString idle, QString active);
    bool isActive() const { return m_active; }
    void setActive(bool active);
    QAbstractButton* button() const { return m_button; }

  private:
    QAbstractButton* m_button = nullptr;
    QString m_idle, m_activeCaption;
    bool m_active = false;
};

} // namespace zrv
