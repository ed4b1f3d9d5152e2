// The lock file beside a project as a lock of its own: an open-file-description lock on it, which reaches
// processes in other network namespaces and, through NFS and SMB, other machines sharing the folder.
//
// The file is written in place while held, never renamed over: the lock belongs to the file, and a new file
// at the name would be a free one. Anything planted at the name (a symbolic link, another file's hard link,
// a device) is removed, never opened.
#pragma once

#include <string>

namespace Vek::engine::note_file
{
// Takes the lock of the note at path, making the file when there is none, and gives its descriptor. -1 with
// elsewhere set when another open of the file (another process) holds the lock; -1 alone when no note can be
// made there (a read-only folder or file system), and a hold then stands without one. A note its holder
// left behind is taken over.
int take(const std::string& path, bool& elsewhere);

// Whether a process holds the lock of the note at path; the holds of this process's own descriptors count
// too, so callers ask only about notes they do not hold.
bool locked_elsewhere(const std::string& path);

// Whether the name still leads to the note open at fd: a program may have removed it.
bool names(int fd, const std::string& path);

// Puts the text in the note in place of what it held.
void write(int fd, const std::string& text);

// Removes the note from its name, when the name still leads to it, and closes it: the lock ends last.
void drop(int fd, const std::string& path);
} // namespace Vek::engine::note_file
