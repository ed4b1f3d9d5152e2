// What a project object tells its user, and the user's answer to its questions: logged, never a dialog.
#pragma once

#include "platform/mfc/CString.h"

class CTMNotifier
{
public:
    enum eKind
    {
        Error,
        Warning,
        Question, // answered OK or Cancel
        Information,
    };

    virtual ~CTMNotifier() = default;

    // True for OK; messages that ask nothing answer true.
    virtual bool Notify(eKind kind, const CString& text) = 0;

    // The notifier of every project object; null restores the logging one. Returns the previous one.
    static CTMNotifier* SetDefault(CTMNotifier* notifier);
    static CTMNotifier& Default();
};

// Writes each message to the log. With no one to ask, a question is answered Cancel, so that nothing is
// deleted that no one agreed to.
class CTMLogNotifier : public CTMNotifier
{
public:
    bool Notify(eKind kind, const CString& text) override;
};
