// Child processes started from an argument vector (never through a shell), tied to this process on
// request, and waited for together.
#pragma once

#include "platform/mfc/CStringArray.h"
#include "platform/win32/WinTypes.h"

#include <sys/types.h>

// The environment is a Windows environment block, "NAME=value" texts each ending with a zero byte and
// the block with one more; null passes this process's environment on.
//
// With endWithParent the child is killed (SIGKILL) when this process ends, however it ends; the thread
// that started it may end long before.

// Starts program with one argument (none when null) that reaches the child as one argv element, whatever
// blanks or quotes it holds. A program without '/' is looked up in $PATH. The child's id, -1 (errno the
// reason) when it could not be started.
pid_t StartProcess(const char* program, const char* argument, const char* environment,
                   bool endWithParent = false);
// The same with every element of arguments as one argv element, and the given descriptors (-1: this
// process's own) as the child's standard output, input and error. The child starts in folder, or in this
// process's current folder when it is null or empty; a folder it cannot enter fails the start.
pid_t StartProcessWithHandles(const char* program, const CStringArray& arguments, const char* environment,
                              int output, int input, int error, bool endWithParent = false,
                              const char* folder = nullptr);

// True when the child was started with endWithParent: a running process cannot be tied to this one
// afterwards on Linux, so it must be started so.
bool AddProcessToJob(pid_t process);

// Waits until one of the processes has ended: the lowest index among those that have, WAIT_TIMEOUT when
// the timeout (ms, INFINITE for none) passed first, WAIT_FAILED for an id that names no process of ours.
// Ended children stay for the caller to reap with waitpid.
DWORD WaitForManyObjects(DWORD count, const pid_t* processes, DWORD timeout);
