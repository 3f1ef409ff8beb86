#pragma once
#include "ui/DialogService.h"

#include <QList>
#include <functional>
#include <QQueue>
#include <QStringList>

namespace zrv::test {

// Records every message instead of showing it, and answers questions and
// file choices from scripted queues.
class DialogRecorder : public DialogService {
public:
    struct Entry {
        QMessageBox::Icon icon;
        QString title;
        QString text;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton defaultButton;
    };

    QMessageBox::StandardButton message(QWidget*, QMessageBox::Icon icon, const QString& title,
                                        const QString& text, QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton) override;
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override;
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override;
    QString existingDirectory(QWidget*, const QString&, const QString&) override;
    bool printerSetup(QWidget*, QPrinter*) override;
    int chooseItem(QWidget*, const QString&, const QString& label, const QStringList& items,
                   int current) override;

    QList<Entry> entries;
    QQueue<QMessageBox::StandardButton> answers; // for questions; default: the default button
    QQueue<QString> fileAnswers;                 // empty when none queued (cancelled)
    bool printerSetupAnswer = true;
    QQueue<int> choiceAnswers; // -1 (cancelled) when none queued
    QStringList lastChoices;   // what the last choice offered
    // Runs when a message is shown, before it is answered (the world may change
    // while a question waits).
    std::function<void(const Entry&)> onMessage;

    void clear() { entries.clear(); }
    QStringList texts() const;
    const Entry* last() const { return entries.isEmpty() ? nullptr : &entries.last(); }
    // Installs a fresh recorder and returns it (owned by the dialog service).
    static DialogRecorder* install();
};

} // namespace zrv::test
