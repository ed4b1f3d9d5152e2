// Whether the user may administer the machine, and whether the process may set the clock and raise
// priorities.
#pragma once

// Root, or a member of the "sudo" or "wheel" group (the administrators of a Linux machine).
bool IsUserInAdminGroup();
// Administrator rights in effect now: the effective user is root.
bool IsAdminByAccessCheck();
// CAP_SYS_TIME and CAP_SYS_NICE are both in the permitted set, whether raised or not.
bool HasTimeAndPriorityPrivileges();
// The same test on the text of /proc/<pid>/status.
bool HasTimeAndPriorityPrivileges(const char* processStatus);
