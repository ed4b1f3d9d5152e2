// The hold of a project file by this process, and the lock file beside it that says who holds it.
//
// The hold itself is a pair of socket names in the abstract namespace: one from the device and inode of the
// project file, so that a hard link to it is the same project, and one from the folder's device and inode
// and the lock file's name, so that a project not yet written, or written anew under a name, is held too.
// The kernel frees them when the holding process ends, even when it is killed, and no one can delete
// them. Those names live in one network namespace, so the hold also takes an open-file-description lock on
// the lock file (".plk" in place of the project's extension), which reaches a container, another namespace
// and, through NFS and SMB, another machine sharing the folder (engine/lock/note_file.h); a note whose lock
// another process holds is a held project. The lock file is also the readable note of the hold: its first
// line names the holding process, its second says "Locked for Read" while the project is open and "Locked
// for Write" while it is being written. Other programs may clear a "Locked for Read" note before they open
// or write the project; the hold stays in this namespace, and the note and its lock are taken again at the
// next open or write. A note left by a process that ended is taken over by the next holder.
#pragma once

#include <memory>
#include <string>

namespace Vek::engine
{
class project_lock
{
public:
    project_lock() = default;
    ~project_lock();
    project_lock(const project_lock&) = delete;
    project_lock& operator=(const project_lock&) = delete;

    // Holds the project at the path for this context; a project and its ".~pr" copy are one hold. Gives
    // TM_LOCK_NONE when this context now holds it, TM_LOCK_LOCAL when another context of this process already
    // did (this one shares the hold), TM_LOCK_OTHER when another process holds it (nothing held),
    // TM_LOCK_UNREADABLE when the hold cannot be made. A hold already this context's gives TM_LOCK_OTHER when
    // another process took its note meanwhile, after a program removed it. A context holds at most one
    // project: a hold on another path is given up. A symbolic link is held as the file it points to, which
    // path() gives.
    int acquire(const std::string& project);
    void release();
    // Moves the hold to the file open at the descriptor, which is about to take the project's place.
    // A ".~pr" copy written beside the project leaves the hold where it is.
    void moves_to(int fd, const std::string& written) const;

    bool holds() const { return m_hold != nullptr; }
    const std::string& path() const { return m_path; }

    // Rewrites the note's second line; the hold must be this context's. A link or another file's hard link
    // at the note's name is replaced, never written through.
    void note(const char* state) const;

    // Whether a live process other than this one holds the project at the path, in this network namespace
    // or through the note's lock; a note left behind by a process that ended, or a hold of this process,
    // does not count.
    static bool held_by_another_process(const std::string& path);
    // Whether a context of this process holds the project at the path.
    static bool held_by_this_process(const std::string& path);

    // The lock file of a project path: the path up to its last dot, then ".plk".
    static std::string lock_file(const std::string& path);
    // The absolute form of a path with its links, and those of its folder, resolved.
    static std::string key_of(const std::string& path);

    struct hold;

private:
    std::string m_path;
    std::shared_ptr<hold> m_hold;
};

constexpr const char* lock_note_read = "Locked for Read";
constexpr const char* lock_note_write = "Locked for Write";
} // namespace Vek::engine
