#pragma once

#include "dialog/SaveDialogExchange.h"

#include <QObject>

#include <optional>

namespace tarvenix {

// Asks the user for the name to save the report under, as the save dialog does; ReportSaver's
// way to it. DialogProcess shows the dialog in a process of its own; another kind may show it
// elsewhere. Deleting a prompt lets its dialog go, answered or not, without waiting for it.
//
// ask() returns at once; answered() comes once, later: the name and type confirmed, or nothing
// when the dialog was cancelled or went without an answer; or unusable() when it cannot be shown
// at all.
class SaveNamePrompt : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual void ask(const SaveDialogRequest &request) = 0;

signals:
    void answered(const std::optional<SaveDialogChoice> &choice);
    // Instead of answered(): the dialog's helper program cannot be run; the failure box's
    // sentence that names it (WorkerProcess::unusableSentence()).
    void unusable(const QString &sentence);
};

} // namespace tarvenix
