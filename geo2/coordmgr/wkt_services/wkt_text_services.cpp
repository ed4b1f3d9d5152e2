/*
 * Works on WKT definitions as text or as trees: it hashes them, tries them out in a coordinate
 * manager, finds or assembles them by code, and records the transformations that fail. For the
 * exclusion list, a source supplies codes and definitions, check_wkt_definition() gives a reason
 * or an empty string, and each reason becomes a line of a file that is replaced as a whole.
 * Reading the list back recovers only the codes. The transformation lookups ask the model
 * catalogues before the dataset, so a catalogue model wins over a dataset entry with the same
 * code.
 */
#include "geo2/coordmgr/wkt_services/wkt_text_services.h"

#include "core/encoding/md5_digest.h"
#include "geo2/coordmgr/wkt_reader/wkt_reader.h"
#include "geo2/coordmgr/wkt_services/wkt_tree_edits.h"
#include "geo2/coordmgr/wkt_writer/wkt_writer.h"
#include "geo2/grids/geoids/geoid_model.h"
#include "geo2/items/settings/geodetic_settings.h"
#include "geo2/wkt/wkt_keywords.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace Vek::geo2::wkt
{
namespace
{
// The leading "#" is what makes read_exclusion_list() skip this line.
const char* const exclusion_list_header = "# VEK Exclusion list - Version 1.0";
const char* const no_vertical_crs = "No vertical CRS found";
const char* const manager_failed = "Error occurred creating coordinate manager";

// The code of a GEOGCS node: its own EPSG authority, else the dataset's identification of the tree it
// stands for.
epsg_code geographic_code(EpsgDatabase& db, const wkt_object& node, const wkt_object& identified)
{
    if (node.child_with_value(kw_authority, authority_epsg) != nullptr)
        return EpsgDatabase::GetAuthorityCode(&node);
    // Zeroed first, so the code stays 0 if the identification sets none;
    // matching_geographic_crs_wkt() relies on 0 meaning unknown.
    EpsgCrsCodes codes{};
    db.IdentifyCrs(&identified, codes);
    return codes.geographicCrsCode;
}

constexpr int32_t transform_form = 0;

std::string crs_wkt(EpsgDatabase& db, epsg_code code)
{
    std::string errors;
    return db.GetCrsWkt(code, false, 1, errors);
}

// The code must stand before the first comma, where read_exclusion_list() cuts the line; further
// commas in the reason do no harm.
void add_exclusion_line(std::string& text, epsg_code code, const std::string& reason)
{
    text += std::to_string(code) + ", " + reason + "\n";
}
} // namespace

md5_bytes::~md5_bytes()
{
    // Volatile keeps the compiler from dropping these writes as dead stores just before the
    // object's life ends.
    volatile uint8_t* bytes_to_clear = bytes.data();
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes_to_clear[i] = 0;
}

md5_bytes md5_digest(const std::string& text)
{
    md5_bytes digest;
    // The length comes from size(), so zero bytes inside the text are hashed too.
    Vek::md5_digest(reinterpret_cast<const uint8_t*>(text.data()), text.size(), digest.bytes.data());
    return digest;
}

std::string md5_hex(const std::string& text)
{
    static const char digits[] = "0123456789abcdef";
    const md5_bytes digest = md5_digest(text);
    std::string hex;
    for (const uint8_t byte : digest.bytes)
    {
        // The high half goes first: 0xA7 gives index 10, "a", then index 7, "7".
        hex += digits[byte >> 4];
        hex += digits[byte & 0x0F];
    }
    return hex;
}

std::string tree_fingerprint(const wkt_object& tree)
{
    // Clearing names alters the tree in place, so it is done on a copy and the caller's tree keeps
    // its names.
    wkt_object nameless = tree;
    nameless.clear_names();
    return md5_hex(nameless.to_string(false));
}

std::string crs_fingerprint(coordinate_manager& manager)
{
    // The mode and the decimals shape the text that is hashed; changing either can change the
    // fingerprint of an unchanged system.
    wkt_writer writer(0);
    writer.set_extra_decimals(0);
    wkt_object node;
    // A failed write gives an empty string instead of a digest, so two failures do not look like
    // two equal systems with a real fingerprint.
    if (!writer.write_crs(manager, node, false))
        return {};
    return tree_fingerprint(node);
}

// The text goes to a file of a name of its own beside the target, never one that was there: through a fixed
// name it would be written into whatever a link planted at that name points to, and two programs writing
// one list would write into each other's file.
bool write_text_file(const std::string& text, const std::filesystem::path& path)
{
    // Threads share the process number, so the counter is what tells their temporary names apart;
    // it is atomic because they may draw from it at once.
    static std::atomic<unsigned> s_count{0};
    std::string temporary;
    int fd = -1;
    for (int tries = 0; tries < 100 && fd < 0; ++tries)
    {
        temporary = path.string() + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(s_count++);
        // O_EXCL makes the call fail if the name exists, even as a link. The mode 0666 is still
        // reduced by the umask.
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        // Only a taken name is worth another try; an error such as a missing folder would recur
        // under any name.
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;
    // The list keeps the mode its owner gave it.
    struct stat old
    {
    };
    // The rename puts a new file in place of the old one, so the old permission bits must be
    // copied over beforehand. A failure to set them is ignored, and without an older regular file
    // the mode from open() stands.
    if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        (void)!::fchmod(fd, old.st_mode & 07777);
    size_t done = 0;
    while (done < text.size())
    {
        // A call may take only part of the text: if 4096 of 5000 bytes go out, the next round
        // writes the remaining 904 from offset 4096.
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        // Leaves done short of the size, which the check after the loop turns into a failure.
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    // The data is forced to disk before the rename, so that after a crash the target name does not
    // stand for contents that were never stored. An empty text skips the loop and still counts as
    // written.
    const bool written = done == text.size() && ::fsync(fd) == 0;
    ::close(fd);
    // Both names are in the same folder, so the rename swaps the file in one step: other programs
    // see the old list or the new one, never half of one. On failure only the temporary file is
    // removed.
    if (!written || ::rename(temporary.c_str(), path.c_str()) != 0)
    {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

std::string check_wkt_definition(const wkt_object& tree)
{
    // A new manager for each check, so nothing from a definition tried earlier affects the result.
    coordinate_manager manager;
    wkt_reader reader;
    bool read = false;
    try
    {
        read = reader.read_crs(tree, manager, true);
        manager.build_operations();
    }
    catch (const std::exception&)
    {
        // The reader may have succeeded before build_operations() threw. Without the reset the
        // file report would be returned, and an empty one would pass the definition as usable.
        read = false;
    }
    if (read)
        return manager.files.report();
    // The fixed message stands in when the reader left none, because callers take an empty string
    // for success.
    return reader.error.empty() ? manager_failed : reader.error;
}

std::vector<std::string> geoid_model_files(const std::string& text)
{
    std::vector<wkt_object> parameters;
    wkt_object(text).collect_by_keyword_and_value(kw_parameter, model_param_geoid_model_file, parameters);
    std::vector<std::string> files;
    // A file named by several parameters is listed once for each of them.
    for (const wkt_object& parameter : parameters)
        files.push_back(parameter.value(1));
    return files;
}

std::string matching_geographic_crs_wkt(EpsgDatabase& db, const std::string& first, const std::string& second)
{
    if (first.empty() || second.empty())
        return {};
    const wkt_object first_tree(first);
    // Only the first child of the parsed text counts; a "GEOGCS" deeper inside another system
    // gives an empty result.
    const wkt_object* system = first_tree.first_child();
    if (system == nullptr || system->keyword != kw_geogcs)
        return {};
    const epsg_code code = geographic_code(db, *system, first_tree);
    // Without this return, a candidate that could not be identified either would also have 0 and
    // be taken for a match.
    if (code == 0)
        return {};
    std::vector<wkt_object> candidates;
    wkt_object(second).collect_by_keyword(kw_geogcs, candidates);
    // The first match in collection order wins. Each candidate is identified on its own, without
    // the system around it.
    for (const wkt_object& candidate : candidates)
        if (geographic_code(db, candidate, candidate) == code)
            return candidate.to_string(false);
    return {};
}

std::string transformation_wkt(EpsgDatabase& db, const geoid_model_catalogue& geoids,
                               const shift_model_catalogue& shifts, epsg_code code,
                               epsg_code new_geographic_code, epsg_code old_geographic_code)
{
    // The catalogues are searched by 32-bit codes. A code that changes when narrowed is kept away
    // from them, since 4294967297 would become 1 and could hit an unrelated model.
    const auto narrow = static_cast<int32_t>(code);
    if (narrow == code)
    {
        if (const auto shift = shifts.find_by_code(narrow))
        {
            // Retargeting needs both systems; with either code 0 the model is returned as
            // catalogued.
            if (new_geographic_code == 0 || old_geographic_code == 0)
                return shift->wkt();
            // Without a geographic system of the new code the model would lose one of its two systems.
            const std::string new_system = crs_wkt(db, new_geographic_code);
            const wkt_object parsed(new_system);
            // Also turns away a code that belongs to some other type of system, such as a
            // projected one.
            if (parsed.first_child() == nullptr || parsed.first_child()->keyword != kw_geogcs)
                return {};
            return retarget_shift_model_wkt(shift->wkt(), new_system, old_geographic_code);
        }
        // A geoid model is returned as it is; the two geographic codes have no effect on it.
        if (const auto geoid = geoids.find_by_code(narrow))
            return geoid->wkt();
    }
    std::string errors;
    // The new geographic code is not passed on: it matters only for shift models.
    return db.GetTransformationWkt(code, transform_form, errors, old_geographic_code);
}

std::string vertical_transformation_wkt(EpsgDatabase& db, const geoid_model_catalogue& geoids, epsg_code code)
{
    // The same narrowing test as in transformation_wkt(), but shift models are not searched here.
    if (const auto narrow = static_cast<int32_t>(code); narrow == code)
        if (const auto geoid = geoids.find_by_code(narrow))
            return geoid->wkt();
    std::string errors;
    return db.GetVerticalTransformationWkt(code, transform_form, true, errors);
}

wkt_object compound_crs_node(EpsgDatabase& db, epsg_code horizontal_code, epsg_code vertical_code)
{
    // A compound system the dataset already holds is preferred, as it brings its own name and
    // code.
    if (const epsg_code compound = db.FindCompoundCrsCode(horizontal_code, vertical_code); compound != 0)
        return wkt_object(crs_wkt(db, compound));
    std::string errors;
    const std::string horizontal = crs_wkt(db, horizontal_code);
    const std::string vertical = db.GetVerticalCrsWkt(vertical_code, errors);
    if (horizontal.empty() || vertical.empty())
        return {};
    const auto first_name = [](const std::string& text)
    {
        const wkt_object tree(text);
        return tree.first_child() == nullptr ? std::string() : tree.first_child()->name();
    };
    // Systems named "A" and "B" give the name "A + B", with the horizontal one first both in the
    // name and among the elements.
    return wkt_object(kw_compd_cs + "[" +
                      EpsgDatabase::Quote(first_name(horizontal) + " + " + first_name(vertical)) + "," +
                      horizontal + "," + vertical + "]");
}

size_t complete_geoid_model_parameters(coordinate_manager& manager, const geoid_model_catalogue& geoids)
{
    for (vertical_datum& vertical : manager.vertical_datums)
        for (const auto& model : vertical.models())
        {
            auto* wrapped = dynamic_cast<geoid_model*>(model.get());
            const geoid* held = wrapped == nullptr ? nullptr : wrapped->held_geoid();
            // Skips models of other types, those that already have a code, which is never
            // overwritten, and those with no file name to search by.
            if (held == nullptr || held->code() != 0 || held->file_name().empty())
                continue;
            if (const auto found = geoids.find_by_file_name(held->file_name()))
            {
                // The held geoid is const, so the code is set on a clone and the wrapper is then
                // given that.
                const std::unique_ptr<geoid> copy = held->clone();
                copy->set_code(found->identifier.code(), false);
                wrapped->set_geoid(copy.get(), true);
            }
        }
    // Counts the datums visited, not the models completed: two datums with nothing to fill in
    // still give 2.
    return manager.vertical_datums.size();
}

// Kept as references, so the dataset and both catalogues must outlive this object.
dataset_exclusion_list_source::dataset_exclusion_list_source(EpsgDatabase& db,
                                                             const geoid_model_catalogue& geoid_models,
                                                             const shift_model_catalogue& shift_models)
    : dataset(db), geoids(geoid_models), shifts(shift_models)
{
}

void dataset_exclusion_list_source::transformation_codes(std::vector<epsg_code>& horizontal,
                                                         std::vector<epsg_code>& vertical)
{
    dataset.ListTransformationCodes(horizontal, vertical);
}

std::string dataset_exclusion_list_source::transformation_wkt(epsg_code code)
{
    // The qualifier is needed: inside the class the plain name finds this one-parameter method and
    // hides the free function. The zeros leave shift models as catalogued.
    return wkt::transformation_wkt(dataset, geoids, shifts, code, 0, 0);
}

std::string dataset_exclusion_list_source::vertical_transformation_wkt(epsg_code code)
{
    return wkt::vertical_transformation_wkt(dataset, geoids, code);
}

wkt_object dataset_exclusion_list_source::compound_crs_node(epsg_code horizontal_code,
                                                            epsg_code vertical_code)
{
    return wkt::compound_crs_node(dataset, horizontal_code, vertical_code);
}

// The overloads without a path go through here for writing and reading alike, so both use the same
// file.
std::filesystem::path exclusion_list_path()
{
    return settings::file_path(transformation_exclusion_list_file, settings::path_role::public_data,
                               settings::folder_kind::none);
}

std::string exclusion_list_text(exclusion_list_source& source)
{
    std::string text = std::string(exclusion_list_header) + "\n";
    std::vector<epsg_code> horizontal;
    std::vector<epsg_code> vertical;
    source.transformation_codes(horizontal, vertical);
    for (const epsg_code code : horizontal)
    {
        wkt_object tree(source.transformation_wkt(code));
        tree.underscores_to_spaces();
        // An empty reason means the definition could be set up, so only failures reach the list.
        if (const std::string reason = check_wkt_definition(tree); !reason.empty())
            add_exclusion_line(text, code, reason);
    }
    for (const epsg_code code : vertical)
    {
        const wkt_object transformation(source.vertical_transformation_wkt(code));
        const wkt_object* system = transformation.find(kw_vert_cs);
        const epsg_code vertical_code = EpsgDatabase::GetAuthorityCode(system);
        // Without a vertical system's code no compound can be formed, so the transformation is
        // listed with the fixed reason and not tried.
        if (vertical_code == 0)
        {
            add_exclusion_line(text, code, no_vertical_crs);
            continue;
        }
        // A vertical transformation is tried inside a compound system: 4326, the EPSG code of WGS
        // 84, supplies the horizontal part, and the transformation is added to the node before the
        // check.
        wkt_object compound = source.compound_crs_node(4326, vertical_code);
        compound.add_child(transformation);
        compound.underscores_to_spaces();
        if (const std::string reason = check_wkt_definition(compound); !reason.empty())
            add_exclusion_line(text, code, reason);
    }
    return text;
}

bool write_exclusion_list(exclusion_list_source& source)
{
    return write_exclusion_list(source, exclusion_list_path());
}

bool write_exclusion_list(EpsgDatabase& db, const geoid_model_catalogue& geoids,
                          const shift_model_catalogue& shifts)
{
    dataset_exclusion_list_source source(db, geoids, shifts);
    return write_exclusion_list(source);
}

bool write_exclusion_list(exclusion_list_source& source, const std::filesystem::path& path)
{
    // The whole text is built before any file is opened, so an exception while checking
    // definitions leaves the existing list as it was.
    return write_text_file(exclusion_list_text(source), path);
}

bool read_exclusion_list(std::set<epsg_code>& codes)
{
    return read_exclusion_list(codes, exclusion_list_path());
}

bool read_exclusion_list(std::set<epsg_code>& codes, const std::filesystem::path& path)
{
    // Cleared before the file is opened, so codes from an earlier read do not survive a failure to
    // open it.
    codes.clear();
    std::ifstream in(path);
    if (!in)
        return false;
    std::string line;
    while (std::getline(in, line))
    {
        if (line.empty() || line[0] == '#')
            continue;
        // For "1234, reason" the comma is at position 4 and "1234" is converted. A line without a
        // comma is passed whole, and the conversion stops at the first character that is not a
        // digit.
        codes.insert(std::atoi(line.substr(0, line.find(',')).c_str()));
    }
    // Reaching the end of the file sets the eof and fail bits but not bad, so only a real read
    // error gives false here.
    return !in.bad();
}
} // namespace Vek::geo2::wkt
