/*
 * Manages a project as a whole: it creates contexts, starts, reads, writes, closes and compresses
 * projects, and gives access to header data, limits, units, settings and images. A context has one
 * project at a time and a lock on its path. Opening replaces the content through reset and then
 * takes the hold, reporting the outcome in lockStatus; writing acquires the hold again and goes on
 * just in the states TM_LOCK_NONE and TM_LOCK_LOCAL. The project's content lies in c.data, while
 * the limits, the user settings and the dirty flag lie in the context beside it.
 */
#include "engine/api/tm_project.h"

#include "engine/api/context.h"
#include "engine/api/layer_dtms.h"
#include "engine/file/project_file.h"
#include "engine/file/project_reader.h"
#include "engine/file/project_writer.h"
#include "engine/store/failure.h"

#include <ctime>
#include <unistd.h>
#include <utility>

using namespace Vek::engine;

namespace
{
// This engine's version in the form 512 for 5.12.
constexpr int engine_version = 100;

// Gives user@host for the stamp of a written project, with "?" as the user when USER is not set.
std::string writer_name()
{
    // Zeroed and passed one short, so the text stays terminated even if gethostname cuts a long
    // name without adding a zero.
    char host[64] = {};
    ::gethostname(host, sizeof host - 1);
    const char* user = std::getenv("USER");
    return std::string(user ? user : "?") + "@" + host;
}

// UTC keeps stamps written in different time zones comparable. The text is 23 characters long and
// fits the buffer with its terminating zero.
std::string utc_now()
{
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    ::gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &parts);
    return text;
}

// Holds the project just opened; a context that cannot hold it gives up the hold of its last one.
int hold(Vek::engine::context& c, const std::string& path)
{
    const int state = c.lock.acquire(path);
    if (state != TM_LOCK_NONE && state != TM_LOCK_LOCAL)
        c.lock.release();
    // The state is a result, not an error: the project stays loaded, and the caller learns from
    // lockStatus whether it holds the path.
    return state;
}

// TM_NewProject and TM_ReadProject call this before reset, so an empty path fails while the
// current project is still in place.
std::string path_in(const char* path)
{
    std::string text = text_in(path, 4096);
    require(!text.empty(), TM_ERR_ARGUMENT);
    return text;
}
} // namespace

int TM_ContextCreate(int* context)
{
    // There is no context yet for with_context to work on, so the pointer is checked by hand.
    if (!context)
        return TM_ERR_ARGUMENT;
    *context = create_context();
    return TM_OK;
}

int TM_ContextDestroy(int context)
{
    return destroy_context(context) ? TM_OK : TM_ERR_CONTEXT;
}

// Starts from an empty project and takes the hold on the path; the project itself is saved by
// TM_WriteProject.
int TM_NewProject(int context, const char* path, int* lockStatus)
{
    return with_context(context,
                        [&](Vek::engine::context& c)
                        {
                            const std::string file = path_in(path);
                            c.reset(project{});
                            out(lockStatus, hold(c, file));
                        });
}

int TM_ReadProject(int context, const char* path, int* lockStatus)
{
    return with_context(context,
                        [&](Vek::engine::context& c)
                        {
                            const std::string file = path_in(path);
                            std::vector<saved_dtm> dtms;
                            // Reading goes into locals, and reset comes after the limit check. A
                            // file that cannot be read or has too many records therefore leaves
                            // the open project untouched.
                            project content = read_project(load_file(file), &dtms);
                            require(static_cast<int32_t>(content.records.size()) <= c.limits.objects,
                                    TM_ERR_LIMIT);
                            c.reset(std::move(content));
                            // Follows reset because the DTMs belong to the layers of the content
                            // just put in place.
                            take_saved_dtms(c, std::move(dtms));
                            out(lockStatus, hold(c, file));
                        });
}

int TM_WriteProject(int context, int, const char* path, int* lockStatus)
{
    return with_project(context,
                        [&](Vek::engine::context& c)
                        {
                            // A null path means the path of the current hold; if that is empty
                            // too, the call fails with TM_ERR_ARGUMENT.
                            const std::string file = path ? path_in(path) : c.lock.path();
                            require(!file.empty(), TM_ERR_ARGUMENT);
                            const int state = c.lock.acquire(file);
                            // Given out before the check below, so the caller learns the state of
                            // the lock even when the call fails.
                            out(lockStatus, state);
                            // TM_LOCK_OTHER becomes TM_ERR_LOCKED; the remaining refused states
                            // become TM_ERR_FILE.
                            require(state == TM_LOCK_NONE || state == TM_LOCK_LOCAL,
                                    state == TM_LOCK_OTHER ? TM_ERR_LOCKED : TM_ERR_FILE);
                            // The bytes are complete before the note changes and the file is
                            // touched, so a failure while building them leaves both as they were.
                            const auto bytes = write_project(
                                c.data.content(), write_stamp{c.limits.objects, writer_name(), utc_now()},
                                dtms_to_save(c));
                            // The note says write just for the time of the save. It is set back to
                            // read on success and also in the handler, since otherwise a failed
                            // save would leave it at write.
                            c.lock.note(lock_note_write);
                            try
                            {
                                // The project's new file takes the hold before it takes the name.
                                save_file(file, bytes, [&](int fd) { c.lock.moves_to(fd, file); });
                            }
                            catch (const failure&)
                            {
                                c.lock.note(lock_note_read);
                                throw;
                            }
                            c.lock.note(lock_note_read);
                            // Reached after a successful save alone, so a failed one leaves the
                            // dirty flag as it was.
                            c.dirty = false;
                        });
}

int TM_CloseProject(int context)
{
    return with_context(context,
                        [](Vek::engine::context& c)
                        {
                            // TM_NewProject opens through reset as well and sets no open flag of
                            // its own, so the flag is cleared after reset, not before it.
                            c.reset(project{});
                            c.open = false;
                            c.lock.release();
                        });
}

// Drops the deleted records and closes the gaps, which changes the handles of the records behind
// them. Handles a caller has kept from before must not be used afterwards.
int TM_CompressProject(int context)
{
    return changing_project(context,
                            [](Vek::engine::context& c)
                            {
                                project content = c.data.content();
                                // Maps old handles to new ones, both counted from 1, with 0 for
                                // none. If the second of three records is deleted, the table is 0,
                                // 1, 0, 2: a link to 3 becomes 2 and a link to 2 becomes 0.
                                std::vector<int32_t> moved(content.records.size() + 1, 0);
                                record_list kept;
                                for (std::size_t i = 0; i < content.records.size(); ++i)
                                    if (!content.records[i].deleted)
                                    {
                                        kept.push_back(std::move(content.records[i]));
                                        // Taken after the push, so the size is the new handle
                                        // counted from 1.
                                        moved[i + 1] = static_cast<int32_t>(kept.size());
                                    }
                                // Needs a second pass, because a link may point to a later record
                                // whose new handle was not yet known in the first. Links outside
                                // the table become 0.
                                for (record& r : kept)
                                    r.link = r.link >= 1 && r.link < static_cast<int32_t>(moved.size())
                                                 ? moved[r.link]
                                                 : 0;
                                content.records = std::move(kept);
                                c.data.assign(std::move(content));
                                // Both sets hold old handles, which may now name other records, so
                                // they are emptied.
                                c.selection.clear();
                                c.fresh.clear();
                            });
}

// Looks into a file without changing the context's project. The engine version given is that of
// this engine, not a value from the file.
int TM_ReadProjectHeader(int context, const char* path, int* engineVersion, int* dbaseVersion, int* layers,
                         int* records, int* points, int* images, int* maxObjects, int* unitCode,
                         int* appMajor, int* appMinor, char* writer32, char* written44)
{
    return with_context(context,
                        [&](Vek::engine::context&)
                        {
                            const file_format::header h = read_project_header(load_file(path_in(path)));
                            out(engineVersion, engine_version);
                            out(dbaseVersion, h.dbase_version);
                            out(layers, h.layers);
                            out(records, h.records);
                            out(points, h.points);
                            out(images, h.images);
                            out(maxObjects, h.max_objects);
                            out(unitCode, h.unit_code);
                            out(appMajor, h.app_major);
                            out(appMinor, h.app_minor);
                            // Null buffers are skipped here and below; others must have room for
                            // writer_size and written_size characters.
                            if (writer32)
                                copy_out(h.writer.data(), writer32, file_format::writer_size);
                            if (written44)
                                copy_out(h.written.data(), written44, file_format::written_size);
                        });
}

int TM_SetAppVersion(int context, int major, int minor)
{
    return with_project(context,
                        [&](Vek::engine::context& c)
                        {
                            project& p = c.data.writable_settings();
                            p.app_major = major;
                            p.app_minor = minor;
                        });
}

int TM_GetEngineVersion(int context, int* version)
{
    return with_context(context, [&](Vek::engine::context&) { out(version, engine_version); });
}

// Gives the file format's own constant, whereas TM_ReadProjectHeader gives the number found in a
// file.
int TM_GetDbaseVersion(int context, int* version)
{
    return with_context(context, [&](Vek::engine::context&) { out(version, file_format::dbase_version); });
}

int TM_GetMaxObjects(int context, int* objects, int* points, int* block)
{
    return with_context(context,
                        [&](Vek::engine::context& c)
                        {
                            out(objects, c.limits.objects);
                            out(points, c.limits.points);
                            out(block, c.limits.block);
                        });
}

int TM_SetMaxObjects(int context, int check, int objects, int points, int block)
{
    return with_context(context,
                        [&](Vek::engine::context& c)
                        {
                            require(objects > 0 && points > 0 && block > 0, TM_ERR_ARGUMENT);
                            // With check set and a project open, limits below the present counts
                            // are refused: 400 objects for a project of 500 fails with
                            // TM_ERR_LIMIT. With check 0 they are stored regardless. The block
                            // value is not compared with the project.
                            if (check && c.open)
                                require(objects >= c.data.object_count() && points >= c.data.point_count(),
                                        TM_ERR_LIMIT);
                            c.limits = object_limits{objects, points, block};
                        });
}

int TM_GetUnitSettings(int context, double* factor, double* value2, double* value3, int* code, int* value5,
                       int* value6, char* text1, char* text2, char* text3, char* text4, char* text5,
                       char* text6)
{
    return with_project(context,
                        [&](Vek::engine::context& c)
                        {
                            const unit_settings& u = c.data.content().units;
                            out(factor, u.factor);
                            out(value2, u.value2);
                            out(value3, u.value3);
                            out(code, u.code);
                            out(value5, u.value5);
                            out(value6, u.value6);
                            // The array pairs the six buffers with u.texts by position. Null ones
                            // are skipped, others need room for TM_UNIT_TEXT_SIZE characters.
                            char* texts[] = {text1, text2, text3, text4, text5, text6};
                            for (std::size_t i = 0; i < 6; ++i)
                                if (texts[i])
                                    copy_out(u.texts[i], texts[i], TM_UNIT_TEXT_SIZE);
                        });
}

int TM_SetUnitSettings(int context, double factor, double value2, double value3, int code, int value5,
                       int value6, const char* text1, const char* text2, const char* text3, const char* text4,
                       const char* text5, const char* text6)
{
    return changing_project(context,
                            [&](Vek::engine::context& c)
                            {
                                // The comparison also turns away a factor that is not a number.
                                // The other numbers are stored as given.
                                require(factor > 0, TM_ERR_ARGUMENT);
                                // Filled completely before it is assigned, so a failure on one of
                                // the texts leaves the project's units as they were.
                                unit_settings u{factor, value2, value3, code, value5, value6, {}};
                                const char* texts[] = {text1, text2, text3, text4, text5, text6};
                                // A null text stores an empty string; it does not keep the old
                                // text. The limit of one less than TM_UNIT_TEXT_SIZE leaves room
                                // for the terminating zero when TM_GetUnitSettings copies it out.
                                for (std::size_t i = 0; i < 6; ++i)
                                    u.texts[i] =
                                        texts[i] ? text_in(texts[i], TM_UNIT_TEXT_SIZE - 1) : std::string();
                                c.data.writable_settings().units = u;
                            });
}

// Setting numbers are not checked: a new one adds an entry, a known one is overwritten.
int TM_SetUserSettings(int context, int setting, int value)
{
    return with_context(context, [&](Vek::engine::context& c) { c.user_settings[setting] = value; });
}

int TM_GetUserSettings(int context, int setting, int* value)
{
    return with_context(context,
                        [&](Vek::engine::context& c)
                        {
                            const auto found = c.user_settings.find(setting);
                            // A setting that has not been stored gives TM_ERR_NOT_FOUND, not a
                            // default value, so the caller can tell it from a stored 0.
                            require(found != c.user_settings.end(), TM_ERR_NOT_FOUND);
                            out(value, found->second);
                        });
}

int TM_IsProjectDirty(int context, int* dirty)
{
    return with_project(context, [&](Vek::engine::context& c) { out(dirty, c.dirty ? 1 : 0); });
}

// Lets the caller override the flag that TM_WriteProject clears; a value other than 0 counts as
// dirty.
int TM_SetDirtyFlag(int context, int dirty)
{
    return with_project(context, [&](Vek::engine::context& c) { c.dirty = dirty != 0; });
}

int TM_GetObjectCount(int context, int* count)
{
    return with_project(context, [&](Vek::engine::context& c) { out(count, c.data.object_count()); });
}

int TM_NumImages(int context, int* count)
{
    return with_project(context, [&](Vek::engine::context& c)
                        { out(count, static_cast<int>(c.data.content().images.size())); });
}

// The context is called x in this function and in TM_NewImage because c is one of the image's
// numbers.
int TM_GetImageInfo(int context, int index, double* a, double* b, double* c, double* d, int* value, int* view,
                    char* name256)
{
    return with_project(context,
                        [&](Vek::engine::context& x)
                        {
                            const auto& images = std::as_const(x.data).content().images;
                            // Images count from 0, so with three images the indexes 0 to 2 are
                            // valid.
                            require(index >= 0 && index < static_cast<int>(images.size()), TM_ERR_ARGUMENT);
                            const image& i = images[index];
                            out(a, i.reals[0]);
                            out(b, i.reals[1]);
                            out(c, i.reals[2]);
                            out(d, i.reals[3]);
                            out(value, i.value);
                            out(view, i.view);
                            if (name256)
                                copy_out(i.name, name256, 256);
                        });
}

int TM_NewImage(int context, double a, double b, double c, double d, int value, int view, const char* name,
                int* index)
{
    return changing_project(context,
                            [&](Vek::engine::context& x)
                            {
                                // Checked before the list is changed, so a view out of range adds
                                // no image.
                                require(view >= 0 && view < view_count, TM_ERR_ARGUMENT);
                                auto& images = x.data.writable_settings().images;
                                // At most 255 characters are asked for, which leaves room for the
                                // terminating zero in the 256 that TM_GetImageInfo gives out.
                                images.push_back(image{{a, b, c, d}, value, view, text_in(name, 255)});
                                out(index, static_cast<int>(images.size()) - 1);
                            });
}
