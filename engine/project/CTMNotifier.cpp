/*
 * Hands out one process-wide notifier: the one last passed to SetDefault, which is not owned here
 * and must outlive its use, or a static logger while none is set.
 */
#include "engine/project/CTMNotifier.h"

#include "core/log/VLog.h"

namespace
{
CTMNotifier* g_notifier = nullptr;
}

CTMNotifier* CTMNotifier::SetDefault(CTMNotifier* notifier)
{
    CTMNotifier* previous = g_notifier;
    g_notifier = notifier;
    return previous;
}

CTMNotifier& CTMNotifier::Default()
{
    static CTMLogNotifier logger;
    return g_notifier ? *g_notifier : logger;
}

bool CTMLogNotifier::Notify(eKind kind, const CString& text)
{
    const int severity = kind == Error ? VLog::Error : VLog::Warning;
    VLog::Log(severity, "%s%s", text.GetString(), kind == Question ? " (answered Cancel)" : "");
    return kind != Question;
}
